/*
 * Checks InfoOptionText, which reads the raw argument list and decides whether to return help
 * text, version text or nothing, in which case the window starts. The table covers options mixed
 * with Qt's own, both options given together, the -- separator, a document name that begins like
 * an option, and an argument list that holds only the program name.
 */
#include "app/InfoOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(InfoOptionsTest, HelpAndVersionAreAnsweredBeforeTheWindow)
{
    enum class Answer { None, Help, Version };
    // In the row where --version and --help are both given, the version text is expected.
    const struct
    {
        QStringList arguments;
        Answer answer;
    } cases[] = {
        {{"varemo"}, Answer::None},
        {{"varemo", "suche.vrx"}, Answer::None},
        {{"varemo", "--help"}, Answer::Help},
        {{"varemo", "-h"}, Answer::Help},
        {{"varemo", "-style", "Fusion", "--version"}, Answer::Version},
        {{"varemo", "--version", "--help"}, Answer::Version},
        // After "--" everything is a document name.
        {{"varemo", "--", "--help"}, Answer::None},
        // Only the whole option counts, not a document that starts like one.
        {{"varemo", "--helpful.vrx"}, Answer::None},
        // The program's own name is no option.
        {{"--help"}, Answer::None},
    };
    // An empty optional means the window starts. Help text is checked only for its opening and for
    // mentioning --version, while version text must match exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const std::optional<QString> text = InfoOptionText(c.arguments);
        switch (c.answer) {
        case Answer::None: EXPECT_FALSE(text.has_value()); break;
        case Answer::Help:
            ASSERT_TRUE(text.has_value());
            EXPECT_TRUE(text->startsWith("Aufruf: varemo"));
            EXPECT_TRUE(text->contains("--version"));
            break;
        case Answer::Version: EXPECT_EQ(text, QString("Varemo 2.0.0.3\n")); break;
        }
    }
}

}  // namespace

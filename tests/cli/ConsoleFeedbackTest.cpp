#include "CliProcess.h"

#include "cli/ConsoleFeedback.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdio>

namespace {

// The walk shows directory names on the progress line; a name with a line
// break or an escape sequence must neither break the line nor reach the
// terminal as a command.
TEST(ConsoleFeedbackTest, ProgressLineShowsControlCharactersOfNamesAsQuestionMarks)
{
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    {
        ConsoleFeedback feedback(errors, true);
        feedback.SetStatusText(QString::fromUtf8("/tmp/new\nline\x1b]0;title\x07/tab\there\xc2\x9b/"));
    }
    const QByteArray written = ContentOf(errors);
    std::fclose(errors);
    const QByteArray redraw = "\r\x1b[K";
    ASSERT_TRUE(written.startsWith(redraw)) << written.constData();
    EXPECT_EQ(written.mid(redraw.size()), "  /tmp/new?line?]0;title?/tab?here?/");
}

}  // namespace

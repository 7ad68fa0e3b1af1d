/*
 * Tests the string table. Every id from AllStringIds has a German text and no number repeats,
 * while selected texts must match exactly. Each English text keeps the shape of its German one,
 * and FormatString fills a placeholder once without reinterpreting the argument. A text may hold
 * several fields separated by "\n", such as a prompt and a tool tip.
 */
#include "framework/StringTable.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(StringTableTest, EveryIdHasItsText)
{
    std::set<int> seen;
    for (const StringId id : AllStringIds()) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(LoadString(id).isEmpty());
        // The second member of insert's result is false when the id was already seen, which flags
        // two names sharing one number.
        EXPECT_TRUE(seen.insert(id).second) << "number used twice";
    }
    EXPECT_TRUE(seen.count(IDS_ASK_TO_SAVE));
    // An id with no entry yields an empty string rather than failing.
    EXPECT_TRUE(LoadString(0).isEmpty());
    EXPECT_TRUE(LoadString(2002).isEmpty());  // the size fields have no string of their own
}

TEST(StringTableTest, TextsWithQuotesPlaceholdersAndFields)
{
    struct Row
    {
        int id;
        QString text;
    };
    // The expected texts keep their printf-style %s and %d placeholders and trailing newlines
    // verbatim.
    const std::vector<Row> rows = {
        {IDS_DIRECTORY_MISSING, QStringLiteral("Verzeichnis: \"%s\" nicht vorhanden.")},
        {IDS_DELETE_QUESTION, QStringLiteral("Soll(en) die %d Datei(en) von der Festplatte gelöscht werden ?\n")},
        {IDS_DELETE_FAILED, QStringLiteral("Fehler beim Löschen der Datei:\n%s\n%s\n")},
        {IDS_DATE_RANGE, QStringLiteral("Das Änderungsdatum 'von' ist größer als 'bis'")},
        {IDS_FILE_COUNT, QStringLiteral("0\nAnzahl der Dateien")},
        {IDS_OUT_OF_MEMORY, QStringLiteral("Nicht genügend Speicher.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(LoadString(row.id), row.text);
    }
    // The document template splits into seven fields, and the second one is empty.
    const QStringList documentFields = LoadString(IDS_DOC_TEMPLATE).split(u'\n');
    EXPECT_EQ(documentFields, (QStringList{"Varemo", "", "Search", "Dateityp Search (*.vrx)", ".vrx",
                                           "Varemo.Document", "Search Document"}));
    // A tool tip is the second field; its line breaks are single "\r".
    EXPECT_EQ(LoadString(IDS_TIP_FILE_NAMES).section(u'\n', 1, 1),
              QStringLiteral("Mehrere Dateinamen mit Kommas trennen.\rBeispiel: *.txt,*.bat"));
}

// Every text exists in English with the same frame: the fields a "\n"
// separates (prompt and tip), the placeholders and the tip's line breaks.
TEST(StringTableTest, EveryIdHasItsEnglishTextOfTheSameShape)
{
    // Matches %0 to %9, %s and %d. The list is sorted, so the languages may order their
    // placeholders differently but must use the same set.
    static const QRegularExpression placeholder(QStringLiteral("%[0-9sd]"));
    const auto placeholders = [](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
            found << match.captured();
        found.sort();
        return found;
    };
    // Help texts whose line breaks only lay out prose.
    const std::set<int> prose = {IDS_APP_USAGE, IDS_CLI_HELP};
    for (const StringId id : AllStringIds()) {
        SCOPED_TRACE(id);
        const QString german = LoadString(id, UiLanguage::German);
        const QString english = LoadString(id, UiLanguage::English);
        ASSERT_FALSE(english.isEmpty()) << "no English text for " << german.toStdString();
        // For other texts the "\n" counts must match so both languages have the same fields; texts
        // in the prose set may wrap differently.
        if (!prose.count(id)) {
            EXPECT_EQ(english.count(u'\n'), german.count(u'\n')) << english.toStdString();
        }
        // section(0, 0) is the text before the first "\n", or the whole text; if the German prompt
        // is empty, the English one must be empty too.
        EXPECT_EQ(english.section(u'\n', 0, 0).isEmpty(), german.section(u'\n', 0, 0).isEmpty());
        EXPECT_EQ(placeholders(english), placeholders(german)) << english.toStdString();
    }
}

// Regression: a path holding "%1" or "%s" was substituted a second time.
TEST(StringTableTest, FormatStringInsertsTheArgumentOnce)
{
    struct Row
    {
        const char* name;
        int id;
        QString arg;
        QString text;
    };
    const std::vector<Row> rows = {
        {"plain path", IDS_DIRECTORY_MISSING, QStringLiteral("/tmp/x"),
         QStringLiteral("Verzeichnis: \"/tmp/x\" nicht vorhanden.")},
        {"path with %1", IDS_DIRECTORY_MISSING, QStringLiteral("/tmp/%1"),
         QStringLiteral("Verzeichnis: \"/tmp/%1\" nicht vorhanden.")},
        {"path with %s", IDS_DIRECTORY_MISSING, QStringLiteral("/%s/%s"),
         QStringLiteral("Verzeichnis: \"/%s/%s\" nicht vorhanden.")},
        {"%1 placeholder", IDS_ASK_TO_SAVE, QStringLiteral("a%1.vrx"), QStringLiteral("Änderungen in a%1.vrx speichern?")},
        {"no placeholder", IDS_SIZE_UNIT, QStringLiteral("x"), QStringLiteral("Fehler in der Masseinheit")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A "%1" or "%s" inside the argument stays literal. IDS_SIZE_UNIT has no placeholder, so
        // its argument is dropped.
        EXPECT_EQ(FormatString(row.id, row.arg), row.text);
    }
}

} // namespace

/*
 * Drives the result exporter through stubbed dialogs. The save dialog returns `path`, questions
 * are logged and answered with `answer`, and messages are logged in `told`. Run returns a summary
 * of what was written, or an empty string when nothing was written.
 */
#include "UiTestSupport.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"
#include "ui/ErrorTableModel.h"
#include "ui/ResultExporter.h"
#include "ui/ResultTableModel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A file that cannot be opened reads as "(none)", so a missing export shows in the failure output
// instead of matching empty content.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Two result rows in the list's order and one error row.
class ResultExporterTest : public ::testing::Test
{
protected:
    ResultExporterTest()
    {
        // The comma in "b,c" forces CSV quoting of that name, and the size 1234 shows the dot
        // thousands separator.
        results.AppendRows({MakeRow("/d/b,c.txt", 1234), MakeRow("/d/a.txt", 5)});
        errors.AppendRows({{"/d/x", "Lesefehler", {}}});
        exporter.SetDialogs([this] { return path; },
                            [this](const QString& question) {
                                questions.append(question);
                                return answer;
                            },
                            [this](const QString& text) { told.append(text); });
    }

    TempTree tree;
    ResultTableModel results;
    ErrorTableModel errors;
    ResultExporter exporter {nullptr, results, errors};
    QString path;
    bool answer = true;
    QStringList questions;
    QStringList told;
};

TEST_F(ResultExporterTest, CsvWithTheErrorListBesideIt)
{
    path = tree.path("liste.csv");
    EXPECT_EQ(exporter.Run(), "Exportiert: " + path + ", " + tree.path("liste.fehler.csv"));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(tree.path("liste.fehler.csv")));
    const QList<QByteArray> lines = contentOf(path).split('\n');
    // Lines end in CRLF, so splitting on LF leaves a '\r' on each part and an empty last part:
    // header, two rows, empty.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("/d/,\"b,c\",.txt,,,06.12.2026 17:04:09,1.234,"));
    EXPECT_TRUE(lines[2].startsWith("/d/,a,.txt,"));
    EXPECT_EQ(contentOf(tree.path("liste.fehler.csv")).split('\n').value(1), "/d/x,Lesefehler,\r");
}

TEST_F(ResultExporterTest, JsonCarriesTheErrorListOnRequest)
{
    for (const bool withErrors : {false, true}) {
        SCOPED_TRACE(withErrors);
        path = tree.path("liste.JSON");
        answer = withErrors;
        EXPECT_EQ(exporter.Run(), "Exportiert: " + path);
        const QJsonObject document = QJsonDocument::fromJson(contentOf(path)).object();
        EXPECT_EQ(document["ergebnisse"].toArray().size(), 2);
        EXPECT_EQ(document["ergebnisse"].toArray()[0].toObject()["groesse"].toInt(), 1234);
        EXPECT_EQ(document.contains("fehler"), withErrors);
        // Each pass asks again, so the log is reset for the next one.
        questions.clear();
    }
}

TEST_F(ResultExporterTest, AFileThatIsThereIsReplacedOnlyOnYes)
{
    path = tree.file("alt.csv", "alt");
    errors.Clear();
    answer = false;
    EXPECT_EQ(exporter.Run(), QString());
    EXPECT_EQ(contentOf(path), "alt");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(path + " ist bereits vorhanden."));
    answer = true;
    EXPECT_FALSE(exporter.Run().isEmpty());
    EXPECT_TRUE(contentOf(path).startsWith("Verzeichnis,"));
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(ResultExporterTest, AFailedWriteIsToldAndCancelWritesNothing)
{
    // A directory standing where the file should go makes the write fail, and the failure is told
    // once through the message stub.
    path = tree.dir("ordner.csv");
    answer = false;
    EXPECT_EQ(exporter.Run(), QString());
    EXPECT_EQ(told.size(), 1);
    // An empty path is what a cancelled save dialog returns: nothing is written and no further
    // message is added.
    path.clear();
    EXPECT_EQ(exporter.Run(), QString());
    EXPECT_EQ(told.size(), 1);
}

}  // namespace

// A duplicate search on the run's own thread into the main frame, then "Alle
// bis auf eine markieren" with each keep rule and the trash: what is marked,
// what the status bar says it frees, and what the trash then holds.

#include "UiTestSupport.h"
#include "document/CVaremoDoc.h"
#include "engine/SearchQuery.h"
#include "framework/CRecentFileList.h"
#include "model/CFormValues.h"
#include "model/SortKey.h"
#include "support/QtTestEnvironment.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "ui/CMainFrame.h"
#include "ui/CMyStatusBar.h"
#include "ui/CommandIds.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"
#include "ui/SearchController.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

#include <cstdlib>
#include <unistd.h>

namespace {

// Two groups: four copies of 20 bytes; three files of 30 bytes, one of them
// with a second name (a hard link, never offered); and a file of its own.
class DuplicateCleanupTest : public ::testing::Test
{
protected:
    // Points XDG_DATA_HOME at the tree's home folder, so the trash lands in home/Trash, where
    // trashedBytes reads it; the tree member is built before m_dataHome, so its path is ready
    // here.
    DuplicateCleanupTest() : m_dataHome("XDG_DATA_HOME", tree.nativePath("home"))
    {
        // Every question is answered yes and every message is kept in told, which the cleanup test
        // expects to stay empty.
        results.SetMessageBoxes([](const QString&) { return true; }, [this](const QString& t) { told.append(t); });
        // The folder picker always returns data/keep, the folder that ID_KEEP_IN_FOLDER keeps.
        results.SetFolderPicker([this] { return tree.path("data/keep"); });
        // The years differ within each group, so keep oldest and keep newest each have one clear
        // choice.
        file("a/alt.bin", "zwanzig Bytes Inhalt", 2020);
        file("b/mittel/neu.bin", "zwanzig Bytes Inhalt", 2024);
        file("c/x.bin", "zwanzig Bytes Inhalt", 2022);
        file("keep/kopie.bin", "zwanzig Bytes Inhalt", 2023);
        file("a/y1.dat", "dreißig Bytes Inhalt, genau..", 2021);
        ::link(tree.nativePath("data/a/y1.dat").constData(), tree.nativePath("data/a/y1-link.dat").constData());
        file("keep/sub/y2.dat", "dreißig Bytes Inhalt, genau..", 2019);
        file("z.dat", "dreißig Bytes Inhalt, genau..", 2025);
        file("solo.txt", "allein", 2020);
    }

    // Writes the bytes under data/ and sets the modification time to noon on 1 January of the
    // given year.
    void file(const QString& relative, const QByteArray& bytes, int year)
    {
        tree.file("data/" + relative, bytes);
        tree.setTime("data/" + relative, year, 1, 1, 12, 0, 0);
    }
    // Searches every file under data/, with or without the duplicate check, and waits until the
    // controller is idle and the rows are no longer sorting; only then does UpdateCommandUI set
    // the actions' enabled states from the results.
    void search(bool duplicates)
    {
        CFormValues values;
        values.m_strDirectory = tree.path("data");
        values.m_strFileNames = "*";
        values.m_bDuplicates = duplicates;
        QueryError invalid;
        const std::optional<SearchQuery> query = SearchQuery::FromForm(values, {}, invalid);
        ASSERT_TRUE(query);
        frame.Controller().Start(*query, 2);
        ASSERT_TRUE(WaitUntil([this] { return !frame.Controller().isBusy() && !results.Rows().isSorting(); }));
        frame.UpdateCommandUI();
    }
    // Gives the selected rows' paths relative to data/, sorted, so they compare with the expected
    // lists whatever the row order.
    QStringList marked() const
    {
        QStringList paths;
        for (int row : results.SelectedRows())
            paths.append(results.Rows().Row(row).FullPath().mid(tree.path("data/").size()));
        paths.sort();
        return paths;
    }
    // Pane 3 shows the marked count and the bytes it frees, or nothing.
    QString markedPane() const { return frame.GetStatusBar()->GetPaneText(3); }
    // A header click sorts in the background, so this waits until sorting ends.
    void clickHeader(int column)
    {
        results.OnColumnClick(column);
        ASSERT_TRUE(WaitUntil([this] { return !results.Rows().isSorting(); }));
    }
    // The sizes of the files in the trash, each of which an info leads back to data/.
    qint64 trashedBytes(QStringList& restorable) const
    {
        qint64 bytes = 0;
        const QDir files(tree.path("home/Trash/files"));
        for (const QFileInfo& entry : files.entryInfoList(QDir::Files)) {
            QFile info(tree.path("home/Trash/info/") + entry.fileName() + ".trashinfo");
            EXPECT_TRUE(info.open(QIODevice::ReadOnly)) << entry.fileName().toStdString();
            const QByteArray text = info.readAll();
            // The 6 skips the length of "\nPath="; the value ends at the next line break and is
            // percent-decoded back to the original path.
            const qsizetype start = text.indexOf("\nPath=") + 6;
            const QString original =
                QString::fromUtf8(QByteArray::fromPercentEncoding(text.mid(start, text.indexOf('\n', start) - start)));
            restorable.append(original.mid(tree.path("data/").size()));
            bytes += entry.size();
        }
        restorable.sort();
        return bytes;
    }

    TempTree tree;
    CRecentFileList recent;
    CVaremoDoc doc;
    CMainFrame frame {doc, recent};
    ResultListView& results = *frame.GetResultList();
    QStringList told;

private:
    ScopedEnvironment m_dataHome;
};

TEST_F(DuplicateCleanupTest, EachKeepRuleMarksAllButOneAndTheTrashTakesWhatItFrees)
{
    // Each rule marks three of group one's four 20-byte files and one 30-byte file of group two,
    // since y1.dat, having a hard link, is never marked; 3 × 20 + 30 gives the 90 bytes. For keep
    // oldest, alt.bin (2020) and y2.dat (2019) stay, so neu.bin, x.bin, kopie.bin and z.dat are
    // marked.
    const struct
    {
        int command;
        QStringList marked;
    } cases[] = {
        {ID_KEEP_OLDEST, {"b/mittel/neu.bin", "c/x.bin", "keep/kopie.bin", "z.dat"}},
        {ID_KEEP_NEWEST, {"a/alt.bin", "c/x.bin", "keep/kopie.bin", "keep/sub/y2.dat"}},
        {ID_KEEP_SHORTEST_PATH, {"a/alt.bin", "b/mittel/neu.bin", "keep/kopie.bin", "keep/sub/y2.dat"}},
        {ID_KEEP_LONGEST_PATH, {"a/alt.bin", "c/x.bin", "keep/kopie.bin", "z.dat"}},
        {ID_KEEP_IN_FOLDER, {"a/alt.bin", "b/mittel/neu.bin", "c/x.bin", "z.dat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Clears the trash, with its info files, left by the previous rule.
        QDir(tree.path("home")).removeRecursively();
        search(true);
        // Eight rows: the four 20-byte copies, y1.dat with its link name, y2.dat and z.dat;
        // solo.txt has no copy.
        ASSERT_EQ(results.Rows().RowCount(), 8);
        ASSERT_TRUE(frame.Action(c.command)->isEnabled());
        frame.Action(c.command)->trigger();
        EXPECT_EQ(marked(), c.marked);
        // The pane fills in only after the marking, so the test waits for it.
        ASSERT_TRUE(WaitUntil([this] { return !markedPane().isEmpty(); }));
        EXPECT_EQ(markedPane(), "Markiert: 4, frei werdend: 90 Bytes");

        // Refreshes the actions so that the trash command's state follows the new selection.
        frame.UpdateCommandUI();
        frame.Action(ID_MOVE_TO_TRASH)->trigger();
        QStringList restorable;
        EXPECT_EQ(trashedBytes(restorable), 90);
        EXPECT_EQ(restorable, c.marked);
        for (const QString& path : c.marked)
            EXPECT_FALSE(QFile::exists(tree.path("data/" + path))) << path.toStdString();
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        // Only the four unmarked duplicate rows are left.
        EXPECT_EQ(results.Rows().RowCount(), 4);
        ASSERT_TRUE(WaitUntil([this] { return markedPane().isEmpty(); }));

        // The files come back for the next rule.
        for (const QString& path : c.marked)
            QFile::rename(tree.path("home/Trash/files/") + QFileInfo(path).fileName(), tree.path("data/" + path));
    }
}

TEST_F(DuplicateCleanupTest, GroupsStandTogetherNumberedAndShadedByTurns)
{
    search(true);
    EXPECT_FALSE(results.isColumnHidden(COL_GROUP));
    QStringList cells;
    for (int row = 0; row < results.Rows().RowCount(); ++row) {
        const QModelIndex index = results.Rows().index(row, COL_GROUP);
        // Each cell is the group text, with "shaded" added when the model gives it a background.
        cells.append(index.data().toString() + (index.data(Qt::BackgroundRole).isValid() ? " shaded" : ""));
    }
    // The 20 bytes' checksum (33ec...) comes before the 30 bytes' (b39b...).
    EXPECT_EQ(cells, QStringList({"1 shaded", "1 shaded", "1 shaded", "1 shaded", "2 (harter Link)",
                                  "2 (harter Link)", "2", "2"}));
    // Regression: the palette's alternate base (247 on 255) hardly told the
    // groups apart.
    const QColor shade = results.Rows().index(0, COL_GROUP).data(Qt::BackgroundRole).value<QBrush>().color();
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    // The shade must differ from the base colour by at least 16 grey levels.
    EXPECT_GE(std::abs(qGray(shade.rgb()) - qGray(base.rgb())), 16) << shade.name().toStdString();
    // After two clicks on the group column, a row of group 2 comes first.
    clickHeader(COL_GROUP);
    clickHeader(COL_GROUP);
    EXPECT_EQ(results.Rows().Row(0).Group(), 2);

    // Without the duplicate check, the group column is hidden and the keep rules are disabled,
    // while export stays enabled.
    search(false);
    EXPECT_TRUE(results.isColumnHidden(COL_GROUP));
    EXPECT_FALSE(frame.Action(ID_KEEP_OLDEST)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_EXPORT_RESULTS)->isEnabled());
}

}  // namespace

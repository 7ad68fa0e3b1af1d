/*
 * Tests the result list view and its table model. They cover batched inserts, cell texts and
 * alignment, and sorting on a background thread, including where rows that change meanwhile end
 * up. They also cover selection that follows its rows, automatic column widths, tooltips, the
 * context menu, keyboard copying, deletion and trashing, and the external file manager and editor
 * commands. The delete tests give the model a search root and each row its stat identity and size,
 * as a run does, so removal can compare the file it finds with what the search saw. External
 * programs are small shell scripts that write their arguments to a file beside themselves.
 */
#include "ResultListFixture.h"

#include "framework/Profile.h"
#include "framework/StringTable.h"
#include "model/SortKey.h"
#include "support/QtTestEnvironment.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "util/ColumnWidener.h"
#include "util/GetSystemErrorText.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <limits>
#include <string>
#include <sys/stat.h>

namespace {

using ResultListViewTest = ResultListFixture;

TEST_F(ResultListViewTest, RowsArriveInOneInsertPerBatchInReportedOrder)
{
    QSignalSpy inserted(&view.Rows(), &QAbstractItemModel::rowsInserted);
    addRows({"/d/b.txt", "/d/a.txt"});
    addRows({"/d/c"});
    // Two AppendRows calls give exactly two rowsInserted signals, however many rows each one
    // holds.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(column(COL_FILENAME), (QStringList {"b", "a", "c"}));
    // A name without a dot has an empty extension.
    EXPECT_EQ(column(COL_EXTENSION), (QStringList {".txt", ".txt", ""}));
}

TEST_F(ResultListViewTest, CellTextsAndAlignment)
{
    struct Row
    {
        std::string name;
        std::uint64_t size;
        COleDateTime date;
        QString sizeText;
        QString dateText;
    };
    COleDateTime invalid(2026, 12, 6, 0, 0, 0);
    invalid.SetStatus(COleDateTime::invalid);
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    // Sizes group thousands with a dot from 1000 on. A null date gives an empty cell, while an
    // invalid one gives the text "Invalid DateTime".
    const std::vector<Row> rows = {
        {"zero", 0, COleDateTime(2026, 1, 2, 3, 4, 5), "0", "02.01.2026 03:04:05"},
        {"999", 999, null, "999", ""},
        {"1000", 1000, invalid, "1.000", "Invalid DateTime"},
        {"1234567", 1234567, COleDateTime(1999, 12, 31, 23, 59, 59), "1.234.567", "31.12.1999 23:59:59"},
    };
    for (const Row& row : rows) {
        ResultRow result = MakeRow("/d/" + QString::fromStdString(row.name), row.size);
        result.SetModified(row.date);
        announce(result);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(cell(static_cast<int>(i), COL_SIZE), rows[i].sizeText);
        EXPECT_EQ(cell(static_cast<int>(i), COL_MODIFIED), rows[i].dateText);
    }
    const auto alignment = [&](int column) {
        // Only the horizontal bits are compared, so a vertical flag in the alignment role does not
        // matter.
        return model().data(model().index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>()
               & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(COL_SIZE), Qt::AlignRight);
    EXPECT_EQ(alignment(COL_FILENAME), Qt::AlignLeft);

    QStringList titles;
    for (int c = 0; c < COLUMN_COUNT; ++c)
        titles.append(model().headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(titles, (QStringList {"Verzeichnis", "Dateiname", "Erweiterung", "Ist Verzeichnis ?",
                                    "Gefundene Suchstrings", "Änderungsdatum", "Dateigröße in Bytes", "Prüfsumme"}));
}

TEST_F(ResultListViewTest, ModelStaysConsistentThroughEveryChange)
{
    // Fatal mode aborts at the first broken model rule; the tester checks on every signal the
    // changes below emit.
    QAbstractItemModelTester tester(&view.Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    addRows({"/d/c.txt", "/d/a.txt", "/d/b.txt", "/e/d"});
    const SortKey byName[] = {{COL_FILENAME, 1}, {SORT_END, 1}};
    sortBy(byName);
    // Indices refer to the sorted order a, b, c, d, so only "b" is left.
    view.Rows().RemoveRows({0, 2, 3});
    addRows({"/f/x"});
    view.Rows().Clear();
    EXPECT_EQ(model().rowCount(), 0);
}

// The order is put in when the sort thread is done: rows that came in
// meanwhile stay after the sorted ones, a removal meanwhile sorts again and
// a Clear drops the sort.
TEST_F(ResultListViewTest, RowsChangedDuringABackgroundSort)
{
    const SortKey byName[] = {{COL_FILENAME, 1}, {SORT_END, 1}};
    const SortKey byNameDown[] = {{COL_FILENAME, -1}, {SORT_END, 1}};
    addRows({"/d/c", "/d/a", "/d/b"});
    view.SortBy(byName);
    // Appended while the sort thread runs, "0" ends up after the sorted rows instead of being
    // sorted in.
    addRows({"/d/0"});
    ASSERT_TRUE(WaitUntil([this] { return !view.Rows().isSorting(); }));
    EXPECT_EQ(column(COL_FILENAME), (QStringList {"a", "b", "c", "0"}));

    view.SortBy(byNameDown);
    // Removing row 3 ("0") while the descending sort runs makes the model sort again, so the
    // result is c, b, a.
    view.Rows().RemoveRows({3});
    ASSERT_TRUE(WaitUntil([this] { return !view.Rows().isSorting(); }));
    EXPECT_EQ(column(COL_FILENAME), (QStringList {"c", "b", "a"}));

    view.SortBy(byName);
    // Clear during a sort drops it, so rows added afterwards keep their arrival order.
    view.Rows().Clear();
    addRows({"/d/z", "/d/y"});
    ASSERT_TRUE(WaitUntil([this] { return !view.Rows().isSorting(); }));
    EXPECT_EQ(column(COL_FILENAME), (QStringList {"z", "y"}));
}

TEST_F(ResultListViewTest, CountsAndSelection)
{
    addRows({"/d/a", "/d/b", "/d/c"});
    selectRows({0, 2});
    EXPECT_EQ(view.SelectedCount(), 2);
    EXPECT_EQ(view.SelectedRows(), (std::vector<int> {0, 2}));
    // OnInitialUpdate empties the list and, with it, the selection.
    view.OnInitialUpdate();
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_EQ(view.SelectedCount(), 0);
}

TEST_F(ResultListViewTest, SortsByEachColumnAndBySeveralKeys)
{
    struct Entry
    {
        QString path;
        std::uint64_t size;
        bool directory;
        QString found;
        QString checksum;
        int day;
    };
    // 5'000'000'000 does not fit in 32 bits, so the size sort must compare full 64-bit values: 7,
    // then 2'000'000'000, then 5'000'000'000.
    const std::vector<Entry> entries = {
        {"/b/Zeta.txt", 5'000'000'000, false, "b", "ff", 3},
        {"/a/alpha.c", 2'000'000'000, false, "B", "0a", 1},
        {"/B/beta", 7, true, "a", "AA", 2},
    };
    for (const Entry& e : entries) {
        ResultRow row = MakeRow(e.path, e.size);
        row.m_bDirectory = e.directory;
        row.SetFound(e.found);
        row.SetChecksum(e.checksum);
        row.SetModified(COleDateTime(2026, 1, e.day, 0, 0, 0));
        announce(row);
    }
    struct Case
    {
        int column;
        QStringList ascending;  // file names
    };
    const std::vector<Case> cases = {
        {COL_DIRECTORY, {"alpha", "beta", "Zeta"}},  // "/b/" and "/B/" tie: the earlier order stays
        {COL_FILENAME, {"alpha", "beta", "Zeta"}},
        {COL_EXTENSION, {"beta", "alpha", "Zeta"}},
        {COL_IS_DIRECTORY, {"alpha", "Zeta", "beta"}},
        {COL_FOUND, {"alpha", "beta", "Zeta"}},  // case-sensitive: "B" < "a" < "b"
        {COL_MODIFIED, {"alpha", "beta", "Zeta"}},
        {COL_SIZE, {"beta", "alpha", "Zeta"}},
        {COL_CHECKSUM, {"alpha", "beta", "Zeta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // Sorting by name first gives every case the same starting order, so ties show that the
        // sort keeps the earlier order.
        const SortKey byName[] = {{COL_FILENAME, 1}, {SORT_END, 1}};
        sortBy(byName);
        const SortKey ascending[] = {{c.column, 1}, {SORT_END, 1}};
        sortBy(ascending);
        EXPECT_EQ(column(COL_FILENAME), c.ascending);
    }
    // Directory flag descending, then size ascending.
    const SortKey keys[] = {{COL_IS_DIRECTORY, -1}, {COL_SIZE, 1}, {SORT_END, 1}};
    // Only beta is a directory, so it comes first. The two files then go by size: alpha
    // (2'000'000'000) before Zeta (5'000'000'000). The header's indicator shows the first key
    // only.
    sortBy(keys);
    EXPECT_EQ(column(COL_FILENAME), (QStringList {"beta", "alpha", "Zeta"}));
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), COL_IS_DIRECTORY);
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// Each column keeps its own direction; dragging a header does not change
// which column a click sorts by.
TEST_F(ResultListViewTest, HeaderClicksToggleEachColumnOnItsOwn)
{
    addRows({"/d/b.z", "/d/c.y", "/d/a.x"});
    QHeaderView* header = view.horizontalHeader();
    // The file-name section moves to visual position 5, but clicks still name logical columns, so
    // the sort must go by the logical index.
    header->moveSection(COL_FILENAME, 5);
    const auto click = [&](int column) { clickHeader(column); };

    click(COL_FILENAME);
    EXPECT_EQ(column(COL_FILENAME), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(header->sortIndicatorSection(), COL_FILENAME);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    click(COL_FILENAME);
    EXPECT_EQ(column(COL_FILENAME), (QStringList {"c", "b", "a"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    click(COL_EXTENSION);  // its first click: ascending
    EXPECT_EQ(column(COL_EXTENSION), (QStringList {".x", ".y", ".z"}));
    // The file name resumes its own toggle instead of being reset by the extension click, so its
    // third click is ascending again.
    click(COL_FILENAME);
    EXPECT_EQ(column(COL_FILENAME), (QStringList {"a", "b", "c"}));
    // ColumnOrder holds each column's direction for its next click. It is -1 after this ascending
    // sort, and OnInitialUpdate resets it to 1.
    EXPECT_EQ(view.ColumnOrder()[COL_FILENAME], -1);

    view.OnInitialUpdate();
    EXPECT_EQ(view.ColumnOrder()[COL_FILENAME], 1);
    EXPECT_EQ(model().rowCount(), 0);
}

TEST_F(ResultListViewTest, SelectionFollowsItsRowsThroughASort)
{
    addRows({"/d/c", "/d/a", "/d/b"});
    selectRows({0});  // "c"
    clickHeader(COL_FILENAME);
    // "c" moves from row 0 to the end under the name sort, and the selection moves with it to row
    // 2.
    EXPECT_EQ(view.SelectedRows(), std::vector<int> {2});
}

// Lists longer than one block of the row store: a sort's order, the
// selection that follows it, rows that come in during the sort and a removal
// across a border keep to their rows.
TEST_F(ResultListViewTest, ListsLongerThanOneBlockOfRows)
{
    constexpr int BLOCK = static_cast<int>(RowChunks::CHUNK_ROWS);
    const auto appendNumbered = [this](int from, int to) {
        std::vector<ResultRow> rows;
        for (int number = from; number < to; ++number)
            rows.push_back(MakeRow(QString("/d/f%1").arg(number), static_cast<std::uint64_t>(number)));
        view.Rows().AppendRows(std::move(rows));
    };
    for (int count : {BLOCK, BLOCK + 1, 2 * BLOCK + 1}) {
        SCOPED_TRACE(count);
        // Each count starts from an empty list.
        view.OnInitialUpdate();
        // In pieces that end off the borders, as a run's batches do.
        for (int from = 0; from < count; from += 1000)
            appendNumbered(from, std::min(count, from + 1000));
        // These rows hold sizes 0 and BLOCK-1. After the descending sort, size s sits at
        // count-1-s, so they end up at count-1 and count-BLOCK.
        selectRows({0, BLOCK - 1});
        const SortKey bySizeDown[] = {{COL_SIZE, -1}, {SORT_END, 1}};
        view.SortBy(bySizeDown);
        // These rows arrive during the sort and stay after the sorted ones in arrival order, with
        // ascending sizes from count.
        appendNumbered(count, count + BLOCK + 1);
        ASSERT_TRUE(WaitUntil([this] { return !view.Rows().isSorting(); }));

        std::vector<std::uint64_t> expected;
        for (int number = count - 1; number >= 0; --number)
            expected.push_back(static_cast<std::uint64_t>(number));
        for (int number = count; number < count + BLOCK + 1; ++number)
            expected.push_back(static_cast<std::uint64_t>(number));
        EXPECT_EQ(view.SelectedRows(), (std::vector<int> {count - BLOCK, count - 1}));

        const int total = static_cast<int>(expected.size());
        // Indices in the final order, straddling the first block border, plus the last row. For
        // count = BLOCK the total is 2*BLOCK+1, so they fall on either side of the border and at
        // 2*BLOCK.
        const std::vector<int> removed = {BLOCK - 2, BLOCK - 1, BLOCK, BLOCK + 1, total - 1};
        view.Rows().RemoveRows(removed);
        // Erased from the back so the earlier indices still point at the same elements.
        for (auto place = removed.rbegin(); place != removed.rend(); ++place)
            expected.erase(expected.begin() + *place);
        std::vector<std::uint64_t> sizes;
        for (int row = 0; row < model().RowCount(); ++row)
            sizes.push_back(model().Row(row).m_nSize);
        EXPECT_EQ(sizes, expected);
    }
}

TEST_F(ResultListViewTest, ColumnsWidenToTheirTextAndNeverShrink)
{
    view.resize(1200, 400);
    view.show();
    QApplication::processEvents();
    QHeaderView* header = view.horizontalHeader();
    const QFontMetrics metrics = view.fontMetrics();
    const int titleWidth = header->sectionSize(COL_DIRECTORY);
    // Before any rows, a column is as wide as its title plus the widener's margin.
    EXPECT_EQ(titleWidth, header->fontMetrics().horizontalAdvance("Verzeichnis") + ColumnWidener::MARGIN);

    const QString longFolder = "/ein/recht/langer/Pfad/mit/vielen/Teilen/und/Umlauten/äöü/";
    addRows({longFolder + "x", "/k/y"});
    const int wide = metrics.horizontalAdvance(longFolder) + ColumnWidener::MARGIN;
    EXPECT_EQ(header->sectionSize(COL_DIRECTORY), std::max(wide, titleWidth));
    selectRows({0});
    view.Rows().RemoveRows({0});
    addRows({"/k/z"});
    // Removing the widest row and adding a narrow one leaves the width as it was: columns never
    // shrink while the list lasts.
    EXPECT_EQ(header->sectionSize(COL_DIRECTORY), std::max(wide, titleWidth));
    view.OnInitialUpdate();
    // Only OnInitialUpdate takes the column back to its title width.
    EXPECT_EQ(header->sectionSize(COL_DIRECTORY), titleWidth);
    view.hide();
}

// After a large search the file name is in view: the directory column
// widens by itself only up to 40% of the list's width and cuts a long path
// in its middle, with the whole path as tip; the checksum shows all its
// digits, and a width the user chose stays.
// Sizes, dates and the directory mark are sized by their shape without
// formatting every row: each shape that comes in still widens its column.
TEST_F(ResultListViewTest, SizeAndDateColumnsWidenToEachShape)
{
    const COleDateTime date(2026, 12, 6, 17, 4, 9);
    const COleDateTime invalid(0.0, COleDateTime::invalid);
    const COleDateTime null(0.0, COleDateTime::null);
    // A double day count of 1e9, far beyond ordinary dates, gives yet another cell-text shape that
    // must widen the column.
    const COleDateTime outOfCalendar(1e9);
    const struct {
        int column;
        std::vector<std::pair<std::uint64_t, COleDateTime>> rows;  // size, date
    } cases[] = {
        {COL_SIZE, {{5, date}, {7, date}, {std::numeric_limits<std::uint64_t>::max(), date}, {9, date}}},
        {COL_SIZE, {{999'999'999'999'999'999, date}, {1'000'000'000'000'000'000, date}}},
        {COL_MODIFIED, {{0, null}, {0, date}, {0, invalid}}},
        {COL_MODIFIED, {{0, null}, {0, outOfCalendar}, {0, date}}},
    };
    QHeaderView* header = view.horizontalHeader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        view.OnInitialUpdate();
        const int title = header->sectionSize(c.column);
        int widest = title;
        for (const auto& [size, modified] : c.rows) {
            ResultRow row = MakeRow("/d/f", size);
            row.SetModified(modified);
            announce(row);
            // The expected width is measured from each row's own cell text, so a shape the model
            // fails to measure shows up as a column that is too narrow. In the second size case,
            // 1'000'000'000'000'000'000 has one digit more than 999'999'999'999'999'999.
            widest = std::max(widest, view.fontMetrics().horizontalAdvance(row.CellText(c.column))
                                          + ColumnWidener::MARGIN);
        }
        ASSERT_GT(widest, title);  // else the case shows nothing
        EXPECT_EQ(header->sectionSize(c.column), widest);
    }
}

TEST_F(ResultListViewTest, LongDirectoriesLeaveTheFileNameInView)
{
    view.resize(1000, 400);
    view.show();
    QApplication::processEvents();
    QHeaderView* header = view.horizontalHeader();
    const QString folder = QStringLiteral("/tief").repeated(59) + QStringLiteral("/end/");
    // 59 times "/tief" (5 characters) plus "/end/" (5) gives 300 characters.
    ASSERT_EQ(folder.size(), 300);
    std::vector<ResultRow> rows;
    for (int i = 0; i < 10000; ++i)
        rows.push_back(MakeRow(folder + QStringLiteral("datei%1.txt").arg(i)));
    rows.back().SetChecksum(QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // Batches of 128 rows, as a run delivers them.
    for (std::size_t first = 0; first < rows.size(); first += 128)
        view.Rows().AppendRows({rows.begin() + first, rows.begin() + std::min(rows.size(), first + 128)});

    const int viewport = view.viewport()->width();
    EXPECT_LE(header->sectionSize(COL_DIRECTORY), viewport * 4 / 10);
    // The automatic width is capped at 40% of the viewport; one pixel below is allowed for integer
    // rounding.
    EXPECT_GE(header->sectionSize(COL_DIRECTORY), viewport * 4 / 10 - 1);
    const QFontMetrics metrics = view.fontMetrics();
    EXPECT_GE(header->sectionSize(COL_FILENAME), metrics.horizontalAdvance("datei9999") + ColumnWidener::MARGIN);
    // The file-name column ends inside the viewport, so the name is visible without scrolling.
    EXPECT_LE(header->sectionViewportPosition(COL_FILENAME) + header->sectionSize(COL_FILENAME), viewport);
    EXPECT_GE(header->sectionSize(COL_CHECKSUM),
              metrics.horizontalAdvance("d41d8cd98f00b204e9800998ecf8427e") + ColumnWidener::MARGIN);

    const QModelIndex cell = model().index(0, COL_DIRECTORY);
    const QPoint centre = view.visualRect(cell).center();
    QHelpEvent tip(QEvent::ToolTip, centre, view.viewport()->mapToGlobal(centre));
    QApplication::sendEvent(view.viewport(), &tip);
    // The cell shows the path cut in its middle, while the tip carries all of it.
    EXPECT_EQ(QToolTip::text(), folder);

    header->resizeSection(COL_DIRECTORY, 900);
    addRows({folder + "noch.eine"});
    // A width set by hand stays when more rows arrive.
    EXPECT_EQ(header->sectionSize(COL_DIRECTORY), 900);
    view.hide();
}

// A directory that fits shows no tip.
TEST_F(ResultListViewTest, ShortDirectoryHasNoTip)
{
    view.resize(1000, 400);
    view.show();
    addRows({"/d/a"});
    QApplication::processEvents();
    // Hides any tip left from an earlier test, so isVisible reflects only this event.
    QToolTip::hideText();
    const QPoint centre = view.visualRect(model().index(0, COL_DIRECTORY)).center();
    QHelpEvent tip(QEvent::ToolTip, centre, view.viewport()->mapToGlobal(centre));
    QApplication::sendEvent(view.viewport(), &tip);
    EXPECT_FALSE(QToolTip::isVisible());
    view.hide();
}

TEST_F(ResultListViewTest, ContextMenuGreysByTheSelection)
{
    addRows({"/d/a", "/d/b"});
    const auto enabled = [&] {
        // The caller owns the returned menu, and the unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(view.CreateContextMenu(nullptr));
        QStringList states;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                states.append(QString::number(action->data().toInt()) + (action->isEnabled() ? "+" : "-"));
        }
        return states;
    };
    // Each entry is its action's data number followed by + or -. With nothing selected, every
    // entry is greyed.
    EXPECT_EQ(enabled(), (QStringList {"32775-", "32776-", "32777-", "32773-", "32778-"}));
    selectRows({1});
    // One selected row enables every entry but the last.
    EXPECT_EQ(enabled(), (QStringList {"32775+", "32776+", "32777+", "32773+", "32778-"}));
    selectRows({0, 1});
    // Two rows grey the first two entries, whose texts name a single marked file. The last entry
    // stays greyed in every state here.
    EXPECT_EQ(enabled(), (QStringList {"32775-", "32776-", "32777+", "32773+", "32778-"}));
    std::unique_ptr<QMenu> menu(view.CreateContextMenu(nullptr));
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text() + " | " + action->statusTip());
    EXPECT_EQ(texts, (QStringList {
                         "Markierte Datei im Dateimanager anzeigen | Zeigt die markierte Datei im Dateimanager an",
                         "Markierte Datei im Texteditor öffnen | Öffnet die markierte Datei im Texteditor", "-",
                         "In den Papierkorb verschieben | Verschiebt die markierten Dateien in den Papierkorb, aus dem "
                         "sie sich wiederherstellen lassen",
                         "Alle markierten Dateien löschen ... | Löscht alle markierten Dateien von der Festplatte", "-",
                         "Alle bis auf eine markieren | Markiert in jeder Gruppe doppelter Dateien alle bis auf eine"}));
}

TEST_F(ResultListViewTest, KeyboardSelectsAllAndCopiesFullPaths)
{
    addRows({"/d/a.txt", "/e/b", "/f/c.tar.gz"});
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.SelectedCount(), 3);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C copies full paths one per line, with no newline after the last.
    EXPECT_EQ(QApplication::clipboard()->text(), "/d/a.txt\n/e/b\n/f/c.tar.gz");
}

// The rows come from a run below the tree, as a search announces them.
SearchRoot RootOf(const TempTree& tree)
{
    struct stat info
    {};
    ::stat(tree.nativeRoot().constData(), &info);
    // The root's stat identity is what the removal code compares against, as with a search started
    // there.
    return {tree.nativeRoot(), FileIdentity::FromStat(info)};
}

class ResultListViewDeleteTest : public ResultListFixture
{
protected:
    // Every row of these tests lies below this root.
    ResultListViewDeleteTest() { view.Rows().SetRoot(RootOf(tree)); }
    // With the identity and size the search saw (none for a missing path).
    void announceFound(const QByteArray& nativePath)
    {
        struct stat info
        {};
        ResultRow row = MakeRow(QFile::decodeName(nativePath));
        row.SetNativePath(nativePath);
        // A path that lstat cannot find keeps MakeRow's defaults, giving a row for a file that is
        // not there.
        if (::lstat(nativePath.constData(), &info) == 0) {
            row.m_identity = FileIdentity::FromStat(info);
            row.m_nSize = static_cast<std::uint64_t>(info.st_size);
        }
        announce(row);
    }
    void addFound(const QStringList& paths)
    {
        for (const QString& path : paths)
            announceFound(QFile::encodeName(path));
    }

    TempTree tree;
};

// The middle row is a directory, which unlink refuses: it stays and is named.
TEST_F(ResultListViewDeleteTest, ThreeRowsWithTheMiddleOneFailing)
{
    const QString first = tree.file("eins.txt", "1");
    const QString middle = tree.dir("zwei");
    const QString last = tree.file("drei", "3");
    // "vorher.txt" is never created, and its row is left unselected, so it stays in the list.
    addFound({tree.path("vorher.txt"), first, middle, last});
    selectRows({1, 2, 3});

    // No to the question: nothing is deleted.
    answer = false;
    view.OnDeleteMarked();
    EXPECT_EQ(questions, QStringList {"Soll(en) die 3 Datei(en) von der Festplatte gelöscht werden ?\n"});
    EXPECT_TRUE(QFile::exists(first));

    // Shift+Delete deletes for good whatever the trash setting says.
    answer = true;
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(last));
    EXPECT_TRUE(QFile::exists(middle));
    ASSERT_EQ(errors.size(), 1);
    // The message holds the path and the system text for EISDIR, the error from unlinking a
    // directory.
    EXPECT_EQ(errors[0], "Fehler beim Löschen der Datei:\n" + middle + "\n" + GetSystemErrorText(EISDIR) + "\n");
    EXPECT_EQ(column(COL_FILENAME), (QStringList {"vorher", "zwei"}));
    // The two deleted rows leave the list, while the failed directory and the unselected row
    // remain, so the last count is 2.
    EXPECT_EQ(counts.back(), 2);
}

TEST_F(ResultListViewDeleteTest, NameThatIsNotUtf8IsDeletedByItsBytes)
{
    // The name's bytes are not valid UTF-8, so only the native path reaches the file.
    const QByteArray native = tree.rawFile("caf\xe9 1.txt", "x");
    announceFound(native);
    selectRows({0});
    view.OnDeleteMarked();
    EXPECT_TRUE(errors.isEmpty());
    struct stat info
    {};
    EXPECT_NE(::stat(native.constData(), &info), 0);
    EXPECT_EQ(model().rowCount(), 0);
}

// [Optionen] Papierkorb: missing or 1 the Delete key moves to the trash,
// without a question; 0 it deletes for good after question 211.
TEST_F(ResultListViewDeleteTest, DeleteKeyFollowsTheTrashSetting)
{
    // XDG_DATA_HOME puts the home trash below the tree, where the check looks in home/Trash/files.
    ScopedEnvironment dataHome("XDG_DATA_HOME", tree.nativePath("home"));
    SetProfileFile(tree.path("varemo.ini"));
    const struct
    {
        const char* setting;  // null: none in the file
        bool trashed;
    } cases[] = {{nullptr, true}, {"1", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "none");
        // The cases share one profile file in order, so only the first runs without the key.
        if (c.setting)
            WriteProfileString("Optionen", "Papierkorb", c.setting);
        const QString path = tree.file(QStringLiteral("weg-%1.txt").arg(c.setting ? c.setting : "x"), "weg");
        view.Rows().Clear();
        // Sets the root anew for each case's rows after Clear.
        view.Rows().SetRoot(RootOf(tree));
        addFound({path});
        selectRows({0});
        questions.clear();
        QTest::keyClick(&view, Qt::Key_Delete);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(QFile::exists(tree.path("home/Trash/files/") + QFileInfo(path).fileName()), c.trashed);
        // Trashing asks nothing; deleting for good asks once.
        EXPECT_EQ(questions.size(), c.trashed ? 0 : 1);
    }
    SetProfileFile(QString());
}

// No trash takes the file: it is named with the reason, and deleted for good
// only on the explicit Yes.
TEST_F(ResultListViewDeleteTest, FileNoTrashTakesIsOfferedForDeletion)
{
    tree.file("kein-ordner", "");
    // A regular file stands where a directory of XDG_DATA_HOME should be, so the home trash fails
    // with ENOTDIR, which the question quotes.
    ScopedEnvironment dataHome("XDG_DATA_HOME", tree.nativePath("kein-ordner/daten"));
    const QString path = tree.file("a.txt", "inhalt");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        addFound({path});
        selectRows({0});
        questions.clear();
        answer = yes;
        view.OnMoveToTrash();
        ASSERT_EQ(questions.size(), 1);
        // The question names the path and then an indented reason.
        EXPECT_TRUE(questions[0].startsWith("Kein Papierkorb nimmt diese Datei(en) auf:\n" + path + "\n    "))
            << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains(GetSystemErrorText(ENOTDIR).trimmed()));
        EXPECT_EQ(QFile::exists(path), !yes);
        // The row goes only when the file was deleted.
        EXPECT_EQ(model().rowCount(), yes ? 0 : 1);
        view.Rows().Clear();
        view.Rows().SetRoot(RootOf(tree));
    }
    EXPECT_TRUE(errors.isEmpty());
}

// The configured command gets the native path as one argument.
TEST_F(ResultListViewDeleteTest, DoubleClickRevealsWithTheConfiguredCommand)
{
    // The script writes each argument followed by "|" into its own path plus ".out".
    const QString script = tree.file("zeige.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.out\"\n");
    ::chmod(QFile::encodeName(script).constData(), 0755);
    SetProfileFile(tree.path("varemo.ini"));
    WriteProfileString("Programme", "Explorer", '"' + script + "\" --select %s");
    // Spaces, a semicolon and $( ) would split the name or run as shell code if it passed through
    // a shell; the expected output shows it arrives as one argument.
    const QString target = tree.file("mit Leerzeichen; $(rm).txt", "x");
    addRows({target});

    view.OnShowInExplorer();  // nothing selected: nothing starts
    view.resize(600, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint onRow = view.visualRect(model().index(0, COL_FILENAME)).center();
    // The press selects the row, and the double-click then reveals it.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, onRow);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onRow);
    SetProfileFile(QString());
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(script + ".out") && clock.elapsed() < 5000)
        QTest::qWait(20);
    // Polls up to five seconds for the output file, then waits a little more, since the file can
    // exist before printf has written to it.
    QTest::qWait(50);
    QFile out(script + ".out");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), "--select|" + target + "|");
    EXPECT_TRUE(errors.isEmpty());
}

// A helper that started but failed is named with how it ended, however
// long after it was started.
TEST_F(ResultListViewDeleteTest, AHelperThatFailsAfterItsStartIsNamed)
{
    SetProfileFile(tree.path("varemo.ini"));
    WriteProfileString("Programme", "Explorer", "sh -c \"exit 4\" %s");
    // Both commands start fine; one exits with status 4 and the other kills its own shell with
    // signal 9, so only how they end can report the failure.
    WriteProfileString("Programme", "Editor", "sh -c \"kill -9 $$\" %s");
    const QString target = tree.file("a.txt", "x");
    addRows({target});
    selectRows({0});
    view.OnShowInExplorer();
    view.OnShowInNotepad();
    SetProfileFile(QString());
    ASSERT_TRUE(WaitUntil([this] { return errors.size() == 2; }));
    // The two failures may arrive in either order, so they are sorted before comparing.
    errors.sort();
    EXPECT_EQ(errors, (QStringList {"Der Dateimanager konnte die Datei nicht anzeigen:\n" + target
                                        + "\n\n\"sh\" wurde mit dem Status 4 beendet.",
                                    "Der Texteditor konnte die Datei nicht öffnen:\n" + target
                                        + "\n\n\"sh\" wurde durch das Signal 9 beendet."}));
}

// "Als Text öffnen" without a configured editor: the desktop's text editor
// gets the file, and without one the user is told so; xdg-open, which would
// start the program of the file's own type, never runs.
TEST_F(ResultListViewDeleteTest, OpenAsTextStartsATextEditorOrSaysThereIsNone)
{
    const auto script = [this](const QString& name, const QByteArray& body) {
        tree.file("bin/" + name, "#!/bin/sh\n" + body);
        ::chmod(QFile::encodeName(tree.path("bin/" + name)).constData(), 0755);
    };
    // This xdg-open records its argument; at the end the test checks that no such record appears.
    script("xdg-open", "printf '%s' \"$1\" > \"$0.out\"\n");
    // PATH holds only the tree's bin, so the helpers found are only these scripts.
    ScopedEnvironment path("PATH", QFile::encodeName(tree.path("bin")));
    ScopedEnvironment home("XDG_DATA_HOME", QFile::encodeName(tree.path("home")));
    ScopedEnvironment dirs("XDG_DATA_DIRS", QFile::encodeName(tree.path("share")));
    SetProfileFile(tree.path("varemo.ini"));
    addRows({tree.file("run.sh", "#!/bin/sh\n")});
    selectRows({0});

    view.OnShowInNotepad();
    // With no xdg-mime and no desktop entry there is no text editor, and the user is told.
    EXPECT_EQ(errors, QStringList {LoadString(IDS_NO_TEXT_EDITOR)});

    // xdg-mime now names texteditor.desktop, found under XDG_DATA_DIRS in applications/. Its Exec
    // line runs the recording script, with %F replaced by the file.
    script("xdg-mime", "echo texteditor.desktop\n");
    // Writes under a temporary name and renames, so the .out file appears only once it is
    // complete.
    script("texteditor", "printf '%s|' \"$@\" > \"$0.out.tmp\" && /bin/mv \"$0.out.tmp\" \"$0.out\"\n");
    tree.file("share/applications/texteditor.desktop",
              "[Desktop Entry]\nExec=" + QFile::encodeName(tree.path("bin/texteditor")) + " %F\n");
    errors.clear();
    view.OnShowInNotepad();
    SetProfileFile(QString());
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(tree.path("bin/texteditor.out")) && clock.elapsed() < 5000)
        QTest::qWait(20);
    QFile out(tree.path("bin/texteditor.out"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), tree.path("run.sh") + "|");
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(QFile::exists(tree.path("bin/xdg-open.out")));
}

}  // namespace

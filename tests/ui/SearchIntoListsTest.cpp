// A real search run on the run's own thread over a fixture tree into the
// main frame's result and error lists: rows, error rows and the status-bar
// counts, then sorting through the dialog and deleting one row's file.

#include "UiTestSupport.h"
#include "document/CVaremoDoc.h"
#include "engine/SearchQuery.h"
#include "framework/CRecentFileList.h"
#include "model/CFormValues.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"
#include "ui/CDlgSortieren.h"
#include "ui/CMainFrame.h"
#include "ui/ErrorListView.h"
#include "ui/ErrorTableModel.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"
#include "ui/SearchController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QStatusBar>

namespace {

class SearchIntoListsTest : public ::testing::Test
{
protected:
    SearchIntoListsTest()
    {
        results.SetMessageBoxes([](const QString&) { return true; }, [this](const QString& text) { messages.append(text); });
        tree.file("docs/Bericht.txt", "Demo im Text");
        tree.file("docs/kopie.txt", "Demo im Text");
        tree.file("docs/notiz.md", "nichts");
        tree.file("alt/ALPHA.TXT", "Test");
        tree.file("alt/leer.txt", "");
        tree.fifo("alt/rohr.txt");
    }

    void run(CFormValues values)
    {
        values.m_strDirectory = tree.root();
        QueryError invalid;
        const std::optional<SearchQuery> query = SearchQuery::FromForm(values, {}, invalid);
        ASSERT_TRUE(query);
        frame.Controller().Start(*query, 2);
        ASSERT_TRUE(WaitUntil([this] { return !frame.Controller().isBusy() && !results.Rows().isSorting(); }));
    }
    QStringList resultNames() const
    {
        QStringList names;
        for (int row = 0; row < results.Rows().RowCount(); ++row) {
            const ResultRow& r = results.Rows().Row(row);
            names.append(r.m_strFolder.mid(tree.root().size()) + r.Name());
        }
        return names;
    }
    QStringList counts() const
    {
        QStringList texts;
        for (const QLabel* label : frame.statusBar()->findChildren<QLabel*>())
            texts.append(label->text());
        return texts.mid(1, 2);
    }

    TempTree tree;
    CRecentFileList recent;
    CVaremoDoc doc;
    CMainFrame frame{doc, recent};
    ResultListView& results = *frame.GetResultList();
    ErrorListView& errors = *frame.GetErrorList();
    QStringList messages;
};

// The end-of-run sort orders by folder, name and extension; the FIFO cannot
// be searched and becomes an error row.
TEST_F(SearchIntoListsTest, ContentSearchFillsBothListsAndTheCounts)
{
    CFormValues values;
    values.m_strFileNames = "*.txt";
    values.m_strSuchstrings = "demo,test";
    run(values);
    EXPECT_EQ(resultNames(), (QStringList{"/alt/ALPHA.TXT", "/docs/Bericht.txt", "/docs/kopie.txt"}));
    EXPECT_EQ(results.Rows().Row(1).Found(), "demo");  // the search string as typed
    ASSERT_EQ(errors.Rows().RowCount(), 1);
    EXPECT_EQ(errors.Rows().Row(0).m_strPath, tree.path("alt/rohr.txt"));
    EXPECT_EQ(counts(), (QStringList{"3", "1"}));
}

TEST_F(SearchIntoListsTest, DuplicatesThenSortDialogThenDelete)
{
    CFormValues values;
    values.m_strFileNames = "*";
    values.m_bDuplicates = true;
    run(values);
    EXPECT_EQ(resultNames(), (QStringList{"/docs/Bericht.txt", "/docs/kopie.txt"}));
    EXPECT_EQ(counts(), (QStringList{"2", "0"}));

    // Dateiname descending through the dialog, as the frame's sort command does.
    SortSettingsStore store;
    CDlgSortieren dlg(store);
    dlg.findChild<QComboBox*>("1018")->setCurrentIndex(3);
    dlg.findChild<QCheckBox*>("1019")->setChecked(false);
    dlg.accept();
    results.SortBy(dlg.Keys());
    ASSERT_TRUE(WaitUntil([this] { return !results.Rows().isSorting(); }));
    EXPECT_EQ(resultNames(), (QStringList{"/docs/kopie.txt", "/docs/Bericht.txt"}));

    results.selectRow(0);
    frame.OnDeleteMarked();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(tree.path("docs/kopie.txt")));
    EXPECT_EQ(resultNames(), QStringList{"/docs/Bericht.txt"});
    EXPECT_EQ(counts(), (QStringList{"1", "0"}));
}

}  // namespace

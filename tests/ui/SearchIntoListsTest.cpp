// A real search run over a fixture tree into the result and error lists, with
// the main frame as the run's feedback: rows, error rows and the status-bar
// counts, then sorting through the dialog and deleting one row's file.

#include "engine/CSearchRun.h"
#include "framework/CRecentFileList.h"
#include "model/CFormValues.h"
#include "model/CHint.h"
#include "document/CVaremoDoc.h"
#include "model/HintCodes.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"
#include "ui/CDlgSortieren.h"
#include "ui/CFehlerListView.h"
#include "ui/CMainFrame.h"
#include "ui/CVaremoView.h"
#include "ui/ErrorTableModel.h"
#include "ui/ResultTableModel.h"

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
        QObject::connect(&results, &CVaremoView::fileCountChanged, &frame, &CMainFrame::SetFileCount);
        QObject::connect(&errors, &CFehlerListView::errorCountChanged, &frame, &CMainFrame::SetErrorCount);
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
        CSearchRun search(frame, doc, nullptr, doc.m_bBusy);
        ASSERT_TRUE(search.Run(values));
        QCoreApplication::processEvents();
    }
    QStringList resultNames() const
    {
        QStringList names;
        for (int row = 0; row < results.Rows().RowCount(); ++row) {
            const ResultRow& r = results.Rows().Row(row);
            names.append(r.m_strFolder.mid(tree.root().size()) + r.m_strName);
        }
        return names;
    }
    QStringList counts() const
    {
        QStringList texts;
        for (const QLabel* label : frame.statusBar()->findChildren<QLabel*>())
            texts.append(label->text());
        return texts.mid(1);
    }

    TempTree tree;
    CRecentFileList recent;
    CVaremoDoc doc;
    CMainFrame frame{doc, recent};
    CVaremoView results{doc, &frame};
    CFehlerListView errors{doc, &frame};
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
    CHint sort;
    sort.m_pSortCriteria = dlg.Keys();
    doc.UpdateAllViews(nullptr, HINT_SORT, &sort);
    EXPECT_EQ(resultNames(), (QStringList{"/docs/kopie.txt", "/docs/Bericht.txt"}));

    results.selectRow(0);
    doc.UpdateAllViews(nullptr, HINT_DELETE_MARKED);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(tree.path("docs/kopie.txt")));
    EXPECT_EQ(resultNames(), QStringList{"/docs/Bericht.txt"});
    EXPECT_EQ(counts(), (QStringList{"1", "0"}));
}

}  // namespace

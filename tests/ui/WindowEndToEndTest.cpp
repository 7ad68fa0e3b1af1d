/*
 * Drives the main window as a user would: a fixture tree of five files, a new document, a typed
 * directory, file pattern and search strings, a click on the search button, then a wait for the
 * run on its own thread before the result count and the status-bar panes are read. The button's
 * enabled state is checked only after UpdateCommandUI, which refreshes it. Typing marks the
 * document modified, seen as " (*)" in the title, and the flag is cleared again before the window
 * closes.
 */
#include "document/CVaremoDoc.h"
#include "framework/CRecentFileList.h"
#include "ui/CMainFrame.h"
#include "ui/CMyStatusBar.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"
#include "ui/SearchController.h"

#include "UiTestSupport.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Types a search into the real window, presses "Suchen", waits for the run on
// its own thread and reads the list and the counts in the status bar.
TEST(WindowEndToEnd, TypedSearchFinishesWithItsCountsInTheStatusBar)
{
    // With "*.txt" and "hallo,Test" three files match, as the count check expects: a.txt and
    // sub/d.txt by "hallo" in other letter case, sub/e.TXT by "Test" and its upper-case extension;
    // b.txt holds neither string and c.log fails the pattern.
    TempTree tree;
    tree.file(QStringLiteral("a.txt"), "Hallo Welt\n");
    tree.file(QStringLiteral("b.txt"), "nichts\n");
    tree.file(QStringLiteral("c.log"), "hallo\n");
    tree.file(QStringLiteral("sub/d.txt"), "sagt HALLO\n");
    tree.file(QStringLiteral("sub/e.TXT"), "Test\n");

    CRecentFileList recent;
    CVaremoDoc doc;
    CMainFrame frame(doc, recent);
    // The frame is joined to the document before NewDocument, whose form then shows the home
    // folder checked below.
    doc.SetFrame(&frame);
    doc.NewDocument();
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    auto* button = frame.findChild<QPushButton*>(QStringLiteral("1024"));
    ASSERT_NE(button, nullptr);
    auto* directory = frame.findChild<QLineEdit*>(QStringLiteral("2006"));
    EXPECT_EQ(directory->text(), QDir::homePath());  // where a new document starts
    // With the directory cleared the button is off, but only once UpdateCommandUI has refreshed
    // it.
    directory->clear();
    frame.UpdateCommandUI();
    EXPECT_FALSE(button->isEnabled());

    // The fields are found by object name and filled key by key, as typing would.
    QTest::keyClicks(directory, tree.root());
    QTest::keyClicks(frame.findChild<QLineEdit*>(QStringLiteral("2001")), QStringLiteral("*.txt"));
    QTest::keyClicks(frame.findChild<QLineEdit*>(QStringLiteral("2000")), QStringLiteral("hallo,Test"));
    EXPECT_TRUE(frame.windowTitle().endsWith(QStringLiteral(" (*)")));
    frame.UpdateCommandUI();
    ASSERT_TRUE(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    // Right after the click the run is still going on its own thread; WaitUntil keeps the event
    // loop turning so the run's results reach the list.
    EXPECT_TRUE(frame.Controller().isBusy());
    ASSERT_TRUE(WaitUntil([&frame] { return !frame.Controller().isBusy(); }));
    EXPECT_EQ(frame.GetResultList()->Rows().RowCount(), 3);  // a.txt, sub/d.txt, sub/e.TXT
    // Pane 1 holds the result count, pane 2 the error count and pane 0 the state text.
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(1), QStringLiteral("3"));
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(2), QStringLiteral("0"));
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), QStringLiteral("Bereit"));
    frame.UpdateCommandUI();
    EXPECT_TRUE(button->isEnabled());
    doc.SetModifiedFlag(false);
    frame.close();
}

} // namespace

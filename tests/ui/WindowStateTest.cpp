/*
 * Checks that the window size, the splitter's pane sizes and the second column width of both lists
 * are stored in a settings file when a frame closes and come back in the next frame.
 * SetProfileFile points the settings at a file in a temporary tree first and is reset to an empty
 * path at the end. The file is then overwritten with unreadable entries to show that the result
 * list's column width matches a frame built in the same way.
 */
#include "document/CVaremoDoc.h"
#include "framework/CRecentFileList.h"
#include "framework/Profile.h"
#include "ui/CMainFrame.h"
#include "ui/ErrorListView.h"
#include "ui/ResultListView.h"

#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QSplitter>

#include <memory>

namespace {

// Members are built in declaration order, so doc and recent exist before the frame that takes
// them.
struct Window
{
    Window()
    {
        doc.SetFrame(frame.get());
        doc.NewDocument();
    }
    // The frame is hidden before it is destroyed.
    ~Window() { frame->hide(); }

    CVaremoDoc doc;
    CRecentFileList recent;
    std::unique_ptr<CMainFrame> frame = std::make_unique<CMainFrame>(doc, recent);
};

// What the user made of the window comes back at the next start, from the
// settings file; a damaged entry leaves the window as a first start has it.
TEST(WindowStateTest, SizeSplittersAndColumnsComeBackFromTheSettings)
{
    TempTree tree;
    const QString ini = tree.path("varemo.ini");
    SetProfileFile(ini);
    QList<int> panes;
    {
        Window first;
        first.frame->resize(1100, 760);
        first.frame->show();
        QApplication::processEvents();
        panes = first.frame->GetSplitter()->sizes();
        // The changes sum to zero (+20, -60, +40), so the panes still fill the same splitter width
        // and setSizes keeps them as given.
        panes[0] += 20;
        panes[1] -= 60;
        panes[2] += 40;
        first.frame->GetSplitter()->setSizes(panes);
        // setSizes does not emit splitterMoved, so it is raised by hand as a drag of handle 1
        // would.
        emit first.frame->GetSplitter()->splitterMoved(panes[0], 1);
        first.frame->GetResultList()->horizontalHeader()->resizeSection(1, 321);
        first.frame->GetErrorList()->horizontalHeader()->resizeSection(1, 234);
        // The close must be accepted; the second frame then reads what this one left in the
        // settings file.
        ASSERT_TRUE(first.frame->close());
    }
    Window second;
    second.frame->show();
    QApplication::processEvents();
    EXPECT_EQ(second.frame->size(), QSize(1100, 760));
    EXPECT_EQ(second.frame->GetSplitter()->sizes(), panes);
    EXPECT_EQ(second.frame->GetResultList()->horizontalHeader()->sectionSize(1), 321);
    EXPECT_EQ(second.frame->GetErrorList()->horizontalHeader()->sectionSize(1), 234);
    second.frame->hide();

    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Non-numeric pane sizes and a negative and an oversized column width.
    file.write("[Fenster]\nBereiche=a,b,c\nSpaltenErgebnisse=-5,99999999\n");
    file.close();
    Window damaged;
    Window fresh;
    // An empty path ends the use of the temporary settings file for later tests.
    SetProfileFile(QString());
    EXPECT_EQ(damaged.frame->GetResultList()->horizontalHeader()->sectionSize(1),
              fresh.frame->GetResultList()->horizontalHeader()->sectionSize(1));
}

}  // namespace

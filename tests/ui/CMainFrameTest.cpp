#include "framework/CRecentFileList.h"
#include "framework/StringTable.h"
#include "model/CVaremoDoc.h"
#include "ui/CMainFrame.h"

#include "support/QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>

#include <memory>

namespace {


class CMainFrameTest : public ::testing::Test
{
protected:
    QStringList statusTexts() const
    {
        QStringList texts;
        for (const QLabel* label : frame.statusBar()->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }
    QProgressBar* bar() const { return frame.statusBar()->findChild<QProgressBar*>(); }

    CRecentFileList recent;
    CVaremoDoc doc;
    CMainFrame frame{doc, recent};
};

TEST_F(CMainFrameTest, StatusBarFollowsTheRun)
{
    EXPECT_EQ(statusTexts(), (QStringList{"Bereit", "0", "0"}));
    frame.Progress(5, PROGRESS_POS);  // no bar yet: nothing happens
    EXPECT_EQ(bar(), nullptr);

    frame.Progress(10, PROGRESS_START, IDS_READING_FILE);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->maximum(), 10);
    frame.SetProgressStep(3, 10);
    EXPECT_EQ(bar()->value(), 3);
    EXPECT_EQ(statusTexts(), (QStringList{"Lese Datei ...", "3/10", "0"}));

    frame.Progress(0, PROGRESS_STOP);
    EXPECT_EQ(bar(), nullptr);
    frame.SetFileCount(42);
    frame.SetErrorCount(7);
    EXPECT_EQ(statusTexts(), (QStringList{"", "42", "7"}));
    frame.Progress(1, 99);  // unknown mode
    EXPECT_EQ(bar(), nullptr);
}

TEST_F(CMainFrameTest, CancelFlagAndTitle)
{
    EXPECT_FALSE(frame.CheckCancel());
    frame.RaiseCancel();
    EXPECT_TRUE(frame.CheckCancel());

    frame.OnDocumentTitleChanged(QStringLiteral("Unbenannt"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Unbenannt - Varemo"));
}

TEST_F(CMainFrameTest, FileMenuListsRecentFilesOrItsPlaceholder)
{
    const auto menuTexts = [this] {
        QStringList texts;
        for (const QAction* action : frame.menuBar()->actions().constFirst()->menu()->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    EXPECT_EQ(menuTexts(), (QStringList{"&Neu", "Ö&ffnen...", "S&peichern", "Speichern &unter...", "-",
                                        "Letzte Datei", "-", "&Beenden"}));
    frame.AddToRecentFileList(QStringLiteral("/a/b.vrx"));
    frame.AddToRecentFileList(QStringLiteral("/a/c.vrx"));
    EXPECT_EQ(menuTexts(), (QStringList{"&Neu", "Ö&ffnen...", "S&peichern", "Speichern &unter...", "-",
                                        "&1 /a/c.vrx", "&2 /a/b.vrx", "-", "&Beenden"}));
}

} // namespace

#include "framework/CRecentFileList.h"
#include "framework/StringTable.h"
#include "model/CVaremoDoc.h"
#include "ui/CMainFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>

#include <memory>

namespace {

// One QApplication for the test program, deleted before the static
// destructors run: Qt's own globals are gone by then.
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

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

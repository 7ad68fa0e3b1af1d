/*
 * Drives CVaremoApp through InitInstance the way the program starts. The tests cover opening a
 * document named on the command line, starting with an empty document, reporting a document that
 * cannot be opened, keeping recent files and sort settings across a restart, opening dropped
 * files, and refusing to close while a search runs. Each test points U3_APP_DATA_PATH at its own
 * temporary tree, so the settings file lands there, and the fixture clears the variable and the
 * profile file afterwards. A polling timer closes message boxes and keeps their text, and
 * waitUntil spins the event loop so that queued steps can finish.
 */
#include "app/CVaremoApp.h"
#include "../ui/UiTestSupport.h"
#include "document/CSortSettings.h"
#include "document/CVaremoDoc.h"
#include "document/SortSettingsStore.h"
#include "framework/CIniFile.h"
#include "framework/Profile.h"
#include "support/TempTree.h"
#include "ui/CMainFrame.h"
#include "ui/SearchController.h"
#include "ui/SearchForm.h"

#include "support/QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <functional>

#include <memory>

namespace {

// The 88-byte document of a new form.
const QByteArray NEW_FORM_FILE = QByteArray::fromHex(
    "01000000" "04000000" "fffeff00" "fffeff00" "fffeff00" "00000000" "01000000" "00000000"
    "00000000" "000000000076e640" "00000000" "000000001076e640" "00000000"
    "fffeff00" "00000000" "fffeff00" "00000000" "00000000" "00000000" "00000000");


// Closes the next message box and keeps its text.
class MessageCatcher
{
public:
    // Polls every 10 ms because the box runs its own modal loop inside the call under test, which
    // the test cannot step into. reject closes the box as Cancel would. A box is seen only while
    // it is the active modal widget.
    MessageCatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->reject();
            }
        });
        m_timer.start();
    }

    // Text of each box caught, in the order shown. Several boxes give several entries.
    QStringList texts;

private:
    QTimer m_timer;
};

// Pumps events in 10 ms slices until condition holds or 5000 ms pass. The last call to condition
// gives the result, so a condition that becomes true right at the timeout still counts as met.
bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

class CVaremoAppTest : public ::testing::Test
{
protected:
    // The variable must be set before any CVaremoApp exists, so that InitInstance places the
    // settings file inside tree and not in the user's settings directory.
    CVaremoAppTest()
    {
        ::setenv("U3_APP_DATA_PATH", QFile::encodeName(tree.root()).constData(), 1);
    }
    ~CVaremoAppTest() override
    {
        ::unsetenv("U3_APP_DATA_PATH");
        // Clears the profile path chosen by InitInstance, so the next test does not start with
        // this test's file, whose tree is deleted.
        SetProfileFile(QString());
    }

    // The settings file that InitInstance is expected to select inside tree.
    QString iniPath() const { return tree.path("test_app.ini"); }

    TempTree tree;
};

TEST_F(CVaremoAppTest, OpensTheDocumentNamedOnTheCommandLine)
{
    // A complete new-form document, so loading it succeeds.
    const QString path = tree.file("suche.vrx", NEW_FORM_FILE);
    CVaremoApp app;
    // The first argument is the program name. The second is the document to open.
    ASSERT_TRUE(app.InitInstance({"varemo", path}));
    EXPECT_EQ(GetProfileFile(), iniPath());
    EXPECT_TRUE(app.GetDocument()->m_bLoaded);
    EXPECT_EQ(app.GetDocument()->GetPathName(), path);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("suche.vrx - Varemo"));
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    // Qt's own buttons speak German.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

TEST_F(CVaremoAppTest, NewDocumentWithoutArguments)
{
    CVaremoApp app;
    ASSERT_TRUE(app.InitInstance({"varemo"}));
    // With no document argument, the document stays unloaded and the title uses the untitled name.
    EXPECT_FALSE(app.GetDocument()->m_bLoaded);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("Unbenannt - Varemo"));
}

// The user sees why, then an empty window instead of no program at all.
TEST_F(CVaremoAppTest, DocumentThatCannotBeOpenedShowsWhyAndStartsNew)
{
    // Each row fails in a different way. One file is cut to its first 30 bytes, and one was never
    // created. The message is the single text the box must show.
    const struct
    {
        const char* name;
        QString path;
        QString message;
    } rows[] = {
        {"cut short", tree.file("kaputt.vrx", NEW_FORM_FILE.left(30)), "Unerwartetes Dateiformat."},
        {"missing", tree.path("fehlt.vrx"), tree.path("fehlt.vrx") + " wurde nicht gefunden."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh catcher and app for each row, so texts holds only this row's messages.
        MessageCatcher messages;
        CVaremoApp app;
        // InitInstance still reports success: a failed open only falls back to a new document.
        ASSERT_TRUE(app.InitInstance({"varemo", row.path}));
        EXPECT_EQ(messages.texts, QStringList{row.message});
        EXPECT_TRUE(app.GetMainFrame()->isVisible());
        EXPECT_FALSE(app.GetDocument()->m_bLoaded);
        // The path that failed must not stay behind as the document's name.
        EXPECT_EQ(app.GetDocument()->GetPathName(), QString());
        EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("Unbenannt - Varemo"));
    }
}

TEST_F(CVaremoAppTest, RecentFilesAndSortSettingsSurviveARestart)
{
    const QString path = tree.file("suche.vrx", NEW_FORM_FILE);
    {
        CVaremoApp app;
        ASSERT_TRUE(app.InitInstance({"varemo", path}));
        CSortSettings settings;
        // Only the first criterion is set, to 2, so the restarted app can be checked against that
        // value.
        settings.m_nCriterion = {2, 0, 0, 0};
        app.GetDocument()->GetSortSettings().StoreSortSettings(settings);
        // ExitInstance writes the recent list and the sort settings into the ini file before the
        // app goes out of scope.
        app.ExitInstance(0);
    }
    CIniFile ini;
    ini.Load(iniPath());
    EXPECT_EQ(ini.GetString("Recent File List", "File1"), path);
    // The sort settings are compared as the exact encoded string stored under section Dialoge, key
    // DlgSortieren.
    EXPECT_EQ(ini.GetString("Dialoge", "DlgSortieren"),
              QStringLiteral("BAAAAAAACAAAAAAABAAAAAAAAAAAAAAABAAAAAAAAAAAAAAABAAAAAAAAAAAAAAABAAAAAAA"));

    // The second app reads the same ini file, because U3_APP_DATA_PATH still points at tree.
    CVaremoApp restarted;
    ASSERT_TRUE(restarted.InitInstance({"varemo"}));
    ASSERT_EQ(restarted.GetRecentFileList().GetCount(), 1);
    EXPECT_EQ(restarted.GetRecentFileList()[0], path);
    CSortSettings settings;
    ASSERT_TRUE(restarted.GetSortSettings().LoadSortSettings(settings));
    EXPECT_EQ(settings.m_nCriterion[0], 2);
}

TEST_F(CVaremoAppTest, DroppedFilesOpenInTurnAndTheLastStays)
{
    const QString first = tree.file("eins.vrx", NEW_FORM_FILE);
    const QString second = tree.file("zwei.vrx", NEW_FORM_FILE);
    CVaremoApp app;
    ASSERT_TRUE(app.InitInstance({"varemo"}));
    QMimeData data;
    // Two files in one drop, eins.vrx first and zwei.vrx second.
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    // The application delivers a drop to the widget that accepted the drag.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app.GetMainFrame(), &enter);
    // The frame must accept the drag, or the drop below would reach a widget that never agreed to
    // take files.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app.GetMainFrame(), &drop);
    // The files are opened in turn: the second one ends up as the document, and both enter the
    // recent list.
    EXPECT_EQ(app.GetDocument()->GetPathName(), second);
    EXPECT_EQ(app.GetRecentFileList().GetCount(), 2);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("zwei.vrx - Varemo"));
}

// The run is held at its first progress check on its own thread, so the
// close comes while it certainly works.
TEST_F(CVaremoAppTest, ClosingDuringARunWaitsAndThenCloses)
{
    // This tree hides the fixture's tree. The search runs over it, while the settings stay in the
    // fixture's tree.
    TempTree tree;
    tree.file("a/b.txt", "x");
    CVaremoApp app;
    ASSERT_TRUE(app.InitInstance({"varemo"}));
    CMainFrame* frame = app.GetMainFrame();
    RunGate gate;
    // The gate becomes the controller's tick source, so the run blocks at its first progress tick
    // until Open is called.
    frame->Controller().setTickSource(gate.source());
    bool cancelled = false;
    QObject::connect(&frame->Controller(), &SearchController::finished,
                     [&cancelled](const RunSummary& summary) { cancelled = summary.cancelled; });
    static_cast<QLineEdit*>(frame->GetSearchForm()->Control(SearchForm::IDC_DIRECTORY))->setText(tree.root());
    // Clearing the modified flag keeps close from asking about saving, so any refusal comes from
    // the running search.
    app.GetDocument()->SetModifiedFlag(false);
    frame->OnStartSearch();
    ASSERT_TRUE(gate.WaitUntilHeld());
    // close returns false while the run is held, and the window stays open.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());

    gate.Open();
    // Once the gate opens, the run ends as cancelled and the pending close completes. The frame
    // must hide within the 5 s that waitUntil allows.
    EXPECT_TRUE(waitUntil([frame] { return !frame->isVisible(); }));
    EXPECT_TRUE(cancelled);
}

} // namespace

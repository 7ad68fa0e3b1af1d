/*
 * Drives the main window end to end. It covers the status bar panes and progress bar, command
 * enabling, menus, shortcuts and toolbar, the three-pane splitter and its keyboard mode, and
 * commands fired while a search runs. Each fixture ties a document, a recent-file list and a frame
 * together and swaps the search controller's tick source for a RunGate, so a run on its own thread
 * can be held at a progress check. SearchWith fills in the directory and names, starts, waits
 * until held, acts on the window's thread, releases, and waits for the controller to go idle.
 */
#include "ui/CMainFrame.h"
#include "document/CVaremoDoc.h"
#include "framework/CRecentFileList.h"
#include "framework/Profile.h"
#include "framework/StringTable.h"
#include "model/SortKey.h"
#include "ui/CDlgSortieren.h"
#include "ui/CMyStatusBar.h"
#include "ui/CommandIds.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"
#include "ui/SearchController.h"
#include "ui/SearchForm.h"

#include "UiTestSupport.h"
#include "support/FileDialogInput.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class CMainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The document is tied to this frame before NewDocument, so the new document's state
        // reaches this window's views.
        doc.SetFrame(&frame);
        // The gate's source replaces the controller's progress checks, which lets a test hold a
        // run at a check of its choosing.
        frame.Controller().setTickSource(gate.source());
        // Keeps only whether the last finished run was cancelled; each run overwrites it.
        QObject::connect(&frame.Controller(), &SearchController::finished,
                         [this](const RunSummary& summary) { cancelled = summary.cancelled; });
        doc.NewDocument();
    }

    QStringList paneTexts() const
    {
        QStringList texts;
        // Pane 0 holds the caption, pane 1 the file count (or step/total during progress) and pane
        // 2 the error count.
        for (int i = 0; i < 3; ++i)
            texts.append(frame.GetStatusBar()->GetPaneText(i));
        return texts;
    }
    QLineEdit* edit(int id) const { return static_cast<QLineEdit*>(frame.GetSearchForm()->Control(id)); }
    bool enabled(int id)
    {
        // Enabled states are refreshed only by UpdateCommandUI, so it runs before each read.
        frame.UpdateCommandUI();
        return frame.Action(id)->isEnabled();
    }
    // Starts a search over dir on the run's thread and, while the run is
    // held at its first progress check, runs inside on the window's thread;
    // then lets the run go on and waits for its end.
    void SearchWith(const QString& dir, const std::function<void()>& inside)
    {
        edit(SearchForm::IDC_DIRECTORY)->setText(dir);
        edit(SearchForm::IDC_FILE_NAMES)->setText(QStringLiteral("*"));
        doc.SetModifiedFlag(false);
        frame.OnStartSearch();
        // A failed ASSERT returns only from SearchWith, not from the calling test, which goes on.
        ASSERT_TRUE(gate.WaitUntilHeld());
        // Read while the run is held, so busyInside tells whether inside really ran during a run.
        busyInside = frame.Controller().isBusy();
        inside();
        gate.Open();
        ASSERT_TRUE(WaitUntil([this] { return !frame.Controller().isBusy(); }));
        QApplication::processEvents();  // what the end of the run set off
    }
    int resultRows() const { return frame.GetResultList()->Rows().RowCount(); }

    CRecentFileList recent;
    CVaremoDoc doc;
    CMainFrame frame{doc, recent};
    // Tests with more than one run assign a fresh gate and hand its source to the controller
    // again.
    RunGate gate;
    bool busyInside = false;
    bool cancelled = false;
};

TEST_F(CMainFrameTest, StatusBarFollowsTheRun)
{
    EXPECT_EQ(paneTexts(), (QStringList{"Bereit", "0", "0"}));
    frame.SetProgressStep(5, 10);  // no bar yet: only the count changes
    EXPECT_EQ(frame.GetProgressBar(), nullptr);
    // Puts pane 1 back to 0 after the step above.
    frame.SetFileCount(0);

    // Shown and laid out so the geometry checks below see real positions.
    frame.show();
    QApplication::processEvents();
    frame.StartProgress(10, IDS_READING_FILE);
    QProgressBar* bar = frame.GetProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("1"));
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 0);
    const QLabel* caption = frame.GetStatusBar()->Pane(0);
    // The bar starts right of the caption's text and ends 10 pixels before pane 1.
    EXPECT_GT(bar->x(), caption->x() + caption->fontMetrics().horizontalAdvance(QStringLiteral("Lese Datei ...")));
    EXPECT_EQ(bar->geometry().right(), frame.GetStatusBar()->Pane(1)->x() - 10);
    frame.SetProgressStep(3, 10);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(paneTexts(), (QStringList{"Lese Datei ...", "3/10", "0"}));

    frame.StartProgress(20, IDS_DUPLICATE_TEST);  // replaces the bar
    ASSERT_NE(frame.GetProgressBar(), nullptr);
    EXPECT_EQ(frame.GetProgressBar()->maximum(), 20);
    EXPECT_EQ(paneTexts()[0], QStringLiteral("Test auf doppelte Dateien ..."));

    frame.StopProgress();
    EXPECT_EQ(frame.GetProgressBar(), nullptr);
    frame.SetFileCount(42);
    frame.SetErrorCount(7);
    // After StopProgress the caption is empty rather than Bereit.
    EXPECT_EQ(paneTexts(), (QStringList {"", "42", "7"}));
    frame.hide();
}

TEST_F(CMainFrameTest, ProgressBarWithoutRoomForItsCaptionStartsAtTheLeftEdge)
{
    frame.show();
    frame.resize(frame.minimumSizeHint().width(), frame.height());
    // At 230 pixels there is no room for this caption beside a bar, so the caption is dropped and
    // the bar starts at x 0.
    frame.GetStatusBar()->setFixedWidth(230);
    QApplication::processEvents();
    frame.StartProgress(10, IDS_DUPLICATE_TEST);
    ASSERT_NE(frame.GetProgressBar(), nullptr);
    EXPECT_EQ(frame.GetProgressBar()->x(), 0);
    EXPECT_EQ(paneTexts()[0], QString());
    frame.hide();
}

TEST_F(CMainFrameTest, CountPanesExplainThemselves)
{
    EXPECT_EQ(frame.GetStatusBar()->PaneTip(1), QStringLiteral("Anzahl der Dateien"));
    EXPECT_EQ(frame.GetStatusBar()->PaneTip(2), QStringLiteral("Anzahl der Fehler / Warnungen"));
    EXPECT_EQ(frame.GetStatusBar()->PaneTip(0), QString());
    EXPECT_EQ(frame.GetStatusBar()->Pane(1)->minimumWidth(), 110);
    EXPECT_EQ(frame.GetStatusBar()->Pane(2)->minimumWidth(), 40);
}

// Counts are grouped like sizes; a pane widens rather than cut a count off.
TEST_F(CMainFrameTest, CountsAreGroupedAndNeverCutOff)
{
    frame.show();
    frame.SetFileCount(1234567);
    frame.SetErrorCount(12345);
    QApplication::processEvents();
    // Dots group thousands, so 1234567 reads 1.234.567.
    EXPECT_EQ(paneTexts().mid(1), (QStringList {"1.234.567", "12.345"}));
    const QLabel* errors = frame.GetStatusBar()->Pane(2);
    // The label's content area is at least as wide as the grouped text, so no digit is cut off.
    EXPECT_GE(errors->contentsRect().width(), errors->fontMetrics().horizontalAdvance(QStringLiteral("12.345")));
    frame.StartProgress(20000, IDS_READING_FILE);
    frame.SetProgressStep(12345, 20000);
    // During progress pane 1 shows step/total, each grouped.
    EXPECT_EQ(paneTexts()[1], QStringLiteral("12.345/20.000"));
    frame.StopProgress();
    frame.hide();
}

TEST_F(CMainFrameTest, CommandsAskTheViews)
{
    TempTree tree;
    // A missing directory disables Suchen and puts the reason with the full path into pane 0.
    edit(SearchForm::IDC_DIRECTORY)->setText(tree.path(QStringLiteral("fehlt")));
    EXPECT_FALSE(enabled(ID_START_SEARCH));
    EXPECT_EQ(paneTexts()[0], QStringLiteral("Suchen ist nicht möglich: Das Verzeichnis \"%1\" gibt es nicht.")
                                  .arg(tree.path(QStringLiteral("fehlt"))));
    edit(SearchForm::IDC_DIRECTORY)->setText(tree.root());
    EXPECT_TRUE(enabled(ID_START_SEARCH));
    EXPECT_EQ(paneTexts()[0], QStringLiteral("Bereit"));
    EXPECT_TRUE(frame.GetSearchForm()->Control(SearchForm::IDC_SEARCH)->isEnabled());
    EXPECT_FALSE(enabled(ID_CANCEL_RUN));

    // Inside the run starting is off and cancelling on; after it, the reverse.
    SearchWith(tree.root(), [this] {
        EXPECT_FALSE(enabled(ID_START_SEARCH));
        EXPECT_FALSE(frame.GetSearchForm()->Control(SearchForm::IDC_SEARCH)->isEnabled());
        EXPECT_TRUE(enabled(ID_CANCEL_RUN));
    });
    EXPECT_TRUE(enabled(ID_START_SEARCH));
    EXPECT_FALSE(enabled(ID_CANCEL_RUN));

    EXPECT_FALSE(enabled(ID_SORT));
    EXPECT_FALSE(enabled(ID_DELETE_MARKED));
    // Rows alone enable Sortieren; deleting also needs a selection.
    frame.GetResultList()->Rows().AppendRows({MakeRow("/d/a"), MakeRow("/d/b"), MakeRow("/d/c")});
    EXPECT_TRUE(enabled(ID_SORT));
    EXPECT_FALSE(enabled(ID_DELETE_MARKED));
    frame.GetResultList()->selectAll();
    EXPECT_TRUE(enabled(ID_DELETE_MARKED));
}

TEST_F(CMainFrameTest, CancelQuestionDefaultsToNoAndYesStopsTheRun)
{
    TempTree tree;
    // Twenty subdirectories give the walk enough entries that a cancel near its start leaves fewer
    // than 20 rows.
    for (int i = 0; i < 20; ++i)
        tree.file(QStringLiteral("d%1/f.txt").arg(i));
    SearchWith(tree.root(), [this] {
        QMessageBox::StandardButton defaultSeen = QMessageBox::NoButton;
        // defaultSeen receives the next message box's default button, and the box is answered No.
        AnswerNextMessageBox(QMessageBox::No, &defaultSeen);
        frame.Action(ID_CANCEL_RUN)->trigger();
        EXPECT_EQ(defaultSeen, QMessageBox::No);
    });
    EXPECT_FALSE(cancelled);
    // Answering No lets the run finish, so all 20 files are listed.
    EXPECT_EQ(resultRows(), 20);

    // The first gate has been opened, so the second run gets a fresh one, handed to the controller
    // again.
    gate = RunGate();
    frame.Controller().setTickSource(gate.source());
    SearchWith(tree.root(), [this] {
        EXPECT_TRUE(enabled(ID_CANCEL_RUN));
        AnswerNextMessageBox(QMessageBox::Yes);
        frame.Action(ID_CANCEL_RUN)->trigger();
    });
    EXPECT_TRUE(busyInside);
    EXPECT_TRUE(cancelled);
    EXPECT_LT(resultRows(), 20);  // the walk stopped at its first entry
    // Pane 1 shows the number of rows kept from the cancelled run.
    EXPECT_EQ(paneTexts()[1], QString::number(resultRows()));
    EXPECT_FALSE(enabled(ID_CANCEL_RUN));
}

// F5 starts the search from the field the user has just typed in.
TEST_F(CMainFrameTest, F5InAFieldStartsTheSearch)
{
    TempTree tree;
    tree.file("a.txt");
    frame.show();
    // The window must be active for key events to reach the focused field.
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QLineEdit* directory = edit(SearchForm::IDC_DIRECTORY);
    directory->setFocus();
    directory->selectAll();
    // Types the root over the selected text, as a user would.
    QTest::keyClicks(directory, tree.root());
    int runs = 0;
    // Counts started signals, so a double start from one F5 would show as 2.
    QObject::connect(&frame.Controller(), &SearchController::started, [&runs] { ++runs; });
    QTest::keyClick(directory, Qt::Key_F5);
    ASSERT_TRUE(gate.WaitUntilHeld());
    gate.Open();
    ASSERT_TRUE(WaitUntil([this] { return !frame.Controller().isBusy(); }));
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
    frame.hide();
}

// Escape during a run asks the cancel question from wherever the focus is;
// the list that is left is said to be incomplete.
TEST_F(CMainFrameTest, EscapeDuringARunAsksAndCancels)
{
    TempTree tree;
    for (int i = 0; i < 20; ++i)
        tree.file(QStringLiteral("d%1/f.txt").arg(i));
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QWidget* names = frame.GetSearchForm()->Control(SearchForm::IDC_FILE_NAMES);
    names->setFocus();
    SearchWith(tree.root(), [names] {
        QMessageBox::StandardButton defaultSeen = QMessageBox::NoButton;
        AnswerNextMessageBox(QMessageBox::Yes, &defaultSeen);
        // The answer is Yes, yet the default must still be No.
        QTest::keyClick(names, Qt::Key_Escape);
        EXPECT_EQ(defaultSeen, QMessageBox::No);
    });
    EXPECT_TRUE(cancelled);
    EXPECT_LT(resultRows(), 20);
    // The caption names the number of rows kept from the cancelled run.
    EXPECT_EQ(paneTexts()[0], QStringLiteral("Suche abgebrochen – %1 Treffer bis dahin").arg(resultRows()));

    // Without a run Escape is no command: nothing asks.
    bool asked = false;
    // Queued before the key press: if a modal box opened, the timer would find it, note it and
    // answer No; with no box the timer finds nothing.
    QTimer::singleShot(0, [&asked] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            box->button(QMessageBox::No)->click();
        }
    });
    QTest::keyClick(names, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(asked);
    frame.hide();
}

TEST_F(CMainFrameTest, MenusCarryTheirCommandsAndShortcuts)
{
    // Lists a top-level menu's action texts, with '-' for each separator.
    const auto menuTexts = [this](int index) {
        QStringList texts;
        for (const QAction* action : frame.menuBar()->actions().at(index)->menu()->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    EXPECT_EQ(menuTexts(0), (QStringList{"&Neu", "Ö&ffnen...", "S&peichern", "Speichern &unter...", "-",
                                         "Ergebnisse exportieren ...", "-", "Letzte Datei", "-", "&Beenden"}));
    EXPECT_EQ(menuTexts(1), (QStringList{"&Rückgängig", "-", "&Ausschneiden", "&Kopieren", "E&infügen", "-",
                                         "In den Papierkorb verschieben", "Alle markierten Dateien löschen ...",
                                         "Alle bis auf eine markieren", "Sortieren"}));
    EXPECT_EQ(menuTexts(2), (QStringList {"Suchen", "Abbrechen"}));
    EXPECT_EQ(menuTexts(3), (QStringList {"&Symbolleiste", "S&tatusleiste", "&Teilen", "&Vorschau", "S&prache"}));
    EXPECT_EQ(menuTexts(4), (QStringList {"Inf&o über Varemo..."}));
    // Each added file goes to the top, so the later /a/c.vrx becomes &1, and the entries replace
    // the Letzte Datei placeholder.
    frame.AddToRecentFileList(QStringLiteral("/a/b.vrx"));
    frame.AddToRecentFileList(QStringLiteral("/a/c.vrx"));
    EXPECT_EQ(menuTexts(0), (QStringList{"&Neu", "Ö&ffnen...", "S&peichern", "Speichern &unter...", "-",
                                         "Ergebnisse exportieren ...", "-", "&1 /a/c.vrx", "&2 /a/b.vrx", "-",
                                         "&Beenden"}));

    // Each command's full list of shortcuts, in order; ID_DELETE_MARKED has none while Delete
    // belongs to the trash.
    const struct
    {
        int id;
        QList<QKeySequence> keys;
    } shortcuts[] = {
        {ID_FILE_NEW, {QKeySequence(QStringLiteral("Ctrl+N"))}},
        {ID_EDIT_COPY, {QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Ins"))}},
        {ID_EDIT_PASTE, {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Ins"))}},
        {ID_EDIT_CUT, {QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Shift+Del"))}},
        {ID_EDIT_UNDO, {QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))}},
        {ID_NEXT_PANE, {QKeySequence(QStringLiteral("F6"))}},
        {ID_PREV_PANE, {QKeySequence(QStringLiteral("Shift+F6"))}},
        {ID_FILE_SAVE_AS, {QKeySequence(QStringLiteral("Ctrl+Shift+S"))}},
        {ID_APP_EXIT, {QKeySequence(QStringLiteral("Ctrl+Q"))}},
        {ID_SORT, {QKeySequence(QStringLiteral("F9"))}},
        // Delete trashes unless [Optionen] Papierkorb=0; the list's own test covers both.
        {ID_MOVE_TO_TRASH, {QKeySequence(QStringLiteral("Del"))}},
        {ID_DELETE_MARKED, {}},
        {ID_START_SEARCH, {QKeySequence(QStringLiteral("F5"))}},
        {ID_CANCEL_RUN, {QKeySequence(QStringLiteral("Esc"))}},
    };
    // Streaming row.id names the failing command in the output.
    for (const auto& row : shortcuts)
        EXPECT_EQ(frame.Action(row.id)->shortcuts(), row.keys) << row.id;
    EXPECT_EQ(frame.Action(ID_SORT)->statusTip(), QStringLiteral("Sortieren der Listeneinträge"));
    EXPECT_EQ(frame.Action(ID_START_SEARCH)->toolTip(), QStringLiteral("Suchen"));
}

// The Delete key belongs to the trash unless the settings say Papierkorb=0;
// it is the list's key only, never a text field's.
TEST(CMainFrameDeleteKeyTest, FollowsTheTrashSetting)
{
    TempTree tree;
    SetProfileFile(tree.path("varemo.ini"));
    // Each pass writes the setting first and only then builds a new frame, whose shortcuts are
    // checked.
    for (const bool trash : {true, false}) {
        WriteProfileString("Optionen", "Papierkorb", trash ? "1" : "0");
        CRecentFileList recent;
        CVaremoDoc doc;
        CMainFrame frame(doc, recent);
        QAction* key = frame.Action(trash ? ID_MOVE_TO_TRASH : ID_DELETE_MARKED);
        QAction* other = frame.Action(trash ? ID_DELETE_MARKED : ID_MOVE_TO_TRASH);
        EXPECT_EQ(key->shortcuts(), QList<QKeySequence> {QKeySequence(Qt::Key_Delete)}) << trash;
        EXPECT_TRUE(other->shortcuts().isEmpty()) << trash;
        // The Delete shortcut sits on the result list's actions, not the frame's, and fires only
        // with focus in the list or its children.
        EXPECT_EQ(key->shortcutContext(), Qt::WidgetWithChildrenShortcut);
        EXPECT_FALSE(frame.actions().contains(key));
        EXPECT_TRUE(frame.GetResultList()->actions().contains(key));
    }
    // Resets the profile path before the tree and its ini file are removed.
    SetProfileFile(QString());
}

TEST_F(CMainFrameTest, ToolBarButtonsInOrderAndNeverEmpty)
{
    QStringList ids;
    for (QAction* action : frame.GetToolBar()->actions()) {
        if (action->isSeparator()) {
            ids.append(QStringLiteral("-"));
            continue;
        }
        ids.append(action->objectName());
        // Every button needs a non-null 16x16 icon and an accessible name, and shares its action's
        // object name.
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << action->objectName().toStdString();
        QWidget* button = frame.GetToolBar()->widgetForAction(action);
        EXPECT_EQ(button->objectName(), action->objectName());
        EXPECT_FALSE(button->accessibleName().isEmpty());
    }
    // Action object names are their numeric command ids; '-' marks a separator.
    EXPECT_EQ(ids, (QStringList{"57600", "57601", "57603", "-", "57635", "57634", "57637", "-", "32771", "32774",
                                "32772", "-", "32777", "-", "57664"}));
}

// After a header click the sort dialog starts from that order; after the
// dialog's sort the header shows the arrow of its first key.
TEST_F(CMainFrameTest, SortDialogStartsFromAHeaderClickAndItsSortShowsTheArrow)
{
    ResultListView* list = frame.GetResultList();
    list->Rows().AppendRows({MakeRow("/d/b", 2), MakeRow("/d/a", 1), MakeRow("/d/c", 3)});
    QHeaderView* header = list->horizontalHeader();
    for (int click = 0; click < 2; ++click) {  // ascending, then descending
        // Emits the header's signal directly, as a click would, without mouse events.
        emit header->sectionClicked(COL_SIZE);
        // The sort finishes asynchronously, so each click waits until isSorting is false before
        // the next.
        ASSERT_TRUE(WaitUntil([list] { return !list->Rows().isSorting(); }));
    }
    QStringList shown;
    // Queued before the dialog opens; it runs once the dialog is modal inside trigger, reads the
    // first two criteria, then sets Dateiname ascending and accepts.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<CDlgSortieren*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const char* id : {"1018", "1019", "1020", "1021"}) {
            auto* widget = dialog->findChild<QWidget*>(id);
            if (auto* combo = qobject_cast<QComboBox*>(widget))
                shown.append(combo->currentText());
            else
                shown.append(static_cast<QCheckBox*>(widget)->isChecked() ? "+" : "-");
        }
        dialog->findChild<QComboBox*>("1018")->setCurrentText(QStringLiteral("Dateiname"));
        dialog->findChild<QCheckBox*>("1019")->setChecked(true);
        dialog->accept();
    });
    frame.Action(ID_SORT)->trigger();
    // The dialog opened with the header's order, size descending, then criterion 2 empty with its
    // default ascending.
    EXPECT_EQ(shown, (QStringList {"Dateigröße in Bytes", "-", "", "+"}));
    ASSERT_TRUE(WaitUntil([list] { return !list->Rows().isSorting(); }));
    // Sorted by file name ascending, /d/a comes first.
    EXPECT_EQ(list->Rows().Row(0).Name(), QStringLiteral("a"));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), COL_FILENAME);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

// On a dark palette our own line icons are drawn light.
TEST_F(CMainFrameTest, ToolBarIconsStayReadableOnADarkPalette)
{
    if (QIcon::hasThemeIcon(QStringLiteral("edit-cut")))
        GTEST_SKIP() << "the desktop's icon theme draws the icons";
    // Averages the HSL lightness (0 to 255) of pixels more than half opaque; an icon without such
    // pixels gives 0.
    const auto lightness = [this](int id) {  // of the icon's opaque pixels
        const QImage image = frame.Action(id)->icon().pixmap(16, 16).toImage();
        int sum = 0;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour.alpha() > 128) {
                    sum += colour.lightness();
                    ++count;
                }
            }
        }
        return count ? sum / count : 0;
    };
    for (int id : {ID_EDIT_CUT, ID_SORT})
        EXPECT_LT(lightness(id), 100) << id;
    QPalette dark = frame.palette();
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    frame.setPalette(dark);
    for (int id : {ID_EDIT_CUT, ID_SORT})
        EXPECT_GT(lightness(id), 150) << id;
}

TEST_F(CMainFrameTest, ControlsAreFoundByIdAndName)
{
    const struct
    {
        int id;
        const char* name;
    } controls[] = {
        {2001, "Dateinamen"}, {2000, "Suchstrings"}, {2006, "Verzeichnis"}, {2011, "..."},
        {2007, "Mit Unterverzeichnissen"}, {2008, "Groß-/Kleinschreibung beachten"},
        {2009, "Doppelte Dateien suchen"}, {2010, "UNICODE berücksichtigen"},
        {1012, "Änderungsdatum verwenden"}, {1010, "Änderungsdatum von"}, {1011, "Änderungsdatum bis"},
        {1013, "Dateigröße verwenden"}, {2002, "Dateigröße von"}, {2003, "Dateigröße bis"},
        {1015, "Dateigröße von Einheit"}, {1016, "Dateigröße bis Einheit"}, {1024, "Suchen"},
        {2012, "Auch in Verzeichnisnamen suchen"}, {1023, "Änderungsdatum Zeitraum"},
        {2013, "Auch in Dokumenten suchen (PDF, Office, EPUB)"},
    };
    for (const auto& row : controls) {
        // Each control is found by its id as object name, and its accessible name must be the
        // label given here.
        auto* control = frame.findChild<QWidget*>(QString::number(row.id));
        ASSERT_NE(control, nullptr) << row.id;
        EXPECT_EQ(control->accessibleName(), QString::fromUtf8(row.name)) << row.id;
    }
    // These command actions must exist as children of the frame, named by their ids.
    for (int id : {57600, 57601, 57603, 57604, 57665, 57643, 57635, 57634, 57637, 32773, 32774, 59392, 59393, 57653,
                   57664})
        EXPECT_NE(frame.findChild<QAction*>(QString::number(id)), nullptr) << id;
}

TEST_F(CMainFrameTest, ThreePanesAndTheBarsToggle)
{
    frame.resize(1024, 700);
    frame.show();
    QApplication::processEvents();
    // The file names field has the focus when the window first shows.
    EXPECT_EQ(frame.focusWidget(), frame.GetSearchForm()->Control(SearchForm::IDC_FILE_NAMES));
    ASSERT_EQ(frame.GetSplitter()->count(), 3);
    const QList<int> sizes = frame.GetSplitter()->sizes();
    // The form pane gets at least 186 pixels and at least what the form needs at its width; the
    // bottom pane starts at 150.
    EXPECT_GE(sizes[0], 186);
    EXPECT_GE(sizes[0], frame.GetSearchForm()->heightForWidth(frame.GetSearchForm()->width()));
    EXPECT_EQ(sizes[2], 150);

    frame.Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(frame.GetToolBar()->isVisible());
    frame.Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(frame.GetStatusBar()->isVisible());
    // Each trigger toggles, so a second trigger of each brings both bars back.
    frame.Action(ID_VIEW_TOOLBAR)->trigger();
    frame.Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(frame.GetToolBar()->isVisible() && frame.GetStatusBar()->isVisible());

    frame.Action(ID_NEXT_PANE)->trigger();
    QApplication::processEvents();
    frame.hide();
}

// "Suchen" and "..." stay inside the form pane's visible part at each
// window size, and the form needs no scroll bars of its own.
TEST_F(CMainFrameTest, FormFitsTheWindowAtCommonSizes)
{
    const QSize available = frame.screen()->availableGeometry().size();
    // The default size and the minimum size both fit the screen's available area.
    EXPECT_TRUE(frame.size().boundedTo(available) == frame.size());
    EXPECT_TRUE(frame.minimumSizeHint().boundedTo(available) == frame.minimumSizeHint());
    frame.resize(921, 630);  // a first window too narrow for the groups side by side
    frame.show();
    auto* pane = qobject_cast<QScrollArea*>(frame.GetSplitter()->widget(0));
    ASSERT_NE(pane, nullptr);
    // 960x508: a 1920x1080 screen at scale 2, less a title bar.
    for (const QSize size : {QSize(1280, 900), QSize(1024, 700), QSize(800, 600), QSize(960, 508), QSize(1024, 700)}) {
        // 1024x700 comes twice, so the layout is checked again after shrinking and after widening.
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        frame.resize(size);
        QApplication::processEvents();
        // The form's scroll area needs no scroll bars at any of these sizes.
        EXPECT_FALSE(pane->verticalScrollBar()->isVisible());
        EXPECT_FALSE(pane->horizontalScrollBar()->isVisible());
        for (int id : {SearchForm::IDC_SEARCH, SearchForm::IDC_BROWSE}) {
            const QWidget* control = frame.GetSearchForm()->Control(id);
            // Suchen and ... lie inside both the scroll area's viewport and the window.
            EXPECT_TRUE(
                pane->viewport()->rect().contains(QRect(control->mapTo(pane->viewport(), QPoint()), control->size())))
                << id;
            EXPECT_TRUE(frame.rect().contains(QRect(control->mapTo(&frame, QPoint()), control->size()))) << id;
        }
        EXPECT_GE(frame.GetSplitter()->sizes()[1], 100);  // the results keep room
        QApplication::processEvents();
        EXPECT_GE(frame.GetResultList()->height(), 90);  // the preview gives way to the list
        // No empty band below the form once it has got narrower or wider.
        EXPECT_LE(frame.GetSplitter()->sizes()[0],
                  std::max(186, frame.GetSearchForm()->heightForWidth(pane->viewport()->width())));
    }
    frame.hide();
}

TEST_F(CMainFrameTest, SplitMovesTheBarsWithTheKeyboard)
{
    frame.show();
    QApplication::processEvents();
    const QList<int> before = frame.GetSplitter()->sizes();
    const auto press = [this](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(frame.GetSplitter(), &event);
    };
    // The split command starts the keyboard mode. Down on the first bar gives pane 0 +8 and pane 1
    // -8, Tab goes to the second bar, and Up there gives pane 1 another -8 and pane 2 +8. Return
    // keeps the moves.
    frame.Action(ID_WINDOW_SPLIT)->trigger();
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    const QList<int> after = frame.GetSplitter()->sizes();
    EXPECT_EQ(after[0], before[0] + 8);
    EXPECT_EQ(after[1], before[1] - 16);
    EXPECT_EQ(after[2], before[2] + 8);

    // Escape drops the move made in this second round, so the sizes stay as the first round left
    // them.
    frame.Action(ID_WINDOW_SPLIT)->trigger();
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    EXPECT_EQ(frame.GetSplitter()->sizes(), after);
    // Leaving the split mode puts Bereit back into pane 0.
    EXPECT_EQ(paneTexts()[0], QStringLiteral("Bereit"));
    frame.hide();
}

// Once the user has set the form pane's height, a new window size keeps it;
// the error pane's bar alone does not count.
TEST_F(CMainFrameTest, AFormPaneTheUserSizedKeepsItsHeight)
{
    frame.resize(1280, 900);
    frame.show();
    QApplication::processEvents();
    const auto press = [this](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(frame.GetSplitter(), &event);
    };
    const auto formHeightAt = [this](QSize size) {
        frame.resize(size);
        QApplication::processEvents();
        return frame.GetSplitter()->sizes()[0];
    };
    // Tab then Up moves only the bar between results and error pane.
    frame.Action(ID_WINDOW_SPLIT)->trigger();
    press(Qt::Key_Tab);
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    const int fitted = frame.GetSplitter()->sizes()[0];
    // At 800x600 the stacked form needs more height, and since only the second bar moved, the form
    // pane still grows to fit.
    EXPECT_GT(formHeightAt(QSize(800, 600)), fitted);  // the groups stack: still fitted

    // Down then Return moves the first bar, which fixes the form pane's height as the user's
    // choice.
    frame.Action(ID_WINDOW_SPLIT)->trigger();
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    const int chosen = frame.GetSplitter()->sizes()[0];
    // Both a larger and a smaller window keep the chosen height.
    EXPECT_EQ(formHeightAt(QSize(1280, 900)), chosen);
    EXPECT_EQ(formHeightAt(QSize(1024, 700)), chosen);
    frame.hide();
}

// Held in its content phase, with the rows reported so far in the list.
TEST_F(CMainFrameTest, CommandsFiredInsideARunActWhenTheyMay)
{
    TempTree tree;
    // Names run f00.txt to f19.txt with one byte each; the two digits keep name order equal to
    // number order.
    for (int i = 0; i < 20; ++i)
        tree.file(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "x");
    // Documents go into a second tree so saving adds no files to the searched one.
    TempTree documents;
    const QString saved = documents.path(QStringLiteral("saved.vrx"));
    const QString savedAs = documents.path(QStringLiteral("als.vrx"));
    QString deleted;
    // The saved document carries /usr as its directory, so a later open shows in the field.
    edit(SearchForm::IDC_DIRECTORY)->setText(QStringLiteral("/usr"));
    ASSERT_TRUE(doc.DoSave(saved));
    int runs = 0;
    QObject::connect(&frame.Controller(), &SearchController::started, [&runs] { ++runs; });
    // Queues a handler that fills in the file dialog once it runs modal inside the triggered
    // command.
    const auto chooseFile = [](const QString& path) {
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ChooseInFileDialog(*dialog, path);
        });
    };
    // Each case fires one command while the run is held and states whether the run ends cancelled,
    // how many rows remain, and what else must hold afterwards.
    const struct
    {
        const char* name;
        std::function<void()> fire;
        bool cancels;
        int rows;  // after the run
        std::function<void()> check;
    } cases[] = {
        {"second Suchen", [this] { frame.OnStartSearch(); }, false, 20, [&runs] { EXPECT_EQ(runs, 1); }},
        {"Open",
         [this, chooseFile, saved] {
             chooseFile(saved);
             frame.Action(ID_FILE_OPEN)->trigger();
             // Opening waits for the run's end, so inside it the document still has no path.
             EXPECT_EQ(doc.GetPathName(), QString());
         },
         true, 0, [this, saved] { EXPECT_EQ(doc.GetPathName(), saved); }},
        {"Save As",
         [this, chooseFile, savedAs] {
             chooseFile(savedAs);
             frame.Action(ID_FILE_SAVE_AS)->trigger();
             // Save As writes at once while the run goes on.
             EXPECT_TRUE(QFile::exists(savedAs));
         },
         false, 20, [] {}},
        {"header click", [this] { emit frame.GetResultList()->horizontalHeader()->sectionClicked(COL_FILENAME); },
         false, 20, [this] { EXPECT_EQ(frame.GetResultList()->Rows().Row(0).Name(), QStringLiteral("f00.txt")); }},
        {"delete",
         [this, &deleted] {
             // Rows may not be in the list yet when the run is held, so this waits for the first
             // one.
             ASSERT_TRUE(WaitUntil([this] { return frame.GetResultList()->Rows().RowCount() > 0; }));
             deleted = frame.GetResultList()->Rows().Row(0).FullPath();
             frame.GetResultList()->selectRow(0);
             ASSERT_TRUE(enabled(ID_DELETE_MARKED));
             AnswerNextMessageBox(QMessageBox::Yes);
             frame.Action(ID_DELETE_MARKED)->trigger();
             // Deleting happens at once inside the run; the file is gone before the run is
             // released.
             EXPECT_FALSE(QFile::exists(deleted));
         },
         false, 19,
         [this, &deleted] {
             for (int row = 0; row < resultRows(); ++row)
                 EXPECT_NE(frame.GetResultList()->Rows().Row(row).FullPath(), deleted);
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case starts from a new document and a fresh gate, so no path, rows or held run
        // carry over from the previous case.
        doc.OnNewDocument();
        doc.SendInitialUpdate();
        runs = 0;
        gate = RunGate(30);  // the content phase goes from the last file to the first
        frame.Controller().setTickSource(gate.source());
        SearchWith(tree.root(), row.fire);
        EXPECT_TRUE(busyInside);
        EXPECT_EQ(cancelled, row.cancels);
        // Waits for a sort the header click may have started before counting rows.
        ASSERT_TRUE(WaitUntil([this] { return !frame.GetResultList()->Rows().isSorting(); }));
        // Open cancels and then loads the empty saved document (0 rows), delete leaves 19, and the
        // rest keep all 20.
        EXPECT_EQ(resultRows(), row.rows);
        row.check();
    }
}

TEST_F(CMainFrameTest, ClosingDuringARunClosesAfterIt)
{
    TempTree tree;
    tree.file(QStringLiteral("a/b.txt"));
    frame.show();
    SearchWith(tree.root(), [this] {
        // Exit during the run cancels it; the window closes only after the run has ended.
        frame.Action(ID_APP_EXIT)->trigger();
        EXPECT_TRUE(frame.isVisible());  // refused while the run works
    });
    EXPECT_TRUE(busyInside);
    EXPECT_TRUE(cancelled);
    // The window hides once the run's end has been processed.
    EXPECT_TRUE(WaitUntil([this] { return !frame.isVisible(); }));
}

TEST_F(CMainFrameTest, NewDuringARunCancelsItAndActsAfterwards)
{
    TempTree tree;
    tree.file(QStringLiteral("a/b.txt"));
    SearchWith(tree.root(), [this] {
        frame.Action(ID_FILE_NEW)->trigger();
        // The field still holds the run's directory while the run is held.
        EXPECT_EQ(edit(SearchForm::IDC_DIRECTORY)->text().isEmpty(), false);  // not yet
    });
    EXPECT_TRUE(busyInside);
    EXPECT_TRUE(cancelled);
    // Once the cancelled run has ended, New resets the directory to the home directory.
    EXPECT_EQ(edit(SearchForm::IDC_DIRECTORY)->text(), QDir::homePath());
}

TEST_F(CMainFrameTest, OpeningDuringARunWaitsForItsEnd)
{
    TempTree tree;
    tree.file(QStringLiteral("a/b.txt"));
    const QString saved = tree.path(QStringLiteral("saved.vrx"));
    edit(SearchForm::IDC_DIRECTORY)->setText(QStringLiteral("/usr"));
    ASSERT_TRUE(doc.DoSave(saved));
    // Deletes the replaced recent-file actions now, so findChild finds only the current first
    // entry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the replaced menu entries go
    QAction* recentFile = frame.findChild<QAction*>(QString::number(ID_FILE_MRU_FIRST));
    ASSERT_NE(recentFile, nullptr);
    // The first recent entry carries the saved path as its status tip.
    ASSERT_EQ(recentFile->statusTip(), saved);

    const struct
    {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"recent file", [recentFile] { recentFile->trigger(); }},
        {"dropped file",
         [this, saved] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(saved)});
             // Qt delivers a drop only to the widget that accepted the drag.
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&frame, &enter);
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&frame, &drop);
         }},
    };
    for (const auto& row : cases) {
        // Each case runs with a fresh gate handed to the controller.
        gate = RunGate();
        frame.Controller().setTickSource(gate.source());
        SearchWith(tree.root(), [this, &row, &tree] {
            row.open();
            EXPECT_EQ(edit(SearchForm::IDC_DIRECTORY)->text(), tree.root());  // not yet
        });
        EXPECT_TRUE(busyInside) << row.name;
        EXPECT_TRUE(cancelled) << row.name;
        // After the cancelled run has ended, the saved document is loaded and its directory /usr
        // appears.
        EXPECT_EQ(edit(SearchForm::IDC_DIRECTORY)->text(), QStringLiteral("/usr")) << row.name;
    }
}

TEST_F(CMainFrameTest, SavingDuringARunKeepsItGoing)
{
    TempTree tree;
    tree.file(QStringLiteral("a/b.txt"));
    const QString saved = tree.path(QStringLiteral("saved.vrx"));
    // With a path set, Save writes there at once and opens no dialog.
    doc.SetPathName(saved);
    SearchWith(tree.root(), [this] { frame.Action(ID_FILE_SAVE)->trigger(); });
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(QFile::exists(saved));
    // The uncancelled run still lists a/b.txt.
    EXPECT_GE(resultRows(), 1);
}

} // namespace

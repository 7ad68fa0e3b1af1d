#include "ui/CMainFrame.h"

#include "document/CVaremoDoc.h"
#include "document/RunTexts.h"
#include "engine/OrderedWorkers.h"
#include "engine/SearchQuery.h"
#include "framework/CRecentFileList.h"
#include "framework/LanguageSetting.h"
#include "framework/Profile.h"
#include "framework/StringTable.h"
#include "model/GroupThousands.h"
#include "ui/CDlgSortieren.h"
#include "ui/CMyStatusBar.h"
#include "ui/CommandIds.h"
#include "ui/EditCommands.h"
#include "ui/ErrorListView.h"
#include "ui/ErrorTableModel.h"
#include "ui/PreviewPane.h"
#include "ui/ReplaceQuestion.h"
#include "ui/ResultExporter.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"
#include "ui/SearchController.h"
#include "ui/SearchForm.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

constexpr int FORM_PANE_HEIGHT = 186;
constexpr int ERROR_PANE_HEIGHT = 150;
constexpr int LIST_MIN_HEIGHT = 100;
constexpr int SPLIT_STEP = 8;

// The filter name is the fourth field of the document string.
QString fileFilter()
{
    return LoadString(IDS_DOC_TEMPLATE).section(u'\n', 3, 3) + QStringLiteral(";;") + LoadString(IDS_ALL_FILES_FILTER);
}

const QString DOC_SUFFIX = QStringLiteral("vrx");

// [Suche] Threads=N in the settings file: how many threads read files during
// a run; missing or not 1 to 256: one per core.
int workerThreadsSetting()
{
    bool ok = false;
    const int threads = GetProfileString(QStringLiteral("Suche"), QStringLiteral("Threads")).trimmed().toInt(&ok);
    return ok && threads >= 1 && threads <= 256 ? threads : DefaultWorkerThreads();
}

QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// The tool bar's buttons in order; 0 for a separator.
const struct ToolButton
{
    int id;
    const char* themeName;
    const char* fallback;
} TOOL_BUTTONS[] = {
    {ID_FILE_NEW, "document-new", "new"},      {ID_FILE_OPEN, "document-open", "open"},
    {ID_FILE_SAVE, "document-save", "save"},   {0, nullptr, nullptr},
    {ID_EDIT_CUT, "edit-cut", "cut"},          {ID_EDIT_COPY, "edit-copy", "copy"},
    {ID_EDIT_PASTE, "edit-paste", "paste"},    {0, nullptr, nullptr},
    {ID_START_SEARCH, "edit-find", "search"},  {ID_SORT, "view-sort-ascending", "sort"},
    {ID_CANCEL_RUN, "process-stop", "cancel"}, {0, nullptr, nullptr},
    {ID_MOVE_TO_TRASH, "user-trash", "trash"}, {0, nullptr, nullptr},
    {ID_APP_ABOUT, "help-about", "about"},
};

// The desktop's icon where its theme has one, else our own drawing; on a
// dark palette the light variant where there is one.
QIcon CommandIcon(const ToolButton& button, const QPalette& palette)
{
    const QString name = QString::fromLatin1(button.fallback);
    const bool dark = palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    const QString darkVariant = QStringLiteral(":/icons/dark/%1.png").arg(name);
    const QString own = dark && QFile::exists(darkVariant) ? darkVariant : QStringLiteral(":/icons/%1.png").arg(name);
    return QIcon::fromTheme(QString::fromLatin1(button.themeName), QIcon(own));
}

} // namespace

CMainFrame::CMainFrame(CVaremoDoc& doc, CRecentFileList& recentFiles)
    : m_doc(doc), m_recentFiles(recentFiles)
{
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateClient();
    setAcceptDrops(true);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &CMainFrame::UpdateCommandUI);
    SetInitialSize();
    RestoreWindowState();
}

// The geometry now; the rest at the first showing, once the window has its
// size and the document has set the lists' columns to their titles.
void CMainFrame::RestoreWindowState()
{
    m_restoredState = WindowState::Load();
    if (!m_restoredState.geometry.isEmpty())
        restoreGeometry(m_restoredState.geometry);
}

// A form pane the user sized keeps its height; else the form is fitted
// afresh (another font or language needs another height) and only the
// error list keeps its height.
void CMainFrame::RestorePaneHeights()
{
    const QList<int> stored = m_restoredState.paneHeights;
    if (stored.size() != 3)
        return;
    QList<int> sizes = m_wndSplitter->sizes();
    const int total = sizes[0] + sizes[1] + sizes[2];
    if (m_restoredState.formPaneMoved)
        sizes[0] = std::min(stored[0], total);
    sizes[2] = std::clamp(stored[2], m_pErrorList->minimumHeight(), std::max(m_pErrorList->minimumHeight(), total - sizes[0]));
    sizes[1] = std::max(0, total - sizes[0] - sizes[2]);
    m_wndSplitter->setSizes(sizes);
    m_bFormPaneMoved = m_restoredState.formPaneMoved;
}

void CMainFrame::RestoreColumnWidths()
{
    WindowState::ApplyColumnWidths(*m_pResultList->horizontalHeader(), m_restoredState.resultColumns);
    WindowState::ApplyColumnWidths(*m_pErrorList->horizontalHeader(), m_restoredState.errorColumns);
}

void CMainFrame::SaveWindowState() const
{
    WindowState state;
    state.geometry = saveGeometry();
    state.paneHeights = m_wndSplitter->sizes();
    state.formPaneMoved = m_bFormPaneMoved;
    state.resultColumns = WindowState::ColumnWidths(*m_pResultList->horizontalHeader());
    state.errorColumns = WindowState::ColumnWidths(*m_pErrorList->horizontalHeader());
    state.Save();
}

// Wide enough for the form's groups side by side where the screen allows.
// The panels are already outside the available area; on a small screen
// (a scaled one, say) the window takes all of its height but the frame's,
// as the form needs every line of it.
void CMainFrame::SetInitialSize()
{
    const int border = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const QSize room =
        screen()->availableGeometry().size() - QSize(border, border + style()->pixelMetric(QStyle::PM_TitleBarHeight));
    resize(std::min(std::max(1000, m_pSearchForm->sizeHint().width()), room.width()), std::min(780, room.height()));
}

// The command's prompt and tip are the string with its number.
QAction* CMainFrame::AddCommand(int id, const QString& caption, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::number(id));
    const QString prompt = LoadString(id);
    action->setStatusTip(prompt.section(u'\n', 0, 0));
    if (prompt.contains(u'\n'))
        action->setToolTip(prompt.section(u'\n', 1, 1));
    action->setShortcuts(keys);
    m_actions[id] = action;
    addAction(action);
    return action;
}

QAction* CMainFrame::Action(int id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::CreateActions()
{
    connect(AddCommand(ID_FILE_NEW, LoadString(IDS_MENU_NEW), {QKeySequence(Qt::CTRL | Qt::Key_N)}), &QAction::triggered,
            this, [this] { m_pController->WhenIdle([this] { m_doc.NewDocument(); }); });
    connect(AddCommand(ID_FILE_OPEN, LoadString(IDS_MENU_OPEN), {QKeySequence(Qt::CTRL | Qt::Key_O)}),
            &QAction::triggered, this, &CMainFrame::OnFileOpen);
    connect(AddCommand(ID_FILE_SAVE, LoadString(IDS_MENU_SAVE), {QKeySequence(Qt::CTRL | Qt::Key_S)}),
            &QAction::triggered, this, [this] { m_doc.DoFileSave(); });
    connect(AddCommand(ID_FILE_SAVE_AS, LoadString(IDS_MENU_SAVE_AS),
                       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}),
            &QAction::triggered, this, [this] { m_doc.DoSave(QString()); });
    connect(AddCommand(ID_APP_EXIT, LoadString(IDS_MENU_EXIT), {QKeySequence(Qt::CTRL | Qt::Key_Q)}),
            &QAction::triggered, this, &QWidget::close);

    connect(AddCommand(ID_EDIT_UNDO, LoadString(IDS_MENU_UNDO),
                       {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}),
            &QAction::triggered, this, &EditCommands::Undo);
    connect(AddCommand(ID_EDIT_CUT, LoadString(IDS_MENU_CUT),
                       {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}),
            &QAction::triggered, this, &EditCommands::Cut);
    connect(AddCommand(ID_EDIT_COPY, LoadString(IDS_MENU_COPY),
                       {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}),
            &QAction::triggered, this, &EditCommands::Copy);
    connect(AddCommand(ID_EDIT_PASTE, LoadString(IDS_MENU_PASTE),
                       {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}),
            &QAction::triggered, this, &EditCommands::Paste);

    connect(AddCommand(ID_START_SEARCH, LoadString(IDS_MENU_START_SEARCH), {QKeySequence(Qt::Key_F5)}), &QAction::triggered,
            this, &CMainFrame::OnStartSearch);
    // Escape asks only while a run is busy: a disabled command leaves the key alone.
    connect(AddCommand(ID_CANCEL_RUN, LoadString(IDS_MENU_CANCEL_RUN), {QKeySequence(Qt::Key_Escape)}), &QAction::triggered,
            this, &CMainFrame::OnCancelRun);
    // The Delete key goes to the trash or the permanent delete: CreateListPanes.
    connect(AddCommand(ID_DELETE_MARKED, LoadString(IDS_MENU_DELETE_MARKED)), &QAction::triggered, this,
            &CMainFrame::OnDeleteMarked);
    connect(AddCommand(ID_SORT, LoadString(IDS_MENU_SORT), {QKeySequence(Qt::Key_F9)}), &QAction::triggered, this,
            &CMainFrame::OnSort);
    CreateCleanupActions();
    // The about box belongs to the application, which connects this command.
    AddCommand(ID_APP_ABOUT, LoadString(IDS_MENU_ABOUT));

    QAction* toolBar = AddCommand(ID_VIEW_TOOLBAR, LoadString(IDS_MENU_TOOLBAR));
    toolBar->setCheckable(true);
    toolBar->setChecked(true);
    connect(toolBar, &QAction::toggled, this, [this](bool on) { m_wndToolBar->setVisible(on); });
    QAction* statusBar = AddCommand(ID_VIEW_STATUS_BAR, LoadString(IDS_MENU_STATUS_BAR));
    statusBar->setCheckable(true);
    statusBar->setChecked(true);
    connect(statusBar, &QAction::toggled, this, [this](bool on) { m_wndStatusBar->setVisible(on); });
    connect(AddCommand(ID_WINDOW_SPLIT, LoadString(IDS_MENU_SPLIT)), &QAction::triggered, this,
            &CMainFrame::OnWindowSplit);
    connect(AddCommand(ID_NEXT_PANE, LoadString(IDS_MENU_NEXT_PANE), {QKeySequence(Qt::Key_F6)}),
            &QAction::triggered, this, [this] { ActivatePane(1); });
    connect(AddCommand(ID_PREV_PANE, LoadString(IDS_MENU_PREV_PANE), {QKeySequence(Qt::SHIFT | Qt::Key_F6)}),
            &QAction::triggered, this, [this] { ActivatePane(-1); });
    CreatePreviewCommand();
}

// Trash, the keep rules and the export.
void CMainFrame::CreateCleanupActions()
{
    connect(AddCommand(ID_MOVE_TO_TRASH, LoadString(IDS_MENU_MOVE_TO_TRASH)), &QAction::triggered, this,
            &CMainFrame::OnMoveToTrash);
    const struct
    {
        int id;
        int captionId;
    } keepRules[] = {{ID_KEEP_OLDEST, IDS_MENU_KEEP_OLDEST},
                     {ID_KEEP_NEWEST, IDS_MENU_KEEP_NEWEST},
                     {ID_KEEP_SHORTEST_PATH, IDS_MENU_KEEP_SHORTEST_PATH},
                     {ID_KEEP_LONGEST_PATH, IDS_MENU_KEEP_LONGEST_PATH},
                     {ID_KEEP_IN_FOLDER, IDS_MENU_KEEP_IN_FOLDER}};
    for (const auto& rule : keepRules) {
        connect(AddCommand(rule.id, LoadString(rule.captionId)), &QAction::triggered, this,
                [this, id = rule.id] { m_pResultList->MarkAllButOne(ResultListView::KeepRuleOf(id)); });
    }
    connect(AddCommand(ID_EXPORT_RESULTS, LoadString(IDS_MENU_EXPORT)), &QAction::triggered, this,
            &CMainFrame::OnExportResults);
}

void CMainFrame::CreateMenus()
{
    CreateFileMenu();
    QMenu* edit = menuBar()->addMenu(LoadString(IDS_MENU_EDIT));
    edit->addAction(Action(ID_EDIT_UNDO));
    edit->addSeparator();
    edit->addActions({Action(ID_EDIT_CUT), Action(ID_EDIT_COPY), Action(ID_EDIT_PASTE)});
    edit->addSeparator();
    edit->addActions({Action(ID_MOVE_TO_TRASH), Action(ID_DELETE_MARKED)});
    m_pKeepRuleMenu = edit->addMenu(LoadString(IDS_MENU_MARK_ALL_BUT_ONE));
    m_pKeepRuleMenu->menuAction()->setObjectName(QString::number(ID_MARK_ALL_BUT_ONE));
    m_pKeepRuleMenu->menuAction()->setStatusTip(LoadString(ID_MARK_ALL_BUT_ONE));
    m_pKeepRuleMenu->addActions({Action(ID_KEEP_OLDEST), Action(ID_KEEP_NEWEST), Action(ID_KEEP_SHORTEST_PATH),
                                 Action(ID_KEEP_LONGEST_PATH), Action(ID_KEEP_IN_FOLDER)});
    edit->addAction(Action(ID_SORT));
    QMenu* search = menuBar()->addMenu(LoadString(IDS_MENU_SEARCH));
    search->addActions({Action(ID_START_SEARCH), Action(ID_CANCEL_RUN)});
    QMenu* view = menuBar()->addMenu(LoadString(IDS_MENU_VIEW));
    view->addActions({Action(ID_VIEW_TOOLBAR), Action(ID_VIEW_STATUS_BAR), Action(ID_WINDOW_SPLIT)});
    view->addAction(Action(ID_VIEW_PREVIEW));
    CreateLanguageMenu(view);
    QMenu* help = menuBar()->addMenu(LoadString(IDS_MENU_HELP));
    help->addAction(Action(ID_APP_ABOUT));
    for (QMenu* menu : {m_pFileMenu, edit, search, view, help})
        menu->setAccessibleName(menu->title().remove(u'&'));
}

// Every text is made once, so a new language counts from the next start;
// the status bar says so in that language.
void CMainFrame::CreateLanguageMenu(QMenu* view)
{
    QMenu* languages = view->addMenu(LoadString(IDS_MENU_LANGUAGE));
    auto* group = new QActionGroup(languages);
    for (const auto& [id, language] :
         {std::pair(ID_LANGUAGE_GERMAN, UiLanguage::German), std::pair(ID_LANGUAGE_ENGLISH, UiLanguage::English)}) {
        QAction* action = AddCommand(id, LoadString(id).section(u'\n', 1, 1));
        action->setCheckable(true);
        action->setChecked(language == CurrentUiLanguage());
        group->addAction(action);
        languages->addAction(action);
        connect(action, &QAction::triggered, this, [this, language = language] {
            WriteLanguageSetting(language);
            if (language != CurrentUiLanguage())
                SetStatusText(LoadString(IDS_LANGUAGE_CHANGES_AT_START, language));
        });
    }
}

void CMainFrame::CreateFileMenu()
{
    m_pFileMenu = menuBar()->addMenu(LoadString(IDS_MENU_FILE));
    m_pFileMenu->addActions({Action(ID_FILE_NEW), Action(ID_FILE_OPEN), Action(ID_FILE_SAVE), Action(ID_FILE_SAVE_AS)});
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(Action(ID_EXPORT_RESULTS));
    m_pFileMenu->addSeparator();
    m_pExitSeparator = m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(Action(ID_APP_EXIT));
    RebuildRecentFileMenu();
}

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = addToolBar(LoadString(IDS_TOOLBAR_NAME));
    m_wndToolBar->setObjectName(QStringLiteral("128"));
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setIconSize(QSize(16, 16));
    for (const ToolButton& button : TOOL_BUTTONS) {
        if (button.id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = Action(button.id);
        m_wndToolBar->addAction(action);
        QWidget* widget = m_wndToolBar->widgetForAction(action);
        widget->setObjectName(action->objectName());
        widget->setAccessibleName(action->toolTip().isEmpty() ? action->text().remove(u'&') : action->toolTip());
    }
    SetToolBarIcons();
}

void CMainFrame::SetToolBarIcons()
{
    for (const ToolButton& button : TOOL_BUTTONS) {
        if (button.id != 0)
            Action(button.id)->setIcon(CommandIcon(button, palette()));
    }
}

// A new palette (a dark one, say) gets icons that stay readable on it.
void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        SetToolBarIcons();
}

void CMainFrame::CreateStatusBar()
{
    m_wndStatusBar = new CMyStatusBar(this);
    setStatusBar(m_wndStatusBar);
    SetStatusText(LoadString(IDS_IDLE_MESSAGE));
    SetFileCount(0);
    SetErrorCount(0);
}

// Three rows: the search form (scrolling where the window is too small for
// it), the result list and the error list.
void CMainFrame::CreateClient()
{
    m_wndSplitter = new QSplitter(Qt::Vertical, this);
    m_wndSplitter->setChildrenCollapsible(true);
    m_pSearchForm = new SearchForm(m_doc);
    connect(m_pSearchForm, &SearchForm::searchRequested, this, &CMainFrame::OnStartSearch);
    m_doc.AddView(m_pSearchForm);
    m_pFormPane = new QScrollArea;
    m_pFormPane->setWidget(m_pSearchForm);
    m_pFormPane->setWidgetResizable(true);
    m_pFormPane->setFrameShape(QFrame::NoFrame);
    m_wndSplitter->addWidget(m_pFormPane);
    CreateListPanes();
    ConnectController();
    m_wndSplitter->installEventFilter(this);
    connect(m_wndSplitter, &QSplitter::splitterMoved, this, [this](int, int handle) {
        if (handle == 1)
            m_bFormPaneMoved = true;
    });
    setCentralWidget(m_wndSplitter);
}

// Rows 1 and 2: the result list and the error list. Each attaches itself to
// the document after the form, so views start afresh in pane order.
void CMainFrame::CreateListPanes()
{
    m_pResultList = new ResultListView(m_doc);
    m_pErrorList = new ErrorListView(m_doc);
    connect(m_pResultList, &ResultListView::fileCountChanged, this, &CMainFrame::SetFileCount);
    connect(m_pResultList, &ResultListView::markedChanged, this, &CMainFrame::SetMarkedSpace);
    connect(m_pResultList, &ResultListView::statusMessage, this, &CMainFrame::SetStatusText);
    m_wndSplitter->addWidget(CreateResultArea());
    m_wndSplitter->addWidget(m_pErrorList);
    // On a small screen the form's lines come first: the error list may
    // shrink to its header, and the status bar still counts the errors.
    m_pErrorList->setMinimumHeight(m_pErrorList->horizontalHeader()->sizeHint().height()
                                   + 2 * m_pErrorList->frameWidth());
    m_wndSplitter->setStretchFactor(1, 1);  // a taller window gives its height to the results
    m_pController = new SearchController(m_pResultList->Rows(), m_pErrorList->Rows(), this);
    // Delete removes files only while the result list has the focus, never
    // while a text field takes the key; it trashes unless the settings say not to.
    QAction* deleteKey = Action(ResultListView::DeleteKeyTrashes() ? ID_MOVE_TO_TRASH : ID_DELETE_MARKED);
    removeAction(deleteKey);
    deleteKey->setShortcut(QKeySequence(Qt::Key_Delete));
    deleteKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_pResultList->addAction(deleteKey);
}

// The status bar shows what the run reports as it comes in.
void CMainFrame::ConnectController()
{
    connect(m_pController, &SearchController::started, this, [this] {
        SetFileCount(0);
        SetErrorCount(0);
        UpdateCommandUI();
    });
    connect(m_pController, &SearchController::statusChanged, this, &CMainFrame::SetStatusText);
    connect(m_pController, &SearchController::entryCountChanged, this, &CMainFrame::SetFileCount);
    connect(m_pController, &SearchController::phaseStarted, this,
            [this](RunPhase phase, int total) { StartProgress(total, PhaseCaptionId(phase)); });
    connect(m_pController, &SearchController::progressChanged, this, &CMainFrame::SetProgressStep);
    connect(m_pController, &SearchController::phaseEnded, this, &CMainFrame::StopProgress);
    connect(m_pController, &SearchController::finished, this, &CMainFrame::OnRunEnded);
}

// The form pane is as high as the form needs, so it shows without scroll
// bars; the error list takes up to half of what is left, and less where the
// result list would get less than LIST_MIN_HEIGHT.
void CMainFrame::SetInitialPaneHeights()
{
    const int height = m_wndSplitter->height() - 2 * m_wndSplitter->handleWidth();
    const int form = FittedFormHeight();
    const int rest = height - form;
    const int least = m_pErrorList->minimumHeight();
    const int errors =
        std::clamp(rest - LIST_MIN_HEIGHT, least, std::max(least, std::min(ERROR_PANE_HEIGHT, rest / 2)));
    m_wndSplitter->setSizes({form, std::max(0, height - form - errors), errors});
}

// At least the pane's first height and what the form needs at the pane's
// width; never so much that the result list has less than LIST_MIN_HEIGHT
// or the error list less than its header.
int CMainFrame::FittedFormHeight() const
{
    const int height = m_wndSplitter->height() - 2 * m_wndSplitter->handleWidth();
    const int needed = std::max(FORM_PANE_HEIGHT, m_pSearchForm->heightForWidth(m_pFormPane->width()));
    return std::max(0, std::min(needed, height - LIST_MIN_HEIGHT - m_pErrorList->minimumHeight()));
}

// A new width changes the height the form needs, a new height what is left
// for the lists. The pane follows, giving to the result list or taking from
// it, and from the error list once the result list is down to
// LIST_MIN_HEIGHT; unless the user has moved its splitter bar.
void CMainFrame::FitFormPane()
{
    QList<int> sizes = m_wndSplitter->sizes();
    if (!m_bPaneHeightsSet || m_bFormPaneMoved)
        return;
    const int grow = FittedFormHeight() - sizes[0];
    const int fromErrors =
        std::clamp(grow - (sizes[1] - LIST_MIN_HEIGHT), 0, std::max(0, sizes[2] - m_pErrorList->minimumHeight()));
    sizes[0] += grow;
    sizes[1] -= grow - fromErrors;
    sizes[2] -= fromErrors;
    m_wndSplitter->setSizes(sizes);
}

// In a low window the preview gives way first: a list of two rows is of no
// use, a preview of two lines little. Its own bar the user may still move.
void CMainFrame::FitPreview()
{
    QList<int> sizes = m_wndResultArea->sizes();
    const int lack = std::min(LIST_MIN_HEIGHT - sizes[0], sizes[1]);
    if (lack <= 0)
        return;
    sizes[0] += lack;
    sizes[1] -= lack;
    m_wndResultArea->setSizes(sizes);
}

// The first showing also puts the focus into the form's first field.
void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (std::exchange(m_bPaneHeightsSet, true))
        return;
    SetInitialPaneHeights();
    RestorePaneHeights();
    RestoreColumnWidths();
    m_pSearchForm->Control(SearchForm::IDC_FILE_NAMES)->setFocus(Qt::OtherFocusReason);
}

// The recent files stand between the two separators; with none, a greyed
// "Letzte Datei" holds their place.
void CMainFrame::RebuildRecentFileMenu()
{
    // Later: the action that opened a recent file may still be emitting.
    for (QAction* action : std::as_const(m_recentActions)) {
        m_pFileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    for (int i = 0; i < m_recentFiles.GetCount(); ++i) {
        auto* action = new QAction(m_recentFiles.GetMenuText(i), m_pFileMenu);
        action->setObjectName(QString::number(ID_FILE_MRU_FIRST + i));
        action->setStatusTip(m_recentFiles[i]);
        const QString path = m_recentFiles[i];
        connect(action, &QAction::triggered, this,
                [this, path] { m_pController->WhenIdle([this, path] { OnOpenRecentFile(path); }); });
        m_recentActions.append(action);
    }
    if (m_recentActions.isEmpty()) {
        auto* placeholder = new QAction(LoadString(IDS_RECENT_FILE_PLACEHOLDER), m_pFileMenu);
        placeholder->setObjectName(QString::number(ID_FILE_MRU_FIRST));
        placeholder->setEnabled(false);
        m_recentActions.append(placeholder);
    }
    m_pFileMenu->insertActions(m_pExitSeparator, m_recentActions);
}

// The file is chosen at once, even during a run; opening it waits for the run.
void CMainFrame::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, LoadString(IDS_OPEN_TITLE), QString(), fileFilter());
    if (!path.isEmpty())
        m_pController->WhenIdle([this, path] { m_doc.OpenDocument(path); });
}

// A recent file that is gone leaves the list.
void CMainFrame::OnOpenRecentFile(const QString& path)
{
    if (m_doc.OpenDocument(path) || QFileInfo::exists(path))
        return;
    for (int i = 0; i < m_recentFiles.GetCount(); ++i) {
        if (m_recentFiles[i] == path) {
            m_recentFiles.Remove(i);
            RebuildRecentFileMenu();
            return;
        }
    }
}

// The counts of both lists, then the order of the results; a cancelled run
// says that its list is incomplete.
void CMainFrame::OnRunEnded(const RunSummary& summary)
{
    const int results = m_pResultList->Rows().RowCount();
    SetFileCount(results);
    SetErrorCount(m_pErrorList->Rows().RowCount());
    m_pResultList->SortBy(summary.sortKeys);
    SetStatusText(summary.cancelled ? LoadString(IDS_RUN_CANCELLED).arg(GroupThousands(QString::number(results)))
                                    : LoadString(IDS_IDLE_MESSAGE));
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI()
{
    const bool busy = m_pController->isBusy();
    const QString problem = busy ? QString() : m_pSearchForm->DirectoryProblem();
    const bool canSearch = !busy && problem.isEmpty();
    Action(ID_START_SEARCH)->setEnabled(canSearch);
    m_pSearchForm->SetSearchEnabled(canSearch);
    ShowSearchProblem(problem);
    Action(ID_CANCEL_RUN)->setEnabled(busy);
    const bool marked = m_pResultList->SelectedCount() > 0;
    Action(ID_DELETE_MARKED)->setEnabled(marked);
    Action(ID_MOVE_TO_TRASH)->setEnabled(marked);
    const bool hasGroups = m_pResultList->hasGroups();
    m_pKeepRuleMenu->setEnabled(hasGroups);
    for (QAction* keepRule : m_pKeepRuleMenu->actions())
        keepRule->setEnabled(hasGroups);
    Action(ID_EXPORT_RESULTS)->setEnabled(m_pResultList->Rows().RowCount() > 0 || m_pErrorList->Rows().RowCount() > 0);
    Action(ID_SORT)->setEnabled(m_pResultList->Rows().RowCount() > 0);
    Action(ID_EDIT_COPY)->setEnabled(EditCommands::CanCopy());
    Action(ID_EDIT_CUT)->setEnabled(EditCommands::CanCut());
    Action(ID_EDIT_PASTE)->setEnabled(EditCommands::CanPaste());
    Action(ID_EDIT_UNDO)->setEnabled(EditCommands::CanUndo());
}

// While "Suchen" is grey for its directory, the idle status says why; once
// the directory will do, "Bereit" is back.
void CMainFrame::ShowSearchProblem(const QString& problem)
{
    if (m_nSplitHandle != 0 || problem == m_strShownProblem)
        return;
    SetStatusText(problem.isEmpty() ? LoadString(IDS_IDLE_MESSAGE) : problem);
    m_strShownProblem = problem;
}

void CMainFrame::OnStartSearch()
{
    if (m_pController->isBusy())
        return;
    m_pSearchForm->UpdateData(true);
    QueryError invalid;
    const std::optional<SearchQuery> query = SearchQuery::FromForm(m_doc.Form(), {}, invalid);
    if (!query) {
        ShowMessage(invalid.messageId, invalid.argument);
        return;
    }
    m_pPreview->SetQuery({query->strings(), query->isCaseSensitive(), query->honoursUnicode(), query->usesPatterns(),
                          query->searchesDocuments()});
    m_pController->Start(*query, workerThreadsSetting());
    UpdateCommandUI();
}

void CMainFrame::OnCancelRun()
{
    QMessageBox box(QMessageBox::Question, LoadString(IDS_APP_TITLE), LoadString(IDS_CANCEL_QUESTION),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes)
        m_pController->Cancel();
}

void CMainFrame::OnDeleteMarked()
{
    m_pResultList->OnDeleteMarked();
}

void CMainFrame::OnMoveToTrash()
{
    m_pResultList->OnMoveToTrash();
}

void CMainFrame::OnExportResults()
{
    ResultExporter exporter(this, m_pResultList->Rows(), m_pErrorList->Rows());
    const QString done = exporter.Run();
    if (!done.isEmpty())
        SetStatusText(done);
}

void CMainFrame::SetMarkedSpace(int count, quint64 freedBytes)
{
    m_wndStatusBar->SetPaneText(
        3, count == 0 ? QString()
                      : LoadString(IDS_MARKED_SPACE).arg(count).arg(GroupThousands(QString::number(freedBytes))));
}

// The dialog starts from the list's order where a header click made it.
void CMainFrame::OnSort()
{
    CDlgSortieren dialog(m_doc.GetSortSettings(), this);
    if (const SortKey* keys = m_pResultList->HeaderSortKeys())
        dialog.ShowKeys(keys);
    if (dialog.exec() == QDialog::Accepted)
        m_pResultList->SortBy(dialog.Keys());
}

void CMainFrame::ActivatePane(int step)
{
    const QWidget* focus = QApplication::focusWidget();
    int current = 0;
    for (int i = 0; i < m_wndSplitter->count(); ++i) {
        if (focus && m_wndSplitter->widget(i)->isAncestorOf(focus))
            current = i;
    }
    const int next = (current + step + m_wndSplitter->count()) % m_wndSplitter->count();
    if (next == 0)
        m_pSearchForm->Control(SearchForm::IDC_FILE_NAMES)->setFocus(Qt::ShortcutFocusReason);
    else
        m_wndSplitter->widget(next)->setFocus(Qt::ShortcutFocusReason);
}

// "Teilen": the arrow keys move a splitter bar, Tab picks the other one,
// Enter keeps the new heights and Escape restores the old ones.
void CMainFrame::OnWindowSplit()
{
    m_splitSizesBefore = m_wndSplitter->sizes();
    m_nSplitHandle = 1;
    m_wndSplitter->grabKeyboard();
    SetStatusText(LoadString(IDS_SPLIT_HELP));
}

bool CMainFrame::OnSplitKey(int key)
{
    QList<int> sizes = m_wndSplitter->sizes();
    const int upper = m_nSplitHandle - 1;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int delta = std::clamp(key == Qt::Key_Up ? -SPLIT_STEP : SPLIT_STEP, -sizes[upper], sizes[upper + 1]);
        sizes[upper] += delta;
        sizes[upper + 1] -= delta;
        m_wndSplitter->setSizes(sizes);
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_nSplitHandle = 3 - m_nSplitHandle;
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndSplitMode(true);
        return true;
    case Qt::Key_Escape:
        EndSplitMode(false);
        return true;
    default:
        return true;
    }
}

void CMainFrame::EndSplitMode(bool keep)
{
    if (!keep)
        m_wndSplitter->setSizes(m_splitSizesBefore);
    else if (m_wndSplitter->sizes().constFirst() != m_splitSizesBefore.constFirst())
        m_bFormPaneMoved = true;
    m_nSplitHandle = 0;
    m_wndSplitter->releaseKeyboard();
    SetStatusText(LoadString(IDS_IDLE_MESSAGE));
    m_strShownProblem.clear();  // shown again at the next idle
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Later: the splitter may still be placing its panes, over any sizes
    // set now (seen on X11 when the window is resized).
    if (watched == m_wndSplitter && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &CMainFrame::FitFormPane, Qt::QueuedConnection);
    if (watched == m_wndResultArea && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &CMainFrame::FitPreview, Qt::QueuedConnection);
    if (watched == m_wndSplitter && m_nSplitHandle != 0) {
        if (event->type() == QEvent::KeyPress)
            return OnSplitKey(static_cast<QKeyEvent*>(event)->key());
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::ShowError(const QString& text)
{
    QMessageBox::warning(this, LoadString(IDS_APP_TITLE), text);
}

CDocFrame::Answer CMainFrame::AskYesNoCancel(const QString& question)
{
    switch (QMessageBox::question(this, LoadString(IDS_APP_TITLE), question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

// The dialog's own overwrite question would name a link, not the file that
// the save replaces; ours names that file. No goes back to the dialog.
QString CMainFrame::PromptSavePath(const QString& suggestedName)
{
    QFileDialog dialog(this, LoadString(IDS_SAVE_AS_TITLE), suggestedName, fileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(DOC_SUFFIX);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        QString path = dialog.selectedFiles().constFirst();
        if (ConfirmReplace(path))
            return path;
    }
    return QString();
}

// Only a regular file is worth the question: where nothing is, nothing is
// replaced, and anything else the save refuses with its own message.
bool CMainFrame::ConfirmReplace(const QString& path)
{
    const QString question = ReplaceQuestion(path);
    if (question.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, LoadString(IDS_APP_TITLE), question, QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString CMainFrame::GetWindowTitle() const
{
    return windowTitle();
}

void CMainFrame::SetWindowTitle(const QString& title)
{
    setWindowTitle(title);
}

void CMainFrame::OnDocumentTitleChanged(const QString& title)
{
    setWindowTitle(title + QStringLiteral(" - ") + LoadString(IDS_APP_TITLE));
}

void CMainFrame::AddToRecentFileList(const QString& path)
{
    m_recentFiles.Add(path);
    RebuildRecentFileMenu();
}

void CMainFrame::SetStatusText(const QString& text)
{
    m_wndStatusBar->SetPaneText(0, text);
}

void CMainFrame::SetFileCount(int n)
{
    m_wndStatusBar->SetPaneText(1, GroupThousands(QString::number(n)));
}

void CMainFrame::SetErrorCount(int n)
{
    m_wndStatusBar->SetPaneText(2, GroupThousands(QString::number(n)));
}

void CMainFrame::SetProgressStep(int done, int total)
{
    m_wndStatusBar->SetPaneText(1,
                                GroupThousands(QString::number(done)) + u'/' + GroupThousands(QString::number(total)));
    if (m_pProgress)
        m_pProgress->setValue(done);
}

void CMainFrame::StopProgress()
{
    delete std::exchange(m_pProgress, nullptr);
    SetStatusText(QString());
}

// The bar stands in the status bar right of its caption, up to 10 pixels
// before the file-count pane; with less than 20 pixels left for it, it starts
// at the left edge and the caption is not shown.
void CMainFrame::StartProgress(int total, int captionId)
{
    StopProgress();
    const QLabel* caption = m_wndStatusBar->Pane(0);
    const QString text = LoadString(captionId);
    QRect place = m_wndStatusBar->rect().adjusted(0, 2, 0, 0);
    place.setLeft(caption->x() + caption->fontMetrics().horizontalAdvance(text) + caption->margin() + 6);
    place.setRight(m_wndStatusBar->Pane(1)->x() - 10);
    if (place.left() + 20 >= place.right())
        place.setLeft(0);
    else
        SetStatusText(text);
    m_pProgress = new QProgressBar(m_wndStatusBar);
    m_pProgress->setObjectName(QStringLiteral("1"));
    m_pProgress->setTextVisible(false);
    m_pProgress->setRange(0, total);
    m_pProgress->setValue(0);
    m_pProgress->setGeometry(place);
    m_pProgress->show();
}

void CMainFrame::ShowMessage(int stringId, const QString& arg)
{
    QMessageBox::warning(this, LoadString(IDS_APP_TITLE), FormatString(stringId, arg));
}

// A run is asked to stop first; the window closes once it has ended,
// through the same checks (unsaved changes) as ever.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_nSplitHandle != 0)
        EndSplitMode(false);
    if (m_pController->isBusy()) {
        m_pController->WhenIdle([this] { close(); });
        event->ignore();
        return;
    }
    if (m_doc.CanCloseFrame()) {
        SaveWindowState();
        event->accept();
    } else {
        event->ignore();
    }
}
void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Each file opens in turn; with one document the last stays open.
void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList paths = localFiles(event->mimeData());
    event->acceptProposedAction();
    activateWindow();
    m_pController->WhenIdle([this, paths] {
        for (const QString& path : paths)
            m_doc.OpenDocument(path);
    });
}

void CMainFrame::CreatePreviewCommand()
{
    QAction* preview = AddCommand(ID_VIEW_PREVIEW, LoadString(IDS_MENU_PREVIEW));
    preview->setCheckable(true);
    preview->setChecked(true);
    connect(preview, &QAction::toggled, this, [this](bool on) { m_pPreview->setVisible(on); });
}

// The result list over the preview of its current row.
QWidget* CMainFrame::CreateResultArea()
{
    auto* area = new QSplitter(Qt::Vertical);
    m_wndResultArea = area;
    m_pPreview = new PreviewPane;
    area->addWidget(m_pResultList);
    area->addWidget(m_pPreview);
    area->setStretchFactor(0, 3);
    area->setStretchFactor(1, 2);
    area->installEventFilter(this);
    connect(m_pResultList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const ResultTableModel& rows = m_pResultList->Rows();
                m_pPreview->ShowRow(current.isValid() && current.row() < rows.rowCount() ? &rows.Row(current.row())
                                                                                         : nullptr);
            });
    return area;
}

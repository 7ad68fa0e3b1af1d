/*
 * Shows the search results as a table backed by ResultTableModel and makes the selected rows the
 * targets of reveal, open as text, delete, trash and the keep rules. The constructor wires model
 * signals to the view: inserted rows may reveal the group column, resets hide it, and selection or
 * row changes schedule one deferred marked-count report. A header click builds a two-key sort list
 * and flips that column's direction for next time; the model sorts, and its sorted signal sets the
 * header indicator. Deleting and trashing are handed to m_removal, which is built on this view and
 * is served by the public Ask, Tell, Deselect and RemoveRowsOfFiles. Message boxes and the folder
 * picker are function members so they can be replaced.
 */
#include "ui/ResultListView.h"

#include "document/CVaremoDoc.h"
#include "framework/Profile.h"
#include "framework/StringTable.h"
#include "model/SortKey.h"
#include "platform/RemoveFoundFile.h"
#include "ui/LaunchFailureText.h"
#include "ui/MiddleElideDelegate.h"
#include "ui/RemovalFailureText.h"
#include "ui/ResultTableModel.h"
#include "util/ColumnWidener.h"
#include "util/FileLauncher.h"
#include "util/RowToReveal.h"
#include "util/SetReportStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString PROGRAMS_SECTION = QStringLiteral("Programme");
// The share of the list's width up to which the directory column widens by itself.
constexpr double DIRECTORY_SHARE = 0.4;

const QString OPTIONS_SECTION = QStringLiteral("Optionen");

struct MenuEntry
{
    int id;
    int textId;  // 0 for a separator
};

// Each entry's status prompt is the string of its command.
constexpr MenuEntry CONTEXT_MENU[] = {
    {ID_SHOW_IN_FILE_MANAGER, IDS_MENU_SHOW_IN_FILE_MANAGER},
    {ID_OPEN_AS_TEXT, IDS_MENU_OPEN_IN_TEXT_EDITOR},
    {0, 0},
    {ID_MOVE_TO_TRASH, IDS_MENU_MOVE_TO_TRASH},
    {ID_DELETE_MARKED, IDS_MENU_DELETE_MARKED},
    {0, 0},
    {ID_MARK_ALL_BUT_ONE, IDS_MENU_MARK_ALL_BUT_ONE},
};

// The keep rules in submenu order; KeepRuleOf maps each id back to its rule.
constexpr MenuEntry KEEP_RULES[] = {
    {ID_KEEP_OLDEST, IDS_MENU_KEEP_OLDEST},
    {ID_KEEP_NEWEST, IDS_MENU_KEEP_NEWEST},
    {ID_KEEP_SHORTEST_PATH, IDS_MENU_KEEP_SHORTEST_PATH},
    {ID_KEEP_LONGEST_PATH, IDS_MENU_KEEP_LONGEST_PATH},
    {ID_KEEP_IN_FOLDER, IDS_MENU_KEEP_IN_FOLDER},
};

bool askWithMessageBox(QWidget* parent, const QString& question)
{
    // No is the default, so pressing Enter alone declines.
    return QMessageBox::question(parent, LoadString(IDS_APP_TITLE), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

// Counts decimal digits, always at least one: 0 gives 1, 10 gives 2, 999 gives 3.
int decimalDigits(std::uint64_t value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// Dates, sizes and the directory mark come in few shapes: their widths are
// known without formatting every row.
quint64 shapeKeyOf(const ResultRow& row, int column)
{
    switch (column) {
    case COL_IS_DIRECTORY: return row.m_bDirectory ? 2 : 1;
    // Sizes with the same digit count share a key, e.g. 100 and 999 both give 3.
    case COL_SIZE: return static_cast<quint64>(decimalDigits(row.m_nSize));
    case COL_MODIFIED: {
        const COleDateTime date = row.Modified();
        // A valid date outside the calendar gets key 0. Every other date gets its status plus one,
        // so there is one key per status.
        if (date.GetStatus() == COleDateTime::valid && !COleDateTime::IsInCalendar(date.value()))
            return 0;
        return static_cast<quint64>(date.GetStatus()) + 1;
    }
    default: return 0;
    }
}

}  // namespace

ResultListView::ResultListView(CVaremoDoc& doc, QWidget* parent)
    : QTableView(parent), m_doc(doc), m_pModel(new ResultTableModel(this))
{
    setObjectName(QStringLiteral("ResultListView"));
    setAccessibleName(LoadString(IDS_RESULT_LIST_NAME));
    setModel(m_pModel);
    SetReportStyle(this);
    horizontalHeader()->setSectionsClickable(true);
    // The widener measures cells through the model's CellText, the same text the display role
    // shows.
    m_pWidener = new ColumnWidener(this, [this](int row, int column) { return m_pModel->CellText(row, column); });
    // A long directory leaves the file name in view; its middle gives way.
    m_pWidener->CapColumn(COL_DIRECTORY, DIRECTORY_SHARE);
    m_pWidener->SetShapeKey([this](int row, int column) { return shapeKeyOf(m_pModel->Row(row), column); });
    setItemDelegateForColumn(COL_DIRECTORY, new MiddleElideDelegate(this));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ResultListView::OnColumnClick);
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { OnRowsInserted(first, last); });
    // A reset empties the list, so the group column hides until inserted rows carry a group again.
    connect(m_pModel, &QAbstractItemModel::modelReset, this, [this] { ShowGroupColumn(false); });
    // Marked rows leave with their rows, without a selection signal.
    const auto reportMarkedSoon = [this] {
        // std::exchange sets the flag and returns its old value. Only the first of several signals
        // in one event-loop pass queues ReportMarked, and ReportMarked clears the flag again. A
        // removal that also changes the selection therefore yields one report.
        if (!std::exchange(m_bMarkedReportDue, true))
            QTimer::singleShot(0, this, &ResultListView::ReportMarked);
    };
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, reportMarkedSoon);
    connect(m_pModel, &QAbstractItemModel::rowsRemoved, this, reportMarkedSoon);
    connect(m_pModel, &QAbstractItemModel::modelReset, this, reportMarkedSoon);
    m_pickFolder = [this] { return QFileDialog::getExistingDirectory(this, LoadString(IDS_KEEP_FOLDER_TITLE)); };
    connect(m_pModel, &ResultTableModel::sorted, this, &ResultListView::ShowSortIndicator);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowInExplorer(index.row()); });
    m_askYesNo = [this](const QString& question) { return askWithMessageBox(this, question); };
    m_showError = [this](const QString& text) { QMessageBox::warning(this, LoadString(IDS_APP_TITLE), text); };
    // Registers with the document, then starts from the same empty state a new document brings.
    m_doc.AddView(this);
    OnInitialUpdate();
}

void ResultListView::SetMessageBoxes(AskYesNo ask, ShowError show)
{
    m_askYesNo = std::move(ask);
    m_showError = std::move(show);
}

bool ResultListView::DeleteKeyTrashes()
{
    // Only a value that trims to exactly "0" turns trashing off; " 0 " counts, while "00" or "no"
    // keep trashing on.
    return GetProfileString(OPTIONS_SECTION, QStringLiteral("Papierkorb"), QStringLiteral("1")).trimmed()
           != QLatin1String("0");
}

void ResultListView::OnInitialUpdate()
{
    DeleteAllRows();
    m_pWidener->ResetToTitles();
    horizontalHeader()->setSortIndicatorShown(false);
    // Every column's next click sorts ascending again, and the previous header keys are forgotten.
    m_nColumnOrder.fill(1);
    m_headerKeys.clear();
}

void ResultListView::DeleteAllRows()
{
    m_pModel->Clear();
}

// The group stands first, where the eye starts a row; the user may drag it
// elsewhere.
void ResultListView::ShowGroupColumn(bool show)
{
    // The column is moved to the front only the first time it is shown. The flag stays set, so
    // after a reset it reappears wherever the user dragged it.
    if (show && isColumnHidden(COL_GROUP) && !std::exchange(m_bGroupColumnPlaced, true))
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(COL_GROUP), 0);
    setColumnHidden(COL_GROUP, !show);
}

void ResultListView::OnRowsInserted(int first, int last)
{
    // Once shown, nothing is left to decide. Otherwise the first inserted row with a positive
    // group shows the column; rows with group 0 or less leave it hidden.
    if (!isColumnHidden(COL_GROUP))
        return;
    for (int row = first; row <= last; ++row) {
        if (m_pModel->Row(row).Group() > 0) {
            ShowGroupColumn(true);
            return;
        }
    }
}

bool ResultListView::hasGroups() const
{
    return !isColumnHidden(COL_GROUP) && m_pModel->RowCount() > 0;
}

void ResultListView::ReportMarked()
{
    // Cleared before reporting, so any signal from here on queues a fresh report.
    m_bMarkedReportDue = false;
    const std::vector<int> rows = SelectedRows();
    // The count and FreedBytes both come from the same SelectedRows snapshot.
    emit markedChanged(static_cast<int>(rows.size()),
                       FreedBytes(rows, [this](int row) -> const ResultRow& { return m_pModel->Row(row); }));
}

KeepRule ResultListView::KeepRuleOf(int commandId)
{
    switch (commandId) {
    case ID_KEEP_NEWEST: return KeepRule::Newest;
    case ID_KEEP_SHORTEST_PATH: return KeepRule::ShortestPath;
    case ID_KEEP_LONGEST_PATH: return KeepRule::LongestPath;
    case ID_KEEP_IN_FOLDER: return KeepRule::InFolder;
    // Any other id, ID_KEEP_OLDEST included, gives Oldest.
    default: return KeepRule::Oldest;
    }
}

// The marking replaces the user's; the first marked row comes into view.
void ResultListView::MarkAllButOne(KeepRule rule)
{
    QString folder;
    // Only the folder rule asks for a folder. Cancelling the picker gives an empty name and ends
    // the command with the marking unchanged.
    if (rule == KeepRule::InFolder && (folder = m_pickFolder()).isEmpty())
        return;
    // The free function plans over the rows by index; this member applies the plan to the
    // selection.
    const KeepPlan plan = ::MarkAllButOne(
        m_pModel->RowCount(), [this](int row) -> const ResultRow& { return m_pModel->Row(row); }, rule, folder);
    QItemSelection selection;
    // Each marked row is selected across all columns, so whole rows are marked.
    for (int row : plan.marked)
        selection.select(m_pModel->index(row, 0), m_pModel->index(row, LIST_COLUMN_COUNT - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!plan.marked.empty())
        scrollTo(m_pModel->index(plan.marked.front(), 0));
    ShowStatus(LoadString(IDS_MARKED_BY_RULE).arg(plan.marked.size()));
    // Groups the plan could not decide are reported through Tell, with the chosen folder in the
    // text.
    if (plan.groupsWithoutChoice > 0)
        Tell(LoadString(IDS_GROUPS_WITHOUT_FOLDER).arg(plan.groupsWithoutChoice).arg(folder));
}

void ResultListView::Deselect(const std::vector<int>& rows)
{
    QItemSelection selection;
    for (int row : rows)
        selection.select(m_pModel->index(row, 0), m_pModel->index(row, LIST_COLUMN_COUNT - 1));
    // Only these rows leave the selection; other marks remain.
    selectionModel()->select(selection, QItemSelectionModel::Deselect);
}

// The selected rows as sorted, non-overlapping [top, bottom] spans: a
// million selected rows stay a few ranges instead of a million indexes.
std::vector<std::pair<int, int>> ResultListView::SelectedSpans() const
{
    std::vector<std::pair<int, int>> ranges;
    // The selection's ranges may overlap or touch, and they come in no set order.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> spans;
    for (const auto& [top, bottom] : ranges) {
        // Merges overlapping and adjacent ranges. For example, [3,7], [2,4], [12,12], [8,9] sort
        // to [2,4], [3,7], [8,9], [12,12]: 3 ≤ 5 gives [2,7], 8 ≤ 8 gives [2,9], and 12 > 10
        // starts [12,12].
        if (!spans.empty() && top <= spans.back().second + 1)
            spans.back().second = std::max(spans.back().second, bottom);
        else
            spans.emplace_back(top, bottom);
    }
    return spans;
}

std::vector<int> ResultListView::SelectedRows() const
{
    std::vector<int> rows;
    for (const auto& [top, bottom] : SelectedSpans()) {
        // Rows come out ascending and without duplicates because the spans are sorted and
        // disjoint.
        for (int row = top; row <= bottom; ++row)
            rows.push_back(row);
    }
    return rows;
}

int ResultListView::SelectedCount() const
{
    int count = 0;
    for (const auto& [top, bottom] : SelectedSpans())
        count += bottom - top + 1;
    return count;
}

void ResultListView::OnShowInExplorer()
{
    const std::vector<int> rows = SelectedRows();
    // Only the first selected row by position is acted on.
    if (!rows.empty())
        ShowInExplorer(rows.front());
}

void ResultListView::OnShowInNotepad()
{
    const std::vector<int> rows = SelectedRows();
    if (!rows.empty())
        ShowInNotepad(rows.front());
}

void ResultListView::ShowInExplorer(int row)
{
    // Rows outside the model are ignored without a message.
    if (row < 0 || row >= m_pModel->RowCount())
        return;
    const QString command = GetProfileString(PROGRAMS_SECTION, QStringLiteral("Explorer"));
    const ResultRow& shown = m_pModel->Row(row);
    // Failure is reported two ways. false means the program did not start, and an empty setting is
    // then named as xdg-open. The callback covers failure reported later.
    if (!FileLauncher::RevealFile(shown.NativePath(), command, ReportFailure(IDS_REVEAL_FAILED, shown.FullPath())))
        ShowStartFailure(command.isEmpty() ? QStringLiteral("xdg-open") : command);
}

void ResultListView::ShowInNotepad(int row)
{
    if (row < 0 || row >= m_pModel->RowCount())
        return;
    const QString command = GetProfileString(PROGRAMS_SECTION, QStringLiteral("Editor"));
    const ResultRow& shown = m_pModel->Row(row);
    const std::vector<QByteArray> words = FileLauncher::TextEditorWords(shown.NativePath(), command);
    // An empty word list means no editor could be determined, so nothing is started.
    if (words.empty())
        m_showError(LoadString(IDS_NO_TEXT_EDITOR));
    else if (!FileLauncher::Run(words, ReportFailure(IDS_OPEN_AS_TEXT_FAILED, shown.FullPath())))
        ShowStartFailure(command.isEmpty() ? QFile::decodeName(words.front()) : command);
}

// The program may end long after this list has gone.
LaunchFailed ResultListView::ReportFailure(int messageId, const QString& path)
{
    // The QPointer turns null when the view is destroyed, so a late failure is dropped. The
    // message id and path are captured by value.
    return [view = QPointer<ResultListView>(this), messageId, path](const LaunchFailure& failure) {
        if (view)
            view->m_showError(LaunchFailureText(messageId, path, failure));
    };
}

void ResultListView::ShowStartFailure(const QString& command)
{
    m_showError(FormatString(IDS_START_FAILED, command));
}

void ResultListView::OnDeleteMarked()
{
    // The Delete key and the context menu both end up here; m_removal does the work.
    m_removal.DeleteMarked();
}

void ResultListView::OnMoveToTrash()
{
    m_removal.TrashMarked();
}

// The rows of the files, wherever they are now.
void ResultListView::RemoveRowsOfFiles(const QSet<QByteArray>& nativePaths)
{
    // The file count is emitted even when no paths were given.
    if (!nativePaths.isEmpty()) {
        std::vector<int> rows;
        // Rows are collected ascending, as RemoveRows takes them; every row with one of the paths
        // goes.
        for (int row = 0; row < m_pModel->RowCount(); ++row) {
            if (nativePaths.contains(m_pModel->Row(row).NativePath()))
                rows.push_back(row);
        }
        m_pModel->RemoveRows(rows);
    }
    emit fileCountChanged(m_pModel->RowCount());
}

void ResultListView::CopySelection()
{
    QStringList paths;
    for (int row : SelectedRows())
        paths.append(m_pModel->Row(row).FullPath());
    // An empty selection leaves the clipboard as it was.
    if (!paths.isEmpty())
        QApplication::clipboard()->setText(paths.join(u'\n'));
}

// The column's number as created, wherever the user has dragged it.
void ResultListView::OnColumnClick(int column)
{
    if (column < 0 || column >= LIST_COLUMN_COUNT)
        return;
    // Two keys: the clicked column in its current direction, then the SORT_END terminator.
    const SortKey keys[] = {{column, m_nColumnOrder[static_cast<std::size_t>(column)]}, {SORT_END, 1}};
    SortBy(keys);
    // Stored after SortBy, because SortBy clears m_headerKeys; a later SortBy with other keys
    // clears them again.
    m_headerKeys.assign(std::begin(keys), std::end(keys));
    // Flips the direction for the next click: 1, -1, 1 and so on.
    m_nColumnOrder[static_cast<std::size_t>(column)] *= -1;
}

void ResultListView::SortBy(const SortKey* keys)
{
    m_headerKeys.clear();
    m_pModel->Sort(keys);
}

// The indicator names the first key: the column that orders the list.
void ResultListView::ShowSortIndicator(const SortKey* keys)
{
    QHeaderView* header = horizontalHeader();
    // A first key outside 0 to LIST_COLUMN_COUNT - 1 hides the indicator.
    const bool sorted = keys->column >= 0 && keys->column < LIST_COLUMN_COUNT;
    header->setSortIndicatorShown(sorted);
    if (sorted)
        header->setSortIndicator(keys->column, keys->factor > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ResultListView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    // Shift+Delete is the frame's cut; where that has nothing to cut, it
    // reaches the list and deletes for good, as it always did.
    if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete) {
        // Trashes only when the setting allows it and Shift is not held; otherwise the files are
        // deleted for good.
        if (DeleteKeyTrashes() && !(event->modifiers() & Qt::ShiftModifier))
            OnMoveToTrash();
        else
            OnDeleteMarked();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A negative row reveals nothing, yet Enter is still consumed rather than passed to the
        // table.
        if (const int row = RowToReveal(*this); row >= 0)
            ShowInExplorer(row);
        return;
    }
    QTableView::keyPressEvent(event);
}

QMenu* ResultListView::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // Counted once, from the spans, without expanding the selection into rows.
    const int selected = SelectedCount();
    for (const MenuEntry& entry : CONTEXT_MENU) {
        if (entry.textId == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (entry.id == ID_MARK_ALL_BUT_ONE) {
            // The keep-rule entry becomes a submenu, enabled only while groups are listed.
            action = menu->addMenu(CreateKeepRuleMenu(menu));
            action->setEnabled(hasGroups());
        } else {
            action = menu->addAction(LoadString(entry.textId));
            const bool forMarked = entry.id == ID_DELETE_MARKED || entry.id == ID_MOVE_TO_TRASH;
            // Delete and trash need at least one marked row; reveal and open as text need exactly
            // one.
            action->setEnabled(forMarked ? selected > 0 : selected == 1);
        }
        action->setData(entry.id);
        // The status tip is the first line of the command id's string.
        action->setStatusTip(LoadString(entry.id).section(u'\n', 0, 0));
    }
    return menu;
}

QMenu* ResultListView::CreateKeepRuleMenu(QWidget* parent)
{
    auto* menu = new QMenu(LoadString(IDS_MENU_MARK_ALL_BUT_ONE), parent);
    for (const MenuEntry& entry : KEEP_RULES)
        menu->addAction(LoadString(entry.textId))->setData(entry.id);
    return menu;
}

void ResultListView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu(this);
    const QAction* chosen = menu->exec(event->globalPos());
    // A dismissed menu returns null, which maps to 0 and matches no case below.
    const int id = chosen ? chosen->data().toInt() : 0;
    // The menu is freed before the command runs; the id was already read from it.
    delete menu;
    switch (id) {
    case ID_SHOW_IN_FILE_MANAGER: OnShowInExplorer(); break;
    case ID_OPEN_AS_TEXT: OnShowInNotepad(); break;
    case ID_DELETE_MARKED: OnDeleteMarked(); break;
    case ID_MOVE_TO_TRASH: OnMoveToTrash(); break;
    case ID_KEEP_OLDEST:
    case ID_KEEP_NEWEST:
    case ID_KEEP_SHORTEST_PATH:
    case ID_KEEP_LONGEST_PATH:
    // All five keep-rule ids take one path through KeepRuleOf.
    case ID_KEEP_IN_FOLDER: MarkAllButOne(KeepRuleOf(id)); break;
    default: break;
    }
}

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
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

namespace {

const QString PROGRAMS_SECTION = QStringLiteral("Programme");
// The share of the list's width up to which the directory column widens by itself.
constexpr double DIRECTORY_SHARE = 0.4;

struct MenuEntry
{
    int id;
    int textId;
};

// Each entry's status prompt is the string of its command.
constexpr MenuEntry CONTEXT_MENU[] = {
    {ResultListView::ID_SHOW_IN_EXPLORER, IDS_MENU_SHOW_IN_FILE_MANAGER},
    {ResultListView::ID_SHOW_IN_NOTEPAD, IDS_MENU_OPEN_IN_TEXT_EDITOR},
    {0, 0},
    {ResultListView::ID_DELETE_MARKED, IDS_MENU_DELETE_MARKED},
};

bool askWithMessageBox(QWidget* parent, const QString& question)
{
    return QMessageBox::question(parent, LoadString(IDS_APP_TITLE), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

}  // namespace

ResultListView::ResultListView(CVaremoDoc& doc, QWidget* parent)
    : QTableView(parent), m_doc(doc), m_pModel(new ResultTableModel(this))
{
    setObjectName(QStringLiteral("ResultListView"));
    setModel(m_pModel);
    SetReportStyle(this);
    horizontalHeader()->setSectionsClickable(true);
    m_pWidener = new ColumnWidener(this, [this](int row, int column) { return m_pModel->Row(row).CellText(column); });
    // A long directory leaves the file name in view; its middle gives way.
    m_pWidener->CapColumn(COL_DIRECTORY, DIRECTORY_SHARE);
    setItemDelegateForColumn(COL_DIRECTORY, new MiddleElideDelegate(this));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ResultListView::OnColumnClick);
    connect(m_pModel, &ResultTableModel::sorted, this, &ResultListView::ShowSortIndicator);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowInExplorer(index.row()); });
    m_askYesNo = [this](const QString& question) { return askWithMessageBox(this, question); };
    m_showError = [this](const QString& text) { QMessageBox::warning(this, LoadString(IDS_APP_TITLE), text); };
    m_doc.AddView(this);
    OnInitialUpdate();
}

void ResultListView::SetMessageBoxes(AskYesNo ask, ShowError show)
{
    m_askYesNo = std::move(ask);
    m_showError = std::move(show);
}

void ResultListView::OnInitialUpdate()
{
    DeleteAllRows();
    m_pWidener->ResetToTitles();
    horizontalHeader()->setSortIndicatorShown(false);
    m_nColumnOrder.fill(1);
    m_headerKeys.clear();
}

void ResultListView::DeleteAllRows()
{
    m_pModel->Clear();
}

// The selected rows as sorted, non-overlapping [top, bottom] spans: a
// million selected rows stay a few ranges instead of a million indexes.
std::vector<std::pair<int, int>> ResultListView::SelectedSpans() const
{
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> spans;
    for (const auto& [top, bottom] : ranges) {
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
    if (row < 0 || row >= m_pModel->RowCount())
        return;
    const QString command = GetProfileString(PROGRAMS_SECTION, QStringLiteral("Explorer"));
    const ResultRow& shown = m_pModel->Row(row);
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
    if (words.empty())
        m_showError(LoadString(IDS_NO_TEXT_EDITOR));
    else if (!FileLauncher::Run(words, ReportFailure(IDS_OPEN_AS_TEXT_FAILED, shown.FullPath())))
        ShowStartFailure(command.isEmpty() ? QFile::decodeName(words.front()) : command);
}

// The program may end long after this list has gone.
LaunchFailed ResultListView::ReportFailure(int messageId, const QString& path)
{
    return [view = QPointer<ResultListView>(this), messageId, path](const LaunchFailure& failure) {
        if (view)
            view->m_showError(LaunchFailureText(messageId, path, failure));
    };
}

void ResultListView::ShowStartFailure(const QString& command)
{
    m_showError(FormatString(IDS_START_FAILED, command));
}

// From the last selected row to the first; a file that cannot go (changed
// since the search, its path swapped for a link, a failed call) is named
// with the reason and keeps its row, the others are still tried. The rows
// are taken as they are when asked: the list may change behind the question
// (rows of a run coming in, its final sort).
void ResultListView::OnDeleteMarked()
{
    std::vector<ResultRow> marked;
    for (int row : SelectedRows())
        marked.push_back(m_pModel->Row(row));
    const SearchRoot root = m_pModel->Root();
    if (marked.empty())
        return;
    const QString question =
        LoadString(IDS_DELETE_QUESTION).replace(QLatin1String("%d"), QString::number(marked.size()));
    if (!m_askYesNo(question))
        return;
    QSet<QByteArray> deleted;
    for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
        const Removal removal = RemoveFoundFile(root, it->NativePath(), it->m_identity, it->m_nSize);
        if (removal.outcome == Removal::Outcome::Removed) {
            deleted.insert(it->NativePath());
            continue;
        }
        QString text = LoadString(IDS_DELETE_FAILED);
        text.replace(text.indexOf(QLatin1String("%s")), 2, it->FullPath());
        text.replace(text.indexOf(QLatin1String("%s")), 2, RemovalFailureText(removal));
        m_showError(text);
    }
    RemoveRowsOf(deleted);
    emit fileCountChanged(m_pModel->RowCount());
}

void ResultListView::RemoveRowsOf(const QSet<QByteArray>& nativePaths)
{
    if (nativePaths.isEmpty())
        return;
    std::vector<int> rows;
    for (int row = 0; row < m_pModel->RowCount(); ++row) {
        if (nativePaths.contains(m_pModel->Row(row).NativePath()))
            rows.push_back(row);
    }
    m_pModel->RemoveRows(rows);
}

void ResultListView::CopySelection()
{
    QStringList paths;
    for (int row : SelectedRows())
        paths.append(m_pModel->Row(row).FullPath());
    if (!paths.isEmpty())
        QApplication::clipboard()->setText(paths.join(u'\n'));
}

// The column's number as created, wherever the user has dragged it.
void ResultListView::OnColumnClick(int column)
{
    if (column < 0 || column >= COLUMN_COUNT)
        return;
    const SortKey keys[] = {{column, m_nColumnOrder[static_cast<std::size_t>(column)]}, {SORT_END, 1}};
    SortBy(keys);
    m_headerKeys.assign(std::begin(keys), std::end(keys));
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
    const bool sorted = keys->column >= 0 && keys->column < COLUMN_COUNT;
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
    if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete) {
        OnDeleteMarked();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const int row = RowToReveal(*this); row >= 0)
            ShowInExplorer(row);
        return;
    }
    QTableView::keyPressEvent(event);
}

QMenu* ResultListView::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const int selected = SelectedCount();
    for (const MenuEntry& entry : CONTEXT_MENU) {
        if (entry.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(LoadString(entry.textId));
        action->setData(entry.id);
        action->setStatusTip(LoadString(entry.id).section(u'\n', 0, 0));
        action->setEnabled(entry.id == ID_DELETE_MARKED ? selected > 0 : selected == 1);
    }
    return menu;
}

void ResultListView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu(this);
    const QAction* chosen = menu->exec(event->globalPos());
    const int id = chosen ? chosen->data().toInt() : 0;
    delete menu;
    switch (id) {
    case ID_SHOW_IN_EXPLORER: OnShowInExplorer(); break;
    case ID_SHOW_IN_NOTEPAD: OnShowInNotepad(); break;
    case ID_DELETE_MARKED: OnDeleteMarked(); break;
    default: break;
    }
}

/*
 * Drives the result list's Delete and Trash. TakeMarked asks MarkedToRemove for the selected rows,
 * which deselects those RowsToSpare keeps. It then copies the remaining rows and the other rows of
 * their groups. After the user answers, RunBatch runs a RemovalBatch behind a delayed modal
 * progress dialog. The failures are then told, and Finish removes the rows of the files that went.
 * For Trash, files no trash took are offered to a second, deleting batch whose removed paths are
 * merged in.
 */
#include "ui/RemovalCommands.h"

#include "framework/StringTable.h"
#include "model/DuplicateGroups.h"
#include "ui/RemovalFailureText.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <set>

namespace {

using Mode = RemovalBatch::Mode;
using Refusal = RemovalBatch::Refusal;

// Files named in one message; the rest are counted.
constexpr int MAX_LISTED = 20;
// A removal that takes longer shows its progress.
constexpr int PROGRESS_DELAY_MS = 500;
// While the dialog shows, events are processed at most this often.
constexpr int PUMP_MS = 100;

QString reasonOf(const Refusal& refusal)
{
    // A last-copy refusal never tried a removal, so it gets its own text. The outcome text is
    // trimmed because it is placed after an indent.
    return refusal.lastCopy ? LoadString(IDS_LAST_COPY) : RemovalFailureText(refusal.removal).trimmed();
}

// One entry per line, at most MAX_LISTED, then how many more.
QString listOf(const QStringList& entries)
{
    // Example: 23 entries show the first 20, then an and-more line counting 3.
    QStringList shown = entries.mid(0, MAX_LISTED);
    if (entries.size() > MAX_LISTED)
        shown.append(LoadString(IDS_AND_MORE).arg(entries.size() - MAX_LISTED));
    return shown.join(u'\n');
}

QStringList pathsAndReasons(const std::vector<const Refusal*>& refusals)
{
    QStringList entries;
    for (const Refusal* refusal : refusals)
        entries.append(refusal->row.FullPath() + QStringLiteral("\n    ") + reasonOf(*refusal));
    return entries;
}

}  // namespace

bool RemovalCommands::TakeMarked(Marked& marked)
{
    // A running removal lets events through its dialog; a second command that arrives then is
    // ignored.
    if (m_bRunning)
        return false;
    const std::vector<int> places = MarkedToRemove(marked.notice);
    if (places.empty()) {
        // Every marked row may have been spared; the notice then says why nothing happens.
        if (!marked.notice.isEmpty())
            m_view.Tell(marked.notice);
        return false;
    }
    marked.count = places.size();
    marked.rows = RowsAt(places);
    marked.others = OtherRowsOfGroups(places);
    return true;
}

void RemovalCommands::DeleteMarked()
{
    Marked marked;
    if (!TakeMarked(marked))
        return;
    // The string carries a printf-style %d, so the count is replaced as text instead of with arg.
    QString question = LoadString(IDS_DELETE_QUESTION).replace(QLatin1String("%d"), QString::number(marked.count));
    if (!marked.notice.isEmpty())
        question += u'\n' + marked.notice;
    if (!m_view.Ask(question))
        return;
    const RemovalBatch batch = RunBatch(Mode::Delete, marked.rows, marked.others);
    ShowDeleteFailures(batch);
    Finish(batch.Removed());
}

void RemovalCommands::TrashMarked()
{
    Marked marked;
    if (!TakeMarked(marked))
        return;
    // What goes to the trash comes back; only a changed marking is asked about.
    if (!marked.notice.isEmpty()
        && !m_view.Ask(marked.notice + u'\n' + LoadString(IDS_TRASH_QUESTION).arg(marked.count)))
        return;
    const RemovalBatch batch = RunBatch(Mode::Trash, marked.rows, marked.others);
    ShowTrashFailures(batch);
    QSet<QByteArray> removed = batch.Removed();
    // Counted before OfferDeleteForGood adds the files deleted for good, so the status counts only
    // those trashed.
    const qsizetype trashed = removed.size();
    OfferDeleteForGood(batch, marked.others, removed);
    Finish(removed);
    m_view.ShowStatus(LoadString(IDS_TRASHED).arg(trashed));
}

std::vector<int> RemovalCommands::MarkedToRemove(QString& notice)
{
    // The code below relies on places and spared being ascending: set_difference here and
    // binary_search in OtherRowsOfGroups need sorted input.
    std::vector<int> places = m_view.SelectedRows();
    const ResultTableModel& rows = m_view.Rows();
    const RowAt rowAt = [&rows](int place) -> const ResultRow& { return rows.Row(place); };
    const std::vector<int> spared = RowsToSpare(places, rows.RowCount(), rowAt);
    if (spared.empty())
        return places;
    std::set<int> groups;
    QStringList kept;
    for (int place : spared) {
        groups.insert(rows.Row(place).Group());
        kept.append(rows.Row(place).FullPath());
    }
    // Gives the number of groups that kept a file and lists the kept paths.
    notice = LoadString(IDS_SPARED_NOTICE).arg(groups.size()).arg(listOf(kept));
    m_view.Deselect(spared);
    std::vector<int> rest;
    // Example: places {1, 2, 5} with spared {2} leave {1, 5}.
    std::set_difference(places.begin(), places.end(), spared.begin(), spared.end(), std::back_inserter(rest));
    return rest;
}

std::vector<ResultRow> RemovalCommands::RowsAt(const std::vector<int>& places) const
{
    std::vector<ResultRow> rows;
    rows.reserve(places.size());
    for (int place : places)
        rows.push_back(m_view.Rows().Row(place));
    return rows;
}

std::vector<ResultRow> RemovalCommands::OtherRowsOfGroups(const std::vector<int>& places) const
{
    const ResultTableModel& rows = m_view.Rows();
    std::set<int> groups;
    for (int place : places) {
        // Only groups above 0 are collected, so ungrouped rows bring no others.
        if (rows.Row(place).Group() > 0)
            groups.insert(rows.Row(place).Group());
    }
    std::vector<ResultRow> others;
    if (groups.empty())
        return others;
    for (int place = 0; place < rows.RowCount(); ++place) {
        // Example: group rows at 3, 4 and 7 with 4 marked give others 3 and 7.
        if (groups.count(rows.Row(place).Group()) > 0 && !std::binary_search(places.begin(), places.end(), place))
            others.push_back(rows.Row(place));
    }
    return others;
}

// The dialog shows once the removal has taken PROGRESS_DELAY_MS; only then
// do events get in (it is modal), so nothing else starts meanwhile.
RemovalBatch RemovalCommands::RunBatch(Mode mode, const std::vector<ResultRow>& marked,
                                       const std::vector<ResultRow>& others)
{
    m_bRunning = true;
    QProgressDialog dialog(LoadString(IDS_REMOVING), LoadString(IDS_CANCEL_BUTTON), 0, static_cast<int>(marked.size()),
                           &m_view);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(PROGRESS_DELAY_MS);
    QElapsedTimer started;
    QElapsedTimer pumped;
    started.start();
    pumped.start();
    // The callback drives the dialog and answers whether to go on. It is also called between the
    // pieces of a long read.
    RemovalBatch batch(mode, m_view.Rows().Root(), [&](int done, int) {
        if (!dialog.isVisible() && started.elapsed() >= PROGRESS_DELAY_MS)
            dialog.show();
        // processEvents is limited to once per PUMP_MS, so the dialog repaints and sees a Cancel
        // click.
        if (dialog.isVisible() && pumped.elapsed() >= PUMP_MS) {
            dialog.setValue(done);
            QCoreApplication::processEvents();
            pumped.restart();
        }
        return !dialog.wasCanceled();
    });
    batch.Run(marked, others);
    // Cleared only after Run returns; the batch goes back by value with its results.
    m_bRunning = false;
    return batch;
}

// Message 212 for each file that stays, as ever.
void RemovalCommands::ShowDeleteFailures(const RemovalBatch& batch)
{
    for (const Refusal& refusal : batch.Refusals()) {
        QString text = LoadString(IDS_DELETE_FAILED);
        // Each %s is replaced in turn: first the path, then the reason.
        text.replace(text.indexOf(QLatin1String("%s")), 2, refusal.row.FullPath());
        text.replace(text.indexOf(QLatin1String("%s")), 2,
                     refusal.lastCopy ? LoadString(IDS_LAST_COPY) : RemovalFailureText(refusal.removal));
        m_view.Tell(text);
    }
}

void RemovalCommands::ShowTrashFailures(const RemovalBatch& batch)
{
    std::vector<const Refusal*> failed;
    for (const Refusal& refusal : batch.Refusals()) {
        // NoTrash refusals are left out here, because OfferDeleteForGood lists them.
        if (refusal.lastCopy || refusal.removal.outcome != Removal::Outcome::NoTrash)
            failed.push_back(&refusal);
    }
    if (!failed.empty())
        m_view.Tell(LoadString(IDS_TRASH_FAILED).arg(listOf(pathsAndReasons(failed))));
}

void RemovalCommands::OfferDeleteForGood(const RemovalBatch& batch, const std::vector<ResultRow>& others,
                                         QSet<QByteArray>& removed)
{
    std::vector<const Refusal*> untaken;
    std::vector<ResultRow> rows;
    for (const Refusal& refusal : batch.Refusals()) {
        if (!refusal.lastCopy && refusal.removal.outcome == Removal::Outcome::NoTrash) {
            untaken.push_back(&refusal);
            rows.push_back(refusal.row);
        }
    }
    // Nothing is asked when no refusal is a NoTrash one.
    if (untaken.empty() || !m_view.Ask(LoadString(IDS_NO_TRASH_QUESTION).arg(listOf(pathsAndReasons(untaken)))))
        return;
    // The rows go in list order, as they were marked: the batch takes them from the last.
    std::reverse(rows.begin(), rows.end());
    // The same others are passed again, so deleting for good still keeps each group's last file.
    const RemovalBatch forGood = RunBatch(Mode::Delete, rows, others);
    ShowDeleteFailures(forGood);
    removed.unite(forGood.Removed());
}

void RemovalCommands::Finish(const QSet<QByteArray>& removed)
{
    m_view.RemoveRowsOfFiles(removed);
}

#pragma once

#include "ui/RemovalBatch.h"

#include <QString>

#include <vector>

class ResultListView;

// What the result list's two removals ask, do and tell. Both take the
// marked rows as they are when asked; a group whose every file is marked
// keeps the file highest up in the list, which is unmarked and named.
// Delete: question 211, the files go for good, message 212 per file that
// stays. Trash: the files go to the trash without a question (unless a
// file was kept back); the files no trash takes are listed with the offer
// to delete them for good.
class RemovalCommands
{
public:
    explicit RemovalCommands(ResultListView& view) : m_view(view) {}

    void DeleteMarked();
    void TrashMarked();

private:
    // The marked rows a removal takes, and the rest of their groups.
    struct Marked
    {
        std::size_t count = 0;
        std::vector<ResultRow> rows;
        std::vector<ResultRow> others;
        QString notice;  // what was kept back; empty when nothing was
    };

    // False when there is nothing to remove (after telling the notice, if any).
    bool TakeMarked(Marked& marked);
    // The marked places once no group loses its last file; notice names
    // what was kept back (empty when nothing was).
    std::vector<int> MarkedToRemove(QString& notice);
    std::vector<ResultRow> RowsAt(const std::vector<int>& places) const;
    // The rows of the groups of these places that are not among them.
    std::vector<ResultRow> OtherRowsOfGroups(const std::vector<int>& places) const;
    // Runs a batch with a progress dialog that shows when it takes long.
    RemovalBatch RunBatch(RemovalBatch::Mode mode, const std::vector<ResultRow>& marked,
                          const std::vector<ResultRow>& others);
    void ShowDeleteFailures(const RemovalBatch& batch);
    void ShowTrashFailures(const RemovalBatch& batch);
    // The files no trash took, deleted for good when the user says so;
    // adds what went to removed.
    void OfferDeleteForGood(const RemovalBatch& batch, const std::vector<ResultRow>& others, QSet<QByteArray>& removed);
    void Finish(const QSet<QByteArray>& removed);

    ResultListView& m_view;
    bool m_bRunning = false;  // a removal's progress dialog lets events in
};

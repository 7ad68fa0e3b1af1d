/*
 * Chooses the row a list's Enter key acts on from its selection model; a list without one gives
 * -1.
 */
#include "util/RowToReveal.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>

int RowToReveal(const QAbstractItemView& list)
{
    const QItemSelectionModel* selection = list.selectionModel();
    if (!selection)
        return -1;
    const QModelIndex current = list.currentIndex();
    // Only a row selected as a whole, under the root, counts as selected.
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QModelIndexList rows = selection->selectedRows();
    // Indexes order by row first, so selected rows 7, 2 and 5 give 2.
    return rows.isEmpty() ? -1 : std::min_element(rows.begin(), rows.end())->row();
}

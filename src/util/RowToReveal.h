#pragma once

class QAbstractItemView;

// The row that Enter reveals in a report list: the current row when it is
// selected, else the lowest selected row; -1 when no row is selected.
int RowToReveal(const QAbstractItemView& list);

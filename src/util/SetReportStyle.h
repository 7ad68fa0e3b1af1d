#pragma once

class QTableView;

// Report look of a list: grid lines, whole rows selected (several at a time),
// no editing, no row numbers, rows of one text line, left-aligned column
// titles that can be dragged to another place.
void SetReportStyle(QTableView* list);

#pragma once

#include <QString>

class ResultRow;

// What a row of a duplicate group is besides a copy: "harter Link" for a
// file with further names, "gleiche Datei" for another path (a bind mount)
// of a file listed before it; empty otherwise.
QString PathKindText(const ResultRow& row);
// The group column as the list shows it: the number, and the kind of path
// in brackets where there is one ("3 (harter Link)"); empty outside a group.
QString GroupCellText(const ResultRow& row);

#pragma once

#include "platform/COleDateTime.h"

#include <QStringList>

// The choices of the relative-date combo, in their order; the item data of
// each entry is its index.
QStringList RelativeDateChoices();

// The date range of choice itemData on the calendar day of now: to is that day
// 23:59:59, from is that day 00:00:00 moved back by 7, 14, 21 or 28 days
// (1 to 4), by 1 to 4 calendar months (5 to 8) or years (9 to 12); 0 and any
// other value leave it on that day.
void RelativeDateRange(int itemData, const COleDateTime& now, COleDateTime& from, COleDateTime& to);

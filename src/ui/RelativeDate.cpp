/*
 * Reads the relative-date choices from one newline-separated string and turns a choice into a
 * range of days.
 */
#include "ui/RelativeDate.h"

#include "framework/StringTable.h"

QStringList RelativeDateChoices()
{
    return LoadString(IDS_RELATIVE_DATES).split(u'\n');
}

void RelativeDateRange(int itemData, const COleDateTime& now, COleDateTime& from, COleDateTime& to)
{
    const int year = now.GetYear();
    const int month = now.GetMonth();
    const int day = now.GetDay();
    from = COleDateTime(year, month, day, 0, 0, 0);
    to = COleDateTime(year, month, day, 23, 59, 59);
    if (itemData >= 1 && itemData <= 4)
        from = from - COleDateTimeSpan(7L * itemData, 0, 0, 0);
    else if (itemData >= 5 && itemData <= 8)
        from.AddMonths(4 - itemData);
    else if (itemData >= 9 && itemData <= 12)
        from.AddYears(8 - itemData);
}

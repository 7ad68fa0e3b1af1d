#include "ui/RelativeDate.h"

QStringList RelativeDateChoices()
{
    return {QStringLiteral("Heute"),         QStringLiteral("vor 1 Woche"),   QStringLiteral("vor 2 Wochen"),
            QStringLiteral("vor 3 Wochen"),  QStringLiteral("vor 4 Wochen"),  QStringLiteral("vor 1 Monat"),
            QStringLiteral("vor 2 Monaten"), QStringLiteral("vor 3 Monaten"), QStringLiteral("vor 4 Monaten"),
            QStringLiteral("vor 1 Jahr"),    QStringLiteral("vor 2 Jahren"),  QStringLiteral("vor 3 Jahren"),
            QStringLiteral("vor 4 Jahren")};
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

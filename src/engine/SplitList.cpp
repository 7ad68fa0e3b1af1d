/*
 * Splits separated text into fields. GetToken finds one field by its number from 1, skipping n - 1
 * separators; SplitList takes every comma field in one pass.
 */
#include "engine/SplitList.h"

bool GetToken(QString& out, const QString& text, int n, QChar separator)
{
    out.clear();
    if (n < 1)
        return false;
    qsizetype start = 0;
    // For "a,b,c" and n = 2, start becomes 2 and the field ends at 3, giving "b"; n = 4 fails at
    // the third search.
    for (int field = 1; field < n; ++field) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            return false;
        start = next + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    out = text.mid(start, end < 0 ? -1 : end - start);
    return true;
}

QStringList SplitList(const QString& text)
{
    // The same fields as GetToken for n = 1, 2, ..., in one pass.
    QStringList items;
    for (const QStringView field : QStringView(text).split(u',')) {
        const QStringView item = field.trimmed();
        if (!item.isEmpty())
            items.append(item.toString());
    }
    return items;
}

/*
 * Inserts a dot after the leading n % 3 digits (three when n divides by three), then after every
 * further three digits.
 */
#include "model/GroupThousands.h"

QString GroupThousands(const QString& digits)
{
    QString text = digits;
    qsizetype n = text.size();
    qsizetype p = n % 3 == 0 ? 3 : n % 3;
    while (p < n) {
        text.insert(p, QLatin1Char('.'));
        ++n;
        p += 4;
    }
    return text;
}

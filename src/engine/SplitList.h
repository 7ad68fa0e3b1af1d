#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// out = field n (from 1) of text split at separator; false when text has
// fewer than n fields. out is emptied first in every case.
bool GetToken(QString& out, const QString& text, int n, QChar separator);

// The items of a comma list: fields trimmed, empty ones dropped, order kept.
QStringList SplitList(const QString& text);

#include "engine/NormaliseDirectory.h"

QString NormaliseDirectory(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u'/')
        --end;
    // A text of slashes only is the root, which must stay searchable.
    if (end == 0 && !text.isEmpty())
        return QStringLiteral("/");
    return text.left(end);
}

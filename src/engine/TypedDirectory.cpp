/*
 * Trims typed directory text and expands a leading "~" or "~/" against home; any other text is
 * returned trimmed.
 */
#include "engine/TypedDirectory.h"

QString ResolveTypedDirectory(const QString& typed, const QString& home)
{
    QString text = typed.trimmed();
    if (text != u'~' && !text.startsWith(QLatin1String("~/")))
        return text;
    // Home "/" must not make "~/x" into "//x".
    const QString base = home.endsWith(u'/') ? home.chopped(1) : home;
    // Bare "~" gives home unchanged; with home "/" the text "~/x" gives "" + "/x" = "/x".
    return text == u'~' ? home : base + text.mid(1);
}

#include "framework/StringTable.h"

namespace {

struct StringEntry
{
    int id;
    const char* text;  // UTF-8
};

constexpr StringEntry STRINGS[] = {
#define VAREMO_STRING(id, number, text) {id, text},
#include "framework/StringTable.inc"
#undef VAREMO_STRING
};

constexpr StringId IDS[] = {
#define VAREMO_STRING(id, number, text) id,
#include "framework/StringTable.inc"
#undef VAREMO_STRING
};

} // namespace

std::span<const StringId> AllStringIds()
{
    return IDS;
}

QString LoadString(int id)
{
    for (const StringEntry& entry : STRINGS) {
        if (entry.id == id)
            return QString::fromUtf8(entry.text);
    }
    return {};
}

QString FormatString(int id, const QString& arg)
{
    QString text = LoadString(id);
    qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at < 0)
        at = text.indexOf(QLatin1String("%1"));
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}

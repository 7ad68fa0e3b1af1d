/*
 * Builds three tables from the same include files: the German entries with their texts, the
 * English entries, and the plain list of ids. Lookups scan the table of the chosen language from
 * the start. LoadString without a language falls back from the current language to German, and
 * FormatString fills in one placeholder.
 */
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

// English texts by id; ids without one are caught by a test.
constexpr StringEntry ENGLISH[] = {
#define VAREMO_ENGLISH(id, text) {id, text},
#include "framework/StringTableEn.inc"
#undef VAREMO_ENGLISH
};

// The ids are expanded from StringTable.inc in file order, which is the order AllStringIds
// returns.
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

QString LoadString(int id, UiLanguage language)
{
    // German reads STRINGS and any other language reads ENGLISH; the first entry with a matching
    // id wins.
    for (const StringEntry& entry : language == UiLanguage::German ? std::span(STRINGS) : std::span(ENGLISH)) {
        if (entry.id == id)
            return QString::fromUtf8(entry.text);
    }
    return {};
}

QString LoadString(int id)
{
    const UiLanguage language = CurrentUiLanguage();
    QString text = LoadString(id, language);
    // An empty text counts as missing, so an English entry with an empty text also falls back to
    // German.
    return text.isEmpty() && language != UiLanguage::German ? LoadString(id, UiLanguage::German) : text;
}

QString FormatString(int id, const QString& arg)
{
    QString text = LoadString(id);
    // "%s" is searched for first, and "%1" only when the text has none. Only one occurrence is
    // replaced.
    qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at < 0)
        at = text.indexOf(QLatin1String("%1"));
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}

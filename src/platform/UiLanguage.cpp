/*
 * Keeps the text language in one atomic global and picks it at start-up. An explicit "de" or "en"
 * setting wins. Otherwise the first locale variable that names a language decides, and German is
 * the default.
 */
#include "platform/UiLanguage.h"

#include <QByteArrayList>

#include <atomic>
#include <optional>

namespace {

std::atomic<UiLanguage> g_language {UiLanguage::German};

// The code is trimmed and lowercased. "C", "c.utf-8" or "POSIX" names nothing, so the caller goes
// on to the next variable. "de_AT.UTF-8" gives German and "fr_FR" gives English.
std::optional<UiLanguage> LanguageOfCode(const QByteArray& code)
{
    const QByteArray lower = code.trimmed().toLower();
    if (lower.isEmpty() || lower == "c" || lower.startsWith("c.") || lower == "posix")
        return std::nullopt;
    return lower.startsWith("de") ? UiLanguage::German : UiLanguage::English;
}

}  // namespace

void SetUiLanguage(UiLanguage language)
{
    g_language = language;
}

UiLanguage CurrentUiLanguage()
{
    return g_language;
}

UiLanguage ChooseUiLanguage(const QString& setting, const EnvironmentLookup& environment)
{
    const QString code = setting.trimmed().toLower();
    if (code == QLatin1String("de") || code == QLatin1String("en"))
        return code == QLatin1String("de") ? UiLanguage::German : UiLanguage::English;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // LANGUAGE is a list in order of preference: its first entry counts.
        const QByteArray value = environment(name).split(':').first();
        if (const std::optional<UiLanguage> chosen = LanguageOfCode(value))
            return *chosen;
    }
    return UiLanguage::German;
}

UiLanguage ChooseUiLanguage(const QString& setting)
{
    // Looks names up in the process environment; the other overload takes any lookup in its place.
    return ChooseUiLanguage(setting, [](const char* name) { return qgetenv(name); });
}

QString UiLanguageCode(UiLanguage language)
{
    return language == UiLanguage::German ? QStringLiteral("de") : QStringLiteral("en");
}

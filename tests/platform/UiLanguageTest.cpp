/*
 * Table test of ChooseUiLanguage, which picks German or English from a setting string and an
 * environment lookup. The rows fix the order: a recognised setting comes first, then the first
 * entry of LANGUAGE, then LC_ALL, LC_MESSAGES and LANG. A C or POSIX locale, or none at all, gives
 * German. Any named language other than German gives English. An unrecognised setting such as "fr"
 * is passed over, and the locale decides.
 */
#include "platform/UiLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(UiLanguageTest, SettingThenLocaleThenGerman)
{
    using Env = std::map<std::string, QByteArray>;
    const struct {
        const char* name;
        const char* setting;
        Env environment;
        UiLanguage expected;
    } rows[] = {
        {"nothing at all", "", {}, UiLanguage::German},
        {"C locale names no language", "", {{"LANG", "C.UTF-8"}, {"LC_ALL", "POSIX"}}, UiLanguage::German},
        {"English locale", "", {{"LANG", "en_GB.UTF-8"}}, UiLanguage::English},
        {"any other language", "", {{"LANG", "fr_FR.UTF-8"}}, UiLanguage::English},
        {"German locale", "", {{"LANG", "de_AT.UTF-8"}}, UiLanguage::German},
        {"LC_MESSAGES before LANG", "", {{"LC_MESSAGES", "de_DE"}, {"LANG", "en_US"}}, UiLanguage::German},
        {"LC_ALL before LC_MESSAGES", "", {{"LC_ALL", "en_US"}, {"LC_MESSAGES", "de_DE"}}, UiLanguage::English},
        {"first of LANGUAGE", "", {{"LANGUAGE", "de:en"}, {"LC_ALL", "en_US"}}, UiLanguage::German},
        {"setting before locale", "en", {{"LANG", "de_DE.UTF-8"}}, UiLanguage::English},
        {"setting, any case and spaces", " DE ", {{"LANG", "en_US"}}, UiLanguage::German},
        {"unknown setting is none", "fr", {{"LANG", "de_DE"}}, UiLanguage::German},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Env& env = row.environment;
        // Stands in for the environment: names missing from the row's map give an empty
        // QByteArray, and the real environment is never touched.
        const auto lookup = [&env](const char* name) {
            const auto found = env.find(name);
            return found == env.end() ? QByteArray() : found->second;
        };
        EXPECT_EQ(ChooseUiLanguage(QString::fromLatin1(row.setting), lookup), row.expected);
    }
}

}  // namespace

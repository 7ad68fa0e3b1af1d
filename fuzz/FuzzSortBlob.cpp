// Reads arbitrary bytes as a settings file and decodes its sort record the
// way the document and the sort dialog do. A decoded record must survive
// writing and reading the settings file again.
#include "document/CSortSettings.h"
#include "document/SortSettingsStore.h"
#include "framework/CIniFile.h"
#include "framework/LetterPairs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CIniFile ini;
    ini.Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QString value = ini.GetString(SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY);
    const std::optional<QByteArray> bytes = DecodeLetterPairs(value);
    if (!bytes)
        return 0;
    if (EncodeLetterPairs(*bytes) != value)
        std::abort();

    SortSettingsStore store;
    store.Append(*bytes);
    CSortSettings settings;
    if (store.LoadSortSettings(settings)) {
        store.StoreSortSettings(settings);
        CSortSettings reread;
        if (!store.LoadSortSettings(reread) || reread.m_nCriterion != settings.m_nCriterion
            || reread.m_bAscending != settings.m_bAscending)
            std::abort();
    }

    CIniFile written;
    written.Parse(ini.ToBytes());
    if (written.GetString(SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY) != value)
        std::abort();
    return 0;
}

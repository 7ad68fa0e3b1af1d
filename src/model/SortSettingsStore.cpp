/*
 * Keeps the sort dialog's record in the in-memory file g_sortSettings, moving it to and from the
 * profile as raw bytes, and serializes CSortSettings through a CArchive. Loading reads into a
 * copy, so a record that ends early leaves the caller's settings unchanged.
 */
#include "model/SortSettingsStore.h"

#include "framework/CArchive.h"
#include "framework/CArchiveException.h"
#include "framework/Profile.h"
#include "model/CSortSettings.h"

CMemFile g_sortSettings;

void ReadProfileBlob(CMemFile& file, const QString& section, const QString& key)
{
    const QByteArray bytes = GetProfileBinary(section, key);
    if (!bytes.isEmpty())
        file.write(bytes);
}

void WriteProfileBlob(CMemFile& file, const QString& section, const QString& key)
{
    WriteProfileBinary(section, key, file.Detach());
}

bool LoadSortSettings(CSortSettings& settings)
{
    // An empty file means nothing came from the profile or was stored, so the settings keep their
    // defaults.
    if (g_sortSettings.size() == 0)
        return false;
    g_sortSettings.seek(0);
    CArchive ar(g_sortSettings, CArchive::load);
    CSortSettings loaded = settings;
    try {
        loaded.Serialize(ar);
    } catch (const CArchiveException&) {
        return false;  // a short record is ignored as a whole
    }
    settings = loaded;
    return true;
}

void StoreSortSettings(const CSortSettings& settings)
{
    // Writing starts at offset 0 each time, so every store overwrites the record from its start.
    g_sortSettings.seek(0);
    CArchive ar(g_sortSettings, CArchive::store);
    CSortSettings copy = settings;
    copy.Serialize(ar);
}

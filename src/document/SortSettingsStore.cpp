/*
 * Keeps the sort settings record in an in-memory file, which moves to and from the settings file
 * as one binary value. Loading and storing both run CSortSettings::Serialize from the start of
 * that memory file, so appended bytes beyond the first record are kept but never read.
 */
#include "document/SortSettingsStore.h"

#include "document/CSortSettings.h"
#include "framework/CArchive.h"
#include "framework/CArchiveException.h"
#include "framework/Profile.h"

void ReadProfileBlob(CMemFile& file, const QString& section, const QString& key)
{
    const QByteArray bytes = GetProfileBinary(section, key);
    // An empty value leaves the file as it was.
    if (!bytes.isEmpty())
        file.write(bytes);
}

void WriteProfileBlob(CMemFile& file, const QString& section, const QString& key)
{
    WriteProfileBinary(section, key, file.Detach());
}

void SortSettingsStore::ReadFromProfile()
{
    ReadProfileBlob(m_file, SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY);
}

void SortSettingsStore::Append(const QByteArray& bytes)
{
    m_file.write(bytes);
}

void SortSettingsStore::WriteToProfile()
{
    WriteProfileBlob(m_file, SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY);
}

bool SortSettingsStore::LoadSortSettings(CSortSettings& settings)
{
    if (m_file.size() == 0)
        return false;
    // The record is always read from the start, wherever earlier writes left the position.
    m_file.seek(0);
    CArchive ar(m_file, CArchive::load);
    // The record is read into a copy, so a record that ends early leaves the caller's settings
    // untouched.
    CSortSettings loaded = settings;
    try {
        loaded.Serialize(ar);
    } catch (const CArchiveException&) {
        return false;  // a short record is ignored as a whole
    }
    settings = loaded;
    return true;
}

void SortSettingsStore::StoreSortSettings(const CSortSettings& settings)
{
    // Storing starts at offset 0, so the first record is overwritten in place.
    m_file.seek(0);
    CArchive ar(m_file, CArchive::store);
    // Serialize is not const, so a copy is serialized.
    CSortSettings copy = settings;
    copy.Serialize(ar);
}

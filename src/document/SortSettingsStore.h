#pragma once

#include "framework/CMemFile.h"

#include <QString>

struct CSortSettings;

// Appends the key's bytes (letter pairs in the settings file) to file; a
// missing, odd-length or malformed value adds nothing.
void ReadProfileBlob(CMemFile& file, const QString& section, const QString& key);
// Writes the whole file as the key's value and empties the file.
void WriteProfileBlob(CMemFile& file, const QString& section, const QString& key);

// The sort dialog's remembered state as the settings file holds it. The
// application owns the one store: it reads it from the settings file at start
// and writes it back at exit, and hands it to the document and the dialog.
class SortSettingsStore
{
public:
    // Appends the settings file's record to the store.
    void ReadFromProfile();
    // Appends bytes of a record, as the settings file holds them decoded.
    void Append(const QByteArray& bytes);
    // Writes the store to the settings file and empties it.
    void WriteToProfile();

    // Fills settings from the store. Leaves them as they are (the dialog's
    // defaults) and returns false when nothing is stored or the record is
    // incomplete.
    bool LoadSortSettings(CSortSettings& settings);
    // Writes settings over the start of the store; what follows stays.
    void StoreSortSettings(const CSortSettings& settings);

    qint64 size() const { return m_file.size(); }

private:
    CMemFile m_file;
};

// The settings-file place of the record.
inline const QString SORT_SETTINGS_SECTION = QStringLiteral("Dialoge");
inline const QString SORT_SETTINGS_KEY = QStringLiteral("DlgSortieren");

#pragma once

#include "framework/CMemFile.h"

#include <QString>

struct CSortSettings;

// The sort dialog's state as the settings file holds it: read into memory
// when the document is made, written back when it goes.
extern CMemFile g_sortSettings;

// Appends the key's bytes (letter pairs in the settings file) to file; a
// missing, odd-length or malformed value adds nothing.
void ReadProfileBlob(CMemFile& file, const QString& section, const QString& key);
// Writes the whole file as the key's value and empties the file.
void WriteProfileBlob(CMemFile& file, const QString& section, const QString& key);

// Fills settings from g_sortSettings. Leaves them as they are (the dialog's
// defaults) and returns false when nothing is stored or the record is
// incomplete.
bool LoadSortSettings(CSortSettings& settings);
// Writes settings over the start of g_sortSettings.
void StoreSortSettings(const CSortSettings& settings);

// The settings-file place of the record.
inline const QString SORT_SETTINGS_SECTION = QStringLiteral("Dialoge");
inline const QString SORT_SETTINGS_KEY = QStringLiteral("DlgSortieren");

#pragma once

#include <QString>
#include <QStringList>

class CIniFile;

// The most recently used documents, newest first, kept in the settings file
// as section "Recent File List", keys "File1" to "File<size>".
class CRecentFileList
{
public:
    static constexpr int DEFAULT_SIZE = 16;
    static constexpr int MENU_TEXT_LENGTH = 30;

    explicit CRecentFileList(int size = DEFAULT_SIZE);

    void ReadList(const CIniFile& ini);
    // Writes the entries and removes the keys of unused slots.
    void WriteList(CIniFile& ini) const;

    // Puts the path first; an entry already listed moves up, the oldest drops off.
    void Add(const QString& path);
    void Remove(int index);

    int GetCount() const { return static_cast<int>(m_paths.size()); }
    const QString& operator[](int index) const { return m_paths[index]; }

    // "&<n> " and the shortened path with '&' doubled, for the File menu.
    QString GetMenuText(int index) const;
    // The path when it fits; else "/.../" and as many trailing parts as fit,
    // the file name at least (cut when even that is too long).
    static QString AbbreviatePath(const QString& path, int maxLength = MENU_TEXT_LENGTH);

private:
    int m_size;
    QStringList m_paths;
};

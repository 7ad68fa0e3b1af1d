#pragma once

#include "model/PackedName.h"
#include "platform/COleDateTime.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

class CSearchErgebnis;

// One row of the result list: the display copy of a reported result, built
// straight from its record. The window, the command-line front end and the
// tests share it. A list may hold a million rows, so a row is packed: the
// folder shares the text of the record it comes from, the name is a packed
// text, the date's status sits beside the flags, and the texts most rows
// lack live in one shared block.
class ResultRow
{
public:
    static ResultRow fromRecord(const CSearchErgebnis& record);

    QString FullPath() const { return m_strFolder + Name(); }
    // The name with its extension.
    QStringView NameView() const { return m_name.View(); }
    QString Name() const { return m_name.ToString(); }
    // The name without its extension, and the extension from the last dot on.
    QStringView FileName() const { return NameView().left(m_nExtensionStart); }
    QStringView Extension() const { return NameView().mid(m_nExtensionStart); }
    // Sets the name as file name plus extension.
    void SetName(const QString& fileName, const QString& extension);
    // The exact path bytes, for open, delete and reveal.
    QByteArray NativePath() const;
    // The text of one column (ColumnCode), as the list shows it; of the
    // group column only the number (the window adds the kind of path).
    QString CellText(int column) const;
    QStringList CellTexts() const;

    const QString& Found() const;
    void SetFound(const QString& found);
    const QString& Checksum() const;
    void SetChecksum(const QString& checksum);
    // The path bytes kept when they differ from the encoded display path.
    const QByteArray& StoredNativePath() const;
    void SetNativePath(const QByteArray& nativePath);
    // The duplicate group, 0 outside one (CSearchErgebnis::Group).
    int Group() const;
    void SetGroup(int group);
    COleDateTime Modified() const
    {
        return COleDateTime(m_dModified, static_cast<COleDateTime::DateTimeStatus>(m_nModifiedStatus));
    }
    void SetModified(const COleDateTime& modified);

    QString m_strFolder;  // directory, ending in '/'
    std::uint64_t m_nSize = 0;
    // The file the search saw, for the checks before a removal.
    FileIdentity m_identity;
    int m_nExtensionStart = 0;  // in the name; a name has at most 255 bytes
    bool m_bDirectory = false;
    // As the record's (CSearchErgebnis): more names than this one, and
    // another path of a file its group lists before it.
    bool m_bHardLinked = false;
    bool m_bOtherPath = false;

private:
    struct Rare : QSharedData
    {
        QString found;
        QString checksum;
        QByteArray nativePath;
        int group = 0;
    };
    Rare& EditRare();

    // Declared next to the flags, so that it fills their padding.
    std::uint8_t m_nModifiedStatus = COleDateTime::valid;
    PackedName m_name;
    double m_dModified = 0.0;  // as COleDateTime's value
    QSharedDataPointer<Rare> m_rare;  // null while all four are empty
};

// "%d.%m.%Y %H:%M:%S"; empty for a null date, "Invalid DateTime" for an
// invalid one.
QString FormatRowDate(const COleDateTime& date);
// The same text as Latin-1 bytes written to text; returns its length.
constexpr qsizetype ROW_DATE_CAPACITY = 20;
qsizetype FormatRowDate(const COleDateTime& date, char (&text)[ROW_DATE_CAPACITY]);

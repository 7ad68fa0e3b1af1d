/*
 * Builds rows from search records and turns them into column texts. fromRecord copies the record's
 * fields, splits the name at its extension start, and keeps the native path bytes only when the
 * display path might not give them back. Found text, checksum, native path and group live in a
 * shared Rare block that the first non-empty write creates, so most rows hold only a null pointer,
 * and the getters fall back to static empties. Dates are formatted by hand into a fixed buffer.
 */
#include "model/ResultRow.h"

#include "model/CSearchErgebnis.h"
#include "model/GroupThousands.h"
#include "model/SortKey.h"
#include "platform/UiLanguage.h"
#include "util/CUtil.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

// The directory column's mark; the string table is out of reach here.
QString YesText()
{
    return CurrentUiLanguage() == UiLanguage::German ? QStringLiteral("Ja") : QStringLiteral("Yes");
}

void putDigits(char* out, int width, int value)
{
    // Writes width digits from right to left, padding with zeros: width 2 and value 7 give "07".
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
}

// ASCII bytes decode to the same characters, so the display path gives them back.
bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Returned by reference when a row has no Rare block, so the getters can hand out const
// references.
const QString NO_TEXT;
const QByteArray NO_BYTES;

}  // namespace

// A million rows: every byte of a row counts.
static_assert(sizeof(ResultRow) <= 88);

ResultRow ResultRow::fromRecord(const CSearchErgebnis& record)
{
    ResultRow row;
    row.m_strFolder = record.m_strFolder;
    row.m_name = PackedName(record.m_strName);
    row.m_nExtensionStart = static_cast<int>(CUtil::CutsOf(record.m_strName).extensionStart);
    row.SetModified(record.m_dtModified);
    row.m_nSize = record.m_nSize;
    row.m_identity = record.m_identity;
    row.m_bDirectory = record.m_bDirectory;
    row.m_bHardLinked = record.m_bHardLinked;
    row.m_bOtherPath = record.m_bOtherPath;
    row.SetGroup(record.Group());
    row.SetFound(record.Found());
    row.SetChecksum(record.ChecksumText());
    const QByteArray& native = record.NativeBytes();
    // The ASCII check comes first, so most rows skip the encoding. Bytes are stored only when
    // encoding the decoded path would not reproduce them.
    if (!isAscii(native) && native != QFile::encodeName(row.FullPath()))
        row.SetNativePath(native);
    return row;
}

void ResultRow::SetName(const QString& fileName, const QString& extension)
{
    // Setting the start to fileName's length makes FileName and Extension split the joined text
    // where the two parts met.
    m_name = PackedName(QString(fileName + extension));
    m_nExtensionStart = static_cast<int>(fileName.size());
}

QByteArray ResultRow::NativePath() const
{
    // Empty stored bytes mean the encoded display path is exact.
    return StoredNativePath().isEmpty() ? QFile::encodeName(FullPath()) : StoredNativePath();
}

const QString& ResultRow::Found() const
{
    return m_rare ? m_rare->found : NO_TEXT;
}

void ResultRow::SetFound(const QString& found)
{
    // An empty value on a row without a Rare block allocates nothing; once the block exists, even
    // empty values are written into it.
    if (m_rare || !found.isEmpty())
        EditRare().found = found;
}

const QString& ResultRow::Checksum() const
{
    return m_rare ? m_rare->checksum : NO_TEXT;
}

void ResultRow::SetChecksum(const QString& checksum)
{
    if (m_rare || !checksum.isEmpty())
        EditRare().checksum = checksum;
}

const QByteArray& ResultRow::StoredNativePath() const
{
    return m_rare ? m_rare->nativePath : NO_BYTES;
}

void ResultRow::SetNativePath(const QByteArray& nativePath)
{
    if (m_rare || !nativePath.isEmpty())
        EditRare().nativePath = nativePath;
}

void ResultRow::SetModified(const COleDateTime& modified)
{
    m_dModified = modified.value();
    m_nModifiedStatus = static_cast<std::uint8_t>(modified.GetStatus());
}

int ResultRow::Group() const
{
    return m_rare ? m_rare->group : 0;
}

void ResultRow::SetGroup(int group)
{
    if (m_rare || group != 0)
        EditRare().group = group;
}

ResultRow::Rare& ResultRow::EditRare()
{
    // A non-const access through QSharedDataPointer detaches a shared block, so editing one copied
    // row leaves its copies unchanged.
    if (!m_rare)
        m_rare = new Rare;
    return *m_rare;
}

QString ResultRow::CellText(int column) const
{
    switch (column) {
    case COL_DIRECTORY: return m_strFolder;
    case COL_FILENAME: return FileName().toString();
    case COL_EXTENSION: return Extension().toString();
    case COL_IS_DIRECTORY: return m_bDirectory ? YesText() : QString();
    case COL_FOUND: return Found();
    case COL_MODIFIED: return FormatRowDate(Modified());
    case COL_SIZE: return GroupThousands(QString::number(m_nSize));
    case COL_CHECKSUM: return Checksum();
    // Rows outside a group (group 0) show an empty cell.
    case COL_GROUP: return Group() > 0 ? QString::number(Group()) : QString();
    default: return QString();
    }
}

QStringList ResultRow::CellTexts() const
{
    QStringList texts;
    // Only the first COLUMN_COUNT columns are included, so the group column is left out.
    texts.reserve(COLUMN_COUNT);
    for (int column = 0; column < COLUMN_COUNT; ++column)
        texts.append(CellText(column));
    return texts;
}

QString FormatRowDate(const COleDateTime& date)
{
    char text[ROW_DATE_CAPACITY];
    const qsizetype length = FormatRowDate(date, text);
    return QString::fromLatin1(text, length);
}

qsizetype FormatRowDate(const COleDateTime& date, char (&text)[ROW_DATE_CAPACITY])
{
    // A null date gives empty text; parts that cannot be read, or a negative year, give the fixed
    // invalid text.
    if (date.GetStatus() == COleDateTime::null)
        return 0;
    COleDateTime::Parts parts{};
    if (!date.GetParts(parts) || parts.year < 0) {
        constexpr char invalid[] = "Invalid DateTime";
        std::copy(std::begin(invalid), std::end(invalid), text);
        return sizeof invalid - 1;
    }
    // By hand: this runs once per row, and a printf costs more than the rest.
    constexpr char pattern[] = "dd.mm.yyyy hh:mm:ss";
    // The pattern is copied with its terminating zero, then digits overwrite it at offsets 0, 3,
    // 6, 11, 14 and 17: day 5 and month 3 give "05.03.". The 19 characters and the zero fill the
    // 20-byte buffer.
    std::copy(std::begin(pattern), std::end(pattern), text);
    putDigits(text, 2, parts.day);
    putDigits(text + 3, 2, parts.month);
    putDigits(text + 6, 4, parts.year);
    putDigits(text + 11, 2, parts.hour);
    putDigits(text + 14, 2, parts.minute);
    putDigits(text + 17, 2, parts.second);
    return sizeof pattern - 1;
}

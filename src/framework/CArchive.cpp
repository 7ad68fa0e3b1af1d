/*
 * Serializes values to and from a QIODevice in little-endian form: 32-bit integers and bools,
 * 64-bit doubles, dates as a status plus a value, and strings behind an escaped length prefix.
 * Every read goes through ReadBytes, which first checks the bytes left on the device, so a short
 * stream raises endOfFile. Write failures and device errors become CFileException with the errno
 * cause and the archive's path.
 */
#include "framework/CArchive.h"

#include "framework/CArchiveException.h"
#include "platform/COleDateTime.h"
#include "platform/CodePage.h"
#include "platform/FileError.h"

#include <QIODevice>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint8_t BYTE_ESCAPE = 0xFF;
constexpr std::uint16_t UNICODE_MARK = 0xFFFE;
constexpr std::uint16_t WORD_ESCAPE = 0xFFFF;
constexpr std::uint32_t DWORD_ESCAPE = 0xFFFFFFFF;

template <typename T>
T fromLittle(const unsigned char* bytes)
{
    return qFromLittleEndian<T>(bytes);
}

} // namespace

CArchive::CArchive(QIODevice& device, Mode mode, const QString& path)
    : m_device(device), m_mode(mode), m_path(path)
{
}

std::int64_t CArchive::remaining() const
{
    // A position past the end counts as nothing left.
    const qint64 left = m_device.size() - m_device.pos();
    return left > 0 ? left : 0;
}

void CArchive::Require(std::uint64_t bytes) const
{
    if (bytes > static_cast<std::uint64_t>(remaining()))
        throw CArchiveException(CArchiveException::endOfFile);
}

void CArchive::WriteBytes(const void* data, std::int64_t size)
{
    // errno is cleared first, so a failed write that sets no errno can be told apart and reported
    // as Generic.
    errno = 0;
    if (m_device.write(static_cast<const char*>(data), size) != size) {
        const int error = errno;
        throw CFileException(error ? FileErrorCauseFromErrno(error) : FileErrorCause::Generic, error, m_path);
    }
}

void CArchive::ReadBytes(void* data, std::int64_t size)
{
    Require(static_cast<std::uint64_t>(size));
    // A short read without errno is taken as end of file; one with errno is a file error.
    errno = 0;
    if (m_device.read(static_cast<char*>(data), size) != size) {
        const int error = errno;
        if (!error)
            throw CArchiveException(CArchiveException::endOfFile);
        throw CFileException(FileErrorCauseFromErrno(error), error, m_path);
    }
}

void CArchive::WriteU32(std::uint32_t value)
{
    unsigned char bytes[4];
    qToLittleEndian(value, bytes);
    WriteBytes(bytes, sizeof bytes);
}

void CArchive::WriteI32(std::int32_t value)
{
    WriteU32(static_cast<std::uint32_t>(value));
}

void CArchive::WriteF64(double value)
{
    // The double's bits are copied unchanged, so NaN and infinities round-trip through ReadF64.
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[8];
    qToLittleEndian(bits, bytes);
    WriteBytes(bytes, sizeof bytes);
}

void CArchive::WriteBool(bool value)
{
    WriteU32(value ? 1 : 0);
}

void CArchive::WriteDateTime(const COleDateTime& value)
{
    // The status comes first, and ReadDateTime reads in the same order.
    WriteI32(static_cast<std::int32_t>(value.GetStatus()));
    WriteF64(value.value());
}

// Below 255: one byte; else FF and a u16 below FFFE; else FFFF and a u32
// below FFFFFFFF; else FFFFFFFF and a u64. The reader takes FF FE after the
// first byte as the UTF-16 mark, which is why a u16 never holds FFFE here.
void CArchive::WriteLength(std::uint64_t length)
{
    // Examples: 200 is C8; 300 is FF 2C 01; 70000 is FF FF FF 70 11 01 00.
    if (length < BYTE_ESCAPE) {
        const auto byte = static_cast<std::uint8_t>(length);
        WriteBytes(&byte, 1);
        return;
    }
    WriteBytes(&BYTE_ESCAPE, 1);
    unsigned char word[2];
    // FFFE itself also takes the u32 path and is written as FF FF FF FE FF 00 00.
    qToLittleEndian(static_cast<std::uint16_t>(length < UNICODE_MARK ? length : WORD_ESCAPE), word);
    WriteBytes(word, sizeof word);
    if (length < UNICODE_MARK)
        return;
    WriteU32(length < DWORD_ESCAPE ? static_cast<std::uint32_t>(length) : DWORD_ESCAPE);
    if (length < DWORD_ESCAPE)
        return;
    unsigned char quad[8];
    qToLittleEndian(length, quad);
    WriteBytes(quad, sizeof quad);
}

void CArchive::WriteString(const QString& text)
{
    // Always the UTF-16 form: FF, the mark as FE FF, then the length in code units. For example,
    // "ab" is FF FE FF 02 61 00 62 00.
    WriteBytes(&BYTE_ESCAPE, 1);
    unsigned char mark[2];
    qToLittleEndian(UNICODE_MARK, mark);
    WriteBytes(mark, sizeof mark);
    WriteLength(static_cast<std::uint64_t>(text.size()));
    QByteArray units(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), units.data());
    WriteBytes(units.constData(), units.size());
}

void CArchive::WriteAnsiString(const QString& text)
{
    // The length counts the bytes after conversion to the ANSI code page, not the characters.
    const QByteArray bytes = ToAnsi(text);
    WriteLength(static_cast<std::uint64_t>(bytes.size()));
    WriteBytes(bytes.constData(), bytes.size());
}

std::uint8_t CArchive::ReadU8()
{
    std::uint8_t byte;
    ReadBytes(&byte, 1);
    return byte;
}

std::uint16_t CArchive::ReadU16()
{
    unsigned char bytes[2];
    ReadBytes(bytes, sizeof bytes);
    return fromLittle<std::uint16_t>(bytes);
}

std::uint32_t CArchive::ReadU32()
{
    unsigned char bytes[4];
    ReadBytes(bytes, sizeof bytes);
    return fromLittle<std::uint32_t>(bytes);
}

std::uint64_t CArchive::ReadU64()
{
    unsigned char bytes[8];
    ReadBytes(bytes, sizeof bytes);
    return fromLittle<std::uint64_t>(bytes);
}

std::int32_t CArchive::ReadI32()
{
    return static_cast<std::int32_t>(ReadU32());
}

double CArchive::ReadF64()
{
    const std::uint64_t bits = ReadU64();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool CArchive::ReadBool()
{
    return ReadU32() != 0;
}

COleDateTime CArchive::ReadDateTime()
{
    const std::int32_t status = ReadI32();
    const double value = ReadF64();
    // A null date keeps whatever value was stored.
    if (status == COleDateTime::null)
        return COleDateTime(value, COleDateTime::null);
    // A status other than null or valid, or a value outside the calendar, gives an invalid date.
    // An out-of-calendar value is replaced by 0.0.
    if (status != COleDateTime::valid || !COleDateTime::IsInCalendar(value))
        return COleDateTime(COleDateTime::IsInCalendar(value) ? value : 0.0, COleDateTime::invalid);
    return COleDateTime(value, COleDateTime::valid);
}

// One byte; FF then a u16, where FF FE marks UTF-16 and the length starts
// over (once); FFFF then a u32; FFFFFFFF then a u64.
std::uint64_t CArchive::ReadLength(bool& utf16)
{
    utf16 = false;
    std::uint8_t byte = ReadU8();
    if (byte < BYTE_ESCAPE)
        return byte;
    std::uint16_t word = ReadU16();
    // Only one mark is honoured; FF FE right after it reads as the u16 length FFFE.
    if (word == UNICODE_MARK) {
        utf16 = true;
        byte = ReadU8();
        if (byte < BYTE_ESCAPE)
            return byte;
        word = ReadU16();
    }
    if (word < WORD_ESCAPE)
        return word;
    const std::uint32_t dword = ReadU32();
    if (dword < DWORD_ESCAPE)
        return dword;
    return ReadU64();
}

QString CArchive::ReadString()
{
    bool utf16 = false;
    const std::uint64_t length = ReadLength(utf16);
    // The bound is checked before the length is doubled for UTF-16 or any buffer is made, so an
    // oversized prefix fails as badFormat first.
    if (length > MAX_TEXT_LENGTH)
        throw CArchiveException(CArchiveException::badFormat);
    // Require rejects a length the device cannot supply before the buffer is allocated.
    Require(utf16 ? length * 2 : length);
    if (!utf16) {
        QByteArray data(static_cast<qsizetype>(length), Qt::Uninitialized);
        ReadBytes(data.data(), data.size());
        // Bytes that are not valid in the ANSI code page fail as badFormat.
        if (!IsValidAnsi(data))
            throw CArchiveException(CArchiveException::badFormat);
        return FromAnsi(data);
    }
    // Read in place: the text is the only copy.
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    ReadBytes(text.data(), text.size() * 2);
    // Swaps the code units in place from little endian to host order.
    qFromLittleEndian<char16_t>(text.constData(), text.size(), text.data());
    // Unpaired surrogates fail as badFormat.
    if (!text.isValidUtf16())
        throw CArchiveException(CArchiveException::badFormat);
    return text;
}

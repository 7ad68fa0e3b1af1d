#pragma once

#include <QString>

#include <cstdint>

class COleDateTime;
class QIODevice;

// Reads or writes the little-endian archive encoding over a random-access
// device (a file or a QBuffer). Loading checks the bytes that are left before
// it allocates anything, so malformed data raises CArchiveException
// ("Unerwartetes Dateiformat.") instead of a large allocation. Device failures
// raise CFileException with the archive's path.
class CArchive
{
public:
    enum Mode { store, load };

    // The device must be open (for writing or reading) and stays owned by the caller.
    CArchive(QIODevice& device, Mode mode, const QString& path = QString());

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    const QString& GetFilePath() const { return m_path; }

    void WriteU32(std::uint32_t value);
    void WriteI32(std::int32_t value);
    void WriteF64(double value);
    void WriteBool(bool value);
    // i32 status, then the f64 value.
    void WriteDateTime(const COleDateTime& value);
    // The UTF-16 form: FF, FE FF, the length in units, the units.
    void WriteString(const QString& text);
    // The 8-bit form: the length in bytes, then the text in the locale's charset.
    void WriteAnsiString(const QString& text);

    std::uint32_t ReadU32();
    std::int32_t ReadI32();
    double ReadF64();
    // Any value other than 0 is true.
    bool ReadBool();
    // Unknown statuses and values outside the calendar read as invalid.
    COleDateTime ReadDateTime();
    // Either form. A text that is not valid in its encoding (an unpaired
    // UTF-16 surrogate, bytes the locale's character set cannot read) raises
    // CArchiveException.
    QString ReadString();

    // Bytes between the position and the end of the device.
    std::int64_t remaining() const;

    // Characters of one text: no form needs more, and loading refuses a longer
    // claim before it allocates anything for it.
    static constexpr std::uint64_t MAX_TEXT_LENGTH = 1 << 20;

private:
    void WriteBytes(const void* data, std::int64_t size);
    void ReadBytes(void* data, std::int64_t size);
    void WriteLength(std::uint64_t length);
    std::uint64_t ReadLength(bool& utf16);
    void Require(std::uint64_t bytes) const;
    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint64_t ReadU64();

    QIODevice& m_device;
    Mode m_mode;
    QString m_path;
};

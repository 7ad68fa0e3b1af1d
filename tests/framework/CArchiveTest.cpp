/*
 * Pins the binary layout that CArchive reads and writes: little-endian numbers, four-byte bools,
 * dates as a status followed by a double, and texts with length fields that widen as the text
 * grows. stored runs writes against an in-memory QBuffer and returns the bytes. loaded runs reads
 * over given bytes and returns how many were left, which proves a read consumed exactly its own
 * bytes. Further tests cover tolerant reading of odd values, malformed or oversized input failing
 * with CArchiveException, real files, and device write errors surfacing as CFileException.
 */
#include "framework/CArchive.h"
#include "framework/CArchiveException.h"
#include "framework/FileAccess.h"
#include "platform/COleDateTime.h"
#include "platform/FileError.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray stored(const std::function<void(CArchive&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(buffer, CArchive::store);
    write(ar);
    return buffer.data();
}

// Reads with read and returns the bytes left over.
qint64 loaded(const QByteArray& bytes, const std::function<void(CArchive&)>& read)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(buffer, CArchive::load);
    read(ar);
    // remaining() counts the bytes after the read position; callers compare it with 0, or with 4
    // when a "tail" was appended.
    return ar.remaining();
}

// Builds count UTF-16 units cycling through a to z, so long texts are cheap to make and every unit
// is ASCII.
QString units(qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += QChar(char16_t(u'a' + i % 26));
    return text;
}

// Reference UTF-16LE encoding, low byte first, to compare with the bytes WriteString puts after
// its length prefix.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

TEST(CArchiveTest, NumbersAreLittleEndianWithoutPadding)
{
    const QByteArray bytes = stored([](CArchive& ar) {
        ar.WriteU32(0x04030201);
        ar.WriteI32(-2);
        ar.WriteBool(true);
        ar.WriteBool(false);
        ar.WriteF64(1.5);
        ar.WriteDateTime(COleDateTime(2.25, COleDateTime::null));
    });
    // Worked layout: 0x04030201 becomes 01 02 03 04, -2 becomes fe ff ff ff, and each bool takes
    // four bytes. 1.5 is the IEEE double 0x3FF8000000000000 stored low byte first. The date is
    // written as its status in four bytes, here 02, followed by 2.25 as a double.
    EXPECT_EQ(bytes.toHex(), QByteArray("01020304" "feffffff" "01000000" "00000000" "000000000000f83f"
                                        "02000000" "0000000000000240"));

    loaded(bytes, [](CArchive& ar) {
        EXPECT_EQ(ar.ReadU32(), 0x04030201u);
        EXPECT_EQ(ar.ReadI32(), -2);
        EXPECT_TRUE(ar.ReadBool());
        EXPECT_FALSE(ar.ReadBool());
        EXPECT_EQ(ar.ReadF64(), 1.5);
        const COleDateTime date = ar.ReadDateTime();
        EXPECT_EQ(date.GetStatus(), COleDateTime::null);
        EXPECT_EQ(date.value(), 2.25);
    });
}

TEST(CArchiveTest, ReadingToleratesOddBoolsAndDates)
{
    struct Row
    {
        std::string name;
        std::int32_t status;
        double value;
        COleDateTime::DateTimeStatus expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Row> rows = {
        {"valid", 0, 45000.5, COleDateTime::valid},
        {"invalid kept", 1, 45000.5, COleDateTime::invalid},
        {"unknown status", 7, 45000.5, COleDateTime::invalid},
        {"not a number", 0, nan, COleDateTime::invalid},
        {"infinite", 0, std::numeric_limits<double>::infinity(), COleDateTime::invalid},
        {"after year 9999", 0, 3.0e6, COleDateTime::invalid},
        {"before year 100", 0, -7.0e5, COleDateTime::invalid},
    };
    // Reading normalises: an unknown status code or a value that is non-finite or out of range all
    // become invalid, and value() must still be finite, so no caller ever sees NaN or infinity.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = stored([&](CArchive& ar) {
            ar.WriteI32(row.status);
            ar.WriteF64(row.value);
        });
        loaded(bytes, [&](CArchive& ar) {
            const COleDateTime date = ar.ReadDateTime();
            EXPECT_EQ(date.GetStatus(), row.expected);
            EXPECT_TRUE(std::isfinite(date.value()));
        });
    }
    // Any nonzero four-byte value reads as true, here 7.
    loaded(hex("07000000"), [](CArchive& ar) { EXPECT_TRUE(ar.ReadBool()); });
}

TEST(CArchiveTest, TextLengthEscalatesAtEachLimit)
{
    struct Row
    {
        qsizetype length;
        QByteArray prefix;  // after the FF FE FF mark
    };
    // Lengths up to 254 take one byte. 255 escapes to FF and a u16, which is used up to 65533.
    // 65534 and 65535 escape again, to FF FF and a u32. Worked example: 70000 is 0x00011170,
    // written low byte first as 70 11 01 00.
    const std::vector<Row> rows = {
        {0, hex("00")},
        {3, hex("03")},
        {254, hex("fe")},
        {255, hex("ffff00")},
        {65533, hex("fffdff")},
        {65534, hex("ffffff" "feff0000")},
        {65535, hex("ffffff" "ffff0000")},
        {70000, hex("ffffff" "70110100")},
        {1 << 20, hex("ffffff" "00001000")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        const QString text = units(row.length);
        const QByteArray bytes = stored([&](CArchive& ar) { ar.WriteString(text); });
        // Each length is checked three ways: the prefix bytes, the UTF-16LE body after them, and a
        // read back that consumes every byte.
        EXPECT_EQ(bytes.left(3 + row.prefix.size()).toHex(), (hex("fffeff") + row.prefix).toHex());
        EXPECT_EQ(bytes.mid(3 + row.prefix.size()), utf16le(text));
        EXPECT_EQ(loaded(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), text); }), 0);
    }
}

TEST(CArchiveTest, ReadsEveryTextForm)
{
    struct Row
    {
        std::string name;
        QByteArray bytes;
        QString expected;
    };
    // The 8-bit forms carry no FF FE FF mark, and their bytes are expected to decode as UTF-8: the
    // 5 characters of Größe take 7 bytes, hence the length 07.
    const std::vector<Row> rows = {
        {"8-bit, byte length", hex("03") + "abc", "abc"},
        {"8-bit, locale charset", hex("07") + "Gr\xc3\xb6\xc3\x9f" "e", QString::fromUtf8("Größe")},
        {"8-bit, u16 length", hex("ff2c01") + QByteArray(300, 'x'), QString(300, u'x')},
        {"8-bit, u32 length", hex("ffffff02000000") + "ok", "ok"},
        {"8-bit, u64 length", hex("ffffffffffffff0200000000000000") + "ok", "ok"},
        {"UTF-16, byte length", hex("fffeff02") + utf16le("hi"), "hi"},
        {"UTF-16, u16 length", hex("fffeffff2c01") + utf16le(units(300)), units(300)},
        {"UTF-16, FFFE after the mark is a length", hex("fffeffff" "feff") + utf16le(units(65534)), units(65534)},
        {"UTF-16, u32 length", hex("fffeffffffff02000000") + utf16le("hi"), "hi"},
        {"UTF-16, u64 length", hex("fffeffffffffffffffff0200000000000000") + utf16le("hi"), "hi"},
        {"8-bit, 255 bytes", hex("ffff00") + QByteArray(255, 'y'), QString(255, u'y')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The 4-byte "tail" must remain unread, so a reader that reads too far or too little after
        // its length field fails.
        EXPECT_EQ(loaded(row.bytes + "tail", [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), row.expected); }), 4);
    }
}

TEST(CArchiveTest, AnsiTextIsWrittenInTheLocaleCharset)
{
    const QString text = QString::fromUtf8("Größe");
    const QByteArray bytes = stored([&](CArchive& ar) { ar.WriteAnsiString(text); });
    EXPECT_EQ(bytes, hex("07") + "Gr\xc3\xb6\xc3\x9f" "e");
    loaded(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), text); });

    // 65534 characters widen to a u32 length just as in WriteString; with no UTF-16 mark, the
    // length prefix starts at the first byte.
    const QByteArray longer = stored([](CArchive& ar) { ar.WriteAnsiString(QString(65534, u'z')); });
    EXPECT_EQ(longer.left(7).toHex(), QByteArray("ffffff" "feff0000"));
}

// Every malformed input fails with the German message before a buffer of the
// claimed length exists.
TEST(CArchiveTest, MalformedDataFailsWithUnexpectedFormat)
{
    struct Row
    {
        std::string name;
        QByteArray bytes;
        CArchiveException::Cause cause;
    };
    // Missing bytes give endOfFile, while an oversized length or text that is invalid in its
    // encoding gives badFormat. Worked example: 1 Mi UTF-16 units need 2097152 bytes, so one byte
    // fewer is endOfFile.
    const std::vector<Row> rows = {
        {"empty", QByteArray(), CArchiveException::endOfFile},
        {"8-bit text cut short", hex("05") + "abc", CArchiveException::endOfFile},
        {"length escape cut short", hex("ff2c"), CArchiveException::endOfFile},
        {"UTF-16 mark only", hex("fffeff"), CArchiveException::endOfFile},
        {"odd byte of a UTF-16 text", hex("fffeff02") + "abc", CArchiveException::endOfFile},
        {"8-bit text of 1 MiB cut short", hex("ffffff" "00001000") + "abc", CArchiveException::endOfFile},
        {"UTF-16 text of 1 Mi units cut short", hex("fffeffffffff" "00001000") + QByteArray((1 << 21) - 1, 'a'),
         CArchiveException::endOfFile},
        // Texts above 1 Mi characters are refused even when the file holds them.
        {"8-bit text above 1 MiB", hex("ffffff" "01001000") + QByteArray((1 << 20) + 1, 'a'),
         CArchiveException::badFormat},
        {"UTF-16 text above 1 Mi units", hex("fffeffffffff" "01001000") + QByteArray((1 << 21) + 2, 'a'),
         CArchiveException::badFormat},
        {"u32 length of 4 GiB - 2", hex("ffffff" "feffffff") + "abc", CArchiveException::badFormat},
        {"UTF-16 u32 length of 2 G units", hex("fffeffffffff" "ffffff7f"), CArchiveException::badFormat},
        {"u64 length above the limit", hex("ffffffffffffff" "0000008000000000"), CArchiveException::badFormat},
        {"u64 length far above the limit", hex("ffffffffffffff" "ffffffffffffffff"), CArchiveException::badFormat},
        // A text must be valid in its encoding.
        {"UTF-16 text with an unpaired surrogate", hex("fffeff02" "3dd8" "4100"), CArchiveException::badFormat},
        {"UTF-16 text ending in a high surrogate", hex("fffeff01" "3dd8"), CArchiveException::badFormat},
        {"8-bit text that is not UTF-8", hex("02" "c328"), CArchiveException::badFormat},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            loaded(row.bytes, [](CArchive& ar) { ar.ReadString(); });
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.cause(), row.cause);
            EXPECT_EQ(e.GetErrorMessage(), QStringLiteral("Unerwartetes Dateiformat."));
        }
    }
    // Fixed-size reads fail the same way: three bytes cannot make a u32, and a date needs 4 + 8 =
    // 12 bytes but only 9 are given.
    EXPECT_THROW(loaded(hex("010203"), [](CArchive& ar) { ar.ReadU32(); }), CArchiveException);
    EXPECT_THROW(loaded(hex("0000000000000000" "00"), [](CArchive& ar) { ar.ReadDateTime(); }), CArchiveException);
}

TEST(CArchiveTest, WorksOverFiles)
{
    TempTree tree;
    const QString path = tree.path("data.bin");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        CArchive ar(file, CArchive::store, path);
        ar.WriteU32(7);
        ar.WriteString(QStringLiteral("Straße"));
    }
    QFile file;
    OpenFileForReading(path, file);
    // The path given here is what GetFilePath returns and what a CFileException reports.
    CArchive ar(file, CArchive::load, path);
    EXPECT_EQ(ar.GetFilePath(), path);
    EXPECT_EQ(ar.ReadU32(), 7u);
    EXPECT_EQ(ar.ReadString(), QStringLiteral("Straße"));
    EXPECT_EQ(ar.remaining(), 0);
    // Once the data is used up, any further read throws.
    EXPECT_THROW(ar.ReadU32(), CArchiveException);
}

TEST(CArchiveTest, WriteFailureOfTheDeviceRaisesAFileError)
{
    QFile full(QStringLiteral("/dev/full"));
    // /dev/full can be opened but fails every write for lack of space; Unbuffered makes the first
    // write reach the device rather than stay in Qt's buffer.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "no /dev/full";
    CArchive ar(full, CArchive::store, QStringLiteral("/dev/full"));
    try {
        ar.WriteU32(1);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.cause(), FileErrorCause::DiskFull);
        EXPECT_EQ(e.path(), QStringLiteral("/dev/full"));
    }
}

} // namespace

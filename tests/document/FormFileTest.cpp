/*
 * Tests SerializeForm, the one routine that both writes and reads the search form through a
 * CArchive, by running it over an in-memory QBuffer. NEW_FORM pins the 84-byte layout of a new
 * form. The other tests check several cases against it: round trips of every field, older versions
 * that leave trailing fields alone, and version 5 blocks that add set options by name after the
 * fixed fields. Further cases cover 8-bit texts, and truncated or implausible blocks that throw
 * CArchiveException and leave the target form exactly as it was. The store and load helpers share
 * one layout, so a load followed by a store shows whether every field survived.
 */
#include "document/FormFile.h"
#include "framework/CArchive.h"
#include "framework/CArchiveException.h"
#include "model/CFormValues.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A new form as the search form starts it, with fixed dates.
CFormValues newForm()
{
    CFormValues values;
    values.m_dateFrom = COleDateTime(46000.0);
    values.m_dateTo = COleDateTime(46000.5);
    return values;
}

// Takes the form by value because SerializeForm takes a non-const reference for both directions;
// the caller's form is never touched.
QByteArray store(CFormValues values)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(buffer, CArchive::store);
    SerializeForm(values, ar);
    return buffer.data();
}

// Loads into the caller's form, so any field the bytes do not contain keeps its earlier value;
// several tests preset fields to see this.
void load(const QByteArray& bytes, CFormValues& values)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(buffer, CArchive::load);
    SerializeForm(values, ar);
}

// Fields 2 to 18 of the new form; the dates are 46000.0 and 46000.5.
const QByteArray NEW_FORM = hex("04000000"  // form version
                                "fffeff00"
                                "fffeff00"
                                "fffeff00"  // three texts
                                "00000000"
                                "01000000"
                                "00000000"  // case, subdirectories, use date
                                "00000000"
                                "000000000076e640"  // date from
                                "00000000"
                                "000000001076e640"  // date to
                                "00000000"  // use size
                                "fffeff00"
                                "00000000"  // size from, unit
                                "fffeff00"
                                "00000000"  // size to, unit
                                "00000000"
                                "00000000"
                                "00000000");

TEST(FormFileTest, NewFormIsEightyFourBytesAfterTheDocumentVersion)
{
    // Worked sum: version 4, three empty texts 12, three booleans 12, two dates 24, use size 4,
    // two sizes with units 16, three booleans 12, giving 84.
    const QByteArray bytes = store(newForm());
    EXPECT_EQ(bytes.size(), 84);
    EXPECT_EQ(bytes.toHex(), NEW_FORM.toHex());
}

TEST(FormFileTest, RoundTripKeepsEveryField)
{
    CFormValues values = newForm();
    values.m_strFileNames = QStringLiteral("*.txt,*.bat");
    values.m_strSuchstrings = QString(300, u'ß');
    values.m_strDirectory = QStringLiteral("/home/user/Dokumente");
    values.m_bCaseSensitive = true;
    values.m_bSubdirectories = false;
    values.m_bUseDate = true;
    values.m_dateTo = COleDateTime(0.0, COleDateTime::null);
    values.m_bUseSize = true;
    values.m_strSizeFrom = QStringLiteral("1.024");
    values.m_nSizeUnitFrom = 1;
    values.m_strSizeTo = QStringLiteral("5");
    values.m_nSizeUnitTo = 2;
    values.m_bDuplicates = true;
    values.m_bUnicode = true;
    values.m_bDirectoryNames = true;

    const QByteArray bytes = store(values);
    // 300 units need the u16 length: FF FE FF, FF, 2C 01.
    EXPECT_EQ(bytes.mid(4 + 4 + 22, 6).toHex(), QByteArray("fffeffff2c01"));
    CFormValues loaded;
    load(bytes, loaded);
    // Storing the loaded form again and comparing bytes checks every field at once, including the
    // null status of the to date.
    EXPECT_EQ(store(loaded), bytes);
    EXPECT_EQ(loaded.m_strSuchstrings, values.m_strSuchstrings);
    EXPECT_EQ(loaded.m_dateTo.GetStatus(), COleDateTime::null);
}

// Fields a version lacks keep their values; versions 6 and 7 read like 4.
TEST(FormFileTest, FormVersionDecidesTheTrailingFields)
{
    struct Row
    {
        std::string name;
        QByteArray version;
        int trailingFields;
        bool duplicates, unicode, directoryNames;
    };
    // trailingFields is how many of the last three booleans the version carries; for version 2,
    // one field is read as 0, so duplicates turns false while unicode and directory names keep
    // their preset true.
    const std::vector<Row> rows = {
        {"version 1", hex("01000000"), 0, true, true, true},    {"version 2", hex("02000000"), 1, false, true, true},
        {"version 3", hex("03000000"), 2, false, false, true},  {"version 4", hex("04000000"), 3, false, false, false},
        {"version 7", hex("07000000"), 3, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFormValues stored = newForm();
        stored.m_strFileNames = QStringLiteral("*.log");
        // The trailing fields hold 0; more zeros follow that must be ignored.
        const QByteArray bytes = row.version + store(stored).mid(4, 84 - 4 - 12)
                                 + QByteArray(4 * row.trailingFields, '\0') + QByteArray(12, '\0');
        CFormValues values;
        values.m_bDuplicates = true;
        values.m_bUnicode = true;
        values.m_bDirectoryNames = true;
        load(bytes, values);
        EXPECT_EQ(values.m_strFileNames, QStringLiteral("*.log"));
        EXPECT_EQ(values.m_bDuplicates, row.duplicates);
        EXPECT_EQ(values.m_bUnicode, row.unicode);
        EXPECT_EQ(values.m_bDirectoryNames, row.directoryNames);
    }
}

// A UTF-16 text as the archive writes one shorter than 255 units.
QByteArray text16(const QString& text)
{
    // Marker fffeff, then one length byte counting UTF-16 units, then 2 bytes per unit;
    // "documents" becomes 3 + 1 + 18 = 22 bytes.
    return hex("fffeff") + QByteArray(1, static_cast<char>(text.size()))
           + QByteArray(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
}

// A newer option makes the block version 5: fields 2 to 18 as before, then
// the options that are set by name, so a reader of version 4 still opens it.
TEST(FormFileTest, SetNewerOptionsFollowTheLastFieldByName)
{
    CFormValues values = newForm();
    values.m_bDocuments = true;
    const QByteArray bytes = store(values);
    // The version rises to 5 and the fixed fields stay byte-identical; then comes a count of 1 and
    // a name and value pair, both written as texts, with "1" for a switch that is on.
    EXPECT_EQ(bytes.toHex(), (hex("05000000") + NEW_FORM.mid(4) + hex("01000000") + text16(QStringLiteral("documents"))
                              + text16(QStringLiteral("1")))
                                 .toHex());
    CFormValues loaded;
    load(bytes, loaded);
    EXPECT_TRUE(loaded.m_bDocuments);
    EXPECT_EQ(store(loaded), bytes);
}

// Set options follow in the table's order, each by its name.
TEST(FormFileTest, RegexOptionIsNamedAfterTheDocumentsOption)
{
    CFormValues values = newForm();
    values.m_bRegex = true;
    const QByteArray alone = store(values);
    // Regex is set first in the code but written after documents, so the order comes from the
    // option table and not from the order of setting.
    EXPECT_EQ(alone.toHex(), (hex("05000000") + NEW_FORM.mid(4) + hex("01000000") + text16(QStringLiteral("regex"))
                              + text16(QStringLiteral("1")))
                                 .toHex());
    values.m_bDocuments = true;
    const QByteArray both = store(values);
    EXPECT_EQ(both.toHex(), (hex("05000000") + NEW_FORM.mid(4) + hex("02000000") + text16(QStringLiteral("documents"))
                             + text16(QStringLiteral("1")) + text16(QStringLiteral("regex")) + text16(QStringLiteral("1")))
                                .toHex());
    CFormValues loaded;
    load(alone, loaded);
    EXPECT_TRUE(loaded.m_bRegex);
    EXPECT_FALSE(loaded.m_bDocuments);
    // Loading a version 4 block over a form that had regex on turns it off again.
    load(NEW_FORM, loaded);
    EXPECT_FALSE(loaded.m_bRegex);
}

// The walk's options, each alone and all together, in the table's order.
TEST(FormFileTest, WalkOptionsAreWrittenByNameOnlyWhenSet)
{
    const auto entry = [](const char* name, const QString& text) {
        // One named option: its name as a text, then its value as a text.
        return text16(QString::fromLatin1(name)) + text16(text);
    };
    const QString list = QStringLiteral(".git,node_modules,*.bak");
    const struct {
        const char* name;
        std::function<void(CFormValues&)> set;
        QByteArray options;
    } rows[] = {
        {"exclude", [&](CFormValues& v) { v.m_strExclude = list; }, hex("01000000") + entry("exclude", list)},
        {"skipHidden", [](CFormValues& v) { v.m_bSkipHidden = true; }, hex("01000000") + entry("skipHidden", "1")},
        {"oneFileSystem", [](CFormValues& v) { v.m_bOneFileSystem = true; },
         hex("01000000") + entry("oneFileSystem", "1")},
        {"skipSystem", [](CFormValues& v) { v.m_bSkipSystem = true; }, hex("01000000") + entry("skipSystem", "1")},
        {"all", [&](CFormValues& v) {
             v.m_strExclude = list;
             v.m_bSkipHidden = v.m_bOneFileSystem = v.m_bSkipSystem = v.m_bDocuments = true;
         },
         hex("05000000") + entry("documents", "1") + entry("exclude", list) + entry("skipHidden", "1")
             + entry("oneFileSystem", "1") + entry("skipSystem", "1")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFormValues values = newForm();
        row.set(values);
        const QByteArray bytes = store(values);
        EXPECT_EQ(bytes.toHex(), (hex("05000000") + NEW_FORM.mid(4) + row.options).toHex());
        CFormValues loaded = newForm();
        load(bytes, loaded);
        EXPECT_EQ(store(loaded), bytes);
        // A version 4 block leaves them all off again.
        load(NEW_FORM, loaded);
        // With no newer option left set, storing falls back to the version 4 layout with no option
        // list.
        EXPECT_EQ(store(loaded), NEW_FORM);
    }
}

// An option a block does not name is off, whatever the form held before.
TEST(FormFileTest, NewerOptionsAreOffUnlessTheBlockNamesThem)
{
    // A version 5 block whose only option has a name the reader does not know; it loads, the name
    // is skipped, and the stored result shows no option was set.
    const QByteArray unknownOnly = hex("05000000") + NEW_FORM.mid(4) + hex("01000000")
                                   + text16(QStringLiteral("from-a-later-varemo")) + text16(QStringLiteral("x"));
    for (const QByteArray& bytes : {NEW_FORM, unknownOnly}) {
        CFormValues values;
        values.m_bDocuments = true;
        load(bytes, values);
        EXPECT_FALSE(values.m_bDocuments);
        EXPECT_EQ(store(values), NEW_FORM);
    }
}

TEST(FormFileTest, MalformedNamedOptionsRefuseTheBlock)
{
    const QByteArray version5 = hex("05000000") + NEW_FORM.mid(4);
    const std::vector<std::pair<std::string, QByteArray>> rows = {
        {"switch that is not 1", version5 + hex("01000000") + text16(QStringLiteral("documents")) + text16("0")},
        {"count beyond any writer", version5 + hex("ffffffff")},
        {"list cut short", version5 + hex("02000000") + text16(QStringLiteral("documents")) + text16("1")},
        {"no count", version5},
    };
    for (const auto& [name, bytes] : rows) {
        SCOPED_TRACE(name);
        CFormValues values = newForm();
        EXPECT_THROW(load(bytes, values), CArchiveException);
        EXPECT_FALSE(values.m_bDocuments);
    }
}

TEST(FormFileTest, UnitOfMinusOneKeepsTheSelection)
{
    QByteArray bytes = NEW_FORM;
    // Offsets 4 + 12 + 12 + 24 + 4 + 4 = 60 and 68 place the two units, matching the offset table
    // further down.
    bytes.replace(4 + 12 + 12 + 24 + 4 + 4, 4, hex("ffffffff"));  // unit from
    bytes.replace(4 + 12 + 12 + 24 + 4 + 12, 4, hex("02000000"));  // unit to
    CFormValues values;
    values.m_nSizeUnitFrom = 1;
    load(bytes, values);
    // A unit of -1 keeps the unit the form already held, here 1, while the to unit takes the
    // stored 2.
    EXPECT_EQ(values.m_nSizeUnitFrom, 1);
    EXPECT_EQ(values.m_nSizeUnitTo, 2);
}

TEST(FormFileTest, EightBitTextLoadsThroughTheLocaleCharset)
{
    // The file names as another program writes them: length byte, UTF-8 bytes.
    const QByteArray bytes = NEW_FORM.left(4) + hex("08") + "*.gr\xc3\xb6\xc3\x9f" + NEW_FORM.mid(8);
    CFormValues values;
    load(bytes, values);
    EXPECT_EQ(values.m_strFileNames, QString::fromUtf8("*.größ"));
    // A correct later field shows that the reader consumed exactly 8 bytes and stayed aligned.
    EXPECT_TRUE(values.m_bSubdirectories);
}

TEST(FormFileTest, FileEndingInsideTheFromDateFailsAndChangesNothing)
{
    // Field 9 starts after version, three texts and three BOOLs: byte 28.
    const QByteArray cut = NEW_FORM.left(28 + 6);
    CFormValues values;
    values.m_strDirectory = QStringLiteral("before");
    values.m_bUseDate = true;
    try {
        load(cut, values);
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetErrorMessage(), QStringLiteral("Unerwartetes Dateiformat."));
    }
    // The three texts were read before the cut, yet the directory is still "before", so nothing is
    // applied unless the whole block reads.
    EXPECT_EQ(values.m_strDirectory, QStringLiteral("before"));
    EXPECT_TRUE(values.m_bUseDate);
}

// NEW_FORM with the bytes from offset on replaced by what (length bytes of
// them; -1: as many as what has).
QByteArray changed(qsizetype offset, const QByteArray& what, qsizetype length = -1)
{
    // changed(4, six bytes, 4) replaces the 4-byte empty text with a 6-byte one and moves every
    // later field back by 2.
    return QByteArray(NEW_FORM).replace(offset, length < 0 ? what.size() : length, what);
}

QByteArray f64(double value)
{
    QByteArray bytes(8, Qt::Uninitialized);
    // Stored little-endian, the byte order the archive uses for the date values in NEW_FORM.
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Offsets in NEW_FORM: version 0, first text 4, booleans 16 to 24, dates 28
// and 40 (status, then the value 4 bytes later), units 60 and 68, the last
// boolean 80.
TEST(FormFileTest, ImplausibleFieldsRefuseTheWholeBlock)
{
    const std::vector<std::pair<std::string, QByteArray>> rows = {
        {"form version 0", changed(0, hex("00000000"))},
        {"form version 8", changed(0, hex("08000000"))},
        {"boolean 2", changed(16, hex("02000000"))},
        {"last boolean all ones", changed(80, hex("ffffffff"))},
        {"date status 3", changed(28, hex("03000000"))},
        {"valid date after the year 9999", changed(32, f64(3.0e6))},
        {"valid date that is no number", changed(44, f64(std::numeric_limits<double>::quiet_NaN()))},
        {"unit 3", changed(60, hex("03000000"))},
        {"unit -2", changed(68, hex("feffffff"))},
        {"UTF-16 text with an unpaired surrogate", changed(4,
                                                           hex("fffeff01"
                                                               "00d8"),
                                                           4)},
    };
    CFormValues before = newForm();
    before.m_strFileNames = QStringLiteral("*.keep");
    before.m_nSizeUnitTo = 2;
    for (const auto& [name, bytes] : rows) {
        SCOPED_TRACE(name);
        CFormValues values = before;
        EXPECT_THROW(load(bytes, values), CArchiveException);
        // The stored bytes of the form are compared, so any field changed by the failed load would
        // show up.
        EXPECT_EQ(store(values), store(before));
    }
}

// What a correct writer can store keeps opening, including the zero date.
TEST(FormFileTest, EveryPlausibleDateLoads)
{
    struct Row
    {
        std::string name;
        QByteArray date;  // status and value of field 9
        COleDateTime expected;
    };
    const std::vector<Row> rows = {
        {"zero date, 30.12.1899", hex("00000000") + f64(0.0), COleDateTime(0.0)},
        {"first day of the calendar", hex("00000000") + f64(-657434.0), COleDateTime(-657434.0)},
        {"invalid", hex("01000000") + f64(45000.5), COleDateTime(45000.5, COleDateTime::invalid)},
        {"invalid with a value outside the calendar", hex("01000000") + f64(-1.0e300),
         COleDateTime(0.0, COleDateTime::invalid)},
        {"null", hex("02000000") + f64(0.0), COleDateTime(0.0, COleDateTime::null)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFormValues values;
        load(changed(28, row.date), values);
        EXPECT_EQ(values.m_dateFrom.GetStatus(), row.expected.GetStatus());
        // Both the status and the raw value are compared, so a date loaded with the right status
        // but a changed value still fails.
        EXPECT_EQ(values.m_dateFrom.value(), row.expected.value());
    }
}

}  // namespace

#include "document/FormFile.h"

#include "framework/CArchive.h"
#include "framework/CArchiveException.h"
#include "model/CFormValues.h"

#include <utility>
#include <variant>
#include <vector>

namespace {

// Versions 6 and 7 are left for later fields after field 18; they read like 4.
constexpr std::uint32_t LAST_READABLE_VERSION = 7;
// Options newer than version 4 follow field 18 as named entries: a reader of
// version 4 stops before them, and one that meets a name it does not know
// skips that entry and keeps the rest.
constexpr std::uint32_t NAMED_OPTIONS_VERSION = 5;
constexpr std::uint32_t MAX_NAMED_OPTIONS = 256;

struct NamedOption
{
    const char* name;
    std::variant<bool CFormValues::*, QString CFormValues::*> member;
};
const NamedOption NAMED_OPTIONS[] = {
    {"documents", &CFormValues::m_bDocuments},
    {"regex", &CFormValues::m_bRegex},
    {"exclude", &CFormValues::m_strExclude},
    {"skipHidden", &CFormValues::m_bSkipHidden},
    {"oneFileSystem", &CFormValues::m_bOneFileSystem},
    {"skipSystem", &CFormValues::m_bSkipSystem},
};

// An option is set when it differs from a new form's value; only those are
// written, as "1" for a switch and as the text itself otherwise.
QString OptionText(const CFormValues& v, const NamedOption& option)
{
    if (const auto* flag = std::get_if<bool CFormValues::*>(&option.member))
        return v.*(*flag) ? QStringLiteral("1") : QString();
    return v.*std::get<QString CFormValues::*>(option.member);
}

std::vector<std::pair<QString, QString>> SetOptions(const CFormValues& v)
{
    std::vector<std::pair<QString, QString>> set;
    for (const NamedOption& option : NAMED_OPTIONS) {
        QString text = OptionText(v, option);
        if (!text.isEmpty())
            set.emplace_back(QString::fromLatin1(option.name), std::move(text));
    }
    return set;
}

void storeValues(const CFormValues& v, CArchive& ar)
{
    const std::vector<std::pair<QString, QString>> options = SetOptions(v);
    ar.WriteU32(options.empty() ? FORM_VERSION : NAMED_OPTIONS_VERSION);
    ar.WriteString(v.m_strFileNames);
    ar.WriteString(v.m_strSuchstrings);
    ar.WriteString(v.m_strDirectory);
    ar.WriteBool(v.m_bCaseSensitive);
    ar.WriteBool(v.m_bSubdirectories);
    ar.WriteBool(v.m_bUseDate);
    ar.WriteDateTime(v.m_dateFrom);
    ar.WriteDateTime(v.m_dateTo);
    ar.WriteBool(v.m_bUseSize);
    ar.WriteString(v.m_strSizeFrom);
    ar.WriteI32(v.m_nSizeUnitFrom);
    ar.WriteString(v.m_strSizeTo);
    ar.WriteI32(v.m_nSizeUnitTo);
    ar.WriteBool(v.m_bDuplicates);
    ar.WriteBool(v.m_bUnicode);
    ar.WriteBool(v.m_bDirectoryNames);
    if (options.empty())
        return;
    ar.WriteU32(static_cast<std::uint32_t>(options.size()));
    for (const auto& [name, text] : options) {
        ar.WriteString(name);
        ar.WriteString(text);
    }
}

[[noreturn]] void refuse()
{
    throw CArchiveException(CArchiveException::badFormat);
}

bool loadBool(CArchive& ar)
{
    const std::uint32_t value = ar.ReadU32();
    if (value > 1)
        refuse();
    return value == 1;
}

// A valid date lies inside the calendar. An invalid or null one is what a
// writer keeps for a date it could not build; its value means nothing and is
// only kept where it is a day of the calendar.
COleDateTime loadDate(CArchive& ar)
{
    const std::int32_t status = ar.ReadI32();
    const double value = ar.ReadF64();
    const bool inCalendar = COleDateTime::IsInCalendar(value);
    if (status == COleDateTime::valid && inCalendar)
        return COleDateTime(value, COleDateTime::valid);
    if (status != COleDateTime::invalid && status != COleDateTime::null)
        refuse();
    return COleDateTime(inCalendar ? value : 0.0, static_cast<COleDateTime::DateTimeStatus>(status));
}

// A combo index of the three units; -1 means no unit was selected when the
// file was written: keep ours.
void loadUnit(CArchive& ar, int& unit)
{
    const std::int32_t stored = ar.ReadI32();
    if (stored < -1 || stored > 2)
        refuse();
    if (stored != -1)
        unit = stored;
}

void loadOption(CFormValues& v, const QString& name, const QString& text)
{
    for (const NamedOption& option : NAMED_OPTIONS) {
        if (name != QLatin1String(option.name))
            continue;
        if (const auto* flag = std::get_if<bool CFormValues::*>(&option.member)) {
            if (text != QLatin1String("1"))
                refuse();
            v.*(*flag) = true;
        } else {
            v.*std::get<QString CFormValues::*>(option.member) = text;
        }
    }
}

// A form without an option's entry does not use it, whatever the form held.
void loadNamedOptions(CFormValues& v, CArchive& ar, std::uint32_t version)
{
    const CFormValues unset;
    for (const NamedOption& option : NAMED_OPTIONS)
        std::visit([&v, &unset](auto member) { v.*member = unset.*member; }, option.member);
    if (version != NAMED_OPTIONS_VERSION)
        return;
    const std::uint32_t count = ar.ReadU32();
    if (count > MAX_NAMED_OPTIONS)
        refuse();
    for (std::uint32_t i = 0; i < count; ++i) {
        const QString name = ar.ReadString();
        loadOption(v, name, ar.ReadString());
    }
}

void loadValues(CFormValues& v, CArchive& ar)
{
    const std::uint32_t version = ar.ReadU32();
    if (version < 1 || version > LAST_READABLE_VERSION)
        refuse();
    v.m_strFileNames = ar.ReadString();
    v.m_strSuchstrings = ar.ReadString();
    v.m_strDirectory = ar.ReadString();
    v.m_bCaseSensitive = loadBool(ar);
    v.m_bSubdirectories = loadBool(ar);
    v.m_bUseDate = loadBool(ar);
    v.m_dateFrom = loadDate(ar);
    v.m_dateTo = loadDate(ar);
    v.m_bUseSize = loadBool(ar);
    v.m_strSizeFrom = ar.ReadString();
    loadUnit(ar, v.m_nSizeUnitFrom);
    v.m_strSizeTo = ar.ReadString();
    loadUnit(ar, v.m_nSizeUnitTo);
    if (version >= 2)
        v.m_bDuplicates = loadBool(ar);
    if (version >= 3)
        v.m_bUnicode = loadBool(ar);
    if (version >= 4)
        v.m_bDirectoryNames = loadBool(ar);
    loadNamedOptions(v, ar, version);
}

}  // namespace

void SerializeForm(CFormValues& values, CArchive& ar)
{
    if (ar.IsStoring()) {
        storeValues(values, ar);
        return;
    }
    // Read into a copy, so a refused block changes nothing; fields the
    // version lacks keep the values they had.
    CFormValues loaded = values;
    loadValues(loaded, ar);
    values = std::move(loaded);
}

#include "document/FormFile.h"

#include "framework/CArchive.h"
#include "framework/CArchiveException.h"
#include "model/CFormValues.h"

namespace {

// Form versions 5 to 7 will add fields after field 18; they read like 4.
constexpr std::uint32_t LAST_READABLE_VERSION = 7;

void storeValues(const CFormValues& v, CArchive& ar)
{
    ar.WriteU32(FORM_VERSION);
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

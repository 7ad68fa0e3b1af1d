#include "document/FormFile.h"

#include "framework/CArchive.h"
#include "model/CFormValues.h"

namespace {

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

// -1 means no unit was selected when the file was written: keep ours.
void loadUnit(CArchive& ar, int& unit)
{
    const std::int32_t stored = ar.ReadI32();
    if (stored != -1)
        unit = stored;
}

// Assigns member by member, so a failure keeps what was read before it.
void loadValues(CFormValues& v, CArchive& ar)
{
    const std::uint32_t version = ar.ReadU32();
    v.m_strFileNames = ar.ReadString();
    v.m_strSuchstrings = ar.ReadString();
    v.m_strDirectory = ar.ReadString();
    v.m_bCaseSensitive = ar.ReadBool();
    v.m_bSubdirectories = ar.ReadBool();
    v.m_bUseDate = ar.ReadBool();
    v.m_dateFrom = ar.ReadDateTime();
    v.m_dateTo = ar.ReadDateTime();
    v.m_bUseSize = ar.ReadBool();
    v.m_strSizeFrom = ar.ReadString();
    loadUnit(ar, v.m_nSizeUnitFrom);
    v.m_strSizeTo = ar.ReadString();
    loadUnit(ar, v.m_nSizeUnitTo);
    if (version >= 2)
        v.m_bDuplicates = ar.ReadBool();
    if (version >= 3)
        v.m_bUnicode = ar.ReadBool();
    if (version >= 4)
        v.m_bDirectoryNames = ar.ReadBool();
}

} // namespace

void SerializeForm(CFormValues& values, CArchive& ar)
{
    if (ar.IsStoring())
        storeValues(values, ar);
    else
        loadValues(values, ar);
}

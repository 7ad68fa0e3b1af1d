/*
 * Writes, then reads back, the sort dialog's record: a version word, then for each criterion index
 * in turn its combo position followed by its ascending flag.
 */
#include "document/CSortSettings.h"

#include "framework/CArchive.h"

void CSortSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteU32(VERSION);
        for (int i = 0; i < MAX_SORT_CRITERIA; ++i) {
            ar.WriteI32(m_nCriterion[i]);
            ar.WriteBool(m_bAscending[i]);
        }
        return;
    }
    ar.ReadU32();  // the version; every version reads alike
    for (int i = 0; i < MAX_SORT_CRITERIA; ++i) {
        m_nCriterion[i] = ar.ReadI32();
        m_bAscending[i] = ar.ReadBool();
    }
}

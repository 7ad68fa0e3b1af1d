#pragma once

#include "framework/CObject.h"
#include "model/SortKey.h"
#include "platform/COleDateTime.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class CSearchErgebnis;

// The object that travels with one broadcast: a copy of a record for codes 1
// and 2, the answer slot of a query, or the sort key list. Senders preset the
// answers to 0 (the constructor does).
class CHint : public CObject
{
public:
    CHint() = default;
    // A valid hint carrying copies of the record's fields; text is m_strFound.
    static CHint fromResult(const CSearchErgebnis& record);
    // A valid error hint: path and message.
    static CHint fromError(const QString& path, const QString& message, const QByteArray& nativePath = {});

    bool m_bValid = false;
    QString m_strPath;
    // Of a result: the parts of m_strPath, sharing the record's texts so that
    // rows made from the hint take no copy of them.
    QString m_strFolder;
    QString m_strName;
    COleDateTime m_dtModified;
    std::uint64_t m_nSize = 0;
    FileIdentity m_identity;
    QString m_strChecksum;
    bool m_bDirectory = false;
    QString m_strText;
    bool m_bCanSearch = false;
    bool m_bBusy = false;
    int m_nSelectedCount = 0;
    int m_nItemCount = 0;
    const SortKey* m_pSortCriteria = nullptr;
    QByteArray m_nativePath;
};

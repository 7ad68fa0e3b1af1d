#pragma once

#include "model/RunEvents.h"
#include "platform/COleDateTime.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

#include <array>
#include <cstdint>

// One directory entry that passed the walk's filters. A plain value: the
// result set holds its records by value, without a heap block each. A run
// keeps every walked record until its content phase, so the fields are
// packed: the folder text is shared by all entries of one directory, the
// checksum text is formed from the digest, and the fields most records lack
// live in one shared block. Const access never changes a record, so several
// threads may read records at once.
class CSearchErgebnis
{
public:
    // Directory as walked (ending in '/') plus name.
    QString Path() const { return m_strFolder + m_strName; }

    // Found search strings joined by ", ", or empty.
    const QString& Found() const;
    void SetFound(const QString& found);
    // Exact path bytes, for open, delete and reveal; empty when they are those
    // of Path() encoded (read them through NativePathOf).
    const QByteArray& NativeBytes() const;
    void SetNativeBytes(const QByteArray& nativePath);

    // 32 lowercase hex digits of m_checksum once m_bChecksum is set, or empty.
    QString ChecksumText() const;

    // The duplicate group (1, 2, ... in the order of checksum and size), or
    // 0 outside one.
    int Group() const;
    void SetGroup(int group);

    // Why examining it failed (none when it did not), and where: the run
    // reports it as an error row, kept or not.
    const ReadFailure& Failure() const;
    RunError::Stage FailureStage() const;
    void SetFailure(RunError::Stage stage, const ReadFailure& failure);

    QString m_strFolder;        // directory as walked, ending in '/'
    QString m_strName;
    COleDateTime m_dtModified;  // last-write time, local
    std::uint64_t m_nSize = 0;
    // The file the walk (or the content phase's open) saw; unknown for an
    // entry whose stat was left to an open that has not happened.
    FileIdentity m_identity;
    // Raw MD5 from the duplicate pass, which also keeps fingerprints here
    // while m_bChecksum is false.
    std::array<unsigned char, 16> m_checksum{};
    bool m_bChecksum = false;
    bool m_bDuplicate = false;
    bool m_bDirectory = false;
    bool m_bSymLink = false;    // a link is listed but never entered, read or paired
    // A FIFO, socket or device: never opened, since opening some devices acts
    // on the hardware; never paired.
    bool m_bSpecialFile = false;
    // The file has more names than this one: removing this path frees nothing.
    bool m_bHardLinked = false;
    // Another path (a hard link, a bind mount) of a file its group reports
    // before it: the same file, never a copy of it.
    bool m_bOtherPath = false;
    // Examined by the run and kept: it passed the date and size filters and
    // holds the search strings (or none were asked for).
    bool m_bKept = false;

private:
    struct Rare : QSharedData
    {
        QString found;
        QByteArray nativePath;
        int group = 0;
        ReadFailure failure;
        RunError::Stage failureStage = RunError::Stage::Content;
    };
    Rare& EditRare();

    QSharedDataPointer<Rare> m_rare;  // null while all of it is empty
};

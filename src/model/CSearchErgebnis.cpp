/*
 * Keeps the fields a record seldom uses in a shared block that is created on the first non-default
 * write. While no block exists, the getters return static empty values, so reading never
 * allocates. The setters skip allocating when they are given the default value.
 */
#include "model/CSearchErgebnis.h"

namespace {

// These static defaults let the getters return references even when no block exists.
const QString NO_TEXT;
const QByteArray NO_BYTES;
const ReadFailure NO_FAILURE;

}  // namespace

const QString& CSearchErgebnis::Found() const
{
    return m_rare ? m_rare->found : NO_TEXT;
}

void CSearchErgebnis::SetFound(const QString& found)
{
    // Once a block exists, even an empty value is stored, so it clears an earlier one.
    if (m_rare || !found.isEmpty())
        EditRare().found = found;
}

const QByteArray& CSearchErgebnis::NativeBytes() const
{
    return m_rare ? m_rare->nativePath : NO_BYTES;
}

void CSearchErgebnis::SetNativeBytes(const QByteArray& nativePath)
{
    if (m_rare || !nativePath.isEmpty())
        EditRare().nativePath = nativePath;
}

QString CSearchErgebnis::ChecksumText() const
{
    if (!m_bChecksum)
        return {};
    // The 16 digest bytes become 32 hex digits; for example, bytes 0x0A 0xFF give "0aff".
    const QByteArray raw(reinterpret_cast<const char*>(m_checksum.data()), static_cast<qsizetype>(m_checksum.size()));
    return QString::fromLatin1(raw.toHex());
}

int CSearchErgebnis::Group() const
{
    return m_rare ? m_rare->group : 0;
}

void CSearchErgebnis::SetGroup(int group)
{
    if (m_rare || group != 0)
        EditRare().group = group;
}

const ReadFailure& CSearchErgebnis::Failure() const
{
    return m_rare ? m_rare->failure : NO_FAILURE;
}

RunError::Stage CSearchErgebnis::FailureStage() const
{
    return m_rare ? m_rare->failureStage : RunError::Stage::Content;
}

void CSearchErgebnis::SetFailure(RunError::Stage stage, const ReadFailure& failure)
{
    // A result that did not fail allocates nothing while no block exists, but it overwrites an
    // earlier failure when a block does exist.
    if (!m_rare && !failure.isFailed())
        return;
    Rare& rare = EditRare();
    rare.failure = failure;
    rare.failureStage = stage;
}

CSearchErgebnis::Rare& CSearchErgebnis::EditRare()
{
    // Non-const access through QSharedDataPointer detaches, so a block shared with a copied record
    // is copied before it is changed.
    if (!m_rare)
        m_rare = new Rare;
    return *m_rare;
}

#include "engine/ResultCollector.h"

#include "engine/Constants.h"
#include "engine/MatchWildcard.h"
#include "engine/RunSink.h"
#include "engine/SearchQuery.h"
#include "model/CSearchErgebnisArray.h"
#include "platform/AsciiCase.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

bool equalFoldingAsciiLetters(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAsciiUpper(a[i]) != FoldAsciiUpper(b[i]))
            return false;
    }
    return true;
}

template <typename Name>
bool matchesAnyPattern(const Name& name, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (MatchWildcard(name, pattern))
            return true;
    }
    return false;
}

// ASCII names are matched on their bytes, so only names that pass are decoded.
bool passesName(const WalkEntry& entry, const QStringList& patterns)
{
    if (patterns.isEmpty())
        return true;
    if (entry.isAsciiName())
        return matchesAnyPattern(QLatin1String(entry.nativeName), patterns);
    return matchesAnyPattern(entry.Name(), patterns);
}

bool passesDate(const COleDateTime& modified, const SearchQuery& query)
{
    return !query.usesDate() || (query.dateFrom() <= modified && modified <= query.dateTo());
}

bool passesSize(std::uint64_t size, const SearchQuery& query)
{
    if (!query.usesSize())
        return true;
    if (query.sizeFrom() != -1 && size < static_cast<std::uint64_t>(query.sizeFrom()))
        return false;
    return query.sizeTo() == -1 || size <= static_cast<std::uint64_t>(query.sizeTo());
}

// ASCII names need no decoded copy of their own.
QString joinPath(const WalkDirectoryPath& directory, const WalkEntry& entry, bool asciiName)
{
    if (!asciiName)
        return directory.Text() + entry.Name();
    const QLatin1String name(entry.nativeName);
    QString path;
    path.reserve(directory.Text().size() + name.size());
    return path.append(directory.Text()).append(name);
}

// The exact bytes, kept only where they are not those of the text encoded.
QByteArray nativePathUnlessAscii(const WalkDirectoryPath& directory, const WalkEntry& entry, bool asciiName)
{
    if (asciiName && directory.isAscii())
        return {};
    return directory.Native().toByteArray() + entry.nativeName;
}

// Directories below the start that vanished since their parent was listed
// (or were swapped for a file or link) are left out without a word. One the
// user may not list is a row: that part of the tree was not searched.
bool isSilentlySkipped(const WalkError& error)
{
    if (error.startDirectory)
        return false;
    switch (error.osError) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return true;
    default:
        return false;
    }
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

ResultCollector::ResultCollector(const SearchQuery& query, CSearchErgebnisArray& results, RunSink& sink,
                                 std::stop_token stop, TickSource ticks)
    : m_query(query),
      m_results(results),
      m_sink(sink),
      m_stop(std::move(stop)),
      m_statOnOpen(query.statsOnOpen()),
      // The first status update comes with the first entry.
      m_throttle(std::move(ticks), WALK_STATUS_INTERVAL, 0)
{
}

WalkAction ResultCollector::OnWalkEntry(const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    ++m_entries;
    UpdateStatus(directory);
    // The filters are pure, so the cheap name test goes first and spares the
    // stat call of names that fail it.
    if (passesName(entry, m_query.patterns()))
        Collect(directory, entry);
    return m_stop.stop_requested() ? WalkAction::Stop : WalkAction::Continue;
}

WalkAction ResultCollector::OnWalkError(const WalkError& error)
{
    if (!isSilentlySkipped(error)) {
        AnnounceError(QFile::decodeName(error.nativePath), error.osError,
                      isAscii(error.nativePath) ? QByteArray() : error.nativePath);
    }
    return WalkAction::Continue;
}

void ResultCollector::UpdateStatus(const WalkDirectoryPath& directory)
{
    if (!m_throttle.isDue())
        return;
    if (!equalFoldingAsciiLetters(directory.Text(), m_lastDirectory)) {
        m_lastDirectory = directory.Text();
        m_sink.onStatus(m_lastDirectory);
    }
    m_sink.onEntryCount(m_entries);
}

void ResultCollector::Collect(const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    if (m_statOnOpen && entry.bRegularFile) {
        AddResult(directory, entry).m_dtModified.SetStatus(COleDateTime::null);
        return;
    }
    // Without its size and date an entry would pass for an empty file.
    if (!entry.Stat()) {
        const bool asciiName = entry.isAsciiName();
        AnnounceError(joinPath(directory, entry, asciiName), entry.StatError(),
                      nativePathUnlessAscii(directory, entry, asciiName));
        return;
    }
    const COleDateTime modified = COleDateTime::FromFileTime(entry.ModifiedTime());
    if (!passesDate(modified, m_query) || !passesSize(entry.Size(), m_query))
        return;
    CSearchErgebnis& record = AddResult(directory, entry);
    record.m_dtModified = modified;
    record.m_nSize = entry.Size();
    record.m_identity = entry.Identity();
    record.m_bHardLinked = !entry.bDirectory && entry.isHardLinked();
}

// Size and time are left to the caller.
CSearchErgebnis& ResultCollector::AddResult(const WalkDirectoryPath& directory, const WalkEntry& entry)
{
    CSearchErgebnis& record = m_results.Add();
    const bool asciiName = entry.isAsciiName();
    // The folder's text is decoded once per directory and shared by its records.
    record.m_strFolder = directory.Text();
    record.m_strName = asciiName ? QString(QLatin1String(entry.nativeName)) : entry.Name();
    record.SetNativeBytes(nativePathUnlessAscii(directory, entry, asciiName));
    record.m_bDirectory = entry.bDirectory;
    record.m_bSymLink = entry.bSymLink;
    record.m_bSpecialFile = entry.bSpecialFile;
    return record;
}

void ResultCollector::AnnounceError(const QString& path, int osError, const QByteArray& nativePath)
{
    const RunError error {path, nativePath, RunError::Stage::Walk, ReadFailure::fromErrno(osError)};
    m_sink.onErrors({&error, 1});
}

#pragma once

#include "engine/WalkExclusions.h"
#include "model/CFormValues.h"
#include "platform/COleDateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Why the form's values cannot run: the field at fault and the message the
// front ends show for it (a string id, %s or %1 replaced by argument).
struct QueryError
{
    enum class Field : unsigned char { Directory, DateRange, SizeFrom, SizeTo, SizeRange, Strings };

    Field field = Field::Directory;
    int messageId = 0;
    QString argument;
};

// A search as it runs: the form's values parsed and checked once, then
// never changed, so a run may go on while the user edits the form.
class SearchQuery
{
public:
    // nativeDirectory: the start directory's own bytes where the caller has
    // them (a command-line argument), taken as they are; the text of
    // values.m_strDirectory has lost the bytes that are not valid in the
    // locale's encoding, and is read as typed (ResolveTypedDirectory).
    static std::optional<SearchQuery> FromForm(const CFormValues& values, const QByteArray& nativeDirectory,
                                               QueryError& error);

    // The start directory without trailing '/' ("/" stays), as walked.
    const QByteArray& nativeDirectory() const { return m_nativeDirectory; }
    bool isRecursive() const { return m_values.m_bSubdirectories; }
    bool includesDirectories() const { return m_values.m_bDirectoryNames; }
    // Name patterns; empty: every name passes.
    const QStringList& patterns() const { return m_patterns; }
    // Search strings; empty: nothing is read. With patterns, the one
    // regular expression.
    const QStringList& strings() const { return m_strings; }
    bool usesPatterns() const { return m_values.m_bRegex; }
    bool isCaseSensitive() const { return m_values.m_bCaseSensitive; }
    bool honoursUnicode() const { return m_values.m_bUnicode; }
    // Documents are searched in their text, through the document helper.
    bool searchesDocuments() const { return m_values.m_bDocuments; }
    bool findsDuplicates() const { return m_values.m_bDuplicates; }
    // Entries left out by name (the exclusion list, hidden names).
    const WalkExclusions& exclusions() const { return m_exclusions; }
    bool staysOnFileSystem() const { return m_values.m_bOneFileSystem; }
    bool skipsSystemFolders() const { return m_values.m_bSkipSystem; }
    bool usesDate() const { return m_values.m_bUseDate; }
    const COleDateTime& dateFrom() const { return m_values.m_dateFrom; }
    const COleDateTime& dateTo() const { return m_values.m_dateTo; }
    bool usesSize() const { return m_values.m_bUseSize; }
    // Bytes; -1: no bound (also while the size filter is off).
    std::int64_t sizeFrom() const { return m_sizeFrom; }
    std::int64_t sizeTo() const { return m_sizeTo; }
    // Content matching opens every kept file anyway: while neither date nor
    // size filter is on, regular files take their size and time from the
    // open file and the walk spares their stat. Not for duplicates: after a
    // cancel the pass also meets records the content phase never opened.
    bool statsOnOpen() const;

private:
    SearchQuery() = default;
    bool ConvertSizes(QueryError& error);

    CFormValues m_values;
    QByteArray m_nativeDirectory;
    QStringList m_patterns;
    QStringList m_strings;
    WalkExclusions m_exclusions;
    std::int64_t m_sizeFrom = -1;
    std::int64_t m_sizeTo = -1;
};

/*
 * Turns the form's values into a checked, unchangeable SearchQuery. The start directory is
 * normalised and must exist; then the date range, the size bounds and a regular expression's
 * syntax are checked, in that order. The first failure fills error with its field and message and
 * returns nullopt. Name patterns, search strings and exclusions are set only once those checks
 * pass.
 */
#include "engine/SearchQuery.h"

#include "engine/NormaliseDirectory.h"
#include "engine/RegexPattern.h"
#include "engine/SizeTextToBytes.h"
#include "engine/SplitList.h"
#include "engine/TypedDirectory.h"
#include "framework/StringIds.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Anything (file, directory, even a dangling link) under the path.
bool existsEntry(const QByteArray& path)
{
    // lstat, not stat: a dangling link still counts as existing, so this check does not reject it.
    struct stat info
    {};
    return ::lstat(path.constData(), &info) == 0;
}

// The text of a form or document is read as the window reads it; bytes from
// a command line are taken as they are.
QByteArray normalisedNative(const CFormValues& values, const QByteArray& nativeDirectory)
{
    // Empty bytes mean no command-line directory: the typed text is resolved against the home
    // directory, normalised, then encoded to local file-name bytes.
    if (nativeDirectory.isEmpty())
        return QFile::encodeName(NormaliseDirectory(ResolveTypedDirectory(values.m_strDirectory, QDir::homePath())));
    // Latin-1 maps every byte to one character and back.
    return NormaliseDirectory(QString::fromLatin1(nativeDirectory)).toLatin1();
}

}  // namespace

std::optional<SearchQuery> SearchQuery::FromForm(const CFormValues& values, const QByteArray& nativeDirectory,
                                                 QueryError& error)
{
    SearchQuery query;
    query.m_values = values;
    query.m_nativeDirectory = normalisedNative(values, nativeDirectory);
    // Checked after normalising, so "/tmp/" and "/tmp" test the same path.
    if (!existsEntry(query.m_nativeDirectory)) {
        error = {QueryError::Field::Directory, IDS_DIRECTORY_MISSING, values.m_strDirectory};
        return std::nullopt;
    }
    // Dates are compared only while the date filter is on.
    if (values.m_bUseDate && values.m_dateFrom > values.m_dateTo) {
        error = {QueryError::Field::DateRange, IDS_DATE_RANGE, {}};
        return std::nullopt;
    }
    if (values.m_bUseSize && !query.ConvertSizes(error))
        return std::nullopt;
    query.m_patterns = SplitList(values.m_strFileNames.trimmed());
    if (!values.m_bRegex) {
        query.m_strings = SplitList(values.m_strSuchstrings);
    } else if (!values.m_strSuchstrings.isEmpty()) {
        // errorAt counts from 0 and is shown counting from 1: an error at index 4 shows "5".
        const qsizetype errorAt = RegexPattern::CheckSyntax(values.m_strSuchstrings);
        if (errorAt >= 0) {
            error = {QueryError::Field::Strings, IDS_PATTERN_INVALID, QString::number(errorAt + 1)};
            return std::nullopt;
        }
        // A regular expression stays whole, commas included, as the one string.
        query.m_strings = QStringList {values.m_strSuchstrings};
    }
    query.m_exclusions = WalkExclusions(values.m_strExclude, values.m_bSkipHidden);
    return query;
}

bool SearchQuery::ConvertSizes(QueryError& error)
{
    int messageId = 0;
    if (!SizeTextToBytes(m_values.m_strSizeFrom, m_values.m_nSizeUnitFrom, m_sizeFrom, messageId)) {
        error = {QueryError::Field::SizeFrom, messageId, {}};
        return false;
    }
    if (!SizeTextToBytes(m_values.m_strSizeTo, m_values.m_nSizeUnitTo, m_sizeTo, messageId)) {
        error = {QueryError::Field::SizeTo, messageId, {}};
        return false;
    }
    // -1 means no bound, so only two given bounds are compared: from 10 KByte (10240) to 5000 Byte
    // fails.
    if (m_sizeFrom != -1 && m_sizeTo != -1 && m_sizeFrom > m_sizeTo) {
        error = {QueryError::Field::SizeRange, IDS_SIZE_RANGE, {}};
        return false;
    }
    return true;
}

bool SearchQuery::statsOnOpen() const
{
    // Without search strings no file is opened, so there would be no open file to take size and
    // date from.
    return !usesDate() && !usesSize() && !findsDuplicates() && !m_strings.isEmpty();
}

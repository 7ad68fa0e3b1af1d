/*
 * Holds an INI file as sections of raw byte lines, each with its parsed key, value and line end,
 * so ToBytes reproduces unchanged lines exactly. Parse builds this structure. Lookups go through
 * findEntry, and edits go through findEntry and sectionFor. SetString rewrites or inserts only the
 * single line it touches. Load reads a size-capped regular file and Save replaces it atomically.
 */
#include "framework/CIniFile.h"

#include "framework/FileAccess.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray UTF8_BOM = QByteArrayLiteral("\xEF\xBB\xBF");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Quotes keep blanks at either end, which reading otherwise trims.
QString quoteIfNeeded(const QString& value)
{
    // Example: " a" is written as "\" a\"". A value that is already quoted, such as "\"x\"", gets
    // a second pair, "\"\"x\"\"", because reading strips one pair and gives back "\"x\"".
    const bool padded = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    const bool quoted = value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
    return padded || quoted ? u'"' + value + u'"' : value;
}

QString unquote(const QString& value)
{
    // Strips exactly one pair, so "\"\"" reads as an empty value.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        return value.mid(1, value.size() - 2);
    return value;
}

QByteArray entryBytes(const QString& key, const QString& value)
{
    return (key + u'=' + quoteIfNeeded(value)).toUtf8();
}

// A name that reads back as itself: not empty, not taken for a comment or a
// header, no line break, no "]".
bool isWritableName(const QString& name)
{
    // The leading-character checks use the trimmed name, since parsing trims before it recognises
    // comments and headers.
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && !hasLineBreak(name) && !name.contains(u']')
        && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#') && !trimmed.startsWith(u'[');
}

} // namespace

void CIniFile::parseEntry(const QString& text, Line& line)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return;
    const qsizetype equals = trimmed.indexOf(u'=');
    // A result of -1 (no '=') or 0 (nothing before it) leaves the line without a key, so it is not
    // an entry.
    if (equals <= 0)
        return;
    line.key = trimmed.left(equals).trimmed();
    // The value is trimmed first, then unquoted: "k =  \" a \" " gives " a ".
    line.value = unquote(trimmed.mid(equals + 1).trimmed());
}

// Lines are split on their bytes and kept as read; only their decoded text
// is parsed.
void CIniFile::Parse(const QByteArray& bytes)
{
    // Section 0 is nameless and has no header; it holds the lines before the first header.
    m_sections.assign(1, Section());
    m_bBom = bytes.startsWith(UTF8_BOM);
    const QList<QByteArray> lines = bytes.split('\n');
    // The first line decides: "a\r\nb\n" gives "\r\n". A file with no '\n' at all gets "\n".
    m_lineEnd = lines.size() > 1 && lines[0].endsWith('\r') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (i == 0 && m_bBom)
            raw.remove(0, UTF8_BOM.size());
        QByteArray end = "\n";
        if (raw.endsWith('\r')) {
            raw.chop(1);
            end = "\r\n";
        }
        // Splitting a text that ends in '\n' yields a trailing empty piece; skipping it avoids an
        // extra line end. A last line without a line end is written back with "\n".
        if (i == lines.size() - 1 && raw.isEmpty())
            break;  // the final line end
        const QString text = QString::fromUtf8(raw);
        const QString trimmed = text.trimmed();
        const qsizetype close = trimmed.indexOf(u']');
        // A header needs '[' first and a ']' after it. Text after ']' is left out of the name but
        // kept in the raw header.
        if (trimmed.startsWith(u'[') && close > 0) {
            m_sections.push_back(Section{trimmed.mid(1, close - 1).trimmed(), raw, {}, end});
            continue;
        }
        Line line{raw, {}, {}, end};
        parseEntry(text, line);
        m_sections.back().lines.push_back(line);
    }
}

QByteArray CIniFile::ToBytes() const
{
    QByteArray bytes = m_bBom ? UTF8_BOM : QByteArray();
    for (const Section& section : m_sections) {
        // The nameless leading section has an empty header, so only its lines are written for it.
        if (!section.header.isEmpty())
            bytes += section.header + lineEnd(section.headerEnd);
        for (const Line& line : section.lines)
            bytes += line.raw + lineEnd(line.end);
    }
    return bytes;
}

bool CIniFile::Load(const QString& path)
{
    // Clearing first means every failure below leaves empty content: one nameless section, no BOM,
    // line end "\n".
    Parse({});
    // Without O_NONBLOCK a FIFO would keep the start waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A missing file counts as an empty one; any other open error is a failure.
    if (fd < 0)
        return errno == ENOENT;
    QFile file;
    struct stat info {};
    // fstat checks the descriptor that was actually opened, not the path a second time.
    const bool isFile = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MAX_FILE_SIZE;
    // Until QFile takes the descriptor it must be closed by hand; after that, AutoCloseHandle
    // closes it with the QFile.
    if (!isFile || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // Up to the size seen at open: a file that grows meanwhile stays capped.
    const QByteArray bytes = file.read(info.st_size);
    // A short read would be written back as the whole file.
    if (file.error() != QFileDevice::NoError || bytes.size() != info.st_size)
        return false;
    Parse(bytes);
    return true;
}

void CIniFile::Save(const QString& path) const
{
    WriteFileAtomically(path, ToBytes());
}

const CIniFile::Line* CIniFile::findEntry(const QString& section, const QString& key) const
{
    for (const Section& candidate : m_sections) {
        // Nameless sections are never searched, whether the leading one or one from "[]". Sections
        // are scanned in file order, so an entry in an earlier duplicate section wins.
        if (candidate.name.isEmpty() || !sameName(candidate.name, section))
            continue;
        for (const Line& line : candidate.lines) {
            if (!line.key.isEmpty() && sameName(line.key, key))
                return &line;
        }
    }
    return nullptr;
}

bool CIniFile::Contains(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

QString CIniFile::GetString(const QString& section, const QString& key, const QString& fallback) const
{
    const Line* line = findEntry(section, key);
    return line ? line->value : fallback;
}

CIniFile::Section& CIniFile::sectionFor(const QString& name)
{
    for (Section& section : m_sections) {
        // Reuses the first section whose name matches without regard to case.
        if (!section.name.isEmpty() && sameName(section.name, name))
            return section;
    }
    // Only an object that was never parsed has no sections; the nameless one is added so a new
    // section is never first.
    if (m_sections.empty())
        m_sections.emplace_back();
    // A blank line before a new section, unless the file is still empty.
    Section& last = m_sections.back();
    if (!last.lines.empty() || !last.header.isEmpty())
        last.lines.push_back(Line{QByteArray(), {}, {}, {}});
    // An empty end means the new header, like the blank line before it, uses the file's line end.
    m_sections.push_back(Section{name, (u'[' + name + u']').toUtf8(), {}, {}});
    return m_sections.back();
}

bool CIniFile::SetString(const QString& section, const QString& key, const QString& value)
{
    // The key is trimmed and must not contain '=', because reading would split or trim it
    // differently.
    const QString name = key.trimmed();
    if (hasLineBreak(value) || !isWritableName(section) || !isWritableName(name) || name.contains(u'='))
        return false;
    // An existing entry keeps its original key spelling and its own line end; only its bytes and
    // value change.
    if (auto* line = const_cast<Line*>(findEntry(section, name))) {
        line->raw = entryBytes(line->key, value);
        line->value = value;
        return true;
    }
    std::vector<Line>& lines = sectionFor(section.trimmed()).lines;
    // New keys go after the last entry, before trailing blank lines.
    auto end = lines.end();
    // Example: lines "a=1", "", "" put the new key at index 1. Comments are not skipped, only
    // blank non-entries.
    while (end != lines.begin() && (end - 1)->key.isEmpty() && (end - 1)->raw.trimmed().isEmpty())
        --end;
    lines.insert(end, Line{entryBytes(name, value), name, value, {}});
    return true;
}

void CIniFile::RemoveKey(const QString& section, const QString& key)
{
    // Removes every matching entry in every matching section, so duplicates that findEntry would
    // hide later disappear too.
    for (Section& candidate : m_sections) {
        if (candidate.name.isEmpty() || !sameName(candidate.name, section))
            continue;
        auto& lines = candidate.lines;
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const Line& line) { return !line.key.isEmpty() && sameName(line.key, key); }),
                    lines.end());
    }
}

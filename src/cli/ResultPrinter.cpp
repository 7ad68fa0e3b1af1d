#include "cli/ResultPrinter.h"

#include "cli/CellEscaping.h"
#include "cli/ConsoleFeedback.h"
#include "model/CHint.h"
#include "model/CompareRows.h"
#include "model/HintCodes.h"
#include "model/SortKey.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr qsizetype FLUSH_SIZE = 1 << 20;

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// A cell's text as UTF-8 with the cell escapes. ASCII text, by far the most
// common, is narrowed straight into out.
void appendText(QByteArray& out, QStringView text)
{
    if (!isAscii(text)) {
        const QByteArray bytes = text.toUtf8();
        AppendEscaped(out, bytes.constData(), bytes.size());
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    bool plain = true;
    for (const QChar c : text) {
        *to++ = static_cast<char>(c.unicode());
        plain = plain && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\\';
    }
    if (!plain) {
        const QByteArray narrow = out.mid(start);
        out.truncate(start);
        AppendEscaped(out, narrow.constData(), narrow.size());
    }
}

// Directory, name and extension of the native path, split where the display
// path splits ('/' and '.' are single bytes in every encoding we meet).
void appendNativeParts(QByteArray& out, const QByteArray& path)
{
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const qsizetype dot = path.lastIndexOf('.');
    const qsizetype extStart = dot >= nameStart ? dot : path.size();
    AppendEscaped(out, path.constData(), nameStart);
    out += '\t';
    AppendEscaped(out, path.constData() + nameStart, extStart - nameStart);
    out += '\t';
    AppendEscaped(out, path.constData() + extStart, path.size() - extStart);
}

// The size cell as GroupThousands writes it: '.' between groups of three.
void appendGroupedSize(QByteArray& out, std::int64_t size)
{
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, size);
    const qsizetype n = end - digits;
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
}

void appendDate(QByteArray& out, const COleDateTime& date)
{
    char text[ROW_DATE_CAPACITY];
    out.append(text, FormatRowDate(date, text));
}

}  // namespace

ResultPrinter::ResultPrinter(ConsoleFeedback& feedback, std::FILE* errors) : m_feedback(feedback), m_errors(errors)
{
}

void ResultPrinter::OnUpdate(CView*, int code, CObject* hint)
{
    const CHint* data = dynamic_cast<const CHint*>(hint);
    switch (code) {
    case HINT_CLEAR:
        m_rows.clear();
        break;
    case HINT_ADD_RESULT:
        if (data && data->m_bValid)
            AddRow(*data);
        break;
    case HINT_ADD_ERROR:
        if (data && data->m_bValid)
            WriteError(*data);
        break;
    case HINT_SORT:
        if (data && data->m_pSortCriteria)
            SortRows(m_rows, data->m_pSortCriteria);
        break;
    default:
        break;
    }
}

void ResultPrinter::AddRow(const CHint& hint)
{
    const ResultRow* previous = m_rows.empty() ? nullptr : &m_rows.back();
    ResultRow row = ResultRow::fromHint(hint, previous);
    // Few extensions repeat over many rows: they share one text each.
    if (!previous || !row.m_strExtension.isSharedWith(previous->m_strExtension))
        row.m_strExtension = *m_extensions.insert(row.m_strExtension);
    m_rows.push_back(std::move(row));
}

void ResultPrinter::WriteError(const CHint& hint)
{
    const QByteArray path = hint.m_nativePath.isEmpty() ? hint.m_strPath.toUtf8() : hint.m_nativePath;
    const QByteArray line = EscapeCell(path) + '\t' + EscapeCell(hint.m_strText.toUtf8()) + '\n';
    m_feedback.ClearLine();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_errors);
}

void ResultPrinter::AppendRow(QByteArray& out, const ResultRow& row)
{
    if (row.m_nativePath.isEmpty()) {
        appendText(out, row.m_strFolder);
        out += '\t';
        appendText(out, row.m_strFileName);
        out += '\t';
        appendText(out, row.m_strExtension);
    } else {
        appendNativeParts(out, row.m_nativePath);
    }
    out += row.m_bDirectory ? "\tJa\t" : "\t\t";
    appendText(out, row.m_strFound);
    out += '\t';
    appendDate(out, row.m_dtModified);
    out += '\t';
    appendGroupedSize(out, row.m_nSize);
    out += '\t';
    appendText(out, row.m_strChecksum);
    out += '\n';
}

bool ResultPrinter::WriteRows(std::FILE* out) const
{
    QByteArray buffer;
    buffer.reserve(FLUSH_SIZE + 4096);
    for (const ResultRow& row : m_rows) {
        AppendRow(buffer, row);
        if (buffer.size() >= FLUSH_SIZE) {
            std::fwrite(buffer.constData(), 1, static_cast<std::size_t>(buffer.size()), out);
            buffer.resize(0);
        }
    }
    std::fwrite(buffer.constData(), 1, static_cast<std::size_t>(buffer.size()), out);
    // The stream's error flag stays set, so one check covers every write.
    return std::fflush(out) == 0 && !std::ferror(out);
}

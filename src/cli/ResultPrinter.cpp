#include "cli/ResultPrinter.h"

#include "cli/CellEscaping.h"
#include "cli/ConsoleFeedback.h"
#include "document/ResultExport.h"
#include "document/RunTexts.h"
#include "model/CSearchErgebnis.h"
#include "model/CompareRows.h"
#include "model/SortKey.h"
#include "util/CUtil.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

constexpr qsizetype FLUSH_SIZE = 1 << 20;

// The exact way for any text: UTF-8 with the cell escapes.
void appendEscapedText(QByteArray& out, QStringView text, Escaping escaping)
{
    const QByteArray bytes = text.toUtf8();
    AppendEscaped(out, bytes.constData(), bytes.size(), escaping);
}

// A cell's text. Printable ASCII without a backslash, by far the most common,
// is narrowed straight into out in one branch-free pass; anything else takes
// the exact way.
void appendText(QByteArray& out, QStringView text, Escaping escaping)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    char16_t unusual = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *to++ = static_cast<char>(u);
        unusual |= static_cast<char16_t>((u < 0x20) | (u >= 0x7f) | (u == u'\\'));
    }
    if (unusual) {
        out.truncate(start);
        appendEscapedText(out, text, escaping);
    }
}

// Directory, name and extension of the native path, split where the display
// path splits.
void appendNativeParts(QByteArray& out, const QByteArray& path, Escaping escaping)
{
    const auto [nameStart, extStart] = CUtil::CutsOf(QByteArrayView(path));
    AppendEscaped(out, path.constData(), nameStart, escaping);
    out += '\t';
    AppendEscaped(out, path.constData() + nameStart, extStart - nameStart, escaping);
    out += '\t';
    AppendEscaped(out, path.constData() + extStart, path.size() - extStart, escaping);
}

// The size cell as GroupThousands writes it: '.' between groups of three.
void appendGroupedSize(QByteArray& out, std::uint64_t size)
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

// The sorted rows of one folder follow each other and share its text: the
// cell is made once per folder.
struct FolderCell
{
    Escaping escaping = Escaping::Cells;
    QString text;
    QByteArray bytes;
};

void appendFolder(QByteArray& out, const QString& folder, FolderCell& cell)
{
    if (!folder.isSharedWith(cell.text)) {
        cell.text = folder;
        cell.bytes.resize(0);
        appendText(cell.bytes, folder, cell.escaping);
    }
    out += cell.bytes;
}

void appendRow(QByteArray& out, const ResultRow& row, FolderCell& folder)
{
    if (row.StoredNativePath().isEmpty()) {
        appendFolder(out, row.m_strFolder, folder);
        out += '\t';
        appendText(out, row.FileName(), folder.escaping);
        out += '\t';
        appendText(out, row.Extension(), folder.escaping);
    } else {
        appendNativeParts(out, row.StoredNativePath(), folder.escaping);
    }
    out += row.m_bDirectory ? "\tJa\t" : "\t\t";
    appendText(out, row.Found(), folder.escaping);
    out += '\t';
    appendDate(out, row.Modified());
    out += '\t';
    appendGroupedSize(out, row.m_nSize);
    out += '\t';
    appendText(out, row.Checksum(), folder.escaping);
    out += '\n';
}

// A CSV row; on a terminal its control characters show as \xHH (the line
// break that ends it stays), so that a name cannot drive the terminal.
void appendCsvRow(QByteArray& out, const ResultRow& row, Escaping escaping)
{
    if (escaping == Escaping::Cells) {
        AppendCsvRow(out, row);
        return;
    }
    QByteArray line;
    AppendCsvRow(line, row);
    out += EscapeControls(line.chopped(2), escaping) + "\r\n";
}

}  // namespace

ResultPrinter::ResultPrinter(ConsoleFeedback& feedback, std::FILE* errors, Escaping errorEscaping)
    : m_feedback(feedback), m_errors(errors), m_errorEscaping(errorEscaping)
{
}

void ResultPrinter::onStarted(const RunStart&)
{
    m_rows.clear();
    m_feedback.SetFileCount(0);
}

void ResultPrinter::onResults(std::span<const CSearchErgebnis> results)
{
    for (const CSearchErgebnis& record : results)
        m_rows.push_back(ResultRow::fromRecord(record));
}

void ResultPrinter::onErrors(std::span<const RunError> errors)
{
    for (const RunError& error : errors)
        WriteError(error);
}

void ResultPrinter::onStatus(const QString& directory)
{
    m_feedback.SetStatusText(directory);
}

void ResultPrinter::onEntryCount(int entries)
{
    m_feedback.SetFileCount(entries);
}

// Every result of a names or content search comes after the reading phase
// starts, at most one per record; room made at once spares the list moving.
void ResultPrinter::onPhaseStarted(RunPhase phase, int total)
{
    if (phase == RunPhase::Reading && m_rows.empty())
        m_rows.reserve(static_cast<std::size_t>(std::max(total, 0)));
    m_feedback.StartPhase(phase);
}

void ResultPrinter::onProgress(int done, int total)
{
    m_feedback.SetProgressStep(done, total);
}

void ResultPrinter::onPhaseEnded()
{
    m_feedback.EndPhase();
}

void ResultPrinter::onFinished(const RunSummary& summary)
{
    SortRows(m_rows, summary.sortKeys);
}

void ResultPrinter::WriteError(const RunError& error)
{
    const QByteArray path = error.nativePath.isEmpty() ? error.path.toUtf8() : error.nativePath;
    const QByteArray line =
        EscapeCell(path, m_errorEscaping) + '\t' + EscapeCell(RunErrorText(error).toUtf8(), m_errorEscaping) + '\n';
    m_feedback.ClearLine();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_errors);
}

void ResultPrinter::AppendRow(QByteArray& out, const ResultRow& row)
{
    FolderCell folder;
    appendRow(out, row, folder);
}

bool ResultPrinter::WriteRows(std::FILE* out, Escaping escaping, OutputFormat format) const
{
    switch (format) {
    case OutputFormat::Csv: {
        QByteArray header;
        AppendCsvHeader(header);
        return Stream(
            out, header,
            [escaping](QByteArray& buffer, const ResultRow& row, bool) { appendCsvRow(buffer, row, escaping); }, {});
    }
    case OutputFormat::Json: return Stream(out, JsonBegin(), AppendJsonRow, JsonEnd(!m_rows.empty()));
    case OutputFormat::Tsv: break;
    }
    FolderCell folder{escaping, {}, {}};
    return Stream(out, {},
                  [&folder](QByteArray& buffer, const ResultRow& row, bool) {
                      if (!row.m_bOtherPath)
                          appendRow(buffer, row, folder);
                  },
                  {});
}

bool ResultPrinter::Stream(std::FILE* out, const QByteArray& head, const AppendRowFunction& append,
                           const QByteArray& tail) const
{
    QByteArray buffer = head;
    buffer.reserve(FLUSH_SIZE + 4096);
    bool first = true;
    for (const ResultRow& row : m_rows) {
        append(buffer, row, std::exchange(first, false));
        if (buffer.size() >= FLUSH_SIZE) {
            std::fwrite(buffer.constData(), 1, static_cast<std::size_t>(buffer.size()), out);
            buffer.resize(0);
        }
    }
    buffer += tail;
    std::fwrite(buffer.constData(), 1, static_cast<std::size_t>(buffer.size()), out);
    // The stream's error flag stays set, so one check covers every write.
    return std::fflush(out) == 0 && !std::ferror(out);
}

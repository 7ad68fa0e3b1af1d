#include "cli/ResultPrinter.h"

#include "cli/CellEscaping.h"
#include "cli/ConsoleFeedback.h"
#include "model/CHint.h"
#include "model/CompareRows.h"
#include "model/HintCodes.h"
#include "model/SortKey.h"

namespace {

constexpr qsizetype FLUSH_SIZE = 1 << 20;

// Directory, name and extension of the native path, split where the display
// path splits ('/' and '.' are single bytes in every encoding we meet).
void splitNative(const QByteArray& path, QByteArray parts[3])
{
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const qsizetype dot = path.lastIndexOf('.');
    const qsizetype extStart = dot >= nameStart ? dot : path.size();
    parts[0] = path.left(nameStart);
    parts[1] = path.mid(nameStart, extStart - nameStart);
    parts[2] = path.mid(extStart);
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
    ResultRow row = ResultRow::fromHint(hint, m_rows.empty() ? QString() : m_rows.back().m_strFolder);
    // Few extensions repeat over many rows: they share one text each.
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
    QByteArray parts[3];
    if (row.m_nativePath.isEmpty()) {
        parts[0] = row.m_strFolder.toUtf8();
        parts[1] = row.m_strFileName.toUtf8();
        parts[2] = row.m_strExtension.toUtf8();
    } else {
        splitNative(row.m_nativePath, parts);
    }
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        if (column > 0)
            out += '\t';
        const QByteArray cell = column < 3 ? parts[column] : row.CellText(column).toUtf8();
        AppendEscaped(out, cell.constData(), cell.size());
    }
    out += '\n';
}

void ResultPrinter::WriteRows(std::FILE* out) const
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
    std::fflush(out);
}

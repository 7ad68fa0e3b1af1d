/*
 * Prints grep-style lines for the found files. A MatchingLines finder built from the query reads
 * each file again and hands every line to be shown to a callback, which formats the line and
 * writes it to out. A failed write ends the whole output; a file that cannot be read is reported
 * on errors after its lines, and the loop goes on.
 */
#include "cli/LinePrinter.h"

#include "document/RunTexts.h"
#include "engine/MatchingLines.h"
#include "engine/SearchQuery.h"

namespace {

void writeFailure(std::FILE* errors, const ResultRow& row, const ReadFailure& failure)
{
    const RunError error {row.FullPath(), row.StoredNativePath(), RunError::Stage::Content, failure};
    const QByteArray line = EscapeCell(row.NativePath()) + '\t' + EscapeCell(RunErrorText(error).toUtf8()) + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), errors);
}

}  // namespace

bool WriteMatchingLines(std::FILE* out, std::FILE* errors, Escaping escaping, const std::vector<ResultRow>& rows,
                        const SearchQuery& query, int context)
{
    MatchingLines finder({query.strings(), query.isCaseSensitive(), query.honoursUnicode(), query.usesPatterns(),
                          query.searchesDocuments()});
    bool written = true;
    bool anyShown = false;
    for (const ResultRow& row : rows) {
        // Directories and other paths of files already listed are skipped, so no file is printed
        // twice.
        if (row.m_bDirectory || row.m_bOtherPath)
            continue;
        const QByteArray path = row.NativePath();
        std::int64_t previous = -1;  // a new file starts a new group
        LinesOfFile result;
        finder.Visit(row.FullPath(), path, context,
                     [&](ShownLine&& line) {
                         QByteArray text;
                         if (context > 0 && anyShown && line.number != previous + 1)
                             text += "--\n";
                         const char separator = line.isMatch ? ':' : '-';
                         text += path + separator + QByteArray::number(line.number) + separator
                                 + EscapeControls(line.text.toUtf8(), escaping) + '\n';
                         previous = line.number;
                         anyShown = true;
                         // A short write leaves written false; the callback returns that to the
                         // finder, and the loop returns false once the file is done.
                         written = std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), out)
                                   == static_cast<std::size_t>(text.size());
                         return written;
                     },
                     result);
        if (!written)
            return false;
        if (result.failure.isFailed())
            writeFailure(errors, row, result.failure);
    }
    return std::fflush(out) == 0;
}

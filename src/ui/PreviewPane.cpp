/*
 * ShowRow increments m_generation, sets the previous read's cancel flag and starts a QThread that
 * collects the file's matching lines. The thread queues the result back to the pane's thread,
 * where it is drawn only if no newer ShowRow has come since. A slow read of an earlier row
 * therefore never replaces a later one. Show puts the notes above the text, and WriteLines writes
 * the numbered lines with the matches highlighted. Readers are parented to the pane and listed in
 * m_readers, so the destructor can cancel them and wait for them.
 */
#include "ui/PreviewPane.h"

#include "document/RunTexts.h"
#include "framework/StringTable.h"
#include "model/ResultRow.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QThread>
#include <QVBoxLayout>

namespace {

bool isUnchanged(const LinesOfFile& lines, const ResultRow& row)
{
    // Unchanged means both the size and the modification time, converted with FromFileTime, equal
    // the row's.
    return lines.size == row.m_nSize && COleDateTime::FromFileTime(lines.modified) == row.Modified();
}

QTextCharFormat matchFormat()
{
    QTextCharFormat format;
    format.setBackground(PreviewPane::MatchBackground());
    format.setForeground(QColor(Qt::black));
    return format;
}

}  // namespace

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(LoadString(IDS_PREVIEW_NAME));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_pNote = new QLabel(this);
    m_pNote->setWordWrap(true);
    m_pNote->hide();
    m_pText = new QPlainTextEdit(this);
    m_pText->setReadOnly(true);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pText->setAccessibleName(LoadString(IDS_PREVIEW_NAME));
    m_pText->setPlaceholderText(LoadString(IDS_PREVIEW_SELECT));
    column->addWidget(m_pNote);
    column->addWidget(m_pText);
}

PreviewPane::~PreviewPane()
{
    StopReaders();
}

void PreviewPane::SetQuery(const LineQuery& query)
{
    m_query = query;
    // The rows shown so far were found with the old query, so the pane is cleared.
    ShowRow(nullptr);
}

QString PreviewPane::Note() const
{
    return m_pNote->isHidden() ? QString() : m_pNote->text();
}

void PreviewPane::ShowRow(const ResultRow* row)
{
    // Increments first, so a result already queued by an earlier reader meets a stale generation
    // and is dropped.
    ++m_generation;
    if (m_cancel)
        *m_cancel = true;
    m_pText->clear();
    m_pNote->hide();
    // An empty pane says why it is empty, except while a file is read.
    const bool readable = row && !row->m_bDirectory && !m_query.strings.isEmpty();
    m_pText->setPlaceholderText(
        readable ? QString() : LoadString(m_query.strings.isEmpty() ? IDS_PREVIEW_NO_STRINGS : IDS_PREVIEW_SELECT));
    if (!readable)
        return;
    // Each read has its own flag, so cancelling the previous one above leaves this one running.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    const unsigned generation = m_generation;
    const LineQuery query = m_query;
    // The query and the row are copied into the lambda, so the thread never reads through row or
    // m_query after this call returns.
    QThread* reader = QThread::create([this, cancel, generation, query, copy = *row] {
        MatchingLines finder(query);
        LinesOfFile lines = finder.Collect(copy.FullPath(), copy.NativePath(), CONTEXT_LINES, MAX_MATCHES,
                                           [cancel] { return cancel->load(); });
        // Queued to the window's thread; dropped with the pane.
        QMetaObject::invokeMethod(
            this,
            [this, generation, lines = std::move(lines), copy] {
                // Runs on the pane's thread, the same thread that writes m_generation.
                if (generation == m_generation)
                    Show(lines, copy);
            },
            Qt::QueuedConnection);
    });
    // A finished reader leaves m_readers and is deleted later, so the list holds only threads that
    // StopReaders can wait on.
    connect(reader, &QThread::finished, this, [this, reader] {
        std::erase(m_readers, reader);
        reader->deleteLater();
    });
    reader->setParent(this);
    m_readers.push_back(reader);
    reader->start();
}

void PreviewPane::Show(const LinesOfFile& lines, const ResultRow& row)
{
    QStringList notes;
    // A failed read gives its error text instead of the changed note. The no-lines note comes only
    // when the read did not fail.
    if (lines.failure.isFailed()) {
        const RunError error {row.FullPath(), row.StoredNativePath(), RunError::Stage::Content, lines.failure};
        notes << RunErrorText(error);
    } else if (!isUnchanged(lines, row)) {
        notes << LoadString(IDS_PREVIEW_CHANGED);
    }
    if (lines.moreMatches)
        notes << LoadString(IDS_PREVIEW_MORE).arg(MAX_MATCHES);
    if (lines.lines.empty() && !lines.failure.isFailed())
        notes << LoadString(IDS_PREVIEW_NO_LINES);
    m_pNote->setText(notes.join(QLatin1Char('\n')));
    m_pNote->setVisible(!notes.isEmpty());
    WriteLines(lines.lines);
    emit shown();
}

// As grep -n -C shows them: "number:" before a matching line, "number-"
// before context, "--" between groups that do not touch.
void PreviewPane::WriteLines(const std::vector<ShownLine>& lines)
{
    const int width = lines.empty() ? 1 : static_cast<int>(QString::number(lines.back().number).size());
    const QTextCharFormat plain;
    const QTextCharFormat match = matchFormat();
    QTextCursor cursor(m_pText->document());
    std::int64_t previous = 0;
    for (const ShownLine& line : lines) {
        if (previous != 0)
            cursor.insertBlock();
        if (previous != 0 && line.number > previous + 1) {
            cursor.insertText(QStringLiteral("--"), plain);
            cursor.insertBlock();
        }
        previous = line.number;
        cursor.insertText(QStringLiteral("%1%2").arg(line.number, width).arg(QChar(line.isMatch ? u':' : u'-')), plain);
        qsizetype at = 0;
        // For each span the plain text from the previous span's end up to its start is written,
        // then the match. Example: "abcdef" with a span at 2 of length 2 gives "ab", a highlighted
        // "cd", and then "ef" after the loop.
        for (const LineSpan& span : line.matches) {
            cursor.insertText(line.text.mid(at, span.start - at), plain);
            cursor.insertText(line.text.mid(span.start, span.length), match);
            at = span.start + span.length;
        }
        cursor.insertText(line.text.mid(at), plain);
    }
    // Scrolls the view back to the first line, since the text was written through a separate
    // cursor.
    m_pText->moveCursor(QTextCursor::Start);
}

void PreviewPane::StopReaders()
{
    // Only the latest read's flag is set here, because ShowRow set the earlier ones; the wait
    // blocks until each listed reader ends.
    if (m_cancel)
        *m_cancel = true;
    for (QThread* reader : m_readers)
        reader->wait();
}

/*
 * Escapes bytes in one pass, copying each run of plain bytes in one append and inserting the
 * escape of each special byte. Cell escapes take precedence; in Terminal mode every other control
 * byte becomes \xHH. EscapeControls applies only the control part.
 */
#include "cli/CellEscaping.h"

namespace {

const char* cellEscape(char c)
{
    // Null means the byte has no two-character escape.
    return c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\\' ? "\\\\" : nullptr;
}

// Bytes of the control character at data[i] that a terminal would act on:
// 1 for C0 and DEL, 2 for a C1 control in UTF-8 (C2 80 to C2 9F), else 0.
qsizetype controlLength(const char* data, qsizetype i, qsizetype size)
{
    const auto byte = static_cast<unsigned char>(data[i]);
    if (byte < 0x20 || byte == 0x7f)
        return 1;
    // A C2 as the last byte has no partner and counts as plain.
    if (byte == 0xc2 && i + 1 < size) {
        const auto next = static_cast<unsigned char>(data[i + 1]);
        return next >= 0x80 && next <= 0x9f ? 2 : 0;
    }
    return 0;
}

void appendHex(QByteArray& out, const char* data, qsizetype count)
{
    static const char digits[] = "0123456789abcdef";
    for (qsizetype k = 0; k < count; ++k) {
        const auto byte = static_cast<unsigned char>(data[k]);
        // For example 0x1b becomes the four bytes \x1b.
        const char escaped[] = {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
        out.append(escaped, sizeof escaped);
    }
}

}  // namespace

QByteArray EscapeCell(const QByteArray& cell, Escaping escaping)
{
    QByteArray out;
    AppendEscaped(out, cell.constData(), cell.size(), escaping);
    return out;
}

void AppendEscaped(QByteArray& out, const char* data, qsizetype size, Escaping escaping)
{
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char* escaped = cellEscape(data[i]);
        // cellEscape is asked first, so tab, line feed and carriage return become \t, \n and \r in
        // Terminal mode too, never \x09.
        const qsizetype control = escaped || escaping == Escaping::Cells ? 0 : controlLength(data, i, size);
        if (!escaped && control == 0)
            continue;
        out.append(data + plainStart, i - plainStart);
        if (escaped) {
            out.append(escaped, 2);
        } else {
            appendHex(out, data + i, control);
            // Skips the second byte of a C1 pair, so C2 85 becomes \xc2\x85 and the loop's
            // increment moves past both.
            i += control - 1;
        }
        plainStart = i + 1;
    }
    // Copies the plain run after the last escape; empty input appends nothing.
    out.append(data + plainStart, size - plainStart);
}

QByteArray EscapeControls(const QByteArray& text, Escaping escaping)
{
    if (escaping == Escaping::Cells)
        return text;
    QByteArray out;
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype control = controlLength(text.constData(), i, text.size());
        if (control == 0)
            continue;
        out.append(text.constData() + plainStart, i - plainStart);
        appendHex(out, text.constData() + i, control);
        i += control - 1;
        plainStart = i + 1;
    }
    out.append(text.constData() + plainStart, text.size() - plainStart);
    return out;
}

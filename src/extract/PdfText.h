#pragma once

#include <string_view>

class TextCollector;

// The text of a PDF in reading order, page by page with a line break
// between pages, through poppler. A PDF that needs a password raises
// Encrypted; one poppler cannot open, Damaged. One whose owner password
// only restricts copying opens: its text is the user's to search.
void ExtractPdfText(int fd, TextCollector& text);
void ExtractPdfText(std::string_view bytes, TextCollector& text);

// Keeps poppler's complaints about broken files off stderr.
void QuietPdfDiagnostics();

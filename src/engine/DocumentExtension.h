#pragma once

#include <QString>

// True when the name ends in the extension of a format the document search
// reads (.pdf, .odt, .docx, .epub, .gz, ...), case ignored. Formats are
// known by their first bytes; the name only decides whether a file that is
// no document was meant to be one, which the user is told.
bool HasDocumentExtension(const QString& path);

#pragma once

#include "extract/ExtractLimits.h"
#include "platform/DocumentFormat.h"

#include <string>
#include <string_view>

// The text of one document: PDF; a zip holding OpenDocument (by its
// mimetype member), Office Open XML (by [Content_Types].xml) or EPUB; a
// gzip of any of these, or of plain text, whose bytes are the text. Raises
// ExtractError: Encrypted for a compound file holding an encrypted Office
// Open XML package, NotDocument for anything else, Damaged, Encrypted,
// LimitReached, or Unreadable when the descriptor cannot be read.
// fd is read from its start.
std::string ExtractDocumentText(int fd, const ExtractLimits& limits = {});
std::string ExtractDocumentText(std::string_view bytes, const ExtractLimits& limits = {});

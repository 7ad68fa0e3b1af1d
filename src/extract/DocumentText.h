#pragma once

#include "extract/ExtractLimits.h"

#include <string>
#include <string_view>

// What the first bytes of a file say it is.
enum class ContainerFormat { Unknown, Pdf, Zip, Gzip };

ContainerFormat SniffContainerFormat(std::string_view head);

// The text of one document: PDF; a zip holding OpenDocument (by its
// mimetype member), Office Open XML (by [Content_Types].xml) or EPUB; a
// gzip of any of these, or of plain text, whose bytes are the text. Raises
// ExtractError: NotDocument for anything else, Damaged, Encrypted,
// LimitReached, or Unreadable when the descriptor cannot be read.
// fd is read from its start.
std::string ExtractDocumentText(int fd, const ExtractLimits& limits = {});
std::string ExtractDocumentText(std::string_view bytes, const ExtractLimits& limits = {});

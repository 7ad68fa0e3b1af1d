#pragma once

#include "cli/CellEscaping.h"
#include "model/ResultRow.h"

#include <cstdio>
#include <vector>

class SearchQuery;

// varemo-cli --lines: the matching lines of each found file as
// path:number:text (like grep -n), in the order of rows; with context,
// path-number-text around them and "--" between groups that do not touch.
// The path is the file's own bytes; text is cut as the preview cuts it. A
// file that cannot be read again goes to errors as path, tab, message.
// False when out could not take a line (errno tells why).
bool WriteMatchingLines(std::FILE* out, std::FILE* errors, Escaping escaping, const std::vector<ResultRow>& rows,
                        const SearchQuery& query, int context = 0);

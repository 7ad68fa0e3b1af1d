#pragma once

// How varemo-cli writes its result rows: tab-separated lines (the default,
// eight cells), or the window's export as CSV or JSON.
enum class OutputFormat { Tsv, Csv, Json };

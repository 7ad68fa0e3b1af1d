#pragma once

#include "extract/ExtractLimits.h"

// Processor seconds one file may take in the helper.
constexpr unsigned FILE_PROCESSOR_SECONDS = 10;

// Answers the parent's requests on socket, one file after another, until the
// parent closes its end (0) or the socket fails (1). Every file gets a
// fresh processor-time allowance; a failed allocation answers the memory
// limit and the helper goes on with the next file.
int ServeExtractRequests(int socket, const ExtractLimits& limits);

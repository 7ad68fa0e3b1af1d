#pragma once

#include "platform/FoundFile.h"

#include <QString>

#include <cstdint>
#include <functional>

// The content check of a duplicate before it is removed: read again, the
// open file must hold exactly size bytes whose MD5 digest is hexDigest (32
// hex digits, as the group's rows show it). A file of size 0 carries no
// digest; it must yield nothing. isCancelled is asked between two pieces of
// the read; it stops with ECANCELED.
ContentCheck DigestCheck(std::uint64_t size, const QString& hexDigest, std::function<bool()> isCancelled = {});

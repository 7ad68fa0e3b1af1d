#pragma once

#include <string_view>

// What the first bytes of a file say it is, as far as documents go: the
// engine decides by them which files go to the document helper, the helper
// how to read them.
// Compound: the container of the old binary Office formats, which also
// wraps an Office Open XML file locked with a password.
enum class ContainerFormat { Unknown, Pdf, Zip, Gzip, Compound };

// Bytes worth reading for the decision: readers accept a PDF header after
// some leading bytes.
constexpr std::size_t CONTAINER_HEAD_BYTES = 1024;

ContainerFormat SniffContainerFormat(std::string_view head);

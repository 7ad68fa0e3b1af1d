/*
 * Names a file's container format from fixed signatures at the start of its bytes.
 */
#include "platform/DocumentFormat.h"

ContainerFormat SniffContainerFormat(std::string_view head)
{
    // substr stops at the shorter head, so short or empty input fails each test and ends as
    // Unknown.
    if (head.substr(0, 4) == std::string_view("PK\x03\x04", 4))
        return ContainerFormat::Zip;
    if (head.substr(0, 2) == "\x1f\x8b")
        return ContainerFormat::Gzip;
    if (head.substr(0, 8) == "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1")
        return ContainerFormat::Compound;
    // The PDF marker may stand anywhere within the first CONTAINER_HEAD_BYTES bytes.
    if (head.substr(0, CONTAINER_HEAD_BYTES).find("%PDF-") != std::string_view::npos)
        return ContainerFormat::Pdf;
    return ContainerFormat::Unknown;
}

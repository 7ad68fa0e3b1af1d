/*
 * Tells whether a path ends in one of a fixed set of document and compressed suffixes, without
 * regard to letter case.
 */
#include "engine/DocumentExtension.h"

#include <QLatin1StringView>

#include <algorithm>

bool HasDocumentExtension(const QString& path)
{
    static const QLatin1StringView extensions[] = {
        QLatin1StringView(".pdf"),  QLatin1StringView(".odt"),  QLatin1StringView(".ods"),
        QLatin1StringView(".odp"),  QLatin1StringView(".odg"),  QLatin1StringView(".ott"),
        QLatin1StringView(".ots"),  QLatin1StringView(".otp"),  QLatin1StringView(".docx"),
        QLatin1StringView(".docm"), QLatin1StringView(".dotx"), QLatin1StringView(".xlsx"),
        QLatin1StringView(".xlsm"), QLatin1StringView(".pptx"), QLatin1StringView(".pptm"),
        QLatin1StringView(".epub"), QLatin1StringView(".gz")};
    return std::any_of(std::begin(extensions), std::end(extensions), [&path](QLatin1StringView extension) {
        // Each suffix includes its dot, so "report.PDF" matches but a name that is just "pdf" does
        // not.
        return path.endsWith(extension, Qt::CaseInsensitive);
    });
}

/*
 * Finds an EPUB's chapters in two steps: EpubPackagePath reads container.xml for the package path,
 * then EpubSpinePaths reads that package and turns its spine into member paths. Both parse the
 * caller's bytes in place with QXmlStreamReader and report broken XML as Damaged.
 */
#include "extract/EpubPackage.h"

#include "extract/ExtractError.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// The reader keeps the array; the bytes outlive it.
QByteArray viewOf(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void throwIfBroken(const QXmlStreamReader& reader)
{
    if (reader.hasError())
        throw ExtractError(DocumentFailure::Damaged);
}

std::string memberPath(const QString& folder, const QString& href)
{
    // Example: folder "OEBPS" and href "Text/ch%201.xhtml#s2" give "OEBPS/Text/ch 1.xhtml".
    // cleanPath then folds "..", so "../x.html" gives "x.html".
    QString path = QUrl::fromPercentEncoding(href.section(u'#', 0, 0).toUtf8());
    if (!folder.isEmpty())
        path = folder + u'/' + path;
    path = QDir::cleanPath(path);
    return path.toStdString();
}

}  // namespace

std::string EpubPackagePath(std::string_view containerXml)
{
    QXmlStreamReader reader(viewOf(containerXml));
    while (!reader.atEnd()) {
        // The first rootfile wins, even if the XML breaks after it. A rootfile without full-path
        // gives an empty path.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"rootfile")
            return reader.attributes().value(QLatin1StringView("full-path")).toString().toStdString();
    }
    throwIfBroken(reader);
    return {};
}

std::vector<std::string> EpubSpinePaths(std::string_view packageXml, const std::string& packagePath)
{
    QHash<QString, QString> hrefs;
    QStringList spine;
    QXmlStreamReader reader(viewOf(packageXml));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // A repeated id keeps its last href. The whole manifest is collected before anything is
        // resolved, so it may come after the spine.
        if (reader.name() == u"item")
            hrefs.insert(attributes.value(QLatin1StringView("id")).toString(), attributes.value(QLatin1StringView("href")).toString());
        else if (reader.name() == u"itemref")
            spine.append(attributes.value(QLatin1StringView("idref")).toString());
    }
    throwIfBroken(reader);
    // Everything before the last slash: "OEBPS/content.opf" gives "OEBPS", and a package at the
    // root gives an empty folder.
    const QString folder = QString::fromStdString(packagePath).section(u'/', 0, -2);
    std::vector<std::string> paths;
    for (const QString& id : spine) {
        const auto href = hrefs.constFind(id);
        // An idref with no manifest entry or an empty href is dropped. A repeated idref yields its
        // path again.
        if (href != hrefs.constEnd() && !href->isEmpty())
            paths.push_back(memberPath(folder, *href));
    }
    return paths;
}

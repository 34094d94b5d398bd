/*
 * Finds the schema file that a document names through the xsi attributes of its document element.
 * Locations for the element's own namespace are tried before the others. Each location is looked
 * up in the XML catalog first and then resolved against the document's own file. The first one
 * that names an existing regular file is used; otherwise a message explains the failure.
 */
#include "xmlengine/completion/documentschema.h"

#include "xmlengine/completion/caretcontext.h"
#include "xmlengine/engine.h"
#include "system/files.h"

#include <libxml/catalog.h>
#include <libxml/uri.h>

#include <QList>

namespace {

constexpr QByteArrayView kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// The locations the document element names, those for its own namespace first.
QList<QByteArray> NamedLocations(const DocumentElementTag &tag)
{
    const QByteArrayView elementNamespace = tag.namespaces[size_t(tag.element.namespaceSlot)];
    QList<QByteArray> preferred;
    QList<QByteArray> others;
    for (const ScannedAttribute &attribute : tag.attributes) {
        if (tag.namespaces[size_t(attribute.name.namespaceSlot)] != kInstanceNamespace)
            continue;
        if (attribute.name.localName == "schemaLocation") {
            // After whitespace is collapsed, tokens pair up as namespace and location, and a
            // trailing odd token is ignored. With "urn:a a.xsd urn:b b.xsd" and the element in
            // urn:b, the result is b.xsd, a.xsd.
            const QList<QByteArray> pairs = attribute.value.toByteArray().simplified().split(' ');
            for (qsizetype index = 0; index + 1 < pairs.size(); index += 2)
                (pairs[index] == elementNamespace ? preferred : others).append(pairs[index + 1]);
        } else if (attribute.name.localName == "noNamespaceSchemaLocation") {
            const QByteArray location = attribute.value.toByteArray().trimmed();
            if (!location.isEmpty())
                (elementNamespace.isEmpty() ? preferred : others).append(location);
        }
    }
    return preferred + others;
}

QString ExistingFile(const QByteArray &path)
{
    const QString fileName = FileNameFromBytes(path);
    // An empty path gives an empty name, just like a missing file.
    return !path.isEmpty() && IsRegularFile(fileName) ? fileName : QString();
}

QString ThroughCatalog(const QByteArray &location)
{
    // The catalog is asked by URI first and then by system identifier; the string it returns is
    // freed with xmlFree.
    xmlChar *resolved = xmlCatalogResolveURI(BAD_CAST location.constData());
    if (resolved == nullptr)
        resolved = xmlCatalogResolveSystem(BAD_CAST location.constData());
    if (resolved == nullptr)
        return {};
    const QString fileName = ExistingFile(LocalFilePath(reinterpret_cast<const char *>(resolved)));
    xmlFree(resolved);
    return fileName;
}

bool IsRelative(const QByteArray &location)
{
    xmlURIPtr uri = xmlParseURI(location.constData());
    // A location that cannot be parsed counts as not relative, so BesideDocument still passes it
    // on to xmlBuildURI.
    const bool relative = uri != nullptr && uri->scheme == nullptr && (uri->path == nullptr || uri->path[0] != '/');
    xmlFreeURI(uri);
    return relative;
}

// Beside the document: relative to its file; without one only an absolute location serves.
QString BesideDocument(const QByteArray &location, const QString &documentFileName)
{
    if (documentFileName.isEmpty() && IsRelative(location))
        return {};
    // With a document file, the location is resolved against that file's URL; without one, no base
    // is passed.
    const QByteArray base = documentFileName.isEmpty() ? QByteArray() : FileUrl(documentFileName);
    xmlChar *built = xmlBuildURI(BAD_CAST location.constData(), base.isEmpty() ? nullptr : BAD_CAST base.constData());
    if (built == nullptr)
        return {};
    const QString fileName = ExistingFile(LocalFilePath(reinterpret_cast<const char *>(built)));
    xmlFree(built);
    return fileName;
}

} // namespace

bool FindDocumentSchema(QByteArrayView documentText, const QString &documentFileName, QString &schemaFileName,
                        QString &message)
{
    InitialiseEngine();
    schemaFileName.clear();
    message.clear();
    const std::optional<DocumentElementTag> tag = ReadDocumentElementTag(documentText);
    const QList<QByteArray> locations = tag ? NamedLocations(*tag) : QList<QByteArray>();
    if (locations.isEmpty()) {
        message = QStringLiteral("Das Dokument nennt kein Schema (xsi:schemaLocation oder xsi:noNamespaceSchemaLocation).");
        return false;
    }
    // Stops at the first location that resolves; the failure message names only the first
    // location, which is the preferred one.
    for (const QByteArray &location : locations) {
        schemaFileName = ThroughCatalog(location);
        if (schemaFileName.isEmpty())
            schemaFileName = BesideDocument(location, documentFileName);
        if (!schemaFileName.isEmpty())
            return true;
    }
    message = QStringLiteral("Das Schema \"%1\" ist weder neben dem Dokument noch im XML-Katalog zu finden.")
                  .arg(QString::fromUtf8(locations.first()));
    return false;
}

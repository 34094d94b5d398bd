#include "xmlengine/engine.h"

#include "xmlengine/stylesheetreads.h"

#include <libexslt/exslt.h>
#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/uri.h>
#include <libxml/xmlversion.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>
#include <libxslt/xsltconfig.h>

#include <QByteArrayView>
#include <QFile>

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <mutex>


namespace {

QString VersionText(int version)
{
    return QStringLiteral("%1.%2.%3").arg(version / 10000).arg(version / 100 % 100).arg(version % 100);
}

int RunningLibxml2Version()
{
    return QString::fromLatin1(xmlParserVersion).toInt();
}

// Only regular files: a FIFO or a device (/dev/stdin) would block the program for good.
bool IsReadableDocumentFile(const QByteArray &path)
{
    struct stat status;
    return !path.isEmpty() && ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

thread_local ExternalLoadWatch *tLoadWatch = nullptr;

// The path with every symbolic link and "." or ".." resolved; for a path that does not exist,
// the path itself.
QByteArray CanonicalPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) != nullptr ? QByteArray(resolved) : path;
}

// The W3C schemas that real-world schemas import by their web address, served from the
// program's resources (resources/w3c) when the system catalog does not map the address.
struct BuiltInSchema
{
    const char *address; // without its scheme
    const char *resource;
};

constexpr BuiltInSchema kBuiltInSchemas[] = {
    {"//www.w3.org/2001/xml.xsd", ":/w3c/xml.xsd"},
    {"//www.w3.org/2005/08/xml.xsd", ":/w3c/xml.xsd"},
    {"//www.w3.org/2009/01/xml.xsd", ":/w3c/xml.xsd"},
    {"//www.w3.org/1999/xlink.xsd", ":/w3c/xlink.xsd"},
    {"//www.w3.org/XML/2008/06/xlink.xsd", ":/w3c/xlink.xsd"},
    {"//www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd", ":/w3c/xmldsig-core-schema.xsd"},
    {"//www.w3.org/TR/xmldsig-core/xmldsig-core-schema.xsd", ":/w3c/xmldsig-core-schema.xsd"},
    {"//www.w3.org/TR/2002/REC-xmlenc-core-20021210/xenc-schema.xsd", ":/w3c/xenc-schema.xsd"},
    {"//www.w3.org/TR/xmlenc-core/xenc-schema.xsd", ":/w3c/xenc-schema.xsd"},
    // The built-in xenc-schema.xsd names its import relative to its own address.
    {"//www.w3.org/TR/2002/REC-xmlenc-core-20021210/xmldsig-core-schema.xsd", ":/w3c/xmldsig-core-schema.xsd"},
    {"//www.w3.org/TR/xmlenc-core/xmldsig-core-schema.xsd", ":/w3c/xmldsig-core-schema.xsd"},
};

// The built-in copy of the schema at an http or https address, or null.
const char *BuiltInSchemaResource(const char *url)
{
    if (url == nullptr)
        return nullptr;
    const QByteArrayView address(url);
    const qsizetype colon = address.indexOf(':');
    const QByteArrayView scheme = address.first(qMax<qsizetype>(colon, 0));
    if (scheme != "http" && scheme != "https")
        return nullptr;
    for (const BuiltInSchema &schema : kBuiltInSchemas)
        if (address.sliced(colon + 1) == schema.address)
            return schema.resource;
    return nullptr;
}

// An input over a built-in schema; it keeps its web address, against which its own imports resolve.
xmlParserInputPtr BuiltInSchemaInput(const char *resource, const char *url, xmlParserCtxtPtr context)
{
    QFile file(QString::fromLatin1(resource));
    if (context == nullptr || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(bytes.constData(), int(bytes.size()), XML_CHAR_ENCODING_NONE);
    if (buffer == nullptr)
        return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
    if (input == nullptr) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    input->filename = reinterpret_cast<const char *>(xmlStrdup(BAD_CAST url));
    return input;
}

// True when a stylesheet at work may not read the file a location names. What the catalog
// maps is the system's, never the user's, and passes.
bool RefusedToTheStylesheet(const char *location, bool mappedByCatalog)
{
    StylesheetReads *reads = ActiveStylesheetReads();
    if (reads == nullptr || mappedByCatalog || location == nullptr)
        return false;
    const QByteArray path = LocalFilePath(location);
    return !path.isEmpty() && !reads->admit(path);
}

// Resolves through the system's XML catalog, then the built-in W3C schemas, and loads local
// regular files only: the program never goes to the network. Documents themselves never ask for
// external entities (see the parse options); this loader serves schema includes/imports,
// stylesheet imports and document(), and what those documents load in turn, which for a
// stylesheet at work is only what StylesheetReads admits.
xmlParserInputPtr OfflineEntityLoader(const char *url, const char *id, xmlParserCtxtPtr context)
{
    xmlChar *resolved = xmlCatalogResolve(BAD_CAST id, BAD_CAST url);
    if (resolved == nullptr && url != nullptr)
        resolved = xmlCatalogResolveURI(BAD_CAST url);
    const char *location = resolved != nullptr ? reinterpret_cast<const char *>(resolved) : url;
    if (RefusedToTheStylesheet(location, resolved != nullptr)) {
        xmlFree(resolved);
        return nullptr;
    }
    const QByteArray path = location != nullptr ? LocalFilePath(location) : QByteArray();
    xmlParserInputPtr input = nullptr;
    if (tLoadWatch != nullptr && !path.isEmpty() && !tLoadWatch->admits(path))
        tLoadWatch->note(ExternalLoadWatch::Refusal::OutsideFolder, location);
    else if (IsReadableDocumentFile(path))
        input = xmlNewInputFromFile(context, location);
    else if (const char *resource = resolved == nullptr ? BuiltInSchemaResource(url) : nullptr)
        input = BuiltInSchemaInput(resource, url, context);
    else if (tLoadWatch != nullptr && location != nullptr)
        tLoadWatch->note(path.isEmpty() ? ExternalLoadWatch::Refusal::Network : ExternalLoadWatch::Refusal::Missing, location);
    xmlFree(resolved);
    return input;
}

void SilentGenericError(void *, const char *, ...) {}

} // namespace

QByteArray LocalFilePath(const char *location)
{
    xmlURIPtr uri = xmlParseURI(location);
    if (uri == nullptr) // not a URI at all: a plain file path
        return QByteArray(location);
    const bool isFileUri = uri->scheme != nullptr && xmlStrcasecmp(BAD_CAST uri->scheme, BAD_CAST "file") == 0;
    const bool isLocal = uri->scheme == nullptr || (isFileUri && (uri->server == nullptr || xmlStrcmp(BAD_CAST uri->server, BAD_CAST "localhost") == 0));
    const QByteArray path = isLocal && uri->path != nullptr ? QByteArray(uri->path) : QByteArray();
    xmlFreeURI(uri);
    return path;
}

void InitialiseEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // libxml2 refuses an element once more than xmlParserMaxDepth elements are open around
        // it: the element at depth kMaximumNestingDepth + 1 is the first one refused.
        xmlParserMaxDepth = kMaximumNestingDepth - 1;
        xmlSetExternalEntityLoader(OfflineEntityLoader);
        xmlSetGenericErrorFunc(nullptr, SilentGenericError);
        xsltSetGenericErrorFunc(nullptr, SilentGenericError);
        exsltRegisterAll();
    });
}

bool IsEngineInstalled()
{
    return RunningLibxml2Version() >= LIBXML_VERSION && xmlHasFeature(XML_WITH_SCHEMAS)
        && xmlHasFeature(XML_WITH_XPATH) && xsltLibxsltVersion >= LIBXSLT_VERSION
        && xsltLibxmlVersion >= LIBXML_VERSION;
}

QString EngineVersionText()
{
    return QStringLiteral("libxml2 Version %1").arg(VersionText(RunningLibxml2Version()));
}

QString EngineRequirementText()
{
    return QStringLiteral("libxml2 ab Version %1").arg(VersionText(LIBXML_VERSION));
}

ExternalLoadWatch::ExternalLoadWatch()
    : m_previous(tLoadWatch)
{
    tLoadWatch = this;
}

ExternalLoadWatch::ExternalLoadWatch(const QByteArray &confinedFolder)
    : ExternalLoadWatch()
{
    m_confined = true;
    if (!confinedFolder.isEmpty())
        m_folder = CanonicalPath(confinedFolder) + '/';
}

ExternalLoadWatch::~ExternalLoadWatch()
{
    tLoadWatch = m_previous;
}

bool ExternalLoadWatch::admits(const QByteArray &path) const
{
    return !m_confined || (!m_folder.isEmpty() && CanonicalPath(path).startsWith(m_folder));
}

void ExternalLoadWatch::note(Refusal refusal, const char *location)
{
    if (m_refusal != Refusal::None)
        return;
    m_refusal = refusal;
    m_refusedLocation = QString::fromUtf8(location);
}

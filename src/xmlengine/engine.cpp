#include "engine.h"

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

#include <QFileInfo>
#include <QUrl>

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QString VersionText(int version)
{
    return QStringLiteral("%1.%2.%3").arg(version / 10000).arg(version / 100 % 100).arg(version % 100);
}

int RunningLibxml2Version()
{
    return QString::fromLatin1(xmlParserVersion).toInt();
}

// The local file a location names, or an empty text for anything else (network addresses).
QString LocalFilePath(const char *location)
{
    const QString text = QString::fromUtf8(location);
    xmlURIPtr uri = xmlParseURI(location);
    if (uri == nullptr) // not a URI at all: a plain file path
        return text;
    const bool isFileUri = uri->scheme != nullptr && xmlStrcasecmp(BAD_CAST uri->scheme, BAD_CAST "file") == 0;
    const bool isPath = uri->scheme == nullptr;
    xmlFreeURI(uri);
    if (isFileUri)
        return QUrl(text).toLocalFile();
    return isPath ? QUrl::fromPercentEncoding(text.toUtf8()) : QString();
}

// Only regular files: a FIFO or a device (/dev/stdin) would block the program for good.
bool IsReadableDocumentFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Resolves through the system's XML catalog and loads local regular files only: the program
// never goes to the network. Documents themselves never ask for external entities (see the parse
// options); this loader serves schema includes/imports, stylesheet imports and document().
xmlParserInputPtr OfflineEntityLoader(const char *url, const char *id, xmlParserCtxtPtr context)
{
    xmlChar *resolved = xmlCatalogResolve(BAD_CAST id, BAD_CAST url);
    if (resolved == nullptr && url != nullptr)
        resolved = xmlCatalogResolveURI(BAD_CAST url);
    const char *location = resolved != nullptr ? reinterpret_cast<const char *>(resolved) : url;
    xmlParserInputPtr input = nullptr;
    if (location != nullptr && IsReadableDocumentFile(LocalFilePath(location)))
        input = xmlNewInputFromFile(context, location);
    xmlFree(resolved);
    return input;
}

void SilentGenericError(void *, const char *, ...) {}

} // namespace

void InitialiseEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
#ifdef __GLIBC__
        // A large tree is hundreds of thousands of small blocks; without fast bins, freeing
        // it does not make glibc sweep the whole heap on the next large allocation.
        mallopt(M_MXFAST, 0);
#endif
        xmlParserMaxDepth = kMaximumNestingDepth;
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

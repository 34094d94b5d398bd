/*
 * Compiles an XML Schema document with libxml2 and checks documents against it, either as a parsed
 * tree (validate) or while bytes stream through the parser (acceptsWhileStreaming). Until add
 * succeeds, validate checks only the internal DTD and streaming always answers false. Each call
 * routes libxml2's messages into its own ErrorCapture. The cache keeps the schema document's
 * handle because the compiled schema refers into it.
 */
#include "xmlengine/schemacache.h"

#include "xmlengine/engine.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/inputfeed.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <climits>

namespace {

QString CompileErrorMessage(const ParseError &error)
{
    QString message = error.reason;
    if (error.line > 0)
        message += QStringLiteral("\r\nZeile: %1").arg(error.line);
    return message;
}

// The place the message names: the line alone, with the reason's first line beside it.
ParseError CompileErrorPlace(const ParseError &error)
{
    ParseError place;
    place.errorCode = error.errorCode;
    // Only the text before the first LF is kept: "bad type\nmore" becomes "bad type".
    place.reason = error.reason.section(u'\n', 0, 0).trimmed();
    place.line = error.line;
    place.file = error.file;
    return place;
}

} // namespace

bool IsSchemaDocument(const EngineDocument &document)
{
    const xmlNode *root = document.hasDocument() ? xmlDocGetRootElement(document.doc()) : nullptr;
    // The element must carry the namespace. An unprefixed "schema" with no namespace is rejected.
    return root != nullptr && root->ns != nullptr && xmlStrEqual(root->name, BAD_CAST "schema")
        && xmlStrEqual(root->ns->href, BAD_CAST "http://www.w3.org/2001/XMLSchema");
}

SchemaCache::SchemaCache() = default;

SchemaCache::~SchemaCache()
{
    if (m_schema != nullptr)
        xmlSchemaFree(m_schema);
}

void SchemaCache::add(const QString &, const EngineDocument &schemaDocument, ProblemList *problems)
{
    InitialiseEngine();
    if (!schemaDocument.hasDocument())
        throw EngineError(QStringLiteral("Das Schema ist leer oder nicht wohlgeformt."));
    ErrorCapture capture;
    capture.collectInto(problems, DocumentRole::Schema);
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewDocParserCtxt(schemaDocument.handle().get()), xmlSchemaFreeParserCtxt);
    xmlSchemaSetParserStructuredErrors(parser.get(), &ErrorCapture::handle, &capture);
    xmlSchemaPtr compiled = xmlSchemaParse(parser.get());
    // A schema returned together with a captured error still counts as a failure and is freed.
    if (compiled == nullptr || capture.hasError()) {
        if (compiled != nullptr)
            xmlSchemaFree(compiled);
        if (!capture.hasError())
            throw EngineError(QStringLiteral("Das Schema kann nicht übersetzt werden."));
        throw EngineError(CompileErrorMessage(capture.error()), CompileErrorPlace(capture.error()));
    }
    // The old schema is freed only after the new one compiled, so a failed add leaves the previous
    // schema in use.
    if (m_schema != nullptr)
        xmlSchemaFree(m_schema);
    m_schema = compiled;
    m_document = schemaDocument.handle();
}

ParseError SchemaCache::validate(const EngineDocument &document, ProblemList *problems) const
{
    InitialiseEngine();
    if (!document.hasDocument())
        return FallbackError("The document is empty");
    // A DTD violation returns before the schema is consulted.
    if (ParseError dtdError = document.validateInternalDtd(problems); dtdError.failed())
        return dtdError;
    // With no schema loaded, an empty ParseError reports success.
    if (m_schema == nullptr)
        return {};
    ErrorCapture capture;
    capture.collectInto(problems, DocumentRole::Xml);
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validation(
        xmlSchemaNewValidCtxt(m_schema), xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(validation.get(), &ErrorCapture::handle, &capture);
    const int result = xmlSchemaValidateDoc(validation.get(), document.doc());
    if (result == 0)
        return {};
    // The generic message covers a failing result for which no error was captured.
    return capture.hasError() ? capture.error() : FallbackError("Document does not satisfy the schema");
}

bool SchemaCache::acceptsWhileStreaming(QByteArrayView bytes) const
{
    InitialiseEngine();
    // Empty input and sizes above INT_MAX are refused before any parsing starts.
    if (m_schema == nullptr || bytes.isEmpty() || bytes.size() > INT_MAX)
        return false;
    InputFeed feed;
    feed.pending = bytes;
    // The gap check begins on at most the first 512 bytes. A 100-byte input passes all 100.
    if (feed.gaps.begin(bytes.first(qMin<qsizetype>(bytes.size(), 512))).failed())
        return false;
    ErrorCapture capture; // keeps the parser's and the validator's messages off the terminal
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validation(
        xmlSchemaNewValidCtxt(m_schema), xmlSchemaFreeValidCtxt);
    if (!validation)
        return false;
    xmlSchemaSetValidStructuredErrors(validation.get(), &ErrorCapture::handle, &capture);
    feed.endOnError = &capture; // a refusal takes the tree road anyway
    // Read as the parser asks, without a copy. Not a static buffer over the bytes: libxml2 2.9's
    // stream validation ends at once with an internal error on one. The validator frees it.
    xmlParserInputBufferPtr input = xmlParserInputBufferCreateIO(&InputFeed::read, nullptr, &feed, XML_CHAR_ENCODING_NONE);
    if (input == nullptr)
        return false;
    // Acceptance needs three things: a non-negative validator result, no captured error, and a
    // successful end to the gap check. Thanks to short-circuiting, that check is finished only
    // when the first two hold.
    return xmlSchemaValidateStream(validation.get(), input, XML_CHAR_ENCODING_NONE, nullptr, nullptr) >= 0
        && !capture.hasError() && !feed.gaps.finish().failed();
}

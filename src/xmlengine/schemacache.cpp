#include "schemacache.h"

#include "engine.h"
#include "engineerror.h"
#include "errorcapture.h"

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

namespace {

QString CompileErrorMessage(const ParseError &error)
{
    QString message = error.reason;
    if (error.line > 0)
        message += QStringLiteral("\r\nZeile: %1").arg(error.line);
    return message;
}

} // namespace

bool IsSchemaDocument(const EngineDocument &document)
{
    const xmlNode *root = document.hasDocument() ? xmlDocGetRootElement(document.doc()) : nullptr;
    return root != nullptr && root->ns != nullptr && xmlStrEqual(root->name, BAD_CAST "schema")
        && xmlStrEqual(root->ns->href, BAD_CAST "http://www.w3.org/2001/XMLSchema");
}

SchemaCache::SchemaCache() = default;

SchemaCache::~SchemaCache()
{
    if (m_schema != nullptr)
        xmlSchemaFree(m_schema);
}

void SchemaCache::add(const QString &, const EngineDocument &schemaDocument)
{
    InitialiseEngine();
    if (!schemaDocument.hasDocument())
        throw EngineError(QStringLiteral("Das Schema ist leer oder nicht wohlgeformt."));
    ErrorCapture capture;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewDocParserCtxt(schemaDocument.handle().get()), xmlSchemaFreeParserCtxt);
    xmlSchemaSetParserStructuredErrors(parser.get(), &ErrorCapture::handle, &capture);
    xmlSchemaPtr compiled = xmlSchemaParse(parser.get());
    if (compiled == nullptr || capture.hasError()) {
        if (compiled != nullptr)
            xmlSchemaFree(compiled);
        throw EngineError(capture.hasError() ? CompileErrorMessage(capture.error())
                                             : QStringLiteral("Das Schema kann nicht übersetzt werden."));
    }
    if (m_schema != nullptr)
        xmlSchemaFree(m_schema);
    m_schema = compiled;
    m_document = schemaDocument.handle();
}

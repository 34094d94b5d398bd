#include "xmlengine/transformation.h"

#include "system/files.h"
#include "xmlengine/enginedocument.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/stylesheetreads.h"
#include "xmlengine/textpreparation.h"
#include "xmlengine/xmldocument.h"


namespace {

// Both documents were parsed once, for the well-formedness check; the transformation reuses them.
TransformOutput Transform(const TXMLDocument &source, const TXMLDocument &stylesheet, const StylesheetReads &reads)
{
    if (source.isEmptyDoc() || stylesheet.isEmptyDoc())
        return {};
    return source.engineDocument().transformNode(stylesheet.engineDocument(), reads);
}

} // namespace

bool TransformXml(const QByteArray &xml, const QByteArray &xsl, QString &resultText, QString &message,
                  const QString &stylesheetLocation, const QString &documentLocation)
{
    resultText.clear();
    message.clear();
    TXMLDocument source;
    source.setDocumentLocation(documentLocation);
    TXMLDocument stylesheet;
    stylesheet.setDocumentLocation(stylesheetLocation);
    if (!LoadTextIntoBinding(source, xml, QStringLiteral("XML - "), message)
        || !LoadTextIntoBinding(stylesheet, xsl, QStringLiteral("XSL - "), message))
        return false;
    if (!AdmitDocumentBytes(xml, DocumentRole::Xml, message) || !AdmitDocumentBytes(xsl, DocumentRole::Stylesheet, message))
        return false;
    if (!IsStylesheetDocument(stylesheet.engineDocument())) {
        message = QStringLiteral("Das XSL ist kein XSLT-Stylesheet.");
        return false;
    }
    try {
        resultText = Transform(source, stylesheet, StylesheetReads({stylesheetLocation, documentLocation})).text();
        return !resultText.isEmpty();
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

bool CreateSchemaDocumentation(const QByteArray &xsd, const QByteArray &stylesheet, const QString &outputFile,
                               QString &message, const QString &schemaLocation)
{
    message.clear();
    TXMLDocument schema;
    schema.setDocumentLocation(schemaLocation);
    TXMLDocument documentation;
    if (!LoadTextIntoBinding(schema, xsd, QStringLiteral("XML - "), message)
        || !LoadTextIntoBinding(documentation, stylesheet, QStringLiteral("XSD - "), message))
        return false;
    if (!AdmitDocumentBytes(xsd, DocumentRole::Xml, message)
        || !AdmitDocumentBytes(stylesheet, DocumentRole::Stylesheet, message))
        return false;
    try {
        const TransformOutput page = Transform(schema, documentation, StylesheetReads({schemaLocation}));
        WriteWholeFile(outputFile, page.bytes); // an empty page leaves an empty file
        return !page.bytes.isEmpty();
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

#include "transformation.h"

#include "enginedocument.h"
#include "engineerror.h"
#include "files.h"
#include "textpreparation.h"
#include "xmldocument.h"


namespace {

// Loads the text into the binding; on failure the message is the prefix and the load error text.
bool LoadChecked(TXMLDocument &binding, const QString &text, const char *prefix, QString &message)
{
    try {
        binding.setXmlText(text);
        binding.setActive(true);
        return true;
    } catch (const EDOMParseError &error) {
        message = QString::fromLatin1(prefix) + error.message();
    } catch (const std::exception &error) {
        message = QString::fromLatin1(prefix) + ExceptionMessage(error);
    }
    return false;
}

// Both documents were parsed once, for the well-formedness check; the transformation reuses them.
TransformOutput Transform(const TXMLDocument &source, const TXMLDocument &stylesheet)
{
    if (source.isEmptyDoc() || stylesheet.isEmptyDoc())
        return {};
    return source.engineDocument().transformNode(stylesheet.engineDocument());
}

} // namespace

bool TransformXml(const QString &xml, const QString &xsl, QString &resultText, QString &message,
                  const QString &stylesheetLocation)
{
    resultText.clear();
    message.clear();
    TXMLDocument source;
    TXMLDocument stylesheet;
    stylesheet.setDocumentLocation(stylesheetLocation);
    if (!LoadChecked(source, xml, "XML - ", message) || !LoadChecked(stylesheet, xsl, "XSL - ", message))
        return false;
    if (!AdmitDocumentText(xml, DocumentRole::Xml, message) || !AdmitDocumentText(xsl, DocumentRole::Stylesheet, message))
        return false;
    try {
        resultText = Transform(source, stylesheet).text;
        return !resultText.isEmpty();
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

bool CreateSchemaDocumentation(const QString &xsd, const QString &stylesheet, const QString &outputFile,
                               QString &message, const QString &schemaLocation)
{
    message.clear();
    TXMLDocument schema;
    schema.setDocumentLocation(schemaLocation);
    TXMLDocument documentation;
    if (!LoadChecked(schema, xsd, "XML - ", message) || !LoadChecked(documentation, stylesheet, "XSD - ", message))
        return false;
    if (!AdmitDocumentText(xsd, DocumentRole::Xml, message)
        || !AdmitDocumentText(stylesheet, DocumentRole::Stylesheet, message))
        return false;
    try {
        const TransformOutput page = Transform(schema, documentation);
        WriteWholeFile(outputFile, page.bytes); // an empty page leaves an empty file
        return !page.bytes.isEmpty();
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

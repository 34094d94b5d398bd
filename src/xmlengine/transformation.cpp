#include "transformation.h"

#include "enginedocument.h"
#include "engineerror.h"
#include "textpreparation.h"
#include "xmldocument.h"

#include <QFile>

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
                  const QString &stylesheetLocation, const QString &documentLocation)
{
    resultText.clear();
    message.clear();
    TXMLDocument source;
    source.setDocumentLocation(documentLocation);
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
        QFile file(outputFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EngineError(QStringLiteral("Datei \"%1\" kann nicht erstellt werden.").arg(outputFile));
        if (page.bytes.isEmpty())
            return false;
        if (file.write(page.bytes) != page.bytes.size() || !file.flush())
            throw EngineError(QStringLiteral("Datei \"%1\" kann nicht geschrieben werden.").arg(outputFile));
        return true;
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

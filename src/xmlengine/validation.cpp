#include "validation.h"

#include "enginedocument.h"
#include "engineerror.h"
#include "errorcapture.h"
#include "filecheck.h"
#include "files.h"
#include "reports.h"
#include "schemacache.h"
#include "textpreparation.h"
#include "texttrim.h"
#include "xmldocument.h"


#include <libxml/xmlschemas.h>

bool FormatParseError(const EngineDocument &document, const QString &prefix, QString &message)
{
    message.clear();
    if (!document.parseError().failed())
        return true;
    message = ParseErrorReport(document.parseError(), prefix);
    return false;
}

namespace {

// A text without a document type declaration has no grammar and no entities of its own: its
// verdict needs no tree, and it is checked while it streams through the parser. The report is
// the binding's load error text, the same as the binding's load would give.
bool NeedsTreeForVerdict(QStringView text)
{
    return text.contains(u"<!DOCTYPE");
}

bool CheckTextWhileStreaming(const QString &text, QString &message)
{
    try {
        ParseError error = CheckBytesWellFormed(EncodeAsSaved(text));
        if (!error.failed())
            return true;
        CompleteFromText(error, text);
        message = LoadErrorText(error);
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

} // namespace

bool CheckXmlText(const QString &text, QString &message)
{
    message.clear();
    if (text.isEmpty()) // the binding loads nothing
        return true;
    if (!NeedsTreeForVerdict(text))
        return CheckTextWhileStreaming(text, message);
    TXMLDocument binding;
    return LoadTextIntoBinding(binding, text, {}, message);
}

bool CheckXmlFile(const QString &fileName, QString &message)
{
    message.clear();
    try {
        const ParseError error = CheckFileWellFormed(fileName);
        if (!error.failed())
            return true;
        message = LoadErrorText(error);
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

bool ValidateXmlFiles(const QString &first, const QString &second, QString &message)
{
    if (!CheckXmlFile(first, message))
        return false;
    return TrimBlanksAndControls(second).isEmpty() || CheckXmlFile(second, message);
}

bool ValidateXmlText(const QString &text, QString &message)
{
    message.clear();
    if (!AdmitDocumentText(text, DocumentRole::Xml, message))
        return false;
    if (!NeedsTreeForVerdict(text))
        return CheckTextWhileStreaming(text, message);
    // One parse serves both verdicts: the binding's well-formedness and the engine's
    // validation against a DTD the document holds.
    TXMLDocument binding;
    if (!LoadTextIntoBinding(binding, text, {}, message))
        return false;
    try {
        ParseError error = binding.engineDocument().validateInternalDtd();
        if (!error.failed())
            return true;
        CompleteFromText(error, text);
        message = ParseErrorReport(error, {});
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

namespace {

// The common case, decided without a tree: both texts admitted, the schema a schema that
// compiles, the document without a document type declaration, well-formed and valid.
bool IsValidWhileStreaming(const QString &xml, const QString &xsd, const QString &schemaLocation)
{
    QString ignored;
    if (!AdmitDocumentText(xml, DocumentRole::Xml, ignored) || !AdmitDocumentText(xsd, DocumentRole::Schema, ignored)
        || NeedsTreeForVerdict(xml))
        return false;
    TXMLDocument schema;
    schema.setDocumentLocation(schemaLocation);
    if (!LoadTextIntoBinding(schema, xsd, {}, ignored) || !IsSchemaDocument(schema.engineDocument()))
        return false;
    try {
        SchemaCache cache;
        cache.add(QString(), schema.engineDocument());
        return cache.acceptsWhileStreaming(EncodeAsSaved(xml));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool ValidateXmlAgainstSchema(const QString &xml, const QString &xsd, QString &message, const QString &schemaLocation)
{
    message.clear();
    if (IsValidWhileStreaming(xml, xsd, schemaLocation))
        return true;
    // Whatever fails is found again on the tree, with the report in the order the checks run.
    TXMLDocument instance;
    TXMLDocument schema;
    schema.setDocumentLocation(schemaLocation);
    if (!LoadTextIntoBinding(instance, xml, QStringLiteral("XML - "), message)
        || !LoadTextIntoBinding(schema, xsd, QStringLiteral("XSD - "), message))
        return false;
    if (!AdmitDocumentText(xml, DocumentRole::Xml, message) || !AdmitDocumentText(xsd, DocumentRole::Schema, message))
        return false;
    if (!IsSchemaDocument(schema.engineDocument())) {
        message = QStringLiteral("Das XSD ist kein XML-Schema.");
        return false;
    }
    try {
        SchemaCache cache;
        cache.add(QString(), schema.engineDocument());
        ParseError violation = instance.engineDocument().validate(&cache);
        if (!violation.failed())
            return true;
        CompleteFromText(violation, xml);
        message = SchemaViolationReport(violation);
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

bool ValidateXmlFileAgainstSchemaFile(const QString &xmlFile, const QString &xsdFile, QString &message)
{
    message.clear();
    try {
        EngineDocument schemaDocument;
        if (!schemaDocument.loadFile(xsdFile)) {
            message = LoadErrorText(schemaDocument.parseError());
            return false;
        }
        if (!IsSchemaDocument(schemaDocument)) {
            message = QStringLiteral("Fehler: XSD-Datei %1 ist kein XML-Schema").arg(DisplayFileName(xsdFile));
            return false;
        }
        SchemaCache cache;
        cache.add(QString(), schemaDocument);
        ErrorCapture capture;
        std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validation(
            xmlSchemaNewValidCtxt(cache.schema()), xmlSchemaFreeValidCtxt);
        xmlSchemaSetValidStructuredErrors(validation.get(), &ErrorCapture::handle, &capture);
        const int result = xmlSchemaValidateFile(validation.get(), FileNameBytes(xmlFile).constData(), 0);
        if (result == 0)
            return true;
        ParseError violation = capture.error();
        if (!violation.failed()) {
            violation.errorCode = result;
            violation.reason = QStringLiteral("The document does not satisfy the schema");
        }
        message = SchemaViolationReport(violation);
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

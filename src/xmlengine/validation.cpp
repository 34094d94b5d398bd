#include "xmlengine/validation.h"

#include "system/files.h"
#include "system/texttrim.h"
#include "xmlengine/enginedocument.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/filecheck.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/reports.h"
#include "xmlengine/schemacache.h"
#include "xmlengine/textpreparation.h"
#include "xmlengine/xmldocument.h"


#include <libxml/xmlschemas.h>

namespace {

// A document without a document type declaration has no grammar and no entities of its own:
// its verdict needs no tree, and it is checked while it streams through the parser. The report
// is the binding's load error text, the same as the binding's load would give.
bool NeedsTreeForVerdict(QByteArrayView bytes)
{
    return InputContains(bytes, QLatin1StringView("<!DOCTYPE"));
}

bool CheckWhileStreaming(const QByteArray &bytes, QString &message)
{
    try {
        const ParseError error = CheckBytesWellFormed(bytes);
        if (!error.failed())
            return true;
        message = LoadErrorText(error);
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

} // namespace

bool CheckXmlText(const QByteArray &bytes, QString &message)
{
    message.clear();
    if (HoldsNoCharacter(bytes)) // the binding loads nothing
        return true;
    if (!NeedsTreeForVerdict(bytes))
        return CheckWhileStreaming(bytes, message);
    TXMLDocument binding;
    return LoadTextIntoBinding(binding, bytes, {}, message);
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

bool ValidateXmlText(const QByteArray &bytes, QString &message)
{
    message.clear();
    if (!AdmitDocumentBytes(bytes, DocumentRole::Xml, message))
        return false;
    if (!NeedsTreeForVerdict(bytes))
        return CheckWhileStreaming(bytes, message);
    // One parse serves both verdicts: the binding's well-formedness and the engine's
    // validation against a DTD the document holds.
    TXMLDocument binding;
    if (!LoadTextIntoBinding(binding, bytes, {}, message))
        return false;
    try {
        ParseError error = binding.engineDocument().validateInternalDtd();
        if (!error.failed())
            return true;
        CompleteFromInput(error, bytes);
        message = ParseErrorReport(error, {});
    } catch (const std::exception &error) {
        message = ExceptionMessage(error);
    }
    return false;
}

namespace {

// The common case, decided without a tree: both texts admitted, the schema a schema that
// compiles, the document without a document type declaration, well-formed and valid.
bool IsValidWhileStreaming(const QByteArray &xml, const QByteArray &xsd, const QString &schemaLocation)
{
    QString ignored;
    if (!AdmitDocumentBytes(xml, DocumentRole::Xml, ignored) || !AdmitDocumentBytes(xsd, DocumentRole::Schema, ignored)
        || NeedsTreeForVerdict(xml))
        return false;
    TXMLDocument schema;
    schema.setDocumentLocation(schemaLocation);
    if (!LoadTextIntoBinding(schema, xsd, {}, ignored) || !IsSchemaDocument(schema.engineDocument()))
        return false;
    try {
        SchemaCache cache;
        cache.add(QString(), schema.engineDocument());
        return cache.acceptsWhileStreaming(xml);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool ValidateXmlAgainstSchema(const QByteArray &xml, const QByteArray &xsd, QString &message,
                              const QString &schemaLocation)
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
    if (!AdmitDocumentBytes(xml, DocumentRole::Xml, message) || !AdmitDocumentBytes(xsd, DocumentRole::Schema, message))
        return false;
    if (!IsSchemaDocument(schema.engineDocument())) {
        message = QStringLiteral("Das XSD ist kein XML-Schema.");
        return false;
    }
    try {
        SchemaCache cache;
        cache.add(QString(), schema.engineDocument());
        ParseError violation = cache.validate(instance.engineDocument());
        if (!violation.failed())
            return true;
        CompleteFromInput(violation, xml);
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

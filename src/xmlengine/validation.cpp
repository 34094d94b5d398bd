/*
 * Decides whether XML text or files are well-formed, and whether a document is valid against a DTD
 * it holds or against an XSD schema, returning an EngineResult with the engine's exceptions caught
 * and turned into failures. The text services first try a verdict while the bytes stream through
 * the parser, and load TXMLDocument bindings only when a tree is needed or that attempt fails.
 * Problems the engine collects along the way go into a ProblemList, which Listed attaches to a
 * failed result.
 */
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
    // A plain search, so a declaration-like text inside a comment or CDATA section also matches;
    // that only sends the document through the binding's load, whose report the streaming check is
    // meant to equal.
    return InputContains(bytes, QLatin1StringView("<!DOCTYPE"));
}

// The load error text of a parse error, placed in the input.
EngineResult LoadFailure(const ParseError &error, DocumentRole role)
{
    return EngineResult::failureAt(LoadErrorText(error), ReportedPlace(error), role);
}

// Always reports in the XML role; an exception becomes a failure with no place in any input.
EngineResult CheckWhileStreaming(const QByteArray &bytes)
{
    try {
        const ParseError error = CheckBytesWellFormed(bytes);
        return error.failed() ? LoadFailure(error, DocumentRole::Xml) : EngineResult::success();
    } catch (const std::exception &error) {
        return EngineResult::failure(ExceptionMessage(error));
    }
}

// The role is passed through so that ValidateXmlFiles can place an error of its second file in the
// schema role.
EngineResult CheckFile(const QString &fileName, DocumentRole role)
{
    try {
        const ParseError error = CheckFileWellFormed(fileName);
        return error.failed() ? LoadFailure(error, role) : EngineResult::success();
    } catch (const std::exception &error) {
        return EngineResult::failure(ExceptionMessage(error));
    }
}

} // namespace

// Order matters: bytes with no character succeed before the DOCTYPE search, so an empty editor
// never reaches the parser.
EngineResult CheckXmlText(const QByteArray &bytes)
{
    if (HoldsNoCharacter(bytes)) // the binding loads nothing
        return EngineResult::success();
    if (!NeedsTreeForVerdict(bytes))
        return CheckWhileStreaming(bytes);
    TXMLDocument binding;
    return LoadTextIntoBinding(binding, bytes, DocumentRole::Xml);
}

EngineResult CheckXmlFile(const QString &fileName)
{
    return CheckFile(fileName, DocumentRole::Xml);
}

// The first file's failure wins; the second is checked only after the first passed, and is skipped
// when its name trims to nothing, e.g. "  \t" gives success for a well-formed first file.
EngineResult ValidateXmlFiles(const QString &first, const QString &second)
{
    EngineResult result = CheckFile(first, DocumentRole::Xml);
    if (result && !TrimBlanksAndControls(second).isEmpty())
        result = CheckFile(second, DocumentRole::Schema);
    return result;
}

namespace {

EngineResult ValidateTextUnlisted(const QByteArray &bytes, ProblemList &problems)
{
    // Admission is checked before any parse, so a refused document reports that refusal and not a
    // parse error.
    if (EngineResult admitted = AdmitDocument(bytes, DocumentRole::Xml); !admitted)
        return admitted;
    // Without a document type declaration there is no DTD to validate against, so the verdict
    // reduces to well-formedness.
    if (!NeedsTreeForVerdict(bytes))
        return CheckWhileStreaming(bytes);
    // One parse serves both verdicts: the binding's well-formedness and the engine's
    // validation against a DTD the document holds.
    TXMLDocument binding;
    if (EngineResult loaded = LoadTextIntoBinding(binding, bytes, DocumentRole::Xml); !loaded)
        return loaded;
    try {
        ParseError error = binding.engineDocument().validateInternalDtd(&problems);
        if (!error.failed())
            return EngineResult::success();
        // The engine's error is filled in from the input bytes before its report and place are
        // built.
        CompleteFromInput(error, bytes);
        return EngineResult::failureAt(ParseErrorReport(error, {}), ReportedPlace(error), DocumentRole::Xml);
    } catch (const std::exception &error) {
        return EngineResult::failure(ExceptionMessage(error));
    }
}

// The result with the problems found on its way, and at least its own error listed.
EngineResult Listed(EngineResult result, ProblemList &&problems)
{
    // Problems are attached only to a failure; those gathered on the way to a success are dropped
    // with the list.
    if (!result.ok && !problems.isEmpty())
        result.problems = std::move(problems);
    result.listed();
    return result;
}

} // namespace

EngineResult ValidateXmlText(const QByteArray &bytes)
{
    ProblemList problems;
    EngineResult result = ValidateTextUnlisted(bytes, problems);
    return Listed(std::move(result), std::move(problems));
}

namespace {

// The common case, decided without a tree: both texts admitted, the schema a schema that
// compiles, the document without a document type declaration, well-formed and valid.
bool IsValidWhileStreaming(const QByteArray &xml, const QByteArray &xsd, const QString &schemaLocation)
{
    // False means only "decide on the tree": every reason, including an exception below, lands on
    // the fallback, which checks everything again and reports the cause.
    if (!AdmitDocument(xml, DocumentRole::Xml) || !AdmitDocument(xsd, DocumentRole::Schema) || NeedsTreeForVerdict(xml))
        return false;
    TXMLDocument schema;
    schema.setDocumentLocation(schemaLocation);
    if (!LoadTextIntoBinding(schema, xsd, DocumentRole::Schema) || !IsSchemaDocument(schema.engineDocument()))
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

namespace {

EngineResult ValidateAgainstSchemaUnlisted(const QByteArray &xml, const QByteArray &xsd, const QString &schemaLocation,
                                           ProblemList &problems)
{
    // On a fallback the schema text is parsed a second time, into a fresh binding.
    if (IsValidWhileStreaming(xml, xsd, schemaLocation))
        return EngineResult::success();
    // Whatever fails is found again on the tree, with the report in the order the checks run.
    TXMLDocument instance;
    TXMLDocument schema;
    schema.setDocumentLocation(schemaLocation);
    // Both texts are loaded before either is admitted, so a parse error of either document is
    // reported ahead of an admission refusal; the prefixes tell the two loads' messages apart.
    if (EngineResult loaded = LoadTextIntoBinding(instance, xml, DocumentRole::Xml, QStringLiteral("XML - ")); !loaded)
        return loaded;
    if (EngineResult loaded = LoadTextIntoBinding(schema, xsd, DocumentRole::Schema, QStringLiteral("XSD - ")); !loaded)
        return loaded;
    if (EngineResult admitted = AdmitDocument(xml, DocumentRole::Xml); !admitted)
        return admitted;
    if (EngineResult admitted = AdmitDocument(xsd, DocumentRole::Schema); !admitted)
        return admitted.listed(DocumentRole::Schema);
    if (!IsSchemaDocument(schema.engineDocument()))
        return EngineResult::failure(QStringLiteral("Das XSD ist kein XML-Schema.")).listed(DocumentRole::Schema);
    try {
        SchemaCache cache;
        cache.add(QString(), schema.engineDocument(), &problems);
        ParseError violation = cache.validate(instance.engineDocument(), &problems);
        if (!violation.failed())
            return EngineResult::success();
        CompleteFromInput(violation, xml);
        return EngineResult::failureAt(SchemaViolationReport(violation), ReportedPlace(violation), DocumentRole::Xml);
    } catch (const std::exception &error) {
        // An exception is reported against the schema, using the schema document's URL.
        return FailureOf(error, DocumentRole::Schema, schema.engineDocument().url);
    }
}

} // namespace

EngineResult ValidateXmlAgainstSchema(const QByteArray &xml, const QByteArray &xsd, const QString &schemaLocation)
{
    ProblemList problems;
    EngineResult result = ValidateAgainstSchemaUnlisted(xml, xsd, schemaLocation, problems);
    return Listed(std::move(result), std::move(problems));
}

EngineResult ValidateXmlFileAgainstSchemaFile(const QString &xmlFile, const QString &xsdFile)
{
    try {
        EngineDocument schemaDocument;
        // The schema is parsed and compiled before the instance is opened, so a broken schema is
        // reported even for a well-formed instance.
        if (!schemaDocument.loadFile(xsdFile))
            return LoadFailure(schemaDocument.parseError(), DocumentRole::Schema);
        if (!IsSchemaDocument(schemaDocument))
            return EngineResult::failure(QStringLiteral("Fehler: XSD-Datei %1 ist kein XML-Schema").arg(DisplayFileName(xsdFile)));
        SchemaCache cache;
        try {
            cache.add(QString(), schemaDocument);
        } catch (const EngineError &error) {
            // Only EngineError from compiling is mapped to the schema role; any other exception
            // reaches the outer handler as a plain failure.
            return FailureOf(error, DocumentRole::Schema, schemaDocument.url);
        }
        // Declared before the validation context, so it is destroyed after the context is freed
        // and the handler's pointer to it stays valid for the context's whole life.
        ErrorCapture capture;
        std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validation(
            xmlSchemaNewValidCtxt(cache.schema()), xmlSchemaFreeValidCtxt);
        xmlSchemaSetValidStructuredErrors(validation.get(), &ErrorCapture::handle, &capture);
        // libxml2 returns 0 when valid, a positive error code when the instance breaks the schema,
        // and -1 on an internal error.
        const int result = xmlSchemaValidateFile(validation.get(), FileNameBytes(xmlFile).constData(), 0);
        if (result == 0)
            return EngineResult::success();
        ParseError violation = capture.error();
        // When no structured error was captured, the return code and a generic reason still make
        // the violation a failure with a report.
        if (!violation.failed()) {
            violation.errorCode = result;
            violation.reason = QStringLiteral("The document does not satisfy the schema");
        }
        return EngineResult::failureAt(SchemaViolationReport(violation), ReportedPlace(violation), DocumentRole::Xml);
    } catch (const std::exception &error) {
        return EngineResult::failure(ExceptionMessage(error));
    }
}

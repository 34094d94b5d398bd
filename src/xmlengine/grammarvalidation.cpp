/*
 * Validates XML bytes against a RELAX NG schema, a DTD text or the external DTD a document
 * declares, and routes any schema to one of these or to the XML Schema road by the kind
 * DetectSchemaKind finds. Each validating entry initialises the engine and runs LoadAndAdmit first
 * (both inputs well-formed, then both admitted). It then compiles or parses the grammar and
 * validates, each libxml2 step under its own ErrorCapture that adds every error to a ProblemList
 * and keeps the first as the reported place. An ExternalLoadWatch spans the steps that may load
 * external files, so a refused load gets a German message instead of libxml2's reason. Exceptions
 * in the validating entries become refusals against the XML document.
 */
#include "xmlengine/grammarvalidation.h"

#include "system/exceptionmessage.h"
#include "system/fileaccess.h"
#include "system/files.h"
#include "system/texttrim.h"
#include "xmlengine/engine.h"
#include "xmlengine/enginedocument.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/reports.h"
#include "xmlengine/schemakind.h"
#include "xmlengine/textpreparation.h"
#include "xmlengine/validation.h"
#include "xmlengine/xmldocument.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/relaxng.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

#include <climits>
#include <memory>
#include <utility>

namespace {

using RelaxNgHandle = std::unique_ptr<xmlRelaxNG, decltype(&xmlRelaxNGFree)>;
using DtdHandle = std::unique_ptr<xmlDtd, decltype(&xmlFreeDtd)>;

// Reported whenever a libxml2 constructor or allocation returns null.
const QString kOutOfMemory = QStringLiteral("Nicht genügend Arbeitsspeicher.");

// Only forward slashes count. Examples: "a/b.rng" gives "a", "/b.rng" gives "/" (slash at index
// 0), "b.rng" gives ".".
QString FolderOf(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : fileName.first(slash);
}

// An empty name yields an empty string, so the document gets no URL rather than one for an empty
// path.
QString LocationUrl(const QString &fileName)
{
    return fileName.isEmpty() ? QString() : QString::fromLatin1(FileUrl(fileName));
}

// A refusal of the check that names no place; listed in the input it concerns.
EngineResult Refusal(const QString &message, DocumentRole document, ProblemKind kind = ProblemKind::Refusal)
{
    // The message is both the result's text and its one problem, so a refusal never leaves the
    // problem list empty.
    EngineResult result = EngineResult::failure(message);
    result.problems.addMessage(kind, document, message);
    return result;
}

// Loads a document to validate, with the report of the schema road when it is not
// well-formed. An input without a character loads nothing and passes, as in that road.
EngineResult LoadForValidation(EngineDocument &document, const QByteArray &bytes, const QString &prefix, DocumentRole role)
{
    // Blank input succeeds without loading, so the documents stay empty. Otherwise the parse error
    // becomes the message, after the prefix naming the input, and the place.
    if (HoldsNoCharacter(bytes) || document.load(bytes))
        return EngineResult::success();
    const ParseError &error = document.parseError();
    return EngineResult::failureAt(prefix + LoadErrorText(error), ReportedPlace(error), role).listed();
}

// The first violation in the layout of the schema violation report, with every violation listed.
EngineResult ViolationFailure(ParseError violation, const QByteArray &xml, ProblemList &&problems)
{
    // libxml2 may report a failure without raising an error through the capture. A generic reason
    // with code -1 then still gives the report a first violation.
    if (!violation.failed()) {
        violation.errorCode = -1;
        violation.reason = QStringLiteral("The document does not satisfy the schema");
    }
    // The captured error names only line and column; the XML bytes supply its source line and
    // character position.
    CompleteFromInput(violation, xml);
    EngineResult result = EngineResult::failureAt(SchemaViolationReport(violation), ReportedPlace(violation), DocumentRole::Xml);
    result.problems = std::move(problems);
    // Problems are empty when no error reached the capture, so the synthesised violation becomes
    // the single entry.
    if (result.problems.isEmpty())
        result.problems.addParseError(violation, ProblemKind::Validation, DocumentRole::Xml);
    return result;
}

// An input of blanks and line breaks at most, as an empty editor's text or one cleared by hand.
bool IsBlankInput(QByteArrayView bytes)
{
    // At the first byte that is not a blank, break or NUL, the whole input goes to
    // HoldsNoCharacter. Input of only such bytes, or no bytes, counts as blank. Example: " \r\n"
    // is blank at once.
    for (const char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
            return HoldsNoCharacter(bytes);
    return true;
}

QString WithLine(const QString &text, long line)
{
    return line > 0 ? text + QStringLiteral("\r\nZeile: %1").arg(line) : text;
}

// --- RELAX NG ---------------------------------------------------------------------------------

QString RefusedReferenceMessage(const ExternalLoadWatch &watch, const QString &schemaLocation)
{
    // Three cases: a network address, a schema without location (its watch has no folder, so every
    // file reference is refused), or a file outside the schema's folder, which the message names.
    const QString reference = watch.refusedLocation();
    if (watch.refusal() == ExternalLoadWatch::Refusal::Network)
        return QStringLiteral("Das RELAX NG-Schema verweist auf \"%1\". Adressen im Netz werden nicht gelesen.").arg(reference);
    if (schemaLocation.isEmpty())
        return QStringLiteral("Das RELAX NG-Schema ist nicht gespeichert: sein Verweis auf \"%1\" wird nicht gelesen. "
                              "Speichern Sie das Schema im Ordner der Dateien, auf die es verweist.").arg(reference);
    return QStringLiteral("Das RELAX NG-Schema verweist auf \"%1\" außerhalb seines Ordners \"%2\". Solche Verweise "
                          "werden nicht gelesen.").arg(reference, DisplayFileName(FolderOf(schemaLocation)));
}

// Compiles the schema document; its references may only reach files in its own folder.
RelaxNgHandle CompileRelaxNg(const EngineDocument &schema, const QString &schemaLocation, EngineResult &failure)
{
    ProblemList compileErrors;
    // Built before the parse and queried after it; an empty folder is passed when the schema has
    // no location.
    const ExternalLoadWatch watch(schemaLocation.isEmpty() ? QByteArray() : FileNameBytes(FolderOf(schemaLocation)));
    ErrorCapture capture;
    // Every compile error lands in compileErrors. They replace the result's problems only when no
    // reference was refused.
    capture.collectInto(&compileErrors, DocumentRole::Schema);
    std::unique_ptr<xmlRelaxNGParserCtxt, decltype(&xmlRelaxNGFreeParserCtxt)> parser(
        xmlRelaxNGNewDocParserCtxt(schema.doc()), xmlRelaxNGFreeParserCtxt);
    if (!parser) {
        failure = Refusal(kOutOfMemory, DocumentRole::Schema);
        return RelaxNgHandle(nullptr, xmlRelaxNGFree);
    }
    // Routes the compiler's errors to the capture instead of libxml2's default output.
    xmlRelaxNGSetParserStructuredErrors(parser.get(), &ErrorCapture::handle, &capture);
    RelaxNgHandle compiled(xmlRelaxNGParse(parser.get()), xmlRelaxNGFree);
    // A compiled schema is rejected too if any error was captured during compilation.
    if (compiled && !capture.hasError())
        return compiled;
    // A refused reference is reported with its own message, in place of whatever error the capture
    // holds.
    if (watch.refusal() != ExternalLoadWatch::Refusal::None) {
        failure = Refusal(RefusedReferenceMessage(watch, schemaLocation), DocumentRole::Schema);
    } else {
        const ParseError &error = capture.error();
        // With no captured error the reason reads "unbekannter Fehler".
        const QString reason = error.failed() ? TrimBlanksAndControls(error.reason) : QStringLiteral("unbekannter Fehler");
        failure = Refusal(WithLine(QStringLiteral("Das RELAX NG-Schema lässt sich nicht übersetzen: %1").arg(reason), error.line),
                          DocumentRole::Schema, ProblemKind::Schema);
        // The collected errors replace the single refusal problem that Refusal added.
        if (!compileErrors.isEmpty())
            failure.problems = std::move(compileErrors);
        // The place is set only for an error with a line in the schema itself (no file, or the
        // schema's URL). An error inside an included file leaves the result without a place.
        if (error.line > 0 && (error.file.isEmpty() || error.file == schema.url)) {
            failure.place = error;
            // The place shows only the reason's first line; the message keeps all of it.
            failure.place.reason = reason.section(u'\n', 0, 0);
            failure.document = DocumentRole::Schema;
        }
    }
    return RelaxNgHandle(nullptr, xmlRelaxNGFree);
}

// xmlRelaxNGValidateDoc returns 0 for a valid document; any captured error still counts as a
// failure.
EngineResult ValidateDocumentAgainstRelaxNg(const EngineDocument &instance, xmlRelaxNG *schema, const QByteArray &xml)
{
    std::unique_ptr<xmlRelaxNGValidCtxt, decltype(&xmlRelaxNGFreeValidCtxt)> validation(
        xmlRelaxNGNewValidCtxt(schema), xmlRelaxNGFreeValidCtxt);
    if (!validation)
        return Refusal(kOutOfMemory, DocumentRole::Xml);
    ProblemList problems;
    ErrorCapture capture;
    capture.collectInto(&problems, DocumentRole::Xml);
    xmlRelaxNGSetValidStructuredErrors(validation.get(), &ErrorCapture::handle, &capture);
    if (xmlRelaxNGValidateDoc(validation.get(), instance.doc()) == 0 && !capture.hasError())
        return EngineResult::success();
    return ViolationFailure(capture.error(), xml, std::move(problems));
}

// --- DTD -----------------------------------------------------------------------------------------

// Parses a DTD held in memory as an external subset, as libxml2's xmlIOParseDTD does, but with
// its location: parameter entities it names resolve beside it.
DtdHandle ParseDtd(const QByteArray &dtd, const QString &location, EngineResult &failure)
{
    DtdHandle parsed(nullptr, xmlFreeDtd);
    // xmlParserInputBufferCreateMem takes an int length, so a larger DTD is refused before the
    // cast below.
    if (dtd.size() > INT_MAX) {
        failure = Refusal(QStringLiteral("Die DTD ist zu groß."), DocumentRole::Schema);
        return parsed;
    }
    // Queried after the parse for an external load it refused, such as a network address.
    const ExternalLoadWatch watch;
    ErrorCapture capture;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    // Each object is created only if the one before it was. If the stream fails, the buffer no
    // stream owns is freed here.
    xmlParserInputBufferPtr buffer =
        context ? xmlParserInputBufferCreateMem(dtd.constData(), int(dtd.size()), XML_CHAR_ENCODING_NONE) : nullptr;
    xmlParserInputPtr input = buffer != nullptr ? xmlNewIOInputStream(context.get(), buffer, XML_CHAR_ENCODING_NONE) : nullptr;
    if (input == nullptr) {
        if (buffer != nullptr)
            xmlFreeParserInputBuffer(buffer);
        failure = Refusal(kOutOfMemory, DocumentRole::Schema);
        return parsed;
    }
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_DTDLOAD | XML_PARSE_BIG_LINES);
    const QByteArray url = location.isEmpty() ? QByteArray() : FileUrl(location);
    // The copy belongs to the input, which frees its filename. The file URL lets relative
    // parameter entity references resolve beside the DTD.
    if (!url.isEmpty())
        input->filename = reinterpret_cast<const char *>(xmlStrdup(reinterpret_cast<const xmlChar *>(url.constData())));
    if (inputPush(context.get(), input) < 0) {
        failure = Refusal(kOutOfMemory, DocumentRole::Schema);
        return parsed;
    }
    // The encoding is detected from the first four bytes (a byte-order mark or the start of a
    // declaration). A shorter DTD, or an unknown start, keeps the parser's default.
    if (dtd.size() >= 4) {
        const xmlCharEncoding encoding = xmlDetectCharEncoding(reinterpret_cast<const xmlChar *>(dtd.constData()), 4);
        if (encoding != XML_CHAR_ENCODING_NONE)
            xmlSwitchEncoding(context.get(), encoding);
    }
    capture.setDocumentParser(context.get());
    // Marks the parse as inside the external subset, as xmlIOParseDTD does, so declarations go to
    // the placeholder DTD created below.
    context->inSubset = 2;
    context->myDoc = xmlNewDoc(BAD_CAST "1.0");
    if (context->myDoc == nullptr) {
        failure = Refusal(kOutOfMemory, DocumentRole::Schema);
        return parsed;
    }
    context->myDoc->properties = XML_DOC_INTERNAL;
    // The placeholder named "none" receives every declaration xmlParseExternalSubset reads.
    context->myDoc->extSubset = xmlNewDtd(context->myDoc, BAD_CAST "none", BAD_CAST "none", BAD_CAST "none");
    xmlParseExternalSubset(context.get(), BAD_CAST "none", BAD_CAST "none");
    // The temporary document leaves the context, so freeing the context does not touch it, and the
    // holder frees it on every path out.
    const XmlDocHandle holder = AdoptXmlDoc(std::exchange(context->myDoc, nullptr));
    // Success needs a well-formed parse, no refused load and no captured error.
    if (context->wellFormed && watch.refusal() == ExternalLoadWatch::Refusal::None && !capture.hasError()) {
        // The DTD leaves its temporary document, which goes.
        parsed.reset(std::exchange(holder->extSubset, nullptr));
        if (parsed) {
            // The DTD and its top-level declarations drop their pointers to the document about to
            // be freed.
            parsed->doc = nullptr;
            for (xmlNode *declaration = parsed->children; declaration != nullptr; declaration = declaration->next)
                declaration->doc = nullptr;
        }
        return parsed;
    }
    // A network refusal gets its own message and no place.
    if (watch.refusal() == ExternalLoadWatch::Refusal::Network) {
        failure = Refusal(QStringLiteral("Die DTD verweist auf \"%1\". Adressen im Netz werden nicht gelesen.")
                              .arg(watch.refusedLocation()),
                          DocumentRole::Schema);
        return parsed;
    }
    ParseError error = capture.error();
    // With no captured error, the reason names the refused location if a load was refused, else a
    // generic well-formedness failure.
    if (!error.failed()) {
        error.errorCode = -1;
        error.reason = watch.refusal() == ExternalLoadWatch::Refusal::None
            ? QStringLiteral("The DTD is not well-formed")
            : QStringLiteral("failed to load external entity \"%1\"").arg(watch.refusedLocation());
    }
    CompleteFromInput(error, dtd);
    // Reported with the same "XSD - " prefix as schema load errors, at the place found in the DTD
    // text.
    failure = EngineResult::failureAt(QStringLiteral("XSD - ") + LoadErrorText(error), ReportedPlace(error), DocumentRole::Schema)
                  .listed();
    return parsed;
}

// Validates against the DTD given, or with none against the document's own subsets.
EngineResult ValidateDocumentAgainstDtd(const EngineDocument &instance, xmlDtd *dtd, const QByteArray &xml)
{
    // With a DTD, xmlValidateDtd is used; without one, xmlValidateDocument uses the document's own
    // subsets. Both return 1 for valid.
    std::unique_ptr<xmlValidCtxt, decltype(&xmlFreeValidCtxt)> validity(xmlNewValidCtxt(), xmlFreeValidCtxt);
    if (!validity)
        return Refusal(kOutOfMemory, DocumentRole::Xml);
    ProblemList problems;
    ErrorCapture capture;
    capture.collectInto(&problems, DocumentRole::Xml);
    const int valid = dtd != nullptr ? xmlValidateDtd(validity.get(), instance.doc(), dtd)
                                     : xmlValidateDocument(validity.get(), instance.doc());
    if (valid == 1 && !capture.hasError())
        return EngineResult::success();
    return ViolationFailure(capture.error(), xml, std::move(problems));
}

bool IsRelativeReference(const QString &systemId)
{
    return !systemId.startsWith(u'/') && !systemId.contains(QStringLiteral("://")) && !systemId.startsWith(u"file:");
}

// Why the external subset the document names did not load.
QString MissingDtdMessage(const ExternalLoadWatch &watch, const QString &systemId, const QString &documentLocation)
{
    // A refused network load, a relative system id with no document folder to resolve it, or a DTD
    // found neither beside the document nor in the catalog.
    if (watch.refusal() == ExternalLoadWatch::Refusal::Network)
        return QStringLiteral("Die DTD \"%1\" wird nicht aus dem Netz geladen. Legen Sie sie neben das Dokument oder "
                              "tragen Sie sie in den XML-Katalog ein.").arg(systemId);
    if (documentLocation.isEmpty() && IsRelativeReference(systemId))
        return QStringLiteral("Das XML-Dokument ist nicht gespeichert: die DTD \"%1\" lässt sich keinem Ordner zuordnen.")
            .arg(systemId);
    return QStringLiteral("Die DTD \"%1\" wurde weder neben dem Dokument noch über den XML-Katalog gefunden.").arg(systemId);
}

// What every road admits first: both documents well-formed, then both admitted.
EngineResult LoadAndAdmit(EngineDocument &instance, const QByteArray &xml, EngineDocument *schemaDocument,
                          const QByteArray &schema)
{
    // Order: instance well-formed, schema well-formed (only with a schema document), then the XML
    // bytes admitted, then the schema bytes. Schema bytes are admitted even on the DTD road, where
    // they are never loaded as XML.
    if (EngineResult loaded = LoadForValidation(instance, xml, QStringLiteral("XML - "), DocumentRole::Xml); !loaded)
        return loaded;
    if (schemaDocument != nullptr) {
        if (EngineResult loaded = LoadForValidation(*schemaDocument, schema, QStringLiteral("XSD - "), DocumentRole::Schema); !loaded)
            return loaded;
    }
    if (EngineResult admitted = AdmitDocument(xml, DocumentRole::Xml); !admitted)
        return admitted.listed();
    if (EngineResult admitted = AdmitDocument(schema, DocumentRole::Schema); !admitted)
        return admitted.listed(DocumentRole::Schema);
    return EngineResult::success();
}

} // namespace

EngineResult ValidateAgainstRelaxNg(const QByteArray &xml, const QByteArray &schema, const QString &schemaLocation)
{
    try {
        InitialiseEngine();
        EngineDocument instance;
        instance.preserveWhiteSpace = true; // text patterns see every text, as written
        instance.validateOnParse = false;   // the schema is the judge here
        EngineDocument grammar;
        // Set before loading; compile errors in the schema itself carry this URL, which placing
        // them depends on.
        grammar.url = LocationUrl(schemaLocation);
        if (EngineResult admitted = LoadAndAdmit(instance, xml, &grammar, schema); !admitted)
            return admitted;
        EngineResult failure;
        // Failure is filled only when compilation yields nothing.
        const RelaxNgHandle compiled = CompileRelaxNg(grammar, schemaLocation, failure);
        return compiled ? ValidateDocumentAgainstRelaxNg(instance, compiled.get(), xml) : failure;
    } catch (const std::exception &error) {
        return Refusal(ExceptionMessage(error), DocumentRole::Xml);
    }
}

EngineResult ValidateAgainstDtd(const QByteArray &xml, const QByteArray &dtd, const QString &dtdLocation)
{
    try {
        InitialiseEngine();
        EngineDocument instance;
        instance.validateOnParse = false; // the DTD given is the judge here
        if (EngineResult admitted = LoadAndAdmit(instance, xml, nullptr, dtd); !admitted)
            return admitted;
        EngineResult failure;
        // A parsed DTD belongs to no document and is freed by the handle after validation.
        const DtdHandle parsed = ParseDtd(dtd, dtdLocation, failure);
        return parsed ? ValidateDocumentAgainstDtd(instance, parsed.get(), xml) : failure;
    } catch (const std::exception &error) {
        return Refusal(ExceptionMessage(error), DocumentRole::Xml);
    }
}

EngineResult ValidateAgainstDeclaredDtd(const QByteArray &xml, const QString &documentLocation)
{
    try {
        InitialiseEngine();
        // Admitted before anything is parsed; the admission failure is returned listed.
        if (EngineResult admitted = AdmitDocument(xml, DocumentRole::Xml); !admitted)
            return admitted.listed();
        const QString systemId = DeclaredDtdLocation(xml);
        // No system id: a load without externals decides between reporting the document's error
        // and saying it names no DTD.
        if (systemId.isEmpty()) {
            // A broken document reports its error; a sound one that the type declaration names no DTD.
            EngineDocument plain;
            if (EngineResult loaded = LoadForValidation(plain, xml, QStringLiteral("XML - "), DocumentRole::Xml); !loaded)
                return loaded;
            return Refusal(QStringLiteral("Das XML-Dokument nennt keine externe DTD."), DocumentRole::Xml);
        }
        // Spans the load below, where the declared DTD is fetched, so MissingDtdMessage can tell a
        // network refusal apart.
        const ExternalLoadWatch watch;
        EngineDocument instance;
        instance.resolveExternals = true;
        instance.validateOnParse = false;
        instance.url = LocationUrl(documentLocation);
        // Either the document or its DTD failed. A plain load reports the document's own error; if
        // that succeeds, the DTD is blamed.
        if (!instance.load(xml)) {
            // The document, or the DTD it names: a load without the DTD tells which.
            EngineDocument plain;
            if (EngineResult loaded = LoadForValidation(plain, xml, QStringLiteral("XML - "), DocumentRole::Xml); !loaded)
                return loaded;
            return Refusal(QStringLiteral("Die DTD \"%1\" ist fehlerhaft: %2")
                               .arg(systemId, TrimBlanksAndControls(instance.parseError().reason)),
                           DocumentRole::Xml, ProblemKind::Schema);
        }
        // A document that loads without an external subset means the DTD was not found or was
        // refused.
        if (instance.doc()->extSubset == nullptr)
            return Refusal(MissingDtdMessage(watch, systemId, documentLocation), DocumentRole::Xml);
        // The location served the DTD's loading. libxml2 walks back over every earlier sibling of
        // a node it reports in a document that has one, which makes a list of many violations
        // among siblings quadratic.
        xmlFree(const_cast<xmlChar *>(std::exchange(instance.doc()->URL, nullptr)));
        // No DTD is passed, so the subsets loaded with the document are used.
        return ValidateDocumentAgainstDtd(instance, nullptr, xml);
    } catch (const std::exception &error) {
        return Refusal(ExceptionMessage(error), DocumentRole::Xml);
    }
}

SchemaRoad ChooseSchemaRoad(const QByteArray &xml, const QByteArray &schema)
{
    switch (DetectSchemaKind(schema)) {
    case SchemaKind::RelaxNg: return SchemaRoad::RelaxNg;
    case SchemaKind::Dtd: return SchemaRoad::Dtd;
    case SchemaKind::Xsd: return SchemaRoad::XmlSchema;
    case SchemaKind::None: break;
    }
    // An unrecognised schema goes to the declared DTD only when it is blank and the document names
    // an external DTD; otherwise the XML Schema road reports it. Example: empty schema with a
    // DOCTYPE naming "a.dtd" gives DeclaredDtd.
    return IsBlankInput(schema) && !DeclaredDtdLocation(xml).isEmpty() ? SchemaRoad::DeclaredDtd : SchemaRoad::XmlSchema;
}

EngineResult ValidateAgainstSchemaOfAnyKind(const QByteArray &xml, const QString &xmlLocation, const QByteArray &schema,
                                            const QString &schemaLocation)
{
    switch (ChooseSchemaRoad(xml, schema)) {
    case SchemaRoad::RelaxNg: return ValidateAgainstRelaxNg(xml, schema, schemaLocation);
    case SchemaRoad::Dtd: return ValidateAgainstDtd(xml, schema, schemaLocation);
    case SchemaRoad::DeclaredDtd: return ValidateAgainstDeclaredDtd(xml, xmlLocation);
    case SchemaRoad::XmlSchema: break;
    }
    return ValidateXmlAgainstSchema(xml, schema, schemaLocation);
}

EngineResult ValidateXmlFileAgainstSchemaFileOfAnyKind(const QString &xmlFile, const QString &schemaFile)
{
    try {
        // The XML file is read whole only for RELAX NG and DTD. XML Schema and unrecognised
        // schemas stream from the file, and a declared DTD is never chosen here.
        const QByteArray schema = ReadWholeFile(schemaFile);
        switch (DetectSchemaKind(schema)) {
        case SchemaKind::RelaxNg:
            return ValidateAgainstRelaxNg(ReadWholeFile(xmlFile), schema, schemaFile);
        case SchemaKind::Dtd:
            return ValidateAgainstDtd(ReadWholeFile(xmlFile), schema, schemaFile);
        case SchemaKind::Xsd:
        case SchemaKind::None:
            break;
        }
        return ValidateXmlFileAgainstSchemaFile(xmlFile, schemaFile);
    } catch (const std::exception &error) {
        // A file that cannot be read becomes a refusal against the XML document.
        return Refusal(ExceptionMessage(error), DocumentRole::Xml);
    }
}

bool IsDtdFile(const QString &fileName)
{
    try {
        // A file that cannot be read is not a DTD.
        return DetectSchemaKind(ReadWholeFile(fileName)) == SchemaKind::Dtd;
    } catch (const std::exception &) {
        return false;
    }
}

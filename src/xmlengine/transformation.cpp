/*
 * Runs a document through an XSLT stylesheet, and a schema through the documentation stylesheet,
 * by the same steps: both texts are loaded into bindings, both byte sequences are admitted, and
 * the transformation runs under a StylesheetReads rule built from the files' locations. Each
 * step's failure comes back as an EngineResult, and an exception thrown while transforming becomes
 * a failure charged to the stylesheet. TransformXml hands its text to the caller, while
 * CreateSchemaDocumentation writes its page to a file.
 */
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
    // An empty document on either side yields an empty output, which both callers turn into a
    // failure with no message.
    if (source.isEmptyDoc() || stylesheet.isEmptyDoc())
        return {};
    return source.engineDocument().transformNode(stylesheet.engineDocument(), reads);
}

} // namespace

namespace {

// The first that fails of the two documents' loads and then their admissions.
EngineResult LoadBoth(TXMLDocument &source, const QByteArray &sourceBytes, const QString &sourcePrefix,
                      TXMLDocument &stylesheet, const QByteArray &stylesheetBytes, const QString &stylesheetPrefix,
                      DocumentRole sourceRole)
{
    // Both loads run before either admission, so a parse error is reported ahead of an admission
    // refusal.
    if (EngineResult loaded = LoadTextIntoBinding(source, sourceBytes, sourceRole, sourcePrefix); !loaded)
        return loaded;
    if (EngineResult loaded = LoadTextIntoBinding(stylesheet, stylesheetBytes, DocumentRole::Stylesheet, stylesheetPrefix); !loaded)
        return loaded;
    if (EngineResult admitted = AdmitDocument(sourceBytes, DocumentRole::Xml); !admitted)
        return admitted;
    return AdmitDocument(stylesheetBytes, DocumentRole::Stylesheet);
}

} // namespace

EngineResult TransformXml(const QByteArray &xml, const QByteArray &xsl, QString &resultText,
                          const QString &stylesheetLocation, const QString &documentLocation)
{
    // Cleared first so that every failure below leaves the caller an empty text.
    resultText.clear();
    TXMLDocument source;
    source.setDocumentLocation(documentLocation);
    TXMLDocument stylesheet;
    stylesheet.setDocumentLocation(stylesheetLocation);
    if (EngineResult loaded = LoadBoth(source, xml, QStringLiteral("XML - "), stylesheet, xsl, QStringLiteral("XSL - "),
                                       DocumentRole::Xml);
        !loaded)
        return loaded;
    if (!IsStylesheetDocument(stylesheet.engineDocument()))
        return EngineResult::failure(QStringLiteral("Das XSL ist kein XSLT-Stylesheet."));
    try {
        // The stylesheet may read below the folders of both the stylesheet and the document; the
        // temporary rule lives until the full expression ends, which outlasts the transformation.
        // An empty result counts as failure.
        resultText = Transform(source, stylesheet, StylesheetReads({stylesheetLocation, documentLocation})).text();
        return resultText.isEmpty() ? EngineResult::failure({}) : EngineResult::success();
    } catch (const std::exception &error) {
        return FailureOf(error, DocumentRole::Stylesheet, stylesheet.engineDocument().url);
    }
}

EngineResult CreateSchemaDocumentation(const QByteArray &xsd, const QByteArray &stylesheet, const QString &outputFile,
                                       const QString &schemaLocation)
{
    TXMLDocument schema;
    schema.setDocumentLocation(schemaLocation);
    TXMLDocument documentation;
    if (EngineResult loaded = LoadBoth(schema, xsd, QStringLiteral("XML - "), documentation, stylesheet,
                                       QStringLiteral("XSD - "), DocumentRole::Schema);
        !loaded)
        return loaded;
    try {
        // Reads are admitted only below the schema's folder and the shared XML folders, since no
        // location is given for the documentation stylesheet.
        const TransformOutput page = Transform(schema, documentation, StylesheetReads({schemaLocation}));
        WriteWholeFile(outputFile, page.bytes); // an empty page leaves an empty file
        return page.bytes.isEmpty() ? EngineResult::failure({}) : EngineResult::success();
    } catch (const std::exception &error) {
        // The error is reported against the documentation stylesheet's address, whichever part of
        // the transformation threw it.
        return FailureOf(error, DocumentRole::Stylesheet, documentation.engineDocument().url);
    }
}

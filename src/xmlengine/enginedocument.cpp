#include "xmlengine/enginedocument.h"

#include "system/files.h"
#include "system/textcodec.h"
#include "xmlengine/engine.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/inputfeed.h"
#include "xmlengine/schemacache.h"
#include "xmlengine/stylesheetreads.h"


#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/imports.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <iterator>
#include <optional>


namespace {

using ParserContext = std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)>;

QString TemplateName(const xsltTemplate &called)
{
    if (called.name != nullptr)
        return QStringLiteral("\"%1\"").arg(QString::fromUtf8(reinterpret_cast<const char *>(called.name)));
    return QStringLiteral("match=\"%1\"").arg(QString::fromUtf8(reinterpret_cast<const char *>(called.match)));
}

// True when the innermost template is also called further out.
bool InnermostTemplateRecurs(const xsltTransformContext &running)
{
    xsltTemplatePtr *outer = running.templTab;
    xsltTemplatePtr *innermost = running.templTab + running.templNr - 1;
    return std::find(outer, innermost, *innermost) != innermost;
}

// The reason libxslt's nesting limits stopped the run: a template calling itself too deep (the
// templates being called are known only while libxslt reports), or one whose own
// instructions are nested that deep.
QString NestingLimitReason(const xsltTransformContext &running)
{
    if (running.templNr <= 0 || running.templTab[running.templNr - 1] == nullptr)
        return QStringLiteral("Die Transformation wurde bei einer Verschachtelungstiefe von %1 abgebrochen.").arg(running.depth);
    const QString innermost = TemplateName(*running.templTab[running.templNr - 1]);
    if (InnermostTemplateRecurs(running))
        return QStringLiteral("Zu tiefe Rekursion in der Vorlage %1 (vermutlich endlos): Die Transformation wurde bei "
                              "einer Aufruftiefe von %2 abgebrochen.").arg(innermost).arg(running.templNr);
    return QStringLiteral("Die Vorlage %1 ist zu tief verschachtelt: Die Transformation wurde bei einer Tiefe von %2 "
                          "abgebrochen.").arg(innermost).arg(running.depth);
}

// libxslt stops a run nested deeper than its limits with advice to lift them by command-line
// switches and a list of the same template fifteen times. The user gets the stylesheet's
// place as libxslt names it and one reason of ours.
QString NestingLimitReport(const QString &place, const xsltTransformContext &running)
{
    const QString reason = NestingLimitReason(running);
    return place.startsWith(u"runtime error:") ? place.trimmed() + u'\n' + reason : reason;
}

// The place libxslt names before an error's reason (xsltPrintErrorContext), read from the values
// it prints rather than from the printed line: the stylesheet's file as libxslt names it (the
// URL it was loaded from) and, when known, the line of the instruction.
struct StylesheetPlace
{
    QString file;
    long line = 0;
};

// The place a piece of libxslt's output names, given the piece's format and values: only the
// line of a compile or run-time error that names a file.
std::optional<StylesheetPlace> PlaceNamed(const char *format, va_list values)
{
    // libxslt names a line only together with a file and, in one form, an element.
    static constexpr const char *kWithLine[] = {"%s: file %s line %d element %s\n", "%s: file %s line %d\n"};
    static constexpr const char *kWithoutLine[] = {"%s: file %s element %s\n", "%s: file %s\n"};
    const auto isOneOf = [format](const auto &forms) {
        return std::any_of(std::begin(forms), std::end(forms), [format](const char *form) { return std::strcmp(format, form) == 0; });
    };
    const bool withLine = isOneOf(kWithLine);
    if (!withLine && !isOneOf(kWithoutLine))
        return std::nullopt;
    const char *type = va_arg(values, const char *);
    if (type == nullptr || (std::strcmp(type, "runtime error") != 0 && std::strcmp(type, "compilation error") != 0))
        return std::nullopt;
    StylesheetPlace place;
    place.file = QString::fromUtf8(va_arg(values, const char *));
    if (withLine)
        place.line = va_arg(values, int);
    return place;
}

// The place as a result gives it, with the reason that stands beside it in the report.
ParseError ErrorAt(const StylesheetPlace &place, const QString &reason)
{
    ParseError error;
    error.errorCode = -1;
    error.reason = reason.section(u'\n', 0, 0).trimmed();
    error.line = place.line;
    error.file = place.file;
    return error;
}

// Collects libxslt's plain-text diagnostics (compile errors, xsl:message output), and the
// place of the error they report.
struct XsltMessages
{
    QString text;
    const xsltTransformContext *running = nullptr; // set while the stylesheet runs
    QString lastPiece;
    std::optional<StylesheetPlace> lastPlace; // the place lastPiece names
    QString nestingLimit; // the report of a run stopped at libxslt's nesting limits
    ParseError nestingLimitPlace;
    const StylesheetReads *reads = nullptr;
    QString refusalPlace; // the place libxslt names first after a refused read
    std::optional<StylesheetPlace> refusalPlaceNamed;
    bool begun = false; // a piece that is not blank has come
    std::optional<StylesheetPlace> leadingPlace; // the place the first such piece names
    qsizetype leadingReasonStart = 0; // where the text after that piece begins

    static void collect(void *self, const char *format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        va_list values;
        va_copy(values, arguments);
        const std::optional<StylesheetPlace> place = PlaceNamed(format, values);
        va_end(values);
        static_cast<XsltMessages *>(self)->note(QString::vasprintf(format, arguments), place);
        va_end(arguments);
    }
    static void discard(void *, const char *, ...) {}

    void note(const QString &piece, const std::optional<StylesheetPlace> &place)
    {
        if (running != nullptr && nestingLimit.isEmpty() && piece.contains(u"potential infinite template recursion")) {
            nestingLimit = NestingLimitReport(lastPiece, *running);
            if (lastPlace && lastPiece.startsWith(u"runtime error:"))
                nestingLimitPlace = ErrorAt(*lastPlace, NestingLimitReason(*running));
        }
        if (refused() && refusalPlace.isEmpty() && place) {
            refusalPlace = piece.trimmed();
            refusalPlaceNamed = place;
        }
        text += piece;
        if (!begun && !piece.trimmed().isEmpty()) {
            begun = true;
            leadingPlace = place;
            leadingReasonStart = text.size();
        }
        lastPiece = piece;
        lastPlace = place;
    }
    QString trimmed() const { return text.trimmed(); }
    bool refused() const { return reads != nullptr && !reads->refusal().isEmpty(); }
    // What the user is told of a failed compile or run: a refused read in German, after the
    // place where the stylesheet asked for it; libxslt's own text says only "refused".
    QString report() const
    {
        if (refused())
            return refusalPlace.isEmpty() ? reads->refusal() : refusalPlace + u'\n' + reads->refusal();
        return nestingLimit.isEmpty() ? trimmed() : nestingLimit;
    }
    // The place the report names on its first line, with the reason on its second; line 0
    // when its first line names none.
    ParseError reportedPlace() const
    {
        if (refused())
            return refusalPlaceNamed ? ErrorAt(*refusalPlaceNamed, reads->refusal()) : ParseError();
        if (!nestingLimit.isEmpty())
            return nestingLimitPlace;
        return leadingPlace ? ErrorAt(*leadingPlace, text.mid(leadingReasonStart)) : ParseError();
    }
};

// libxslt asks before document() reads a file; the entity loader asks the same rule for every
// other file (imports, includes, DTDs and entities of the documents read).
int AllowReadingWhatTheRuleAdmits(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char *path)
{
    StylesheetReads *reads = ActiveStylesheetReads();
    return path == nullptr || (reads != nullptr && reads->admit(path)) ? 1 : 0;
}

// Stylesheets may read documents beside their own files but never write files, create
// folders or use the network.
xsltSecurityPrefsPtr RestrictiveSecurityPrefs()
{
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, AllowReadingWhatTheRuleAdmits);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    return prefs;
}

QString DecodeOutput(const QByteArray &bytes, const QString &encoding)
{
    const QString upper = encoding.toUpper();
    if (upper == u"UTF-8" || upper == u"UTF8")
        return QString::fromUtf8(bytes);
    return DecodeBytes(bytes, encoding);
}

// libxml2 merges adjacent CDATA sections into one node; each section the document writes
// stays a node of its own, an empty one too.
void AppendCDataSection(void *parser, const xmlChar *text, int length)
{
    auto *context = static_cast<xmlParserCtxt *>(parser);
    xmlNodePtr section = xmlNewCDataBlock(context->myDoc, text, length);
    if (section != nullptr && xmlAddChild(context->node, section) == nullptr)
        xmlFreeNode(section);
}

} // namespace

bool IsStylesheetDocument(const EngineDocument &document)
{
    static const xmlChar *const xsltNamespace = BAD_CAST "http://www.w3.org/1999/XSL/Transform";
    const xmlNode *root = document.hasDocument() ? xmlDocGetRootElement(document.doc()) : nullptr;
    if (root == nullptr)
        return false;
    if (root->ns != nullptr && xmlStrEqual(root->ns->href, xsltNamespace))
        return xmlStrEqual(root->name, BAD_CAST "stylesheet") || xmlStrEqual(root->name, BAD_CAST "transform");
    return xmlHasNsProp(root, BAD_CAST "version", xsltNamespace) != nullptr;
}

QString TransformOutput::text() const
{
    return DecodeOutput(bytes, encoding);
}

XmlDocHandle AdoptXmlDoc(_xmlDoc *doc)
{
    return doc != nullptr ? XmlDocHandle(doc, xmlFreeDoc) : XmlDocHandle();
}

bool HasCompleteInternalDtd(const _xmlDoc *doc)
{
    const xmlDtd *subset = doc != nullptr ? doc->intSubset : nullptr;
    if (subset == nullptr || subset->ExternalID != nullptr || subset->SystemID != nullptr)
        return false;
    // A subset that only declares entities or notations is no grammar to validate against.
    for (const xmlNode *declaration = subset->children; declaration != nullptr; declaration = declaration->next)
        if (declaration->type == XML_ELEMENT_DECL)
            return true;
    return false;
}

namespace {

// Throws EngineError when the document holds a namespace name with a "<".
void RequireWritableNamespaceNames(const xmlDoc *doc)
{
    const xmlNode *node = doc != nullptr ? xmlDocGetRootElement(doc) : nullptr;
    while (node != nullptr) {
        if (node->type == XML_ELEMENT_NODE) {
            for (const xmlNs *declared = node->nsDef; declared != nullptr; declared = declared->next) {
                const auto *name = reinterpret_cast<const char *>(declared->href);
                if (name != nullptr && std::strchr(name, '<') != nullptr)
                    throw EngineError(QStringLiteral("Das Dokument kann nicht geschrieben werden: der Namensraum-Name \"%1\" "
                                                     "enthält das Zeichen \"<\".")
                                          .arg(QString::fromUtf8(name)));
            }
        }
        // Depth first, without recursion: documents may nest deeply.
        if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
            node = node->children;
            continue;
        }
        while (node != nullptr && node->next == nullptr)
            node = node->parent != nullptr && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
        if (node != nullptr)
            node = node->next;
    }
}

} // namespace

bool WriteSerialisedDocument(_xmlDoc *doc, const char *encoding, int options, const ByteWriter &write)
{
    RequireWritableNamespaceNames(doc);
    struct Output
    {
        const ByteWriter &write;
        bool failed = false;
    } output{write};
    // A failed piece ends the serialiser's writing: libxml2 stops at a negative count.
    const auto hand = [](void *target, const char *data, int length) {
        auto &output = *static_cast<Output *>(target);
        output.failed = output.failed || !output.write(QByteArrayView(data, length));
        return output.failed ? -1 : length;
    };
    xmlSaveCtxtPtr save = xmlSaveToIO(hand, nullptr, &output, encoding, options | XML_SAVE_NO_XHTML);
    if (save == nullptr)
        throw EngineError(QStringLiteral("Die Kodierung %1 wird nicht unterstützt.").arg(QString::fromLatin1(encoding)));
    xmlSaveDoc(save, doc);
    xmlSaveClose(save);
    return !output.failed;
}

QByteArray SerialiseDocument(_xmlDoc *doc, const char *encoding, int options)
{
    QByteArray bytes;
    WriteSerialisedDocument(doc, encoding, options, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

int EngineDocument::parseOptions() const
{
    // Compact text nodes make the tree cheaper to build and, above all, to free.
    int options = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;
    if (!preserveWhiteSpace)
        options |= XML_PARSE_NOBLANKS;
    if (resolveExternals)
        options |= XML_PARSE_DTDLOAD;
    return options;
}

XmlDocHandle EngineDocument::readDocument(xmlInputReadCallback read, void *input, const char *forcedEncoding)
{
    ErrorCapture capture;
    ParserContext context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context)
        throw EngineError(QStringLiteral("Nicht genügend Arbeitsspeicher."));
    capture.setDocumentParser(context.get());
    context->sax->cdataBlock = AppendCDataSection;
    const QByteArray location = url.toUtf8();
    const int options = parseOptions() | (forcedEncoding != nullptr ? XML_PARSE_IGNORE_ENC : 0);
    XmlDocHandle doc = AdoptXmlDoc(xmlCtxtReadIO(context.get(), read, nullptr, input,
                                                 location.isEmpty() ? nullptr : location.constData(),
                                                 forcedEncoding, options));
    if (doc && context->wellFormed && (context->nsWellFormed || !capture.hasError()))
        return doc;
    m_parseError = capture.hasError() ? capture.error() : FallbackError("Document is not well-formed");
    return {};
}

void EngineDocument::beginLoad()
{
    InitialiseEngine();
    m_doc.reset();
    m_parseError = {};
}

bool EngineDocument::adopt(XmlDocHandle doc)
{
    m_doc = std::move(doc);
    if (validateOnParse)
        m_parseError = validateInternalDtd();
    if (m_parseError.failed())
        m_doc.reset();
    return !m_parseError.failed();
}

bool EngineDocument::parse(QByteArrayView input, const char *forcedEncoding, bool checkMark)
{
    const QByteArray bytes = WithLineFeedsForLoneCarriageReturns(input);
    beginLoad();
    if (bytes.size() > INT_MAX) {
        m_parseError = FallbackError("Document is too large");
        return false;
    }
    InputGapCheck gaps;
    if (checkMark) {
        m_parseError = gaps.begin(bytes);
        if (m_parseError.failed())
            return false;
    }
    PreparedInput prepared{bytes};
    if (XmlDocHandle doc = readDocument(&PreparedInput::read, &prepared, forcedEncoding)) {
        m_parseError = gaps.finishWhole(bytes);
        if (!m_parseError.failed())
            return adopt(std::move(doc));
    }
    if (checkMark) // bytes as they stand in a file: count the characters in their own encoding
        m_parseError.filepos = CharacterPosition(bytes, m_parseError.line, m_parseError.linepos);
    return false;
}

void EngineDocument::createEmpty()
{
    InitialiseEngine();
    m_parseError = {};
    m_doc = AdoptXmlDoc(xmlNewDoc(BAD_CAST "1.0"));
}

bool EngineDocument::loadXML(const QString &text)
{
    const bool loaded = parse(text.toUtf8(), "UTF-8", false);
    if (!loaded)
        CompleteFromText(m_parseError, text);
    return loaded;
}

bool EngineDocument::load(QByteArrayView bytes)
{
    return parse(bytes, nullptr, true);
}

bool EngineDocument::loadFile(const QString &fileName)
{
    // Read as the parser asks: the parser drops what it has passed, where the file read whole
    // first would be a second copy of the document to fault in and scan.
    FileFeed input(fileName);
    url = QString::fromLatin1(FileUrl(fileName));
    beginLoad();
    if (input.size() > INT_MAX) { // the limit a document held in memory has
        m_parseError = FallbackError("Document is too large");
        return false;
    }
    m_parseError = input.feed().gaps.begin(input.head());
    if (m_parseError.failed())
        return false;
    XmlDocHandle doc = readDocument(&InputFeed::read, &input.feed(), nullptr);
    input.requireWholeRead();
    if (doc) {
        m_parseError = input.feed().gaps.finish();
        if (!m_parseError.failed())
            return adopt(std::move(doc));
    }
    m_parseError.filepos = input.characterPosition(m_parseError.line, m_parseError.linepos);
    return false;
}

ParseError EngineDocument::validateInternalDtd(ProblemList *problems) const
{
    if (!HasCompleteInternalDtd(m_doc.get()))
        return {};
    ErrorCapture capture;
    capture.collectInto(problems, DocumentRole::Xml);
    std::unique_ptr<xmlValidCtxt, decltype(&xmlFreeValidCtxt)> validity(xmlNewValidCtxt(), xmlFreeValidCtxt);
    if (xmlValidateDocument(validity.get(), m_doc.get()))
        return {};
    return capture.hasError() ? capture.error() : FallbackError("Document is not valid");
}

TransformOutput EngineDocument::transformNode(const EngineDocument &stylesheet, StylesheetReads reads) const
{
    InitialiseEngine();
    if (!m_doc || !stylesheet.m_doc)
        throw EngineError(QStringLiteral("Das Dokument ist leer."));
    ErrorCapture capture;
    const StylesheetReadScope readScope(reads);
    XsltMessages messages;
    messages.reads = &reads;
    xsltSetGenericErrorFunc(&messages, &XsltMessages::collect);
    struct RestoreSilence { ~RestoreSilence() { xsltSetGenericErrorFunc(nullptr, &XsltMessages::discard); } } restore;

    // A compiled stylesheet owns its document, a failed compile leaves it to us; the caller
    // keeps its own document either way.
    xmlDocPtr copy = xmlCopyDoc(stylesheet.m_doc.get(), 1);
    xsltStylesheetPtr style = xsltParseStylesheetDoc(copy);
    if (style == nullptr || style->errors > 0) {
        if (style != nullptr)
            xsltFreeStylesheet(style);
        else
            xmlFreeDoc(copy);
        const QString detail = messages.report();
        if (detail.isEmpty())
            throw EngineError(QStringLiteral("Das Stylesheet ist kein gültiges XSLT-Dokument."));
        throw EngineError(detail, messages.reportedPlace());
    }
    std::unique_ptr<xsltStylesheet, decltype(&xsltFreeStylesheet)> styleOwner(style, xsltFreeStylesheet);
    std::unique_ptr<xsltSecurityPrefs, decltype(&xsltFreeSecurityPrefs)> prefs(RestrictiveSecurityPrefs(), xsltFreeSecurityPrefs);
    std::unique_ptr<xsltTransformContext, decltype(&xsltFreeTransformContext)> context(
        xsltNewTransformContext(style, m_doc.get()), xsltFreeTransformContext);
    xsltSetCtxtSecurityPrefs(prefs.get(), context.get());
    xsltSetTransformErrorFunc(context.get(), &messages, &XsltMessages::collect);
    messages.running = context.get();

    XmlDocHandle result = AdoptXmlDoc(xsltApplyStylesheetUser(style, m_doc.get(), nullptr, nullptr, nullptr, context.get()));
    // A refused read ends the run even where the stylesheet went on without the file.
    if (!result || context->state != XSLT_STATE_OK || messages.refused()) {
        const QString detail = messages.report();
        if (detail.isEmpty())
            throw EngineError(QStringLiteral("Die Transformation ist fehlgeschlagen."));
        throw EngineError(detail, messages.reportedPlace());
    }
    TransformOutput output;
    const xmlChar *encoding = nullptr;
    XSLT_GET_IMPORT_PTR(encoding, style, encoding)
    output.encoding = encoding != nullptr ? QString::fromLatin1(reinterpret_cast<const char *>(encoding))
                                          : QStringLiteral("UTF-8");
    if (result->children == nullptr) // nothing was produced: no declaration either
        return output;
    xmlChar *bytes = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&bytes, &size, result.get(), style) != 0)
        throw EngineError(QStringLiteral("Das Ergebnis der Transformation kann nicht geschrieben werden."));
    output.bytes = QByteArray(reinterpret_cast<const char *>(bytes), size);
    xmlFree(bytes);
    return output;
}

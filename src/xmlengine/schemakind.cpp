#include "xmlengine/schemakind.h"

#include "documents/encodingdeclaration.h"
#include "xmlengine/engine.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/inputfeed.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <memory>

namespace {

constexpr const char *kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr const char *kRelaxNgNamespace = "http://relaxng.org/ns/structure/1.0";

// What the start of a document tells: its type declaration and its first element.
struct DocumentStart
{
    bool sawElement = false;
    QByteArray localName;
    QByteArray namespaceName;
    QByteArray dtdSystemId;
};

DocumentStart &StartOf(void *parser)
{
    return *static_cast<DocumentStart *>(static_cast<xmlParserCtxt *>(parser)->_private);
}

void NoteTypeDeclaration(void *parser, const xmlChar *, const xmlChar *, const xmlChar *systemId)
{
    if (systemId != nullptr)
        StartOf(parser).dtdSystemId = reinterpret_cast<const char *>(systemId);
}

void NoteFirstElement(void *parser, const xmlChar *localName, const xmlChar *, const xmlChar *uri, int, const xmlChar **,
                      int, int, const xmlChar **)
{
    DocumentStart &start = StartOf(parser);
    start.sawElement = true;
    start.localName = reinterpret_cast<const char *>(localName);
    start.namespaceName = uri != nullptr ? QByteArray(reinterpret_cast<const char *>(uri)) : QByteArray();
    xmlStopParser(static_cast<xmlParserCtxt *>(parser)); // the rest is of no interest here
}

// Reads the document up to its first element, without a tree and without reading anything
// outside it.
DocumentStart ReadDocumentStart(QByteArrayView bytes)
{
    InitialiseEngine();
    DocumentStart start;
    if (bytes.isEmpty())
        return start;
    InputFeed feed;
    feed.pending = bytes;
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.internalSubset = NoteTypeDeclaration;
    handler.startElementNs = NoteFirstElement;
    const ErrorCapture silence; // a broken text is the caller's to report
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(
        xmlCreateIOParserCtxt(&handler, nullptr, &InputFeed::read, nullptr, &feed, XML_CHAR_ENCODING_NONE),
        xmlFreeParserCtxt);
    if (!context)
        return start;
    context->_private = &start;
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET);
    xmlParseDocument(context.get());
    return start;
}

bool StartsWithAt(QStringView text, qsizetype at, QStringView what)
{
    return text.sliced(at).startsWith(what);
}

// Skips blanks, comments, processing instructions and the text declaration from `at`; -1 when
// the head ends inside one of them.
qsizetype SkipProlog(QStringView head, qsizetype at)
{
    while (at < head.size()) {
        const QChar c = head.at(at);
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(kByteOrderMark)) {
            ++at;
        } else if (StartsWithAt(head, at, u"<!--")) {
            const qsizetype end = head.indexOf(u"-->", at + 4);
            if (end < 0)
                return -1;
            at = end + 3;
        } else if (StartsWithAt(head, at, u"<?")) {
            const qsizetype end = head.indexOf(u"?>", at + 2);
            if (end < 0)
                return -1;
            at = end + 2;
        } else {
            return at;
        }
    }
    return -1;
}

// The head as text, enough to tell declarations from elements: UTF-16 by its shape, any other
// input as UTF-8 (the markup looked for is ASCII in every encoding a DTD may have).
QString HeadText(QByteArrayView head)
{
    const InputLayout layout = DetectInputLayout(head);
    const QByteArrayView body = head.sliced(qMin(layout.markSize, head.size()));
    if (layout.layout == ByteLayout::Utf16Le || layout.layout == ByteLayout::Utf16Be) {
        QString text(body.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto first = uchar(body[2 * i]);
            const auto second = uchar(body[2 * i + 1]);
            text[i] = layout.layout == ByteLayout::Utf16Le ? QChar(first | second << 8) : QChar(second | first << 8);
        }
        return text;
    }
    return QString::fromUtf8(body);
}

// A DTD is no document: after its text declaration, comments and blanks it begins with a
// declaration, a conditional section or a parameter entity reference.
bool StartsLikeDtd(QByteArrayView bytes)
{
    constexpr qsizetype kHeadSize = 64 * 1024;
    const QString head = HeadText(bytes.first(qMin(bytes.size(), kHeadSize)));
    const qsizetype at = SkipProlog(head, 0);
    if (at < 0)
        return false;
    static constexpr QStringView kStarts[] = {u"<!ELEMENT", u"<!ATTLIST", u"<!ENTITY", u"<!NOTATION", u"<![", u"%"};
    for (QStringView start : kStarts)
        if (StartsWithAt(head, at, start))
            return true;
    return false;
}

} // namespace

SchemaKind DetectSchemaKind(QByteArrayView schema)
{
    if (StartsLikeDtd(schema))
        return SchemaKind::Dtd;
    const DocumentStart start = ReadDocumentStart(schema);
    if (!start.sawElement)
        return SchemaKind::None;
    if (start.namespaceName == kRelaxNgNamespace)
        return SchemaKind::RelaxNg;
    if (start.namespaceName == kSchemaNamespace && start.localName == "schema")
        return SchemaKind::Xsd;
    return SchemaKind::None;
}

QString DeclaredDtdLocation(QByteArrayView document)
{
    return QString::fromUtf8(ReadDocumentStart(document).dtdSystemId);
}

#include "xmlengine/xmldocument.h"

#include "documents/documentbytes.h"
#include "system/files.h"
#include "system/texttrim.h"
#include "xmlengine/enginedocument.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/reports.h"
#include "xmlengine/streamingformat.h"
#include "xmlengine/textpreparation.h"

#include <QStringDecoder>

#include <libxml/tree.h>
#include <libxml/encoding.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Encodings a string load keeps in the declaration; any other is cut out, since the text
// reaches the engine as Unicode whatever it declares.
bool KeepsDeclaredEncoding(const QString &encoding)
{
    static const QStringList kept = {QStringLiteral("UTF-16"), QStringLiteral("UCS-2"), QStringLiteral("UNICODE"),
                                     QStringLiteral("ISO-8859-1"), QStringLiteral("ISO-8859-15")};
    return kept.contains(encoding, Qt::CaseInsensitive);
}

QString Utf8(const xmlChar *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

// The document without its XML declaration, as UTF-8.
QByteArray SerialiseWithoutDeclaration(xmlDoc *doc)
{
    return SerialiseDocument(doc, "UTF-8", XML_SAVE_NO_DECL);
}

// The UTF-8 text decoded, with every LF turned into CR LF.
QString WithCrLfLineEnds(QByteArrayView utf8)
{
    QString text = QString::fromUtf8(utf8);
    const qsizetype lineFeeds = std::count(text.cbegin(), text.cend(), u'\n');
    if (lineFeeds == 0)
        return text;
    // Widen in place from the back: each run between line feeds moves once.
    qsizetype from = text.size();
    text.resize(from + lineFeeds);
    QChar *data = text.data();
    qsizetype to = text.size();
    while (from > 0) {
        const QChar *runStart = data + from;
        while (runStart > data && runStart[-1] != u'\n')
            --runStart;
        const qsizetype runLength = (data + from) - runStart;
        to -= runLength;
        std::memmove(data + to, runStart, size_t(runLength) * sizeof(QChar));
        from -= runLength;
        if (from == 0)
            break;
        data[--to] = u'\n';
        data[--to] = u'\r';
        --from;
    }
    return text;
}

// Content the layout leaves where it stands: text, entity references (and attributes).
bool IsInlineContent(const xmlNode *node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_ATTRIBUTE_NODE || node->type == XML_ENTITY_REF_NODE;
}

// A text loaded as Unicode claims only an encoding that the string load keeps in its
// declaration; a save then writes that encoding, UTF-8 otherwise.
void SetEncodingKeptFromText(xmlDoc *doc, const QString &text)
{
    const QString declared = DeclaredEncoding(QStringView(text).left(kDeclarationWindow));
    xmlFree(const_cast<xmlChar *>(doc->encoding));
    doc->encoding = KeepsDeclaredEncoding(declared) ? xmlStrdup(BAD_CAST declared.toLatin1().constData()) : nullptr;
}

xmlNode *NewText(xmlDoc *doc, const QByteArray &text)
{
    return xmlNewDocTextLen(doc, reinterpret_cast<const xmlChar *>(text.constData()), int(text.size()));
}

// Lays out an element's children: every child that is not inline content gets its own line,
// one indent unit deeper than the element; the end tag goes on a line of its own. Walks with
// an explicit stack so that deep documents cannot exhaust the call stack.
void AutoIndent(xmlDoc *doc, const QByteArray &unit)
{
    struct Pending { xmlNode *element; int depth; };
    std::vector<Pending> stack;
    for (xmlNode *child = doc->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            stack.push_back({child, 0});
    std::vector<xmlNode *> children;
    while (!stack.empty()) {
        const Pending current = stack.back();
        stack.pop_back();
        children.clear();
        for (xmlNode *child = current.element->children; child != nullptr; child = child->next)
            children.push_back(child);
        const QByteArray lineBreak = '\n' + unit.repeated(current.depth);
        bool listEmpty = true;
        for (xmlNode *child : children) {
            if (!IsInlineContent(child)) {
                if (listEmpty)
                    xmlAddPrevSibling(child, NewText(doc, lineBreak));
                xmlAddPrevSibling(child, NewText(doc, unit));
                xmlAddNextSibling(child, NewText(doc, lineBreak));
                if (child->type == XML_ELEMENT_NODE)
                    stack.push_back({child, current.depth + 1});
            }
            listEmpty = false;
        }
    }
}

// The text's XML declaration as written, on a line of its own; empty when the text has none.
// The declaration is kept whole, its encoding and standalone included.
QString DeclarationLine(QStringView text)
{
    const QStringView declaration = XmlDeclarationOf(text);
    return declaration.isEmpty() ? QString() : declaration.toString() + QStringLiteral("\r\n");
}

} // namespace

EDOMParseError::EDOMParseError(const ParseError &error)
    : std::runtime_error(LoadErrorText(error).toStdString()), m_error(error), m_message(LoadErrorText(error))
{
}

EngineResult LoadTextIntoBinding(TXMLDocument &binding, const QByteArray &bytes, DocumentRole role,
                                 const QString &prefix)
{
    try {
        if (HoldsNoCharacter(bytes)) { // an empty editor: a document without nodes, as its lines give
            binding.setXmlText(QString());
            binding.setActive(true);
        } else {
            binding.loadFromStream(bytes);
        }
        return EngineResult::success();
    } catch (const EDOMParseError &error) {
        return EngineResult::failureAt(prefix + error.message(), ReportedPlace(error.parseError()), role);
    } catch (const std::exception &error) {
        return EngineResult::failure(prefix + ExceptionMessage(error));
    }
}

QString LoadErrorText(const ParseError &error)
{
    return ParseErrorReport(error, {});
}

int TXMLNode::nodeType() const
{
    if (m_node == nullptr)
        return 0;
    switch (m_node->type) {
    case XML_DTD_NODE: return DocumentType;
    case XML_HTML_DOCUMENT_NODE: return Document;
    default: return int(m_node->type);
    }
}

QString TXMLNode::nodeName() const
{
    if (m_node == nullptr)
        return {};
    switch (m_node->type) {
    case XML_TEXT_NODE: return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE: return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE: return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return QStringLiteral("#document");
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        if (m_node->ns != nullptr && m_node->ns->prefix != nullptr)
            return Utf8(m_node->ns->prefix) + ':' + Utf8(m_node->name);
        return Utf8(m_node->name);
    default: return Utf8(m_node->name);
    }
}

QVariant TXMLNode::nodeValue() const
{
    if (m_node == nullptr)
        return {};
    switch (m_node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
    case XML_ATTRIBUTE_NODE: {
        xmlChar *content = xmlNodeGetContent(m_node);
        const QString value = Utf8(content);
        xmlFree(content);
        return value;
    }
    default: return {};
    }
}

TXMLNodeList TXMLNode::childNodes() const
{
    return TXMLNodeList(m_node != nullptr && m_node->type != XML_ATTRIBUTE_NODE ? m_node->children : nullptr);
}

TXMLNodeList TXMLNode::attributeNodes() const
{
    if (m_node == nullptr || m_node->type != XML_ELEMENT_NODE)
        return {};
    return TXMLNodeList(reinterpret_cast<xmlNode *>(m_node->properties));
}

TXMLNode TXMLNode::nextSibling() const
{
    return TXMLNode(m_node != nullptr ? m_node->next : nullptr);
}

TXMLNode TXMLNode::previousSibling() const
{
    return TXMLNode(m_node != nullptr ? m_node->prev : nullptr);
}

int TXMLNodeList::count() const
{
    int count = 0;
    for (xmlNode *node = m_first; node != nullptr; node = node->next)
        ++count;
    return count;
}

TXMLNode TXMLNodeList::item(int index) const
{
    xmlNode *node = m_first;
    for (; node != nullptr && index > 0; --index)
        node = node->next;
    return TXMLNode(index == 0 ? node : nullptr);
}

TXMLDocument::TXMLDocument() = default;
TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::setActive(bool active)
{
    if (active == this->active())
        return;
    if (active) {
        activate();
        return;
    }
    m_engine = EngineDocument();
    if (!m_loadedFromLines)
        clearXml();
}

void TXMLDocument::activate()
{
    m_engine = EngineDocument();
    m_engine.async = m_parseOptions.testFlag(poAsyncLoad);
    m_engine.resolveExternals = m_parseOptions.testFlag(poResolveExternals);
    m_engine.validateOnParse = m_parseOptions.testFlag(poValidateOnParse);
    m_engine.preserveWhiteSpace = m_parseOptions.testFlag(poPreserveWhiteSpace);
    if (!m_location.isEmpty())
        m_engine.url = QString::fromLatin1(FileUrl(m_location));
    loadPendingSource();
}

void TXMLDocument::loadPendingSource()
{
    m_loadedFromLines = false;
    if (!m_lines.isEmpty()) {
        m_loadedFromLines = true;
        // The lines are the text of a document never read from a file.
        QByteArray bytes;
        QString refusal;
        if (!BytesAsSaved(m_lines.toUtf8(), true, FileForm(), bytes, refusal)) {
            ParseError error;
            error.errorCode = -1;
            error.reason = refusal;
            failLoad(error);
        }
        if (!m_engine.load(bytes))
            failLoad(m_engine.parseError());
    } else if (m_hasPendingText) {
        const QString text = std::exchange(m_pendingText, QString());
        m_hasPendingText = false;
        if (!m_engine.loadXML(text)) // a leading mark is skipped, the declared encoding ignored
            failLoad(m_engine.parseError());
        SetEncodingKeptFromText(m_engine.doc(), text);
    } else if (m_hasPendingStream) {
        const QByteArray bytes = std::exchange(m_pendingStream, QByteArray());
        m_hasPendingStream = false;
        if (!m_engine.load(bytes))
            failLoad(m_engine.parseError());
    } else if (!m_fileName.isEmpty()) {
        if (!m_engine.loadFile(m_fileName))
            failLoad(m_engine.parseError());
    } else {
        m_engine.createEmpty();
    }
}

void TXMLDocument::failLoad(ParseError error)
{
    // The error is often the engine document's own: it is taken by value before the document goes.
    m_engine = EngineDocument();
    throw EDOMParseError(error);
}

QStringList TXMLDocument::xml() const
{
    return SplitLines(xmlText());
}

QString TXMLDocument::xmlText() const
{
    if (active() && !m_loadedFromLines) // an active binding shows the engine's saved form
        return WithCrLfLineEnds(SerialiseWithoutDeclaration(m_engine.doc()));
    return JoinLinesCrLf(SplitLines(m_lines));
}

void TXMLDocument::setXmlText(const QString &text)
{
    m_lines = text;
}

void TXMLDocument::clearXml()
{
    m_lines.clear();
}

void TXMLDocument::loadFromXmlText(const QString &text)
{
    replacePendingSource();
    m_pendingText = text;
    m_hasPendingText = true;
    setActive(true);
}

void TXMLDocument::loadFromStream(const QByteArray &bytes)
{
    replacePendingSource();
    m_pendingStream = bytes;
    m_hasPendingStream = true;
    setActive(true);
}

void TXMLDocument::replacePendingSource()
{
    setActive(false);
    clearXml();
    m_pendingText.clear();
    m_hasPendingText = false;
    m_pendingStream.clear();
    m_hasPendingStream = false;
}

void TXMLDocument::saveToFile(const QString &fileName)
{
    if (!active())
        throw EngineError(QStringLiteral("Kein aktives Dokument"));
    const QString target = fileName.isEmpty() ? m_fileName : fileName;
    xmlDoc *doc = m_engine.doc();
    const char *declared = doc->encoding != nullptr ? reinterpret_cast<const char *>(doc->encoding) : "UTF-8";
    ErrorCapture capture; // keeps libxml2's messages off the terminal
    // An encoding libxml2 cannot write is replaced by UTF-8, which the declaration then names.
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(declared);
    const char *encoding = handler != nullptr ? declared : "UTF-8";
    xmlCharEncCloseFunc(handler);
    WriteWholeFile(target, SerialiseDocument(doc, encoding, XML_SAVE_FORMAT));
}

bool TXMLDocument::isEmptyDoc() const
{
    return !active() || m_engine.doc()->children == nullptr;
}

TXMLNode TXMLDocument::node() const
{
    return TXMLNode(active() ? reinterpret_cast<xmlNode *>(m_engine.doc()) : nullptr);
}

TXMLNode TXMLDocument::documentElement() const
{
    if (!active())
        return {};
    for (xmlNode *child = xmlGetLastChild(reinterpret_cast<xmlNode *>(m_engine.doc())); child != nullptr; child = child->prev)
        if (child->type == XML_ELEMENT_NODE)
            return TXMLNode(child);
    return {};
}

QString FormatXmlText(const QString &text)
{
    TXMLDocument source;
    source.loadFromXmlText(text);
    xmlDoc *doc = source.engineDocument().doc();
    AutoIndent(doc, source.nodeIndentStr().toUtf8());
    return DeclarationLine(text) + WithCrLfLineEnds(SerialiseWithoutDeclaration(doc));
}

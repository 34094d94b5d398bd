#include "xmlengine/documentoutline.h"

#include "xmlengine/engine.h"
#include "xmlengine/enginedocument.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/textpreparation.h"
#include "xmlengine/xmldocument.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// ---------------------------------------------------------------------------------------------
// Where nodes begin. libxml2 notes the line on which a start tag, a comment or a text ends, and
// only up to line 65535; a tree pane that leads back to the text needs the line on which each
// node begins. The parse below wraps libxml2's own tree builder and records that line in each
// node's psvi field, which nothing else uses in this parse.

struct LineTracking
{
    const xmlParserCtxt *document; // the parser of the document itself, not of an entity's content
};

thread_local const LineTracking *t_tracking = nullptr;

// The line the document's own input has reached; inside an entity's content, the line of the
// reference.
long DocumentLine()
{
    return t_tracking->document->inputTab[0]->line;
}

// True while the parser reads the document itself rather than an entity's replacement text.
bool ReadsDocument(const xmlParserCtxt *context)
{
    return context == t_tracking->document && context->inputNr == 1;
}

bool IsLineBreak(const xmlChar *at, const xmlChar *end)
{
    return *at == '\n' || (*at == '\r' && (at + 1 == end || at[1] != '\n'));
}

// Line breaks as the parser counts them: LF, CR LF, and a lone CR.
long CountLineBreaks(const xmlChar *begin, const xmlChar *end)
{
    long breaks = 0;
    for (const xmlChar *at = begin; at < end; ++at)
        breaks += IsLineBreak(at, end) ? 1 : 0;
    return breaks;
}

bool IsXmlBlank(xmlChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void SetStartLine(xmlNode *node, long line)
{
    node->psvi = reinterpret_cast<void *>(static_cast<intptr_t>(std::max(line, 1L)));
}

qint32 StartLine(const xmlNode *node)
{
    return qint32(std::min<intptr_t>(reinterpret_cast<intptr_t>(node->psvi), INT_MAX));
}

bool HasStartLine(const xmlNode *node)
{
    return node->psvi != nullptr;
}

// True when the text at `at` is the qualified name, followed by a blank, '/' or '>'.
bool StartsWithName(const xmlChar *at, const xmlChar *end, const xmlChar *prefix, const xmlChar *localName)
{
    const auto take = [&](const xmlChar *part) {
        const size_t length = std::strlen(reinterpret_cast<const char *>(part));
        if (size_t(end - at) < length || std::memcmp(at, part, length) != 0)
            return false;
        at += length;
        return true;
    };
    if (prefix != nullptr && !(take(prefix) && take(BAD_CAST ":")))
        return false;
    return take(localName) && (at == end || IsXmlBlank(*at) || *at == '/' || *at == '>');
}

// The start tag has just been read: the input stands at its '>' (or "/>"). Attribute values
// hold no '<', so the nearest '<' before is the tag's own. Null when the tag is not in the
// input any more.
const xmlChar *StartTagName(const xmlParserCtxt *context, const xmlChar *prefix, const xmlChar *localName)
{
    const xmlParserInput *input = context->input;
    if (input == nullptr || input->base == nullptr || input->cur == nullptr)
        return nullptr;
    const xmlChar *tag = input->cur;
    while (tag > input->base && tag[-1] != '<')
        --tag;
    if (tag == input->base || !StartsWithName(tag, input->cur, prefix, localName))
        return nullptr;
    return tag;
}

long StartTagLine(const xmlParserCtxt *context, const xmlChar *tag)
{
    const long line = DocumentLine();
    if (!ReadsDocument(context) || tag == nullptr)
        return line;
    return line - CountLineBreaks(tag, context->input->cur);
}

// libxml2 keeps an element's namespace declarations apart from its attributes; the label
// shows them in the order the start tag has them. Each attribute notes in its _private field
// how many declarations stand before it, plus one (nothing noted: all of them).
void NoteDeclarationsBeforeAttributes(xmlNode *element, const xmlChar *tag, const xmlChar *end)
{
    const auto isBlank = [](xmlChar c) { return IsXmlBlank(c); };
    const xmlChar *at = std::find_if(tag, end, isBlank); // behind the element's name
    intptr_t declarations = 0;
    xmlAttr *attribute = element->properties;
    while (attribute != nullptr) {
        at = std::find_if_not(at, end, isBlank);
        const xmlChar *nameEnd = std::find_if(at, end, [](xmlChar c) { return c == '=' || IsXmlBlank(c); });
        const xmlChar *quote = std::find_if(nameEnd, end, [](xmlChar c) { return c == '"' || c == '\''; });
        const xmlChar *valueEnd = quote < end ? std::find(quote + 1, end, *quote) : end;
        if (at == nameEnd || valueEnd == end)
            return;
        const size_t nameLength = size_t(nameEnd - at);
        const bool declaration = (nameLength == 5 || (nameLength > 5 && at[5] == ':')) && std::memcmp(at, "xmlns", 5) == 0;
        if (declaration) {
            ++declarations;
        } else {
            attribute->_private = reinterpret_cast<void *>(declarations + 1);
            attribute = attribute->next;
        }
        at = valueEnd + 1;
    }
}

// The line of the last character of a piece the parser has just read, less the line breaks
// behind `from`: the line on which `from` stands.
long LineOf(const xmlParserCtxt *context, const xmlChar *from, const xmlChar *end)
{
    return ReadsDocument(context) ? DocumentLine() - CountLineBreaks(from, end) : DocumentLine();
}

xmlNode *LastChildOf(const xmlParserCtxt *context)
{
    if (context->node != nullptr)
        return context->node->last;
    return context->inSubset == 0 && context->myDoc != nullptr ? context->myDoc->last : nullptr;
}

void StartElementHook(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri,
                      int namespaceCount, const xmlChar **namespaces, int attributeCount, int defaultedCount,
                      const xmlChar **attributes)
{
    auto *parser = static_cast<xmlParserCtxt *>(context);
    const xmlChar *tag = StartTagName(parser, prefix, localName);
    const long line = StartTagLine(parser, tag);
    const xmlNode *parent = parser->node;
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
    if (parser->node == nullptr || parser->node == parent)
        return;
    SetStartLine(parser->node, line);
    if (namespaceCount > 0 && attributeCount > 0 && tag != nullptr)
        NoteDeclarationsBeforeAttributes(parser->node, tag, parser->input->cur);
}

// A text arrives in pieces; it begins where its first non-blank character stands.
void CharactersHook(void *context, const xmlChar *characters, int length)
{
    auto *parser = static_cast<xmlParserCtxt *>(context);
    xmlSAX2Characters(context, characters, length);
    xmlNode *text = LastChildOf(parser);
    if (text == nullptr || text->type != XML_TEXT_NODE || HasStartLine(text))
        return;
    const xmlChar *end = characters + length;
    const xmlChar *first = std::find_if(characters, end, [](xmlChar c) { return !IsXmlBlank(c); });
    if (first != end)
        SetStartLine(text, LineOf(parser, first, end));
}

void CDataHook(void *context, const xmlChar *value, int length)
{
    auto *parser = static_cast<xmlParserCtxt *>(context);
    xmlSAX2CDataBlock(context, value, length);
    xmlNode *section = LastChildOf(parser);
    if (section != nullptr && section->type == XML_CDATA_SECTION_NODE && !HasStartLine(section))
        SetStartLine(section, LineOf(parser, value, value + length));
}

void CommentHook(void *context, const xmlChar *value)
{
    auto *parser = static_cast<xmlParserCtxt *>(context);
    xmlSAX2Comment(context, value);
    if (parser->inSubset != 0)
        return;
    xmlNode *comment = LastChildOf(parser);
    if (comment != nullptr && comment->type == XML_COMMENT_NODE && !HasStartLine(comment))
        SetStartLine(comment, LineOf(parser, value, value + std::strlen(reinterpret_cast<const char *>(value))));
}

void ReferenceHook(void *context, const xmlChar *name)
{
    auto *parser = static_cast<xmlParserCtxt *>(context);
    xmlSAX2Reference(context, name);
    xmlNode *reference = LastChildOf(parser);
    if (reference != nullptr && reference->type == XML_ENTITY_REF_NODE)
        SetStartLine(reference, DocumentLine());
}

// Parses the bytes as the binding does (no network, no external entities or DTD, blanks
// between elements dropped), with the start line of every node in its psvi field.
XmlDocHandle ParseWithStartLines(const QByteArray &input)
{
    InitialiseEngine();
    const QByteArray bytes = WithLineFeedsForLoneCarriageReturns(input);
    if (bytes.size() > INT_MAX)
        throw EDOMParseError(FallbackError("Document is too large"));
    ErrorCapture capture;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!parser)
        throw EngineError(QStringLiteral("Nicht genügend Arbeitsspeicher."));
    xmlSAXHandler *sax = parser->sax;
    sax->startElementNs = StartElementHook;
    sax->characters = CharactersHook;
    sax->cdataBlock = CDataHook;
    sax->comment = CommentHook;
    sax->reference = ReferenceHook;
    const LineTracking tracking{parser.get()};
    t_tracking = &tracking;
    struct Forget { ~Forget() { t_tracking = nullptr; } } forget;
    XmlDocHandle doc = AdoptXmlDoc(xmlCtxtReadMemory(parser.get(), bytes.constData(), int(bytes.size()), nullptr,
                                                     nullptr, XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS));
    // Like every load of the program, a namespace name libxml2 merely dislikes is no error.
    if (!doc || !parser->wellFormed || (!parser->nsWellFormed && capture.hasError()))
        throw EDOMParseError(capture.hasError() ? capture.error() : FallbackError("Document is not well-formed"));
    return doc;
}

// ---------------------------------------------------------------------------------------------
// Labels.

ushort CodeOf(char c) { return static_cast<unsigned char>(c); }
ushort CodeOf(QChar c) { return c.unicode(); }

template <typename Char>
bool IsFoldedBlank(Char c)
{
    const ushort code = CodeOf(c);
    return code == ' ' || code == '\r' || code == '\n' || code == '\t';
}

void AppendBlanks(std::string &out, qsizetype count) { out.append(size_t(count), ' '); }
void AppendBlanks(QString &out, qsizetype count) { out.append(QString(count, u' ')); }

// What is left of a run of n blanks after the pass over runs of three and the pass over runs
// of two.
qsizetype CollapsedRunLength(qsizetype blanks)
{
    const qsizetype afterThrees = blanks / 3 + blanks % 3;
    return (afterThrees + 1) / 2;
}

// Appends the cleaned text. Trimming first gives the same result as trimming last: every
// character the passes touch is trimmed at the ends anyway.
template <typename Char, typename Text>
void AppendCleaned(Text &out, const Char *begin, const Char *end)
{
    while (begin < end && CodeOf(*begin) <= ' ')
        ++begin;
    while (end > begin && CodeOf(end[-1]) <= ' ')
        --end;
    const Char *kept = begin;
    const Char *at = begin;
    while (at < end) {
        if (!IsFoldedBlank(*at)) {
            ++at;
            continue;
        }
        out.append(kept, at - kept);
        const Char *run = at;
        while (at < end && IsFoldedBlank(*at))
            ++at;
        AppendBlanks(out, CollapsedRunLength(at - run));
        kept = at;
    }
    out.append(kept, end - kept);
}

const char *Chars(const xmlChar *text)
{
    return reinterpret_cast<const char *>(text);
}

bool IsBlankText(const xmlChar *text)
{
    for (; *text != 0; ++text)
        if (!IsXmlBlank(*text))
            return false;
    return true;
}

void AppendQualifiedName(std::string &label, const xmlNs *ns, const xmlChar *name)
{
    if (ns != nullptr && ns->prefix != nullptr) {
        label += Chars(ns->prefix);
        label += ':';
    }
    label += Chars(name);
}

void AppendValue(std::string &label, const xmlChar *value)
{
    if (value == nullptr || *value == 0) {
        label += " = (empty value)";
        return;
    }
    label += " = ";
    label += Chars(value);
}

// An attribute's value with entity references replaced by their text.
struct AttributeValue
{
    explicit AttributeValue(const xmlAttr *attribute)
    {
        const xmlNode *child = attribute->children;
        if (child != nullptr && child->type == XML_TEXT_NODE && child->next == nullptr)
            text = child->content;
        else if (child != nullptr)
            text = owned = xmlNodeListGetString(attribute->doc, child, 1);
    }
    ~AttributeValue() { xmlFree(owned); }
    AttributeValue(const AttributeValue &) = delete;
    AttributeValue &operator=(const AttributeValue &) = delete;

    const xmlChar *text = nullptr;
    xmlChar *owned = nullptr;
};

bool IsXmlSpace(const xmlAttr *attribute)
{
    return attribute->ns != nullptr && xmlStrEqual(attribute->ns->href, XML_XML_NAMESPACE)
        && xmlStrEqual(attribute->name, BAD_CAST "space");
}

void AppendDeclaration(std::string &label, const xmlNs *declaration)
{
    label += " xmlns";
    if (declaration->prefix != nullptr) {
        label += ':';
        label += Chars(declaration->prefix);
    }
    AppendValue(label, declaration->href);
}

// How many namespace declarations the start tag has before the attribute; -1 when unknown.
intptr_t DeclarationsBefore(const xmlAttr *attribute)
{
    return reinterpret_cast<intptr_t>(attribute->_private) - 1;
}

// The element's name, its namespace declarations and its attributes in the order of its start
// tag; `preserve` becomes what an xml:space attribute says.
void ComposeElementLabel(std::string &label, const xmlNode *element, bool &preserve)
{
    label.clear();
    AppendQualifiedName(label, element->ns, element->name);
    const xmlNs *declaration = element->nsDef;
    intptr_t declarationsWritten = 0;
    for (const xmlAttr *attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
        const intptr_t before = DeclarationsBefore(attribute);
        for (; declaration != nullptr && (before < 0 || declarationsWritten < before); declaration = declaration->next) {
            AppendDeclaration(label, declaration);
            ++declarationsWritten;
        }
        const AttributeValue value(attribute);
        label += ' ';
        AppendQualifiedName(label, attribute->ns, attribute->name);
        AppendValue(label, value.text);
        if (IsXmlSpace(attribute))
            preserve = value.text != nullptr && xmlStrEqual(value.text, BAD_CAST "preserve");
    }
    for (; declaration != nullptr; declaration = declaration->next)
        AppendDeclaration(label, declaration);
}

// The parsed content of the entity a reference names; none for an entity that was not read.
const xmlNode *EntityContent(const xmlNode *reference)
{
    const xmlNode *entity = reference->children;
    return entity != nullptr && entity->type == XML_ENTITY_DECL ? entity->children : nullptr;
}

// The most an entity's expansions may add to an outline: what the document itself needs many
// times over, so that only a document built to explode meets it.
qint64 ExpansionBudget(qint64 documentBytes)
{
    constexpr qint64 minimum = 16 * 1024 * 1024;
    return std::max(minimum, 4 * documentBytes);
}

// XML reads a lone CR as a line feed, but libxml2 does not count it as a line break where
// editors do; lines are counted right when such CRs are line feeds already.
} // namespace

// Builds the outline breadth first, so that the children of every node come out side by side.
class OutlineBuilder
{
public:
    explicit OutlineBuilder(qint64 documentBytes) : m_expansionBudget(ExpansionBudget(documentBytes)) {}

    DocumentOutline build(const xmlDoc *doc)
    {
        const xmlNode *root = nullptr;
        for (const xmlNode *child = doc->last; child != nullptr && root == nullptr; child = child->prev)
            root = child->type == XML_ELEMENT_NODE ? child : nullptr;
        if (root != nullptr) {
            addChildren(-1, root, 0, false);
            m_outline.m_topLevelCount = m_outline.size();
        }
        for (qint32 index = 0; index < m_outline.size(); ++index)
            expand(index);
        m_outline.m_nodes.shrink_to_fit();
        m_outline.m_labels.shrink_to_fit();
        return std::move(m_outline);
    }

private:
    // What a node of the outline still has to add beneath it.
    struct Source
    {
        const xmlNode *node = nullptr; // an element or a CDATA section; none for a leaf
        qint32 inheritedLine = 0;      // inside an entity's content: the line of the reference
        bool preserve = false;         // xml:space="preserve" holds
    };

    // A list of siblings being walked; a reference opens the list of its entity's content.
    struct Cursor
    {
        const xmlNode *next;
        qint32 inheritedLine;
    };

    void expand(qint32 index)
    {
        const Source source = m_sources[size_t(index)];
        const qint32 firstChild = m_outline.size();
        if (source.node == nullptr) {
            m_outline.m_nodes[size_t(index)].firstChild = firstChild;
            return;
        }
        const qint32 line = m_outline.node(index).line;
        if (source.node->type == XML_CDATA_SECTION_NODE) {
            const xmlChar *content = source.node->content;
            if (content == nullptr || *content == 0)
                addNode(index, line, source.inheritedLine, "(empty value)");
            else
                addCleanedNode(index, line, source.inheritedLine, content);
        } else {
            addChildren(index, source.node->children, source.inheritedLine, source.preserve);
        }
        OutlineNode &node = m_outline.m_nodes[size_t(index)];
        node.firstChild = firstChild;
        node.childCount = m_outline.size() - firstChild;
    }

    void addChildren(qint32 parent, const xmlNode *first, qint32 inheritedLine, bool preserve)
    {
        m_cursors.assign(1, Cursor{first, inheritedLine});
        while (!m_cursors.empty()) {
            const Cursor cursor = m_cursors.back();
            if (cursor.next == nullptr) {
                m_cursors.pop_back();
                continue;
            }
            m_cursors.back().next = cursor.next->next;
            addChild(parent, cursor.next, cursor.inheritedLine, preserve);
        }
    }

    void addChild(qint32 parent, const xmlNode *node, qint32 inheritedLine, bool preserve)
    {
        const qint32 line = inheritedLine != 0 ? inheritedLine : StartLine(node);
        switch (node->type) {
        case XML_ELEMENT_NODE: {
            bool preserveInside = preserve;
            ComposeElementLabel(m_scratch, node, preserveInside);
            const auto *label = reinterpret_cast<const xmlChar *>(m_scratch.data());
            addCleanedNode(parent, line, inheritedLine, label, label + m_scratch.size());
            m_sources.back() = Source{node, inheritedLine, preserveInside};
            break;
        }
        case XML_TEXT_NODE:
            if (preserve || !IsBlankText(node->content))
                addCleanedNode(parent, line, inheritedLine, node->content);
            break;
        case XML_CDATA_SECTION_NODE:
            addNode(parent, line, inheritedLine, "CDATA");
            m_sources.back() = Source{node, inheritedLine, preserve};
            break;
        case XML_COMMENT_NODE:
            addCleanedNode(parent, line, inheritedLine, node->content);
            break;
        case XML_ENTITY_REF_NODE:
            if (const xmlNode *content = EntityContent(node))
                m_cursors.push_back(Cursor{content, line});
            break;
        default: // processing instructions and the like have no node of their own
            break;
        }
    }

    void addCleanedNode(qint32 parent, qint32 line, qint32 inheritedLine, const xmlChar *text)
    {
        addCleanedNode(parent, line, inheritedLine, text, text + std::strlen(Chars(text)));
    }

    void addCleanedNode(qint32 parent, qint32 line, qint32 inheritedLine, const xmlChar *begin, const xmlChar *end)
    {
        const size_t offset = m_outline.m_labels.size();
        AppendCleaned(m_outline.m_labels, Chars(begin), Chars(end));
        appendNode(parent, line, inheritedLine, offset);
    }

    void addNode(qint32 parent, qint32 line, qint32 inheritedLine, const char *label)
    {
        const size_t offset = m_outline.m_labels.size();
        m_outline.m_labels += label;
        appendNode(parent, line, inheritedLine, offset);
    }

    void appendNode(qint32 parent, qint32 line, qint32 inheritedLine, size_t labelOffset)
    {
        const size_t labelLength = m_outline.m_labels.size() - labelOffset;
        if (m_outline.m_labels.size() > size_t(UINT_MAX) || m_outline.m_nodes.size() >= size_t(INT_MAX))
            throw EngineError(QStringLiteral("Das Dokument ist für die Baumansicht zu groß."));
        if (inheritedLine != 0) {
            m_expansionCost += qint64(sizeof(OutlineNode) + labelLength);
            if (m_expansionCost > m_expansionBudget)
                throw EngineError(QStringLiteral(
                    "Die Entitäten des Dokumentes ergeben mehr Knoten, als die Baumansicht zeigen kann."));
        }
        m_outline.m_nodes.push_back(OutlineNode{parent, 0, 0, line, quint32(labelOffset), quint32(labelLength)});
        m_sources.push_back(Source{});
    }

    DocumentOutline m_outline;
    std::vector<Source> m_sources;
    std::vector<Cursor> m_cursors;
    std::string m_scratch;
    qint64 m_expansionBudget;
    qint64 m_expansionCost = 0;
};

QByteArrayView DocumentOutline::labelUtf8(qint32 index) const
{
    const OutlineNode &n = node(index);
    return QByteArrayView(m_labels.data() + n.labelOffset, n.labelLength);
}

DocumentOutline DocumentOutline::singleNode(const QString &label)
{
    DocumentOutline outline;
    outline.m_labels = label.toStdString();
    outline.m_nodes.push_back(OutlineNode{-1, 1, 0, 0, 0, quint32(outline.m_labels.size())});
    outline.m_topLevelCount = 1;
    return outline;
}

DocumentOutline OutlineXmlText(const QByteArray &bytes)
{
    const XmlDocHandle doc = ParseWithStartLines(bytes);
    return OutlineBuilder(bytes.size()).build(doc.get());
}

QString CleanNodeText(QStringView text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    AppendCleaned(cleaned, text.data(), text.data() + text.size());
    return cleaned;
}

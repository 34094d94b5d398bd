#include "xmlengine/streamingformat.h"

#include "xmlengine/engine.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/textpreparation.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The options of the tree road's parse (EngineDocument with preserveWhiteSpace), so that both
// roads accept exactly the same documents.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;

// libxml2's serialiser indents by two blanks per level, but never deeper than 60 blanks.
constexpr qsizetype kIndentUnit = 2;
constexpr qsizetype kDeepestIndent = 60;

constexpr const char *kXhtmlNamespace = "http://www.w3.org/1999/xhtml";

bool IsBlank(xmlChar c)
{
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

bool IsBlankRun(const xmlChar *text, qsizetype length)
{
    return std::all_of(text, text + length, IsBlank);
}

bool HasLineBreak(const QByteArray &run)
{
    return run.contains('\n') || run.contains('\r');
}

bool Equals(const xmlChar *text, const char *other)
{
    return text != nullptr && std::strcmp(reinterpret_cast<const char *>(text), other) == 0;
}

// HTML's elements that never have content, which an HTML parser reads as complete without an
// end tag: the tree road's list.
bool IsVoidHtmlElement(const xmlChar *name)
{
    static const char *const voidElements[] = {"area", "base", "basefont", "br", "col", "embed", "frame", "hr",
                                               "img", "input", "isindex", "keygen", "link", "meta", "param",
                                               "source", "track", "wbr"};
    return std::any_of(std::begin(voidElements), std::end(voidElements),
                       [name](const char *element) { return Equals(name, element); });
}

// Appends character data as the serialiser escapes it, line feeds as CR LF.
void AppendEscapedText(QByteArray &out, const xmlChar *text, qsizetype length)
{
    const xmlChar *run = text; // characters that need no escape are appended a run at a time
    for (const xmlChar *c = text, *end = text + length; c < end; ++c) {
        const char *replacement;
        switch (*c) {
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        case '&': replacement = "&amp;"; break;
        case '\r': replacement = "&#13;"; break;
        case '\n': replacement = "\r\n"; break;
        default: continue;
        }
        out.append(reinterpret_cast<const char *>(run), c - run).append(replacement);
        run = c + 1;
    }
    out.append(reinterpret_cast<const char *>(run), text + length - run);
}

void AppendEscapedText(QByteArray &out, const QByteArray &text)
{
    AppendEscapedText(out, reinterpret_cast<const xmlChar *>(text.constData()), text.size());
}

// Appends markup content as it stands, line feeds as CR LF.
void AppendRaw(QByteArray &out, const xmlChar *text, qsizetype length)
{
    const char *begin = reinterpret_cast<const char *>(text);
    const char *end = begin + length;
    for (const char *lineFeed; (lineFeed = static_cast<const char *>(std::memchr(begin, '\n', size_t(end - begin))));
         begin = lineFeed + 1)
        out.append(begin, lineFeed - begin).append("\r\n");
    out.append(begin, end - begin);
}

void AppendRaw(QByteArray &out, const xmlChar *text)
{
    AppendRaw(out, text, qsizetype(std::strlen(reinterpret_cast<const char *>(text))));
}

// A piece of laid-out content that differs from the same content written as it stands: the
// layout text at `position` (`length` bytes) stands where the replacement would.
struct Edit
{
    qsizetype position;
    qsizetype length;
    qsizetype replacement; // offset in the writer's replacement store
    qsizetype replacementLength;
};

struct OpenElement
{
    const xmlChar *prefix;
    const xmlChar *localName;
    bool xhtml;
    bool kept;                 // content written as it stands (the layout rule's data)
    bool startTagOpen = true;  // no child written yet: the ">" is still to come
    qsizetype contentStart = 0; // offset behind the ">"
    size_t firstEdit = 0;
    qsizetype firstReplacement = 0;
};

// Writes the laid-out document as UTF-8 with CR LF line ends while libxml2's SAX events arrive.
//
// Whether an element keeps its content as written depends on all of its children, so its
// content is laid out until one of them shows it is data; the element's laid-out content is
// then rewritten as written from the edits recorded for it. Whitespace-only text waits until
// the next sibling or the end tag shows where it stands.
class LayoutWriter
{
public:
    LayoutWriter(xmlParserCtxt *context, qsizetype inputSize, QStringView declarationLine)
        : m_context(context), m_rewriteBudget(2 * inputSize + 65536)
    {
        const QByteArray declaration = declarationLine.toUtf8();
        m_out.reserve(declaration.size() + inputSize + inputSize / 4);
        m_out.append(declaration);
        m_layout = "\r\n" + QByteArray(kDeepestIndent, ' ');
    }

    bool aborted() const { return m_aborted; }

    // The text as the tree road gives it: without the line break behind the last node.
    QString takeText()
    {
        if (m_out.endsWith("\r\n"))
            m_out.chop(2);
        return QString::fromUtf8(m_out);
    }

    void startElement(const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri, int namespaceCount,
                      const xmlChar **namespaces, int attributeCount, const xmlChar **attributes)
    {
        const bool xhtml = Equals(uri, kXhtmlNamespace);
        if (m_open.empty())
            m_xhtmlDocument = xhtml && Equals(localName, "html");
        const bool parentKept = beginChild(false);
        m_out.append('<');
        appendName(prefix, localName);
        for (int i = 0; i < namespaceCount; ++i)
            appendNamespace(namespaces[2 * i], namespaces[2 * i + 1]);
        bool preservesSpace = false;
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar **attribute = attributes + 5 * i;
            m_out.append(' ');
            appendName(attribute[1], attribute[0]);
            m_out.append("=\"");
            appendAttributeValue(attribute[3], attribute[4]);
            m_out.append('"');
            preservesSpace |= Equals(attribute[1], "xml") && Equals(attribute[0], "space")
                           && QByteArrayView(attribute[3], attribute[4] - attribute[3]) == "preserve";
        }
        OpenElement element{prefix, localName, xhtml, parentKept || preservesSpace};
        element.firstEdit = m_edits.size();
        element.firstReplacement = m_replacements.size();
        m_open.push_back(element);
    }

    void endElement()
    {
        OpenElement &element = m_open.back();
        if (!element.kept && runIsData(false))
            keep(element);
        if (element.kept) {
            if (m_hasRun)
                writeRunAsWritten(element);
            if (element.startTagOpen)
                appendEmptyElementEnd(element);
            else
                appendEndTag(element);
        } else if (element.startTagOpen) {
            // Nothing but layout inside: the element is written empty.
            const qsizetype position = m_out.size();
            appendEmptyElementEnd(element);
            if (m_hasRun)
                addEdit(position, m_out.size() - position, emptyElementAsWritten(element));
        } else {
            appendLayout(m_open.size() - 1);
            appendEndTag(element);
        }
        m_open.pop_back();
        endChild();
    }

    void characters(const xmlChar *text, int length)
    {
        if (m_open.empty() || length <= 0)
            return;
        OpenElement &parent = m_open.back();
        if (!parent.kept && IsBlankRun(text, length)) {
            m_run.append(reinterpret_cast<const char *>(text), length);
            m_hasRun = true;
            return;
        }
        if (!parent.kept)
            keep(parent);
        writeRunAsWritten(parent);
        closeStartTag(parent);
        AppendEscapedText(m_out, text, length);
    }

    void cdata(const xmlChar *text, int length)
    {
        beginChild(true);
        m_out.append("<![CDATA[");
        AppendRaw(m_out, text, length);
        m_out.append("]]>");
        endChild();
    }

    void comment(const xmlChar *text)
    {
        beginChild(false);
        m_out.append("<!--");
        AppendRaw(m_out, text);
        m_out.append("-->");
        endChild();
    }

    void processingInstruction(const xmlChar *target, const xmlChar *data)
    {
        beginChild(false);
        m_out.append("<?").append(reinterpret_cast<const char *>(target));
        if (data != nullptr) {
            m_out.append(' ');
            AppendRaw(m_out, data);
        }
        m_out.append("?>");
        endChild();
    }

    // Something only the tree road writes exactly: stop here.
    void abort()
    {
        m_aborted = true;
        xmlStopParser(m_context);
    }

private:
    // Before a child of the innermost open element that is not character data (`data`: a
    // CDATA section, which keeps its element as written). Returns whether the element keeps
    // its content as written.
    bool beginChild(bool data)
    {
        if (m_open.empty())
            return false; // top-level nodes stand at the start of their line
        OpenElement &parent = m_open.back();
        if (!parent.kept && (data || runIsData(true)))
            keep(parent);
        if (parent.kept) {
            writeRunAsWritten(parent);
            closeStartTag(parent);
            return true;
        }
        closeStartTag(parent);
        appendLayout(m_open.size());
        return false;
    }

    // After a child that is not character data: a top-level node ends its line; inside an
    // element the next child or the end tag writes the layout.
    void endChild()
    {
        if (m_open.empty())
            m_out.append("\r\n");
    }

    void closeStartTag(OpenElement &element)
    {
        if (!element.startTagOpen)
            return;
        m_out.append('>');
        element.startTagOpen = false;
        element.contentStart = m_out.size();
    }

    // The whitespace-only text waiting before the next sibling (`followed`) or the end tag is
    // data when it stands alone in its element or between two siblings on one line; at the
    // start or the end of the content it is layout.
    bool runIsData(bool followed) const
    {
        if (!m_hasRun)
            return false;
        const bool preceded = !m_open.back().startTagOpen;
        return preceded == followed && !HasLineBreak(m_run);
    }

    void writeRunAsWritten(OpenElement &element)
    {
        if (!m_hasRun)
            return;
        closeStartTag(element);
        AppendEscapedText(m_out, m_run);
        clearRun();
    }

    void clearRun()
    {
        m_run.clear();
        m_hasRun = false;
    }

    // A line break and the indentation of `level`, in place of the waiting whitespace-only text.
    void appendLayout(size_t level)
    {
        const qsizetype position = m_out.size();
        const qsizetype indent = std::min(qsizetype(level) * kIndentUnit, kDeepestIndent);
        m_out.append(m_layout.constData(), 2 + indent);
        const qsizetype replacement = m_replacements.size();
        if (m_hasRun)
            AppendEscapedText(m_replacements, m_run);
        m_edits.push_back({position, 2 + indent, replacement, m_replacements.size() - replacement});
        clearRun();
    }

    QByteArray emptyElementAsWritten(const OpenElement &element)
    {
        QByteArray written(">");
        AppendEscapedText(written, m_run);
        clearRun();
        written.append("</");
        appendName(written, element.prefix, element.localName);
        written.append('>');
        return written;
    }

    void addEdit(qsizetype position, qsizetype length, const QByteArray &replacement)
    {
        m_edits.push_back({position, length, m_replacements.size(), replacement.size()});
        m_replacements.append(replacement);
    }

    // The innermost open element turned out to keep its content as written.
    void keep(OpenElement &element)
    {
        element.kept = true;
        if (!element.startTagOpen)
            rewriteAsWritten(element);
        m_edits.resize(element.firstEdit);
        m_replacements.truncate(element.firstReplacement);
    }

    void rewriteAsWritten(const OpenElement &element)
    {
        m_rewritten += m_out.size() - element.contentStart;
        if (m_rewritten > m_rewriteBudget) {
            abort();
            return;
        }
        QByteArray content;
        content.reserve(m_out.size() - element.contentStart);
        qsizetype from = element.contentStart;
        for (size_t i = element.firstEdit; i < m_edits.size(); ++i) {
            const Edit &edit = m_edits[i];
            content.append(m_out.constData() + from, edit.position - from);
            content.append(m_replacements.constData() + edit.replacement, edit.replacementLength);
            from = edit.position + edit.length;
        }
        content.append(m_out.constData() + from, m_out.size() - from);
        m_out.truncate(element.contentStart);
        m_out.append(content);
    }

    // In an XHTML page an empty element that is not void gets an end tag, as HTML parsers need.
    void appendEmptyElementEnd(const OpenElement &element)
    {
        if (m_xhtmlDocument && element.xhtml && !IsVoidHtmlElement(element.localName)) {
            m_out.append("></");
            appendName(element.prefix, element.localName);
            m_out.append('>');
        } else {
            m_out.append("/>");
        }
    }

    void appendEndTag(const OpenElement &element)
    {
        m_out.append("</");
        appendName(element.prefix, element.localName);
        m_out.append('>');
    }

    static void appendName(QByteArray &out, const xmlChar *prefix, const xmlChar *localName)
    {
        if (prefix != nullptr)
            out.append(reinterpret_cast<const char *>(prefix)).append(':');
        out.append(reinterpret_cast<const char *>(localName));
    }

    void appendName(const xmlChar *prefix, const xmlChar *localName) { appendName(m_out, prefix, localName); }

    void appendNamespace(const xmlChar *prefix, const xmlChar *uri)
    {
        const char *value = uri != nullptr ? reinterpret_cast<const char *>(uri) : "";
        // The tree road quotes such names its own way or refuses them; the xml prefix is never
        // written.
        if (std::strpbrk(value, "\"&<") != nullptr || Equals(prefix, "xml")) {
            abort();
            return;
        }
        m_out.append(" xmlns");
        if (prefix != nullptr)
            m_out.append(':').append(reinterpret_cast<const char *>(prefix));
        m_out.append("=\"").append(value).append('"');
    }

    // Attribute values arrive normalised, with an ampersand as "&#38;" and any other
    // ampersand starting an entity reference, which the tree road keeps as a node.
    void appendAttributeValue(const xmlChar *value, const xmlChar *end)
    {
        const xmlChar *run = value;
        for (const xmlChar *c = value; c < end; ++c) {
            const char *replacement;
            switch (*c) {
            case '&':
                if (end - c < 5 || std::memcmp(c, "&#38;", 5) != 0) {
                    abort();
                    return;
                }
                replacement = "&amp;";
                m_out.append(reinterpret_cast<const char *>(run), c - run).append(replacement);
                c += 4;
                run = c + 1;
                continue;
            case '<': replacement = "&lt;"; break;
            case '>': replacement = "&gt;"; break;
            case '"': replacement = "&quot;"; break;
            case '\n': replacement = "&#10;"; break;
            case '\r': replacement = "&#13;"; break;
            case '\t': replacement = "&#9;"; break;
            default: continue;
            }
            m_out.append(reinterpret_cast<const char *>(run), c - run).append(replacement);
            run = c + 1;
        }
        m_out.append(reinterpret_cast<const char *>(run), end - run);
    }

    xmlParserCtxt *m_context;
    QByteArray m_out;
    QByteArray m_layout; // CR LF and the deepest indentation; a layout is a prefix of it
    std::vector<OpenElement> m_open;
    std::vector<Edit> m_edits;
    QByteArray m_replacements;
    QByteArray m_run; // whitespace-only text not yet placed
    bool m_hasRun = false;
    bool m_xhtmlDocument = false;
    qsizetype m_rewritten = 0;
    qsizetype m_rewriteBudget;
    bool m_aborted = false;
};

LayoutWriter &WriterOf(void *context)
{
    return *static_cast<LayoutWriter *>(static_cast<xmlParserCtxt *>(context)->_private);
}

// Events after a stop are dropped: the writer's state no longer matches the document.
template <typename Event>
void Deliver(void *context, Event event)
{
    LayoutWriter &writer = WriterOf(context);
    if (!writer.aborted())
        event(writer);
}

xmlSAXHandler LayoutHandler()
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = [](void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri,
                                int namespaceCount, const xmlChar **namespaces, int attributeCount, int,
                                const xmlChar **attributes) {
        Deliver(context, [&](LayoutWriter &writer) {
            writer.startElement(localName, prefix, uri, namespaceCount, namespaces, attributeCount, attributes);
        });
    };
    handler.endElementNs = [](void *context, const xmlChar *, const xmlChar *, const xmlChar *) {
        Deliver(context, [](LayoutWriter &writer) { writer.endElement(); });
    };
    // The tree road's parse keeps every blank: one handler for both, as there.
    handler.characters = [](void *context, const xmlChar *text, int length) {
        Deliver(context, [&](LayoutWriter &writer) { writer.characters(text, length); });
    };
    handler.ignorableWhitespace = handler.characters;
    handler.cdataBlock = [](void *context, const xmlChar *text, int length) {
        Deliver(context, [&](LayoutWriter &writer) { writer.cdata(text, length); });
    };
    handler.comment = [](void *context, const xmlChar *text) {
        Deliver(context, [&](LayoutWriter &writer) { writer.comment(text); });
    };
    handler.processingInstruction = [](void *context, const xmlChar *target, const xmlChar *data) {
        Deliver(context, [&](LayoutWriter &writer) { writer.processingInstruction(target, data); });
    };
    handler.reference = [](void *context, const xmlChar *) {
        Deliver(context, [](LayoutWriter &writer) { writer.abort(); });
    };
    handler.internalSubset = [](void *context, const xmlChar *, const xmlChar *, const xmlChar *) {
        Deliver(context, [](LayoutWriter &writer) { writer.abort(); });
    };
    return handler;
}

} // namespace

bool FormatWhileParsing(QByteArrayView bytes, QStringView declarationLine, QString &formatted)
{
    // The tree road's preparation and checks (EngineDocument::load), in the same order.
    const QByteArray input = WithLineFeedsForLoneCarriageReturns(bytes);
    if (input.size() > INT_MAX)
        return false;
    InitialiseEngine();
    ErrorCapture capture; // the tree road reports any error; here it only decides
    InputGapCheck gaps;
    if (gaps.begin(input).failed())
        return false;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(
        xmlCreateMemoryParserCtxt(input.constData(), int(input.size())), xmlFreeParserCtxt);
    if (!context)
        return false;
    capture.setDocumentParser(context.get());
    xmlCtxtUseOptions(context.get(), kParseOptions);
    const xmlSAXHandler handler = LayoutHandler();
    std::memcpy(context->sax, &handler, sizeof handler);
    LayoutWriter writer(context.get(), input.size(), declarationLine);
    context->_private = &writer;
    xmlParseDocument(context.get());
    const bool wellFormed = context->wellFormed && (context->nsWellFormed || !capture.hasError());
    if (!wellFormed || writer.aborted() || gaps.finishWhole(input).failed())
        return false;
    formatted = writer.takeText();
    return true;
}

#include "xmlengine/streamingformat.h"

#include "xmlengine/engine.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/textpreparation.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// libxml2 hands character data over in pieces of this many characters when it copies it; a
// run of blanks is judged exactly as the tree road judges it only when it arrives whole.
constexpr int kWholeRunLimit = 300;

// Laid-out text grows with the square of the nesting depth. Deeper than this the tree road takes
// over: it refuses a document nested too deep before it lays anything out.
constexpr size_t kDeepLayoutLimit = 1000;

bool IsBlank(xmlChar c)
{
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

// One open element: what the layout and the blank rule need to know of its children so far.
struct OpenElement
{
    const xmlChar *prefix;
    const xmlChar *localName;
    bool startTagOpen = true;
    bool hasChildren = false;
    bool firstChildIsText = false;
    bool lastChildIsText = false;
    bool holdsText = false;
};

// Writes the laid-out document as UTF-8 with CR LF line ends while libxml2's SAX events arrive.
class LayoutWriter
{
public:
    LayoutWriter(xmlParserCtxt *context, QByteArray unit, qsizetype expectedSize, QByteArrayView start)
        : m_context(context), m_unit(std::move(unit))
    {
        m_out.reserve(expectedSize);
        m_out.append(start);
    }

    bool aborted() const { return m_aborted; }
    const QByteArray &output() const { return m_out; }

    void startElement(const xmlChar *localName, const xmlChar *prefix, int namespaceCount, const xmlChar **namespaces,
                      int attributeCount, const xmlChar **attributes)
    {
        beginChild(false);
        m_out.append('<');
        appendName(prefix, localName);
        for (int i = 0; i < namespaceCount && !m_aborted; ++i)
            appendNamespace(namespaces[2 * i], namespaces[2 * i + 1]);
        for (int i = 0; i < attributeCount && !m_aborted; ++i) {
            const xmlChar **attribute = attributes + 5 * i;
            m_out.append(' ');
            appendName(attribute[1], attribute[0]);
            m_out.append("=\"");
            appendAttributeValue(attribute[3], attribute[4]);
            m_out.append('"');
        }
        m_open.push_back({prefix, localName});
        if (m_open.size() > kDeepLayoutLimit)
            abort();
    }

    void endElement()
    {
        const OpenElement element = m_open.back();
        m_open.pop_back();
        if (element.startTagOpen) {
            m_out.append("/>");
        } else {
            m_out.append("</");
            appendName(element.prefix, element.localName);
            m_out.append('>');
        }
        endChild();
    }

    void characters(const xmlChar *text, int length)
    {
        if (m_open.empty() || (!comesFromCharacterReference(text) && isIgnorableBlankRun(text, length)))
            return;
        OpenElement &parent = m_open.back();
        const bool first = !parent.hasChildren;
        beginChild(true);
        parent.firstChildIsText |= first;
        parent.lastChildIsText = true;
        parent.holdsText = true;
        appendEscapedText(text, length);
    }

    void cdata(const xmlChar *text, int length)
    {
        beginChild(false);
        m_out.append("<![CDATA[");
        appendRaw(text, length);
        m_out.append("]]>");
        endChild();
    }

    void comment(const xmlChar *text)
    {
        beginChild(false);
        m_out.append("<!--");
        appendRaw(text);
        m_out.append("-->");
        endChild();
    }

    void processingInstruction(const xmlChar *target, const xmlChar *data)
    {
        beginChild(false);
        m_out.append("<?").append(reinterpret_cast<const char *>(target));
        if (data != nullptr) {
            m_out.append(' ');
            appendRaw(data);
        }
        m_out.append("?>");
        endChild();
    }

    // Something only the tree road lays out exactly: stop here.
    void abort()
    {
        m_aborted = true;
        xmlStopParser(m_context);
    }

private:
    // Before a child of the innermost open element: closes its start tag and, for a child that
    // is not text, starts the child's line.
    void beginChild(bool text)
    {
        if (m_open.empty())
            return;
        OpenElement &parent = m_open.back();
        if (parent.startTagOpen) {
            m_out.append('>');
            parent.startTagOpen = false;
        }
        if (!text) {
            if (!parent.hasChildren)
                m_out.append(lineBreak(m_open.size() - 1));
            m_out.append(m_unit);
            parent.lastChildIsText = false;
        }
        parent.hasChildren = true;
    }

    // After a child that is not text: the line goes back to the parent's indentation; a
    // top-level node just ends its line.
    void endChild()
    {
        if (m_open.empty())
            m_out.append("\r\n");
        else
            m_out.append(lineBreak(m_open.size() - 1));
    }

    // A character written as a reference is data, never layout: libxml2 hands it over from a
    // buffer of its own once the parser stands behind the reference's ';'.
    bool comesFromCharacterReference(const xmlChar *text) const
    {
        const xmlParserInput *input = m_context->input;
        if (text >= input->base && text < input->end)
            return false;
        const xmlChar *cur = input->cur;
        if (cur - input->base < 4 || cur[-1] != ';')
            return false;
        for (const xmlChar *c = cur - 2; c >= input->base && cur - c <= 12; --c)
            if (*c == '&')
                return c[1] == '#';
        return false;
    }

    // The rule libxml2 applies when it leaves whitespace-only text out of the tree.
    bool isIgnorableBlankRun(const xmlChar *text, int length)
    {
        for (int i = 0; i < length; ++i)
            if (!IsBlank(text[i]))
                return false;
        if (length >= kWholeRunLimit) {
            abort();
            return true;
        }
        const OpenElement &parent = m_open.back();
        // What follows the run: libxml2 hands some runs over from its input buffer before it
        // moves past them, others from a copy after it has.
        const xmlParserInput *input = m_context->input;
        const bool inInput = text >= input->base && text + length <= input->end;
        const xmlChar *next = inInput ? text + length : input->cur;
        const bool atEnd = next >= input->end;
        // The parser never marks an element as holding text here (blanks and text reach the same
        // handler), so its xml:space state is all that shows.
        if (m_context->space == nullptr || *m_context->space == 1)
            return false;
        if (atEnd || (*next != '<' && *next != 0x0D))
            return false;
        if (!parent.hasChildren && *next == '<' && next + 1 < input->end && next[1] == '/')
            return false;
        if (parent.hasChildren && (parent.lastChildIsText || parent.firstChildIsText))
            return false;
        if (parent.holdsText) {
            // Whether libxml2 keeps this run now depends on how it took in the earlier text.
            abort();
            return true;
        }
        return true;
    }

    const QByteArray &lineBreak(size_t depth)
    {
        while (m_lineBreaks.size() <= depth)
            m_lineBreaks.push_back("\r\n" + m_unit.repeated(qsizetype(m_lineBreaks.size())));
        return m_lineBreaks[depth];
    }

    void appendName(const xmlChar *prefix, const xmlChar *localName)
    {
        if (prefix != nullptr)
            m_out.append(reinterpret_cast<const char *>(prefix)).append(':');
        m_out.append(reinterpret_cast<const char *>(localName));
    }

    void appendNamespace(const xmlChar *prefix, const xmlChar *uri)
    {
        const char *value = uri != nullptr ? reinterpret_cast<const char *>(uri) : "";
        if (std::strpbrk(value, "\"&<") != nullptr) { // the tree road quotes such names its own way
            abort();
            return;
        }
        m_out.append(" xmlns");
        if (prefix != nullptr)
            m_out.append(':').append(reinterpret_cast<const char *>(prefix));
        m_out.append("=\"").append(value).append('"');
    }

    void appendEscapedText(const xmlChar *text, int length)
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
            m_out.append(reinterpret_cast<const char *>(run), c - run).append(replacement);
            run = c + 1;
        }
        m_out.append(reinterpret_cast<const char *>(run), text + length - run);
    }

    // Appends markup content as it stands, line feeds as CR LF.
    void appendRaw(const xmlChar *text, qsizetype length)
    {
        const char *begin = reinterpret_cast<const char *>(text);
        const char *end = begin + length;
        for (const char *lineFeed; (lineFeed = static_cast<const char *>(std::memchr(begin, '\n', size_t(end - begin))));
             begin = lineFeed + 1)
            m_out.append(begin, lineFeed - begin).append("\r\n");
        m_out.append(begin, end - begin);
    }

    void appendRaw(const xmlChar *text)
    {
        appendRaw(text, qsizetype(std::strlen(reinterpret_cast<const char *>(text))));
    }

    // Attribute values arrive normalised, with an ampersand as "&#38;" and any other
    // ampersand starting an entity reference, which the tree road keeps as a node.
    void appendAttributeValue(const xmlChar *value, const xmlChar *end)
    {
        for (const xmlChar *c = value; c < end; ++c) {
            switch (*c) {
            case '&':
                if (end - c < 5 || std::memcmp(c, "&#38;", 5) != 0) {
                    abort();
                    return;
                }
                m_out.append("&amp;");
                c += 4;
                break;
            case '<': m_out.append("&lt;"); break;
            case '>': m_out.append("&gt;"); break;
            case '"': m_out.append("&quot;"); break;
            case '\n': m_out.append("&#10;"); break;
            case '\r': m_out.append("&#13;"); break;
            case '\t': m_out.append("&#9;"); break;
            default: m_out.append(char(*c));
            }
        }
    }

    xmlParserCtxt *m_context;
    QByteArray m_unit;
    QByteArray m_out;
    std::vector<OpenElement> m_open;
    std::vector<QByteArray> m_lineBreaks;
    bool m_aborted = false;
};

LayoutWriter &WriterOf(void *context)
{
    return *static_cast<LayoutWriter *>(static_cast<xmlParserCtxt *>(context)->_private);
}

xmlSAXHandler LayoutHandler()
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = [](void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *,
                                int namespaceCount, const xmlChar **namespaces, int attributeCount, int,
                                const xmlChar **attributes) {
        WriterOf(context).startElement(localName, prefix, namespaceCount, namespaces, attributeCount, attributes);
    };
    handler.endElementNs = [](void *context, const xmlChar *, const xmlChar *, const xmlChar *) {
        WriterOf(context).endElement();
    };
    // Blanks come to the same handler as text: the writer applies the tree road's rule itself.
    handler.characters = [](void *context, const xmlChar *text, int length) { WriterOf(context).characters(text, length); };
    handler.ignorableWhitespace = handler.characters;
    handler.cdataBlock = [](void *context, const xmlChar *text, int length) { WriterOf(context).cdata(text, length); };
    handler.comment = [](void *context, const xmlChar *text) { WriterOf(context).comment(text); };
    handler.processingInstruction = [](void *context, const xmlChar *target, const xmlChar *data) {
        WriterOf(context).processingInstruction(target, data);
    };
    handler.reference = [](void *context, const xmlChar *) { WriterOf(context).abort(); };
    handler.internalSubset = [](void *context, const xmlChar *, const xmlChar *, const xmlChar *) {
        WriterOf(context).abort();
    };
    return handler;
}

} // namespace

bool FormatWhileParsing(const QString &text, const QString &indentUnit, QString &formatted)
{
    if (indentUnit.isEmpty() || text.contains(QChar(0)))
        return false;
    InitialiseEngine();
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > INT_MAX)
        return false;
    ErrorCapture capture; // the tree road reports any error; here it only decides
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(
        xmlCreateMemoryParserCtxt(utf8.constData(), int(utf8.size())), xmlFreeParserCtxt);
    if (!context)
        return false;
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_IGNORE_ENC);
    const xmlSAXHandler handler = LayoutHandler();
    std::memcpy(context->sax, &handler, sizeof handler);
    xmlSwitchToEncoding(context.get(), xmlFindCharEncodingHandler("UTF-8"));
    LayoutWriter writer(context.get(), indentUnit.toUtf8(), utf8.size() + utf8.size() / 4, DeclarationLine(text).toUtf8());
    context->_private = &writer;
    xmlParseDocument(context.get());
    const bool wellFormed = context->wellFormed && (context->nsWellFormed || !capture.hasError());
    if (!wellFormed || writer.aborted())
        return false;
    formatted = QString::fromUtf8(writer.output());
    return true;
}

QString DeclarationLine(QStringView text)
{
    const QStringView declaration = XmlDeclarationOf(text);
    return declaration.isEmpty() ? QString() : declaration.toString() + QStringLiteral("\r\n");
}

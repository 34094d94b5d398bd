/*
 * Scans XML text byte by byte, without building a tree, to learn what stands at a caret.
 * ReadCaretContext runs CaretScanner::readToCaret, which walks the markup from the start to the
 * caret, keeps a stack of open elements with the namespace bindings and child records each added,
 * and fills CaretContext with the caret's place, the part already typed and the children of the
 * element around the caret. ReadDocumentElementTag runs the same scanner with the caret at the end
 * to read the first start tag with its resolved names. Names and values are views into the text,
 * so the text must outlive the context.
 */
#include "xmlengine/completion/caretcontext.h"

#include "xmlengine/engine.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace {

// The URI the "xml" prefix is always bound to; it has a fixed slot and needs no declaration.
constexpr QByteArrayView kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// End tags are matched against this many open elements at most: broken nesting is near the
// caret in practice, and an unmatched end tag must not cost the whole depth each time.
constexpr size_t kEndTagSearchDepth = 100;

// The four whitespace bytes XML allows between the parts of a tag.
bool IsBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// Bytes that end a name in a tag; everything else (letters of any script included) belongs to
// it. A table: the scan asks this of nearly every byte of every tag.
struct NameEndTable
{
    // Indexed by the byte as unsigned, so bytes of 0x80 and up stay false: UTF-8 letters continue
    // a name.
    bool ends[256] = {};
    constexpr NameEndTable()
    {
        for (char character : std::string_view(" \t\r\n></=\"'"))
            ends[static_cast<unsigned char>(character)] = true;
    }
};
constexpr NameEndTable kNameEnds;

bool EndsName(char character)
{
    return kNameEnds.ends[static_cast<unsigned char>(character)];
}

// Used only walking back from the caret in content; any byte of 0x80 or up counts, so a multi-byte
// UTF-8 letter is taken whole.
bool IsNameByte(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    return byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
        || byte == '_' || byte == '-' || byte == '.' || byte == ':';
}

// The same bytes as a string_view, for the keys of the slot map; no copy, so the keys point into
// the text.
std::string_view View(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

} // namespace

class CaretScanner
{
public:
    // The caret is clamped into the text: -5 becomes 0, a position past the end becomes the size.
    CaretScanner(QByteArrayView text, qsizetype caret, CaretContext &context)
        : m_text(text)
        , m_caret(std::clamp<qsizetype>(caret, 0, text.size()))
        , m_context(context)
    {
        m_context.m_text = text;
        // The empty URI and the XML namespace are seeded with their fixed slots, so slotOf finds
        // them and never numbers them anew.
        m_context.m_namespaces = {QByteArrayView(""), kXmlNamespace, QByteArrayView()};
        m_slots.emplace(std::string_view(""), CaretContext::kNoNamespaceSlot);
        m_slots.emplace(View(kXmlNamespace), CaretContext::kXmlNamespaceSlot);
    }

    void readToCaret()
    {
        // Child records keep offsets as quint32, so a larger text is not scanned and the context
        // stays as the constructor left it.
        if (m_text.size() > std::numeric_limits<quint32>::max())
            return;
        qsizetype position = 0;
        // readMarkup returns -1 once the caret's place is set; with no "<" left before the caret,
        // the caret stands in content.
        while (position >= 0) {
            const qsizetype open = find('<', position, m_caret);
            if (open < 0) {
                enterContent(position);
                break;
            }
            position = readMarkup(open);
        }
        // Where the children of the innermost open element begin in m_children, 0 at top level;
        // child(index) counts from here.
        m_context.m_firstChild = m_openElements.empty() ? 0 : m_openElements.back().childMark;
    }

    // Reads up to the end of the first start tag; false when there is none.
    bool readDocumentElementTag(DocumentElementTag &tag)
    {
        // With the caret at the end every construct lies before it, so a -1 from readMarkup here
        // means the text ends inside it.
        m_caret = m_text.size();
        qsizetype position = 0;
        while (true) {
            const qsizetype open = find('<', position, m_text.size());
            if (open < 0 || open + 1 >= m_text.size())
                return false;
            const char marker = m_text[open + 1];
            // Declarations, comments, processing instructions and end tags are stepped over until
            // the first start tag.
            if (marker == '!' || marker == '?' || marker == '/') {
                position = readMarkup(open);
                if (position < 0)
                    return false;
                continue;
            }
            const StartTag &start = readStartTag(open);
            // A "<" not followed by a name is skipped by one byte.
            if (start.nameEnd == open + 1) {
                position = open + 1;
                continue;
            }
            // Declarations on the tag itself are pushed first, so an xmlns on the document element
            // already applies to its own name and attributes.
            pushDeclarations(start);
            tag.element = resolve(start.name, false);
            for (const RawAttribute &attribute : start.attributes)
                if (!isDeclaration(attribute))
                    tag.attributes.push_back({resolve(attribute.name, true), attribute.value});
            tag.namespaces = m_context.m_namespaces;
            return true;
        }
    }

private:
    // Offsets are absolute positions in the text; the views point into it.
    struct RawAttribute
    {
        QByteArrayView name;
        qsizetype nameStart = 0;
        QByteArrayView value;
        qsizetype valueStart = -1; // -1: no value
        qsizetype valueEnd = -1;   // where the value stops: its closing quote or where it breaks off
    };

    struct StartTag
    {
        QByteArrayView name;
        qsizetype nameEnd = 0;
        qsizetype end = 0;       // just past ">" or "/>", or where a broken tag stops
        bool closed = false;     // ended by ">" or "/>"
        bool empty = false;      // ended by "/>"
        std::vector<RawAttribute> attributes;
    };

    // Sizes of m_bindings and m_children taken when the element opened; closing it cuts both back,
    // dropping its declarations and its children while it stays its parent's child.
    struct OpenElement
    {
        size_t bindingMark;
        size_t childMark;
    };

    qsizetype find(char character, qsizetype from, qsizetype to) const
    {
        // Searches only [from, to); an empty or reversed range finds nothing.
        if (from >= to)
            return -1;
        const void *found = std::memchr(m_text.data() + from, character, size_t(to - from));
        return found == nullptr ? -1 : static_cast<const char *>(found) - m_text.data();
    }

    // The end of a construct closed by the terminator, when it ends before the caret; -1 otherwise.
    qsizetype endBeforeCaret(qsizetype from, std::string_view terminator) const
    {
        if (from > m_caret)
            return -1;
        // Only the text before the caret is searched, so a terminator at or after the caret counts
        // as the caret inside: "<!-- a|" gives -1.
        const std::string_view before(m_text.data() + from, size_t(m_caret - from));
        const size_t found = before.find(terminator);
        return found == std::string_view::npos ? -1 : from + qsizetype(found + terminator.size());
    }

    bool startsWith(qsizetype position, std::string_view prefix) const
    {
        // The length check comes first, so memcmp never reads past the text.
        return m_text.size() - position >= qsizetype(prefix.size())
            && std::memcmp(m_text.data() + position, prefix.data(), prefix.size()) == 0;
    }

    // Reads the markup that begins at "<"; gives where scanning goes on, or -1 once the
    // context is complete (the caret stands in this markup).
    qsizetype readMarkup(qsizetype open)
    {
        // The caret stands right behind "<" and nothing name-like follows, as in "<|" or "<|>":
        // element name with nothing typed.
        if (open + 1 >= m_caret && (open + 1 >= m_text.size() || EndsName(m_text[open + 1])))
            return enterElementName(open);
        // '\0' when "<" is the text's last byte.
        const char marker = open + 1 < m_text.size() ? m_text[open + 1] : '\0';
        if (marker == '!')
            return readDeclaration(open);
        if (marker == '?')
            return endBeforeCaret(open + 2, "?>");
        if (marker == '/')
            return readEndTag(open);
        const StartTag &tag = readStartTag(open);
        if (tag.nameEnd == open + 1)
            return open + 1; // a lone "<" in text
        // The caret in or right after the name: "<ite|m" gives element name with "ite" typed.
        if (m_caret <= tag.nameEnd)
            return enterElementName(open);
        // A closed tag's end lies past ">", so a caret right after ">" is outside; in a tag that
        // breaks off, the caret at its end is still inside: "<a b|".
        const bool caretInside = tag.closed ? m_caret < tag.end : m_caret <= tag.end;
        if (caretInside) {
            enterTag(tag);
            return -1;
        }
        // Too deep a nesting ends the scan with the context as it stands.
        if (!openElement(tag))
            return -1;
        return tag.end;
    }

    qsizetype readDeclaration(qsizetype open)
    {
        if (startsWith(open, "<!--"))
            return endBeforeCaret(open + 4, "-->");
        if (startsWith(open, "<![CDATA["))
            return endBeforeCaret(open + 9, "]]>");
        // A document type declaration may hold an internal subset in brackets, with ">" inside.
        bool inSubset = false;
        char quote = '\0';
        // Quotes hide brackets and ">", and ">" inside the brackets does not end the declaration:
        // "<!DOCTYPE a [<!ENTITY x \"y\">]>" ends at its last ">".
        for (qsizetype position = open + 2; position < m_caret; ++position) {
            const char character = m_text[position];
            if (quote != '\0') {
                if (character == quote)
                    quote = '\0';
            } else if (character == '"' || character == '\'') {
                quote = character;
            } else if (character == '[') {
                inSubset = true;
            } else if (character == ']') {
                inSubset = false;
            } else if (character == '>' && !inSubset) {
                return position + 1;
            }
        }
        // The caret stands inside the declaration.
        return -1;
    }

    qsizetype readEndTag(qsizetype open)
    {
        qsizetype end = open + 2;
        // An end tag stops at ">", or at the next "<" when it is broken off.
        while (end < m_text.size() && m_text[end] != '>' && m_text[end] != '<')
            ++end;
        const bool closed = end < m_text.size() && m_text[end] == '>';
        // The caret anywhere up to and on the ">" counts as inside the end tag.
        if (m_caret <= end)
            return -1; // the caret in an end tag: nothing to propose
        qsizetype nameEnd = open + 2;
        while (nameEnd < end && !EndsName(m_text[nameEnd]))
            ++nameEnd;
        closeElement(m_text.sliced(open + 2, nameEnd - open - 2));
        // A broken end tag continues at the "<" that cut it off, so that tag is read next.
        return closed ? end + 1 : end;
    }

    // The tag read last; its attribute list is kept for the next, so reading allocates nothing.
    const StartTag &readStartTag(qsizetype open)
    {
        // m_tag is reused, so the returned reference holds only until the next call; callers
        // finish with it first.
        StartTag &tag = m_tag;
        tag.closed = false;
        tag.empty = false;
        tag.attributes.clear();
        qsizetype position = open + 1;
        while (position < m_text.size() && !EndsName(m_text[position]))
            ++position;
        tag.nameEnd = position;
        tag.name = m_text.sliced(open + 1, position - open - 1);
        // No name: nameEnd is open + 1, which callers take as a lone "<".
        if (tag.name.isEmpty())
            return tag;
        const qsizetype size = m_text.size();
        while (true) {
            while (position < size && IsBlank(m_text[position]))
                ++position;
            // The text ends inside the tag: closed stays false and end is the size of the text.
            if (position >= size) {
                tag.end = size;
                return tag;
            }
            const char character = m_text[position];
            if (character == '>' || (character == '/' && position + 1 < size && m_text[position + 1] == '>')) {
                tag.closed = true;
                tag.empty = character == '/';
                tag.end = position + (tag.empty ? 2 : 1);
                return tag;
            }
            if (character == '<') { // cut short: taken as an empty element, so it swallows nothing after it
                tag.end = position;
                tag.empty = true;
                return tag;
            }
            if (EndsName(character)) { // a stray "/", "=" or quote
                ++position;
                continue;
            }
            position = readAttribute(position, tag);
        }
    }

    // Called only on a byte that does not end a name, so the name is never empty and the scan
    // always moves on. "=" may have blanks on both sides; without it the value stays at -1. A
    // quoted value stops at its quote or a "<"; an unquoted one at a blank, ">" or "<". In a = "x"
    // the value starts at x and ends at the closing quote.
    qsizetype readAttribute(qsizetype position, StartTag &tag)
    {
        const qsizetype size = m_text.size();
        RawAttribute attribute;
        attribute.nameStart = position;
        while (position < size && !EndsName(m_text[position]))
            ++position;
        attribute.name = m_text.sliced(attribute.nameStart, position - attribute.nameStart);
        qsizetype after = position;
        while (after < size && IsBlank(m_text[after]))
            ++after;
        if (after < size && m_text[after] == '=') {
            ++after;
            while (after < size && IsBlank(m_text[after]))
                ++after;
            position = after;
            if (after < size && (m_text[after] == '"' || m_text[after] == '\'')) {
                // A "<" cannot stand in a value: there the value, and the tag, break off.
                const char quote = m_text[after];
                qsizetype end = after + 1;
                while (end < size && m_text[end] != quote && m_text[end] != '<')
                    ++end;
                attribute.valueStart = after + 1;
                attribute.valueEnd = end;
                // Past the closing quote, or at the "<" or end where the value broke off.
                position = end < size && m_text[end] == quote ? end + 1 : end;
            } else {
                attribute.valueStart = after;
                while (position < size && !IsBlank(m_text[position]) && m_text[position] != '>' && m_text[position] != '<')
                    ++position;
                attribute.valueEnd = position;
            }
            attribute.value = m_text.sliced(attribute.valueStart, attribute.valueEnd - attribute.valueStart);
        }
        tag.attributes.push_back(attribute);
        return position;
    }

    static bool isDeclaration(const RawAttribute &attribute)
    {
        // The default declaration "xmlns" and every prefixed "xmlns:..." count; other attributes
        // do not.
        return attribute.name == "xmlns" || attribute.name.startsWith("xmlns:");
    }

    // The same URI always gets the same slot. Child records keep the slot as quint16, so once the
    // table is that large a new URI gets the unbound-prefix slot instead.
    int slotOf(QByteArrayView uri)
    {
        const auto found = m_slots.find(View(uri));
        if (found != m_slots.end())
            return found->second;
        if (m_context.m_namespaces.size() > std::numeric_limits<quint16>::max())
            return CaretContext::kUnboundPrefixSlot;
        const int slot = int(m_context.m_namespaces.size());
        m_context.m_namespaces.push_back(uri);
        m_slots.emplace(View(uri), slot);
        return slot;
    }

    void pushDeclarations(const StartTag &tag)
    {
        for (const RawAttribute &attribute : tag.attributes)
            if (isDeclaration(attribute))
                m_context.m_bindings.push_back({attribute.name.sliced(std::min<qsizetype>(attribute.name.size(), 6)),
                                                slotOf(attribute.value)});
    }

    // An unprefixed attribute is in no namespace, whatever the default. "xml" is fixed. Otherwise
    // the innermost binding of the prefix wins, searched from the back. An unprefixed element with
    // no default binding is in no namespace; an undeclared prefix gets the unbound slot.
    ScannedName resolve(QByteArrayView qualifiedName, bool isAttribute) const
    {
        const qsizetype colon = qualifiedName.indexOf(':');
        ScannedName name{qualifiedName, colon < 0 ? qualifiedName : qualifiedName.sliced(colon + 1),
                         CaretContext::kNoNamespaceSlot};
        if (colon < 0 && isAttribute)
            return name;
        const QByteArrayView prefix = colon < 0 ? QByteArrayView("") : qualifiedName.first(colon);
        if (prefix == "xml") {
            name.namespaceSlot = CaretContext::kXmlNamespaceSlot;
            return name;
        }
        for (auto binding = m_context.m_bindings.rbegin(); binding != m_context.m_bindings.rend(); ++binding)
            if (binding->prefix == prefix) {
                name.namespaceSlot = binding->namespaceSlot;
                return name;
            }
        name.namespaceSlot = prefix.isEmpty() ? CaretContext::kNoNamespaceSlot : CaretContext::kUnboundPrefixSlot;
        return name;
    }

    void addChild(const ScannedName &name)
    {
        // The local name is kept as its offset in the text and a length capped at 65535, with the
        // slot beside it.
        m_context.m_children.push_back({quint32(name.localName.data() - m_text.data()),
                                        quint16(std::min<qsizetype>(name.localName.size(), std::numeric_limits<quint16>::max())),
                                        quint16(name.namespaceSlot)});
    }

    // False when the element would open deeper than any road of the program reads.
    bool openElement(const StartTag &tag)
    {
        const size_t bindingMark = m_context.m_bindings.size();
        pushDeclarations(tag);
        const ScannedName name = resolve(tag.name, false);
        // An empty element is its parent's child and its declarations end with it; at top level it
        // closes the document element.
        if (tag.empty) {
            m_context.documentElementClosed = m_context.documentElementClosed || m_openElements.empty();
            addChild(name);
            m_context.m_bindings.resize(bindingMark);
            return true;
        }
        // Only elements that stay open count against the depth.
        if (m_openElements.size() >= kMaximumNestingDepth)
            return false;
        // The element is its parent's child once its start tag is read; its own children follow.
        addChild(name);
        m_openElements.push_back({bindingMark, m_context.m_children.size()});
        m_context.openElements.push_back(name);
        return true;
    }

    void closeElement(QByteArrayView qualifiedName)
    {
        const size_t depth = m_openElements.size();
        // Searched from the innermost element outward, at most kEndTagSearchDepth deep; an end tag
        // that matches none is ignored. A match closes every deeper element too: with a, b, c
        // open, "</a>" closes all three.
        for (size_t index = depth; index > 0 && depth - index < kEndTagSearchDepth; --index) {
            // Names are compared as written, prefix included.
            if (m_context.openElements[index - 1].qualifiedName != qualifiedName)
                continue;
            m_context.m_children.resize(m_openElements[index - 1].childMark);
            m_context.m_bindings.resize(m_openElements[index - 1].bindingMark);
            m_openElements.resize(index - 1);
            m_context.openElements.resize(index - 1);
            if (m_openElements.empty())
                m_context.documentElementClosed = true;
            return;
        }
    }

    void enterContent(qsizetype from)
    {
        m_context.place = CaretPlace::Content;
        // The name bytes right before the caret, never reaching back past from: "<a>ite|" gives
        // "ite".
        qsizetype start = m_caret;
        while (start > from && IsNameByte(m_text[start - 1]))
            --start;
        m_context.typed = m_text.sliced(start, m_caret - start);
    }

    qsizetype enterElementName(qsizetype open)
    {
        m_context.place = CaretPlace::ElementName;
        // From behind "<" up to the caret.
        m_context.typed = m_text.sliced(open + 1, m_caret - open - 1);
        return -1;
    }

    void enterTag(const StartTag &tag)
    {
        // The tag's own declarations count for its names; they stay pushed, as the scan ends here.
        pushDeclarations(tag);
        m_context.tagElement = resolve(tag.name, false);
        m_context.place = CaretPlace::AttributeName;
        // Between attributes nothing is typed: an empty view at the caret.
        m_context.typed = QByteArrayView(m_text.data() + m_caret, 0);
        for (const RawAttribute &attribute : tag.attributes) {
            // Both ends count: a caret right after a name is still in it. Between a name and its
            // value, as in a=|"x" or a |= "x", nothing is proposed.
            const bool inName = m_caret >= attribute.nameStart && m_caret <= attribute.nameStart + attribute.name.size();
            const bool inValue = attribute.valueStart >= 0 && m_caret >= attribute.valueStart && m_caret <= attribute.valueEnd;
            const bool beforeValue = attribute.valueStart >= 0 && m_caret > attribute.nameStart + attribute.name.size()
                && m_caret < attribute.valueStart;
            if (inName) {
                m_context.typed = m_text.sliced(attribute.nameStart, m_caret - attribute.nameStart);
            } else if (inValue) {
                m_context.place = CaretPlace::AttributeValue;
                m_context.typed = m_text.sliced(attribute.valueStart, m_caret - attribute.valueStart);
            } else if (beforeValue) {
                m_context.place = CaretPlace::Nothing;
            }
            // A declaration still sets the place but is not listed in tagAttributes, so
            // nameAttribute and valueAttribute index only the other attributes.
            if (isDeclaration(attribute))
                continue;
            if (inName)
                m_context.nameAttribute = int(m_context.tagAttributes.size());
            if (inValue)
                m_context.valueAttribute = int(m_context.tagAttributes.size());
            m_context.tagAttributes.push_back({resolve(attribute.name, true), attribute.value});
        }
        if (m_context.place == CaretPlace::AttributeValue && m_context.valueAttribute < 0)
            m_context.place = CaretPlace::Nothing; // the value of a namespace declaration
    }

    QByteArrayView m_text;
    qsizetype m_caret;
    CaretContext &m_context;
    std::vector<OpenElement> m_openElements;
    std::unordered_map<std::string_view, int> m_slots;
    StartTag m_tag;
};

ScannedName CaretContext::child(qsizetype index) const
{
    // The index counts from the first child of the element around the caret; the qualified name
    // comes back empty.
    const ChildRecord &record = m_children[m_firstChild + size_t(index)];
    const QByteArrayView localName = m_text.sliced(record.localOffset, record.localLength);
    return {QByteArrayView(), localName, record.namespaceSlot};
}

std::optional<QByteArrayView> CaretContext::prefixFor(QByteArrayView namespaceUri, bool forAttribute) const
{
    // The XML namespace always takes "xml"; an attribute in no namespace needs no prefix.
    if (namespaceUri == kXmlNamespace)
        return QByteArrayView("xml");
    if (namespaceUri.isEmpty() && forAttribute)
        return QByteArrayView("");
    // The innermost binding to the URI wins; for attributes default bindings are skipped, since
    // the default namespace does not reach them.
    for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding) {
        if (m_namespaces[size_t(binding->namespaceSlot)] != namespaceUri || (forAttribute && binding->prefix.isEmpty()))
            continue;
        // An inner declaration of the same prefix for another namespace hides this one.
        const bool hidden = std::any_of(m_bindings.rbegin(), binding, [&](const NamespaceBinding &inner) {
            return inner.prefix == binding->prefix;
        });
        if (!hidden)
            return binding->prefix;
    }
    // An element in no namespace can stay unprefixed only while no default namespace is declared
    // around it; otherwise no prefix reaches it.
    if (namespaceUri.isEmpty()) {
        const auto innermostDefault = std::find_if(m_bindings.rbegin(), m_bindings.rend(),
                                                   [](const NamespaceBinding &binding) { return binding.prefix.isEmpty(); });
        if (innermostDefault == m_bindings.rend())
            return QByteArrayView("");
    }
    return std::nullopt;
}

CaretContext ReadCaretContext(QByteArrayView text, qsizetype caret)
{
    CaretContext context;
    // The scanner lives only for this call; the context it filled is returned, its views still
    // pointing into text.
    CaretScanner(text, caret, context).readToCaret();
    return context;
}

std::optional<DocumentElementTag> ReadDocumentElementTag(QByteArrayView text)
{
    CaretContext context;
    DocumentElementTag tag;
    // The context is local; only the tag is returned, and its namespace table points into text as
    // well.
    if (!CaretScanner(text, text.size(), context).readDocumentElementTag(tag))
        return std::nullopt;
    return tag;
}

#pragma once

#include <QByteArrayView>

#include <optional>
#include <vector>

// Where the caret stands, as completion distinguishes it.
enum class CaretPlace {
    Nothing,        // inside a comment, a CDATA section, a processing instruction, a declaration or an end tag
    Content,        // between tags
    ElementName,    // right after "<" or in the name of a start tag
    AttributeName,  // inside a start tag, outside its name and the attribute values
    AttributeValue, // inside an attribute value
};

// A name as the document writes it. The views point into the scanned text.
struct ScannedName
{
    QByteArrayView qualifiedName; // prefix included
    QByteArrayView localName;
    int namespaceSlot = 0;        // the namespace its prefix stands for: see CaretContext::namespaceUri
};

struct ScannedAttribute
{
    ScannedName name;
    QByteArrayView value; // as written, references not expanded
};

// A namespace declaration of the document: its prefix (empty for the default namespace) and slot.
struct NamespaceBinding
{
    QByteArrayView prefix;
    int namespaceSlot = 0;
};

// What completion needs to know of the text before the caret: the place, the open elements
// around it, the children of the innermost one before it, and the start tag the caret stands
// in. Read by a tolerant scanner of start and end tags: an end tag without its start tag is
// passed over, one that closes an outer element closes everything inside it, a start tag cut
// short by the next "<" counts as an empty element. Views point into the scanned text, which
// must outlive the context.
class CaretContext
{
public:
    static constexpr int kNoNamespaceSlot = 0;
    static constexpr int kXmlNamespaceSlot = 1;
    static constexpr int kUnboundPrefixSlot = 2; // a prefix without a declaration in scope

    CaretPlace place = CaretPlace::Nothing;
    QByteArrayView typed;                   // the part of the name or value before the caret
    std::vector<ScannedName> openElements;  // outermost first
    bool documentElementClosed = false;     // a whole element stands at the top level before the caret
    // AttributeName and AttributeValue: the element of the start tag, its attributes (before
    // and after the caret, namespace declarations left out) and the one whose value holds the caret.
    ScannedName tagElement;
    std::vector<ScannedAttribute> tagAttributes;
    int nameAttribute = -1;  // the attribute whose name holds the caret, or -1
    int valueAttribute = -1; // the attribute whose value holds the caret, or -1

    // The children of the innermost open element (at the top level: the elements there) that
    // end before the caret, in document order. Their qualified names are left empty.
    qsizetype childCount() const { return qsizetype(m_children.size() - m_firstChild); }
    ScannedName child(qsizetype index) const;

    int namespaceCount() const { return int(m_namespaces.size()); }
    QByteArrayView namespaceUri(int slot) const { return m_namespaces[size_t(slot)]; }
    // The declarations in scope at the caret, the innermost last.
    const std::vector<NamespaceBinding> &bindings() const { return m_bindings; }
    // The prefix that names the namespace at the caret (empty: no prefix), or none when the
    // document declares none for it there. Attributes need a prefix for any namespace.
    std::optional<QByteArrayView> prefixFor(QByteArrayView namespaceUri, bool forAttribute) const;

private:
    friend class CaretScanner;

    struct ChildRecord
    {
        quint32 localOffset;
        quint16 localLength;
        quint16 namespaceSlot;
    };

    QByteArrayView m_text;
    std::vector<ChildRecord> m_children; // the children of every open element, outermost first
    size_t m_firstChild = 0;             // where the innermost open element's children begin
    std::vector<QByteArrayView> m_namespaces;
    std::vector<NamespaceBinding> m_bindings;
};

// Reads the context of the caret (a byte offset) in a UTF-8 text, or one in another encoding
// that writes markup in ASCII. Only the text before the caret is read, and the rest of a start
// tag the caret stands in.
CaretContext ReadCaretContext(QByteArrayView text, qsizetype caret);

// The document element's start tag: its name and attributes, or nothing when the text has none.
struct DocumentElementTag
{
    ScannedName element;
    std::vector<ScannedAttribute> attributes; // namespace declarations left out
    std::vector<QByteArrayView> namespaces;   // slot to namespace, as in CaretContext
};
std::optional<DocumentElementTag> ReadDocumentElementTag(QByteArrayView text);

#include "xmlengine/documentlayout.h"

#include "xmlengine/enginedocument.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/streamingformat.h"
#include "xmlengine/textnormalization.h"
#include "xmlengine/textpreparation.h"
#include "xmlengine/validation.h"

#include <QSet>

#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>

#include <memory>
#include <vector>

namespace {

QString Utf8(const xmlChar *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

// For text known to be ASCII.
QString Latin1(const xmlChar *text)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(text));
}

QString QualifiedName(const xmlChar *prefix, const xmlChar *name)
{
    return prefix != nullptr ? Utf8(prefix) + u':' + Utf8(name) : Utf8(name);
}

// Names the internal subset declares with mixed content.
QSet<QString> MixedContentElements(const xmlDoc *doc)
{
    QSet<QString> names;
    if (doc->intSubset == nullptr)
        return names;
    for (const xmlNode *node = doc->intSubset->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_DECL)
            continue;
        const auto *declaration = reinterpret_cast<const xmlElement *>(node);
        if (declaration->etype == XML_ELEMENT_TYPE_MIXED)
            names.insert(QualifiedName(declaration->prefix, declaration->name));
    }
    return names;
}

bool PreservesSpace(xmlNode *element)
{
    xmlChar *value = xmlGetNsProp(element, BAD_CAST "space", XML_XML_NAMESPACE);
    const bool preserve = value != nullptr && xmlStrEqual(value, BAD_CAST "preserve");
    xmlFree(value);
    return preserve;
}

// White space is ASCII, so the UTF-8 bytes decide.
bool IsBlankTextNode(const xmlNode *node)
{
    if (node->type != XML_TEXT_NODE)
        return false;
    for (const xmlChar *c = node->content; c != nullptr && *c != 0; ++c)
        if (!IsXmlBlank(*c))
            return false;
    return true;
}

BlankRunPlace PlaceOf(const xmlNode *node)
{
    if (node->prev == nullptr)
        return node->next == nullptr ? BlankRunPlace::Only : BlankRunPlace::First;
    return node->next == nullptr ? BlankRunPlace::Last : BlankRunPlace::Between;
}

bool IsDataChild(const xmlNode *child)
{
    switch (child->type) {
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
        return true;
    case XML_TEXT_NODE:
        return !IsBlankTextNode(child) || !IsLayoutBlankRun(Latin1(child->content), PlaceOf(child));
    default:
        return false;
    }
}

class LayoutRule
{
public:
    explicit LayoutRule(const xmlDoc *doc) : m_mixedContent(MixedContentElements(doc)) {}

    bool keepsContentAsWritten(xmlNode *element) const
    {
        if (!m_mixedContent.isEmpty() && m_mixedContent.contains(QualifiedName(
                element->ns != nullptr ? element->ns->prefix : nullptr, element->name)))
            return true;
        for (const xmlNode *child = element->children; child != nullptr; child = child->next)
            if (IsDataChild(child))
                return true;
        return PreservesSpace(element);
    }

private:
    QSet<QString> m_mixedContent;
};

// The serializer indents an element's children unless one of them is text; an element kept
// as written gets an empty text node so that nothing is added inside it.
void KeepUnindented(xmlDoc *doc, xmlNode *element)
{
    for (const xmlNode *child = element->children; child != nullptr; child = child->next)
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE || child->type == XML_ENTITY_REF_NODE)
            return;
    if (element->children != nullptr)
        xmlAddPrevSibling(element->children, xmlNewDocTextLen(doc, BAD_CAST "", 0));
}

// Removes the layout white space of every element whose content is elements only; elements
// kept as written are left alone with everything inside them. Walks with an explicit stack,
// so deep documents cannot exhaust the call stack.
void RemoveLayoutWhiteSpace(xmlDoc *doc)
{
    const LayoutRule rule(doc);
    std::vector<xmlNode *> pending;
    for (xmlNode *child = doc->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            pending.push_back(child);
    while (!pending.empty()) {
        xmlNode *element = pending.back();
        pending.pop_back();
        if (rule.keepsContentAsWritten(element)) {
            KeepUnindented(doc, element);
            continue;
        }
        for (xmlNode *child = element->children; child != nullptr;) {
            xmlNode *next = child->next;
            if (IsBlankTextNode(child)) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            } else if (child->type == XML_ELEMENT_NODE) {
                pending.push_back(child);
            }
            child = next;
        }
    }
}

constexpr const char *kXhtmlNamespace = "http://www.w3.org/1999/xhtml";

bool IsXhtmlElement(const xmlNode *node)
{
    return node->type == XML_ELEMENT_NODE && node->ns != nullptr && xmlStrEqual(node->ns->href, BAD_CAST kXhtmlNamespace);
}

// HTML's elements that never have content, which an HTML parser reads as complete without an
// end tag.
bool IsVoidHtmlElement(const xmlChar *name)
{
    static const QSet<QByteArray> voidElements = {"area", "base", "basefont", "br", "col", "embed", "frame", "hr",
                                                  "img", "input", "isindex", "keygen", "link", "meta", "param",
                                                  "source", "track", "wbr"};
    return voidElements.contains(QByteArray(reinterpret_cast<const char *>(name)));
}

// An XHTML page is often read by an HTML parser, which takes "<div/>" for a start tag whose
// element swallows what follows. In a document whose root is XHTML's html, every empty XHTML
// element that is not void gets an empty text node, so the serialiser writes a start and an
// end tag; void elements stay "<br/>". Elements of other namespaces (SVG, MathML) keep the
// short form, which HTML parsers honour in foreign content.
void KeepXhtmlElementsOpen(xmlDoc *doc)
{
    xmlNode *root = xmlDocGetRootElement(doc);
    if (root == nullptr || !IsXhtmlElement(root) || !xmlStrEqual(root->name, BAD_CAST "html"))
        return;
    std::vector<xmlNode *> pending{root};
    while (!pending.empty()) {
        xmlNode *element = pending.back();
        pending.pop_back();
        if (element->children == nullptr && IsXhtmlElement(element) && !IsVoidHtmlElement(element->name))
            xmlAddChild(element, xmlNewDocTextLen(doc, BAD_CAST "", 0));
        for (xmlNode *child = element->children; child != nullptr; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                pending.push_back(child);
    }
}

// The serialiser is told UTF-8 whatever the document declares: without an encoding it would
// escape every character beyond ASCII, and under an 8-bit one those its encoding lacks, even
// inside comments, where a reference is no character.
QString SerialiseIndented(xmlDoc *doc)
{
    QString text = QString::fromUtf8(SerialiseDocument(doc, "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL));
    // The serialiser ends the document with a line break of its own; the editor's last line
    // is the document's last line, which saving ends.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// The XML declaration at the start of the text, exactly as written, or nothing.
QStringView XmlDeclaration(QStringView text)
{
    if (!text.startsWith(u"<?xml") || text.size() < 6 || !IsXmlBlank(text[5].unicode()))
        return {};
    const qsizetype end = text.indexOf(u"?>");
    return end < 0 ? QStringView() : text.first(end + 2);
}

// The declaration on a line of its own, which both roads begin with; empty without one.
QString DeclarationLine(const QByteArray &bytes)
{
    const QString head = InputHead(bytes);
    const QStringView declaration = XmlDeclaration(head);
    return declaration.isEmpty() ? QString() : declaration.toString() + QStringLiteral("\r\n");
}

bool FormatThroughTree(const QByteArray &bytes, const QString &declarationLine, QString &formatted, QString &message)
{
    EngineDocument document;
    document.preserveWhiteSpace = true; // the layout rule decides which white space goes
    document.validateOnParse = false;
    // One parse serves the check and the layout. The check's own road, which also reports,
    // runs only when this parse failed or the document brings a DTD to validate against.
    const bool parsed = document.load(bytes);
    if (!parsed || HasCompleteInternalDtd(document.doc())) {
        if (const EngineResult check = ValidateXmlText(bytes); !check) {
            message = check.message;
            return false;
        }
        if (!parsed)
            throw EngineError(QStringLiteral("Das Dokument kann nicht formatiert werden."));
    }
    RemoveLayoutWhiteSpace(document.doc());
    KeepXhtmlElementsOpen(document.doc());
    formatted = declarationLine + SerialiseIndented(document.doc());
    return true;
}

} // namespace

bool FormatXmlDocument(const QByteArray &bytes, QString &formatted, QString &message)
{
    message.clear();
    if (!AdmitDocumentBytes(bytes, DocumentRole::Xml, message))
        return false;
    // Laid out while parsing wherever that is exact; the tree road for everything else, and
    // for every refusal and its report.
    const QString declarationLine = DeclarationLine(bytes);
    return FormatWhileParsing(bytes, declarationLine, formatted)
        || FormatThroughTree(bytes, declarationLine, formatted, message);
}

bool FormatXmlDocumentThroughTree(const QByteArray &bytes, QString &formatted, QString &message)
{
    message.clear();
    return AdmitDocumentBytes(bytes, DocumentRole::Xml, message)
        && FormatThroughTree(bytes, DeclarationLine(bytes), formatted, message);
}

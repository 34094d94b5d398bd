#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string>
#include <vector>

// One node of a document outline. The children of a node are consecutive nodes, so a node's
// row under its parent is its index minus the parent's first child.
struct OutlineNode
{
    qint32 parent = -1;      // -1 for a top-level node
    qint32 firstChild = 0;
    qint32 childCount = 0;
    qint32 line = 0;         // 1-based line of the text on which the node begins; 0 when unknown
    quint32 labelOffset = 0; // where the label starts in the UTF-8 labels
    quint32 labelLength = 0;
};

// A parsed document as the tree panes show it: elements with their attributes, texts,
// comments and CDATA sections as labelled nodes. One small record per node and all labels in
// one UTF-8 block, so that the outline of a large document stays a fraction of its parse tree.
class DocumentOutline
{
public:
    // The top-level nodes are the first topLevelCount() nodes.
    qint32 size() const { return qint32(m_nodes.size()); }
    qint32 topLevelCount() const { return m_topLevelCount; }
    const OutlineNode &node(qint32 index) const { return m_nodes[size_t(index)]; }
    QByteArrayView labelUtf8(qint32 index) const;
    QString label(qint32 index) const { return QString::fromUtf8(labelUtf8(index)); }

    // An outline of one top-level node with this label, taken as it is.
    static DocumentOutline singleNode(const QString &label);

private:
    friend class OutlineBuilder;

    std::vector<OutlineNode> m_nodes;
    std::string m_labels;
    qint32 m_topLevelCount = 0;
};

// The outline of an XML document given as its bytes as saved (BytesAsSaved). Nodes in
// front of the document element are left out; comments behind it are further top-level nodes.
// An element's label is its qualified name followed by its attributes and namespace
// declarations in the order of its start tag ("name = value", "name = (empty value)"); a CDATA section is a node "CDATA" with
// its content, or "(empty value)", beneath; processing instructions are left out; the content
// of an entity reference stands in its place. Whitespace-only text is left out unless
// xml:space="preserve" holds for it. Every label passes through CleanNodeText.
// Throws EDOMParseError when the text is not well-formed and EngineError when the outline
// would grow beyond what the document itself justifies (entities expanding without end).
DocumentOutline OutlineXmlText(const QByteArray &bytes);

// A node text as a one-line label: every CR, then every LF, then every tab becomes a blank,
// then every run of three blanks, then every run of two becomes one blank (one pass each, so
// five blanks become two), and the ends are trimmed of blanks and control characters.
QString CleanNodeText(QStringView text);

#pragma once

#include "xmlengine/enginedocument.h"
#include "xmlengine/engineresult.h"
#include "xmlengine/parseerror.h"

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

struct _xmlNode;

// Raised when the binding cannot load its source; carries the engine's parse error and the
// German load error text.
class EDOMParseError : public std::runtime_error
{
public:
    explicit EDOMParseError(const ParseError &error);
    const ParseError &parseError() const { return m_error; }
    const QString &message() const { return m_message; }

private:
    ParseError m_error;
    QString m_message;
};

class TXMLNodeList;

// One node of a loaded document. A light handle: valid while its document stays active.
class TXMLNode
{
public:
    enum NodeType { Element = 1, Attribute = 2, Text = 3, CDataSection = 4, EntityReference = 5,
                    ProcessingInstruction = 7, Comment = 8, Document = 9, DocumentType = 10 };

    TXMLNode() = default;
    explicit TXMLNode(_xmlNode *node) : m_node(node) {}

    bool isNull() const { return m_node == nullptr; }
    int nodeType() const;
    QString nodeName() const;
    // The node's value; null for a node that has none (an element, the document).
    QVariant nodeValue() const;
    TXMLNodeList childNodes() const;
    TXMLNodeList attributeNodes() const;
    TXMLNode nextSibling() const;
    TXMLNode previousSibling() const;
    // The engine node itself.
    _xmlNode *domNode() const { return m_node; }

private:
    _xmlNode *m_node = nullptr;
};

// The children (or the attributes) of a node, in document order.
class TXMLNodeList
{
public:
    TXMLNodeList() = default;
    explicit TXMLNodeList(_xmlNode *first) : m_first(first) {}

    int count() const;
    TXMLNode item(int index) const;
    TXMLNode first() const { return TXMLNode(m_first); }

private:
    _xmlNode *m_first = nullptr;
};

// The program's document object model over an engine document: loaded from text lines, a
// Unicode text, bytes or a file; reports load errors in German; saves itself laid out.
class TXMLDocument
{
public:
    enum TXMLDocOption { doNodeAutoCreate = 0x1, doNodeAutoIndent = 0x2, doAttrNull = 0x4,
                         doAutoPrefix = 0x8, doNamespaceDecl = 0x10, doAutoSave = 0x20 };
    Q_DECLARE_FLAGS(TXMLDocOptions, TXMLDocOption)
    enum TParseOption { poResolveExternals = 0x1, poValidateOnParse = 0x2, poPreserveWhiteSpace = 0x4,
                        poAsyncLoad = 0x8 };
    Q_DECLARE_FLAGS(TParseOptions, TParseOption)

    TXMLDocument();
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument &) = delete;
    TXMLDocument &operator=(const TXMLDocument &) = delete;

    bool active() const { return m_engine.hasDocument(); }
    // true loads the pending source (throws EDOMParseError); false releases the document.
    void setActive(bool active);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString nodeIndentStr() const { return m_nodeIndentStr; }
    void setNodeIndentStr(const QString &unit) { m_nodeIndentStr = unit; }
    TXMLDocOptions options() const { return m_options; }
    void setOptions(TXMLDocOptions options) { m_options = options; }
    TParseOptions parseOptions() const { return m_parseOptions; }
    void setParseOptions(TParseOptions options) { m_parseOptions = options; }

    // The document as text lines.
    QStringList xml() const;
    // Replaces the lines by those of a text (split at CR, LF or CR LF).
    void setXmlText(const QString &text);
    // The lines as one text, CR LF after every line.
    QString xmlText() const;
    void clearXml();

    // Loads Unicode text through the string path: its declared encoding plays no part.
    void loadFromXmlText(const QString &text);
    // Loads bytes, decoded by their byte-order mark and encoding declaration.
    void loadFromStream(const QByteArray &bytes);
    // Saves the document laid out with line breaks and indentation, in its declared encoding.
    // Throws EngineError when the document is not active, FileError when the file cannot be
    // written.
    void saveToFile(const QString &fileName = {});

    // True when there is no document or it has no child node.
    bool isEmptyDoc() const;
    // The document node; its children are the top-level nodes.
    TXMLNode node() const;
    // The last top-level element.
    TXMLNode documentElement() const;
    TXMLNodeList childNodes() const { return node().childNodes(); }

    // The engine document behind the binding.
    const EngineDocument &engineDocument() const { return m_engine; }
    EngineDocument &engineDocument() { return m_engine; }
    // Location of the document's source; relative references (schema includes) resolve against it.
    void setDocumentLocation(const QString &fileName) { m_location = fileName; }

private:
    void activate();
    void loadPendingSource();
    // Releases the document and forgets every pending source before a new one is set.
    void replacePendingSource();
    [[noreturn]] void failLoad(ParseError error);

    EngineDocument m_engine;
    QString m_fileName;
    QString m_location;
    QString m_nodeIndentStr = QStringLiteral("  ");
    TXMLDocOptions m_options = TXMLDocOptions(doNodeAutoCreate | doAttrNull | doAutoPrefix | doNamespaceDecl);
    TParseOptions m_parseOptions;
    QString m_lines;             // the XML lines, kept as one text
    bool m_loadedFromLines = false;
    QString m_pendingText;
    bool m_hasPendingText = false;
    QByteArray m_pendingStream;
    bool m_hasPendingStream = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TXMLDocument::TXMLDocOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TXMLDocument::TParseOptions)

// Loads a document's bytes as saved (BytesAsSaved) into the binding. A failure's message is the
// prefix and the load error text; a parse error's place is in the input `role`.
EngineResult LoadTextIntoBinding(TXMLDocument &binding, const QByteArray &bytes, DocumentRole role,
                                 const QString &prefix = {});

// The German load error text of a parse error: "ParserFehler:", the line and reason, then
// line, column and position; trimmed.
QString LoadErrorText(const ParseError &error);

// The document of an XML text laid out with CR LF line breaks and two-blank indentation; its
// XML declaration is kept as written. Throws EDOMParseError when the text is not well-formed.
QString FormatXmlText(const QString &text);

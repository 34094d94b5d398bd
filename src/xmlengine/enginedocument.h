#pragma once

#include "system/fileaccess.h"
#include "xmlengine/parseerror.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct _xmlDoc;
class ProblemList;
class StylesheetReads;

// Owning handle of a libxml2 document.
using XmlDocHandle = std::shared_ptr<_xmlDoc>;

// The result of a transformation: the serialised bytes in the stylesheet's output encoding and
// the name of that encoding.
struct TransformOutput
{
    QByteArray bytes;
    QString encoding;

    // The same result as Unicode text (decoded on demand: a page written to a file needs none).
    QString text() const;
};

// One engine document over libxml2, created for one operation and released with it. Loads
// never touch the network, never read an external entity and read an external DTD only with
// resolveExternals. Load failures are read from parseError(); they are not exceptions.
class EngineDocument
{
public:
    // Part of the engine document's published surface, which the binding's parse options map
    // onto; loads are always synchronous, so nothing reads it.
    bool async = false;
    bool resolveExternals = false;   // read the external DTD subset (local files and catalog only)
    bool validateOnParse = true;     // validate against a DTD that the document holds in full
    bool preserveWhiteSpace = false; // keep whitespace-only text between elements
    QString url;                     // location of the document; relative references resolve against it

    // Parses Unicode text; an encoding declaration in it plays no part.
    bool loadXML(const QString &text);
    // Parses bytes, decoded by their byte-order mark and encoding declaration.
    bool load(QByteArrayView bytes);
    // Parses a file's bytes; url becomes the file's location. Throws FileError when the file
    // cannot be read.
    bool loadFile(const QString &fileName);

    // Starts an empty document with no node at all.
    void createEmpty();

    const ParseError &parseError() const { return m_parseError; }
    // Validates the loaded document against its complete internal DTD, if it has one. Every
    // violation goes into the problems, when given.
    ParseError validateInternalDtd(ProblemList *problems = nullptr) const;
    // Applies a stylesheet document to this one; the stylesheet reads only the files that
    // `reads` admits. Throws EngineError when the stylesheet does not compile, the
    // transformation fails or a read was refused; its place is the file and line libxslt
    // names for the error, when it names them.
    TransformOutput transformNode(const EngineDocument &stylesheet, StylesheetReads reads) const;

    // The parsed document; empty before a successful load.
    const XmlDocHandle &handle() const { return m_doc; }
    _xmlDoc *doc() const { return m_doc.get(); }
    bool hasDocument() const { return m_doc != nullptr; }

private:
    bool parse(QByteArrayView bytes, const char *forcedEncoding, bool checkInputGaps);
    int parseOptions() const;
    // Forgets the document and the error of an earlier load.
    void beginLoad();
    // Parses what `read` hands over into a tree; empty, with parseError() set, when the input is
    // not well-formed.
    XmlDocHandle readDocument(int (*read)(void *input, char *buffer, int length), void *input, const char *forcedEncoding);
    // Takes the parsed document, checked against its complete internal DTD when validateOnParse.
    bool adopt(XmlDocHandle doc);

    XmlDocHandle m_doc;
    ParseError m_parseError;
};

// True when the document can be an XSLT stylesheet: its root element is xsl:stylesheet or
// xsl:transform, or a literal result element that carries xsl:version.
bool IsStylesheetDocument(const EngineDocument &document);

// Wraps a document pointer so that it is freed with its last handle.
XmlDocHandle AdoptXmlDoc(_xmlDoc *doc);

// True when the document has a DTD held entirely in its internal subset that declares
// elements: a grammar that can be checked without reading anything outside the document.
bool HasCompleteInternalDtd(const _xmlDoc *doc);

// The document written by libxml2's serialiser in the encoding, with LF line ends and the
// serialiser's options (XML_SAVE_*). The serialiser's XHTML rules stay off: they would add a
// content-type meta element, lang beside xml:lang and id beside a name, and writing a
// document writes its nodes, nothing else. Throws EngineError for an encoding it cannot write
// and for a document it would write as text that is not well-formed (a namespace name holding
// a "<", which no URI has, yet the parser accepts with a warning; libxml2 writes namespace
// names as they stand).
QByteArray SerialiseDocument(_xmlDoc *doc, const char *encoding, int options);
// The same handed to `write` piece by piece as the serialiser makes it, for a document too large
// to hold twice; false as soon as `write` returns false.
bool WriteSerialisedDocument(_xmlDoc *doc, const char *encoding, int options, const ByteWriter &write);

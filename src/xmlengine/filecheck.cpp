#include "xmlengine/filecheck.h"

#include "system/files.h"
#include "xmlengine/engine.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/inputfeed.h"

#include <QFile>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <vector>

namespace {

constexpr qsizetype kChunkSize = 256 * 1024; // for counting positions
// The parser needs a few bytes to tell the encoding; the gap check wants the declaration.
constexpr qsizetype kHeadSize = 512;

// SAX2 handlers that keep the declarations (entities must be known to check references) but
// build no nodes.
xmlSAXHandler DeclarationOnlyHandler()
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = nullptr;
    handler.endElementNs = nullptr;
    handler.startElement = nullptr;
    handler.endElement = nullptr;
    handler.characters = nullptr;
    handler.ignorableWhitespace = nullptr;
    handler.cdataBlock = nullptr;
    handler.comment = nullptr;
    handler.processingInstruction = nullptr;
    handler.reference = nullptr;
    handler.serror = nullptr;
    return handler;
}

struct ParserContextDeleter
{
    void operator()(xmlParserCtxt *context) const
    {
        if (context->myDoc != nullptr)
            xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
        xmlFreeParserCtxt(context);
    }
};

// The 1-based character position of line and column in the file; 0 when the file's encoding
// is one whose characters we do not count.
long CharacterPosition(QFile &file, long line, long column)
{
    if (!file.seek(0))
        return 0;
    CharacterPositionCounter counter(DetectInputLayout(file.peek(kHeadSize)), line);
    std::vector<char> buffer(kChunkSize);
    qint64 read;
    while (counter.wantsMore() && (read = file.read(buffer.data(), kChunkSize)) > 0)
        counter.feed(QByteArrayView(buffer.data(), read));
    return counter.position(column);
}

[[noreturn]] void ThrowUnreadable(const QString &fileName)
{
    throw FileError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(DisplayFileName(fileName)));
}

// Parses the input the feed gives without building a tree; the first error, without its
// character position.
ParseError CheckFedInput(InputFeed &feed)
{
    ErrorCapture capture;
    xmlSAXHandler handler = DeclarationOnlyHandler();
    std::unique_ptr<xmlParserCtxt, ParserContextDeleter> context(
        xmlCreateIOParserCtxt(&handler, nullptr, &InputFeed::read, nullptr, &feed, XML_CHAR_ENCODING_NONE));
    if (!context)
        throw EngineError(QStringLiteral("Nicht genügend Arbeitsspeicher."));
    // The pull parser refuses nesting beyond the limit itself, like the tree parser.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_BIG_LINES);
    capture.setDocumentParser(context.get());
    xmlParseDocument(context.get());
    if (feed.failed)
        return {};
    if (context->wellFormed && (context->nsWellFormed || !capture.hasError()))
        return feed.gaps.finish();
    ParseError error = capture.error();
    if (!error.failed()) {
        error.errorCode = -1;
        error.reason = QStringLiteral("Document is not well-formed");
    }
    return error;
}

} // namespace

ParseError CheckFileWellFormed(const QString &fileName)
{
    InitialiseEngine();
    QFile file;
    if (!IsRegularFile(fileName) || !OpenFile(file, fileName, QIODevice::ReadOnly))
        ThrowUnreadable(fileName);
    std::vector<char> head(kHeadSize);
    const qint64 read = file.read(head.data(), kHeadSize);
    if (read < 0)
        ThrowUnreadable(fileName);
    InputFeed feed;
    feed.pending = QByteArrayView(head.data(), read);
    feed.file = &file;
    ParseError error = feed.gaps.begin(feed.pending);
    if (!error.failed())
        error = CheckFedInput(feed);
    if (feed.failed)
        ThrowUnreadable(fileName);
    if (error.failed())
        error.filepos = CharacterPosition(file, error.line, error.linepos);
    return error;
}

ParseError CheckBytesWellFormed(QByteArrayView bytes)
{
    InitialiseEngine();
    InputFeed feed;
    feed.pending = bytes;
    ParseError error = feed.gaps.begin(bytes.first(qMin<qsizetype>(bytes.size(), kHeadSize)));
    if (!error.failed())
        error = CheckFedInput(feed);
    if (error.failed())
        error.filepos = CharacterPosition(bytes, error.line, error.linepos);
    return error;
}

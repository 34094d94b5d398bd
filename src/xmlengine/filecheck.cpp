#include "xmlengine/filecheck.h"

#include "xmlengine/engine.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/inputfeed.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

namespace {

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
    FileFeed input(fileName);
    ParseError error = input.feed().gaps.begin(input.head());
    if (!error.failed())
        error = CheckFedInput(input.feed());
    input.requireWholeRead();
    if (error.failed())
        error.filepos = input.characterPosition(error.line, error.linepos);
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

#include "filecheck.h"

#include "engine.h"
#include "engineerror.h"
#include "errorcapture.h"
#include "files.h"
#include "inputchecks.h"

#include <QFile>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <vector>

namespace {

constexpr qsizetype kChunkSize = 256 * 1024;
// The parser needs a few bytes to tell the encoding; the gap check wants the declaration.
constexpr qsizetype kHeadSize = 512;

// Counts the open elements: the push parser does not enforce the nesting limit itself. The
// first element too deep is placed where its start tag begins, as the tree parser places it.
struct NestingGuard
{
    unsigned depth = 0;
    ParseError error;

    bool tooDeep() const { return error.failed(); }

    static NestingGuard &of(void *context)
    {
        return *static_cast<NestingGuard *>(static_cast<xmlParserCtxt *>(context)->_private);
    }
    static void enter(void *context, const xmlChar *, const xmlChar *, const xmlChar *, int, const xmlChar **, int,
                      int, const xmlChar **)
    {
        NestingGuard &guard = of(context);
        if (++guard.depth <= kMaximumNestingDepth || guard.tooDeep())
            return;
        auto *parser = static_cast<xmlParserCtxt *>(context);
        guard.error.errorCode = XML_ERR_INTERNAL_ERROR;
        guard.error.reason = NestingLimitReason();
        // The parser stands at the end of the start tag, which holds no other '<'.
        const xmlParserInput *input = parser->input;
        const xmlChar *tagStart = input->cur;
        while (tagStart > input->base && *tagStart != '<')
            --tagStart;
        PlaceError(guard.error, input, tagStart);
        xmlStopParser(parser);
    }
    static void leave(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        --of(context).depth;
    }
};

// SAX2 handlers that keep the declarations (entities must be known to check references)
// and count nesting, but build no nodes.
xmlSAXHandler DeclarationOnlyHandler()
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = &NestingGuard::enter;
    handler.endElementNs = &NestingGuard::leave;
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

struct PushContextDeleter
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

} // namespace

ParseError CheckFileWellFormed(const QString &fileName)
{
    InitialiseEngine();
    QFile file;
    if (!IsRegularFile(fileName) || !OpenFile(file, fileName, QIODevice::ReadOnly))
        ThrowUnreadable(fileName);

    std::vector<char> buffer(kChunkSize);
    qint64 read = file.read(buffer.data(), kHeadSize);
    if (read < 0)
        ThrowUnreadable(fileName);
    InputGapCheck gaps;
    ParseError error = gaps.begin(QByteArrayView(buffer.data(), read));
    if (error.failed())
        return error;

    ErrorCapture capture;
    xmlSAXHandler handler = DeclarationOnlyHandler();
    const QByteArray name = FileNameBytes(fileName);
    std::unique_ptr<xmlParserCtxt, PushContextDeleter> context(
        xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, name.constData()));
    if (!context)
        throw EngineError(QStringLiteral("Nicht genügend Arbeitsspeicher."));
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_BIG_LINES);
    NestingGuard nesting;
    context->_private = &nesting;
    capture.setDocumentParser(context.get());

    bool parsing = true;
    while (read > 0 && parsing) {
        gaps.feed(QByteArrayView(buffer.data(), read));
        xmlParseChunk(context.get(), buffer.data(), int(read), 0);
        parsing = context->wellFormed && (context->nsWellFormed || !capture.hasError()) && !nesting.tooDeep();
        read = file.read(buffer.data(), kChunkSize);
    }
    if (read < 0)
        ThrowUnreadable(fileName);
    if (parsing)
        xmlParseChunk(context.get(), nullptr, 0, 1);
    if (nesting.tooDeep()) {
        error = nesting.error;
        error.filepos = CharacterPosition(file, error.line, error.linepos);
        return error;
    }
    if (!context->wellFormed || (!context->nsWellFormed && capture.hasError())) {
        error = capture.error();
        if (!error.failed()) {
            error.errorCode = -1;
            error.reason = QStringLiteral("Document is not well-formed");
        }
    } else {
        error = gaps.finish();
    }
    if (error.failed())
        error.filepos = CharacterPosition(file, error.line, error.linepos);
    return error;
}

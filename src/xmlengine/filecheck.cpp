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

// Counts the open elements: the push parser does not enforce the nesting limit itself.
struct NestingGuard
{
    unsigned depth = 0;
    bool tooDeep = false;

    static NestingGuard &of(void *context)
    {
        return *static_cast<NestingGuard *>(static_cast<xmlParserCtxt *>(context)->_private);
    }
    static void enter(void *context, const xmlChar *, const xmlChar *, const xmlChar *, int, const xmlChar **, int,
                      int, const xmlChar **)
    {
        NestingGuard &guard = of(context);
        if (++guard.depth > kMaximumNestingDepth && !guard.tooDeep) {
            guard.tooDeep = true;
            xmlStopParser(static_cast<xmlParserCtxt *>(context));
        }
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

ParseError NestingError(xmlParserCtxt *context)
{
    ParseError error;
    error.errorCode = XML_ERR_INTERNAL_ERROR;
    error.reason = QStringLiteral("Excessive depth in document: more than %1 levels").arg(kMaximumNestingDepth);
    error.line = xmlSAX2GetLineNumber(context);
    error.linepos = xmlSAX2GetColumnNumber(context);
    return error;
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

    bool parsing = true;
    while (read > 0 && parsing) {
        gaps.feed(QByteArrayView(buffer.data(), read));
        xmlParseChunk(context.get(), buffer.data(), int(read), 0);
        parsing = context->wellFormed && (context->nsWellFormed || !capture.hasError()) && !nesting.tooDeep;
        read = file.read(buffer.data(), kChunkSize);
    }
    if (read < 0)
        ThrowUnreadable(fileName);
    if (parsing)
        xmlParseChunk(context.get(), nullptr, 0, 1);
    if (nesting.tooDeep) {
        error = NestingError(context.get());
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

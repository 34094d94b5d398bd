#include "xmlengine/errorcapture.h"

#include "xmlengine/engine.h"
#include "xmlengine/inputchecks.h"
#include "xmlengine/problemlist.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>

namespace {

// Longest source line the reports carry; a longer one is cut around the error column.
constexpr qsizetype kMaximumSourceLine = 1000;

QString CutAroundColumn(QStringView line, long column)
{
    if (line.size() <= kMaximumSourceLine)
        return line.toString();
    const qsizetype start = qBound<qsizetype>(0, column - kMaximumSourceLine / 2, line.size() - kMaximumSourceLine);
    return line.mid(start, kMaximumSourceLine).toString();
}

// The input whose position an error names: inside an entity, the document around it.
const xmlParserInput *ReportedInput(const xmlParserCtxt *context)
{
    if (context == nullptr || context->input == nullptr)
        return nullptr;
    const xmlParserInput *input = context->input;
    if (input->filename == nullptr && context->inputNr > 1)
        input = context->inputTab[context->inputNr - 2];
    return input->base != nullptr && input->cur != nullptr ? input : nullptr;
}

// The line around a spot of a parser's UTF-8 buffer, cut around the spot when it is long.
QString SourceLineAround(const xmlParserInput *input, const xmlChar *place)
{
    const xmlChar *begin = place;
    while (begin > input->base && begin[-1] != '\n' && place - begin < kMaximumSourceLine / 2)
        --begin;
    const xmlChar *end = place;
    while (end < input->end && *end != '\n' && end - begin < kMaximumSourceLine)
        ++end;
    while (begin < end && (*begin & 0xC0) == 0x80) // start on a whole character
        ++begin;
    return QString::fromUtf8(reinterpret_cast<const char *>(begin), end - begin);
}

// Reads the error's line from the parser's UTF-8 buffer.
void CompleteFromParserBuffer(ParseError &error, const xmlParserCtxt *context)
{
    if (const xmlParserInput *input = ReportedInput(context))
        error.srcText = SourceLineAround(input, input->cur);
}

qsizetype CharactersBetween(const xmlChar *begin, const xmlChar *end)
{
    qsizetype characters = 0;
    for (const xmlChar *c = begin; c < end; ++c)
        characters += (*c & 0xC0) != 0x80;
    return characters;
}

// Longest entity or parameter entity reference looked back for.
constexpr qsizetype kMaximumReferenceLength = 1000;

// The document's own input while the parser expands an entity: the reference stands just
// before the spot the parser has reached in it.
void PlaceAtReference(ParseError &error, const xmlParserCtxt *documentParser)
{
    const xmlParserInput *input = documentParser->inputNr > 0 ? documentParser->inputTab[0] : nullptr;
    if (input == nullptr || input->base == nullptr || input->cur == nullptr)
        return;
    const xmlChar *reference = input->cur;
    for (const xmlChar *c = input->cur - 1; c >= input->base && input->cur - c <= kMaximumReferenceLength && *c != '\n'; --c) {
        if (*c == '&' || *c == '%') {
            reference = c;
            break;
        }
    }
    PlaceError(error, input, reference);
}

// libxml2 raises a namespace name that is no plain ASCII URI (an IRI such as "urn:märchen")
// as an error, though namespace names are only compared as strings; it breaks no rule of
// well-formedness.
bool IsToleratedNamespaceComplaint(const xmlError &error)
{
    return error.domain == XML_FROM_NAMESPACE && (error.code == XML_WAR_NS_URI || error.code == XML_WAR_NS_URI_RELATIVE);
}

ProblemKind KindOfDomain(int domain)
{
    switch (domain) {
    case XML_FROM_VALID:
    case XML_FROM_DTD:
    case XML_FROM_SCHEMASV:
    case XML_FROM_RELAXNGV:
    case XML_FROM_SCHEMATRONV:
        return ProblemKind::Validation;
    case XML_FROM_SCHEMASP:
    case XML_FROM_RELAXNGP:
        return ProblemKind::Schema;
    default:
        return ProblemKind::WellFormedness;
    }
}

// The engine's reason as the reports give it.
QString EngineReason(const xmlError &error)
{
    const QString reason = QString::fromUtf8(error.message).trimmed();
    if (error.domain == XML_FROM_PARSER && error.code == XML_ERR_INTERNAL_ERROR && reason.startsWith(u"Excessive depth in document"))
        return NestingLimitReason(); // instead of libxml2's advice to lift the limit
    return reason;
}

// A listed error carries what libxml2 tells of it: its line, or the line of the node it names.
void AddToList(ProblemList &problems, const xmlError &error, DocumentRole document)
{
    if (problems.isFull()) {
        problems.add({}); // only counted
        return;
    }
    const ProblemKind kind = KindOfDomain(error.domain);
    long line = qMax(0, error.line);
    if (line == 0 && error.node != nullptr)
        line = qMax(0L, xmlGetLineNo(static_cast<const xmlNode *>(error.node)));
    problems.add({kind, document, line, qMax(0, error.int2), ProblemMessage(kind, EngineReason(error))});
}

QString NodePath(xmlNode *node)
{
    if (node == nullptr || node->type == XML_DOCUMENT_NODE)
        return {};
    xmlChar *path = xmlGetNodePath(node);
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(path));
    xmlFree(path);
    return text;
}

} // namespace

ErrorCapture::ErrorCapture()
    : m_previousHandler(xmlStructuredError), m_previousContext(xmlStructuredErrorContext)
{
    xmlSetStructuredErrorFunc(this, &ErrorCapture::handle);
}

ErrorCapture::~ErrorCapture()
{
    xmlSetStructuredErrorFunc(m_previousContext, m_previousHandler);
}

void ErrorCapture::handle(void *capture, xmlErrorPtr error)
{
    if (capture != nullptr && error != nullptr)
        static_cast<ErrorCapture *>(capture)->record(*error);
}

void ErrorCapture::record(const xmlError &error)
{
    if (error.level < XML_ERR_ERROR || IsToleratedNamespaceComplaint(error))
        return;
    if (m_problems != nullptr)
        AddToList(*m_problems, error, m_problemDocument);
    if (m_error.failed())
        return;
    m_error.errorCode = error.code != 0 ? error.code : -1;
    m_error.reason = EngineReason(error);
    m_error.line = qMax(0, error.line);
    m_error.linepos = qMax(0, error.int2);
    m_error.file = QString::fromUtf8(error.file);
    if (error.domain == XML_FROM_PARSER || error.domain == XML_FROM_NAMESPACE || error.domain == XML_FROM_IO) {
        const auto *parser = static_cast<const xmlParserCtxt *>(error.ctxt);
        const bool insideEntity = m_documentParser != nullptr && (parser != m_documentParser || m_documentParser->inputNr > 1);
        if (insideEntity)
            PlaceAtReference(m_error, m_documentParser);
        else
            CompleteFromParserBuffer(m_error, parser);
    }
    m_error.errorXPath = NodePath(static_cast<xmlNode *>(error.node));
    if (m_error.line == 0 && error.node != nullptr)
        m_error.line = xmlGetLineNo(static_cast<xmlNode *>(error.node));
}

void PlaceError(ParseError &error, const xmlParserInput *input, const xmlChar *place)
{
    const xmlChar *cur = input->cur;
    if (place < input->base || place > cur)
        return;
    const qsizetype lineFeeds = std::count(place, cur, xmlChar('\n'));
    error.line = input->line - long(lineFeeds);
    if (lineFeeds == 0) {
        error.linepos = input->col - long(CharactersBetween(place, cur));
    } else {
        const xmlChar *lineStart = place;
        while (lineStart > input->base && lineStart[-1] != '\n')
            --lineStart;
        const bool whole = lineStart > input->base || input->line - lineFeeds == 1;
        error.linepos = whole ? long(CharactersBetween(lineStart, place)) + 1 : 0;
    }
    error.srcText = SourceLineAround(input, place);
}

QString NestingLimitReason()
{
    return QStringLiteral("Excessive depth in document: more than %1 levels").arg(kMaximumNestingDepth);
}

void CompleteFromText(ParseError &error, QStringView text)
{
    if (error.line <= 0)
        return;
    // Lines end at LF, CR LF or a CR alone, as the parser counts them (see inputchecks.h).
    const auto lineEnd = [text](qsizetype from) {
        while (from < text.size() && text[from] != u'\n' && text[from] != u'\r')
            ++from;
        return from;
    };
    qsizetype lineStart = 0;
    for (long line = 1; line < error.line; ++line) {
        const qsizetype end = lineEnd(lineStart);
        if (end == text.size())
            return;
        lineStart = end + (text.mid(end).startsWith(u"\r\n") ? 2 : 1);
    }
    const QStringView line = text.mid(lineStart, lineEnd(lineStart) - lineStart);
    error.srcText = CutAroundColumn(line, error.linepos);
    if (error.linepos > 0)
        error.filepos = long(lineStart) + error.linepos;
}

ParseError FallbackError(const char *reason)
{
    ParseError error;
    error.errorCode = -1;
    error.reason = QString::fromLatin1(reason);
    return error;
}

void CompleteFromInput(ParseError &error, QByteArrayView input)
{
    if (error.line <= 0)
        return;
    const std::optional<QString> line = LineOfInput(input, error.line);
    if (!line)
        return;
    error.srcText = CutAroundColumn(*line, error.linepos);
    if (error.linepos > 0)
        error.filepos = CharacterPosition(input, error.line, error.linepos);
}

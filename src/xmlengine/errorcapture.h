#pragma once

#include "xmlengine/documentrole.h"
#include "xmlengine/parseerror.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

class ProblemList;

// Collects the first error that libxml2 raises on this thread while the object lives, and
// keeps every diagnostic off the terminal. Warnings are not errors and are ignored.
class ErrorCapture
{
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    // The parser of the document itself. An error raised while an entity's replacement text is
    // parsed (in a parser of its own, or in an input pushed for it) is then placed where the
    // reference stands in the document, not inside the replacement text.
    void setDocumentParser(const xmlParserCtxt *parser) { m_documentParser = parser; }

    bool hasError() const { return m_error.failed(); }
    const ParseError &error() const { return m_error; }
    // Forgets what was collected so far.
    void clear() { m_error = {}; }
    // From now on every error, not only the first, is also added to the list as a problem of
    // the document; null stops it.
    void collectInto(ProblemList *problems, DocumentRole document)
    {
        m_problems = problems;
        m_problemDocument = document;
    }

    // The libxml2 handler; also used by the schema and stylesheet contexts.
    static void handle(void *capture, xmlErrorPtr error);

private:
    void record(const xmlError &error);

    ParseError m_error;
    const xmlParserCtxt *m_documentParser = nullptr;
    ProblemList *m_problems = nullptr;
    DocumentRole m_problemDocument = DocumentRole::Xml;
    xmlStructuredErrorFunc m_previousHandler;
    void *m_previousContext;
};

// Places the error at a spot of a parser input that the parser has already passed (at most a
// line back): its line, column and source line.
void PlaceError(ParseError &error, const xmlParserInput *input, const xmlChar *place);

// An error with only a reason, for a failure libxml2 reported nothing about.
ParseError FallbackError(const char *reason);

// The reason given for a document nested deeper than the engine allows.
QString NestingLimitReason();

// Line/column locator over a text held in memory: fills in the source line and the
// character position of an error that names only line and column.
void CompleteFromText(ParseError &error, QStringView text);

// The same over an input's bytes, read as the parser reads them.
void CompleteFromInput(ParseError &error, QByteArrayView input);

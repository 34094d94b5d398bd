#pragma once

#include "parseerror.h"

#include <libxml/xmlerror.h>

// Collects the first error that libxml2 raises on this thread while the object lives, and
// keeps every diagnostic off the terminal. Warnings are not errors and are ignored.
class ErrorCapture
{
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    bool hasError() const { return m_error.failed(); }
    const ParseError &error() const { return m_error; }
    // Forgets what was collected so far.
    void clear() { m_error = {}; }

    // The libxml2 handler; also used by the schema and stylesheet contexts.
    static void handle(void *capture, xmlErrorPtr error);

private:
    void record(const xmlError &error);

    ParseError m_error;
    xmlStructuredErrorFunc m_previousHandler;
    void *m_previousContext;
};

// Line/column locator over a text held in memory: fills in the source line and the
// character position of an error that names only line and column.
void CompleteFromText(ParseError &error, QStringView text);

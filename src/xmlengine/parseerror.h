#pragma once

#include <QString>

// What the engine reports about the first error of a load or a validation.
struct ParseError
{
    long errorCode = 0;   // 0 when there was no error
    QString reason;       // the engine's own text, in English
    QString srcText;      // text of the line in which the error stands
    long line = 0;        // 1-based line, 0 when unknown
    long linepos = 0;     // 1-based column, 0 when unknown
    long filepos = 0;     // 1-based character position in the whole document, 0 when unknown
    QString errorXPath;   // path of the offending node, for validation errors
    QString file;         // the file the engine names for the error, as it was given (a URL); empty when none

    bool failed() const { return errorCode != 0; }
};

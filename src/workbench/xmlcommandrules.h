#pragma once

#include "documentkinds.h"

#include <QString>

#include <optional>

// Rules of the XML commands that need no window.

// Transform and the schema validation take a document only with at least three editor
// lines and something other than blanks and control characters on them.
bool HasEnoughLines(int lineCount, bool hasNonBlankText);

// The schema text the documentation is made from: the normalised text of the XSD editor, its
// lines each followed by CR LF. Empty when it has fewer than four lines or is blank.
std::optional<QString> SchemaDocumentationSource(QStringView xsdText);

// The location relative references of a document resolve against: its file, or for a
// document never saved the current folder.
QString DocumentLocation(const QString &fileName);

// The location as the engine writes it in its messages (a file URL).
QString LocationUrl(const QString &location);

// The place an engine report names: line and column, 1-based (0 when unknown), the reason
// shown beside the mark, and the file a stylesheet message names.
struct ReportedPlace
{
    int line = 0;
    int column = 0;
    QString reason;
    QString file;

    bool isKnown() const { return line > 0; }
};

// Reads the place from a parse error report, a schema violation report, a schema compile
// error or a stylesheet error. `documentText` is the text the report is about; it tells the
// source line apart from the reason.
ReportedPlace PlaceInReport(const QString &report, QStringView documentText = {});

// The document a failed schema validation's message is about: the XML document for its
// load errors and violations, the schema for its own errors.
DocumentKind SchemaValidationErrorDocument(const QString &message);

// The document a failed transformation's message is about, if an editor holds the place:
// the XML or the XSL document for their load errors, the stylesheet for its compile and
// run-time errors in its own file (not in one it imports).
std::optional<DocumentKind> TransformationErrorDocument(const QString &message, const QString &stylesheetLocation);

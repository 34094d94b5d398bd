#pragma once

#include <QString>
#include <QStringList>

// Turns the XSD file into a schema documentation page in the HTML file. Returns true on
// success; the result text says what happened either way. Throws when the XSD file cannot be
// read or the stylesheet resource is missing.
bool RunSchemaDocumentationCommand(const QString &xsdFile, const QString &htmlFile, QString &resultText);

// "/d xsd html [log]": the result goes to the log file, or to the console without one.
// Returns the exit code: 1 when the XSD file cannot be read or the stylesheet is missing.
int RunDocumentationBatch(const QStringList &arguments);

// "/v xml [xsd] log": checks the files, validates the XML file against the schema when one is
// given (an XML Schema, a RELAX NG schema or a DTD), and appends one record to the log file.
// Always returns exit code 0.
int RunValidationBatch(const QStringList &arguments);

#pragma once

#include <QStringList>

// Runs one engine service on files, the way the workbench would on an opened document, so
// that the whole operation (start, read, decode, service, output) can be timed as a process
// next to xmllint. Returns the process exit code: 0 for success, 1 when the service refused
// the input, 2 for a usage or input/output error.
//
//   --op=validate-text XML          ValidateXmlText on the opened file's bytes as saved
//   --op=validate-schema XML XSD    ValidateXmlAgainstSchema on both files' bytes as saved
//   --op=problem-list XML SCHEMA    the schema validation (Ctrl+F7) with its whole problem list,
//                                   on a schema of any kind; prints the number of problems
//   --op=xpath XML EXPRESSION       the XPath command (Ctrl+Shift+X): EvaluateXPath on the opened
//                                   file's bytes as saved; prints the number of nodes or the value
//   --op=format XML OUT             the Format command's layout: FormatXmlDocument on the
//                                   opened file's bytes as saved, written to OUT as UTF-8
//   --op=format-command XML OUT     the whole Format command (F6) on the opened file's text:
//                                   normalised, laid out, the editor's new text written to OUT
//   --op=save XML OUT               TXMLDocument loads XML, then saveToFile(OUT)
//   --generate=catalogue BYTES OUT  writes a generated catalogue of at least BYTES bytes
//   --generate=schema OUT           writes the schema the catalogues satisfy
//   --generate=catalogue-violations BYTES COUNT OUT
//                                   a catalogue with COUNT violations of that schema
//   --generate=docbook BYTES OUT    a DocBook 5 book of at least BYTES bytes
int RunDriver(const QString &mode, const QStringList &files);

// True when the arguments ask for the driver rather than for the in-process benchmarks.
bool IsDriverMode(const QString &firstArgument);

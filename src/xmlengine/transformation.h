#pragma once

#include "engineresult.h"

#include <QByteArray>
#include <QString>

// Both services take the documents as the bytes saving them writes (BytesAsSaved) or as their
// files hold them.

// Applies the XSL document to the XML document. Ok when the transformation produced a
// non-empty result text; an empty result fails with an empty message. A compile or run-time
// error of the stylesheet has its place in the stylesheet when libxslt names the stylesheet's
// own file; in a file it imports or includes the place is in no input.
// stylesheetLocation, when given, is the file the stylesheet came from (its imports and
// document() calls resolve against it); documentLocation is the XML document's file, against
// which document() calls on its nodes resolve. The stylesheet reads files only in the folders
// of these two files and below (StylesheetReads); a location that is relative, the bare name of
// a document never saved, still resolves in the current folder but gives no folder to read in.
EngineResult TransformXml(const QByteArray &xml, const QByteArray &xsl, QString &resultText,
                          const QString &stylesheetLocation = {}, const QString &documentLocation = {});

// Applies the documentation stylesheet to the XSD document and writes the page, in the
// stylesheet's output encoding, to the output file. Ok when a non-empty page was written;
// an empty page leaves an empty file and fails with an empty message. The stylesheet
// reads files only in the folder of the schema's file (schemaLocation) and below.
EngineResult CreateSchemaDocumentation(const QByteArray &xsd, const QByteArray &stylesheet, const QString &outputFile,
                                       const QString &schemaLocation = {});

#pragma once

#include "engineresult.h"

#include <QByteArray>
#include <QString>

// message and, for an error at a place of one of its inputs, that place and input; nothing
// is thrown and nothing is shown.

// The text services take a document's text as the bytes saving it writes (BytesAsSaved), the
// bytes every check of an editor parses; reports and places name places in that text.

// Ok when the bytes load into a fresh document binding. A document without a document type
// declaration is checked while it streams, with the same verdict and report.
EngineResult CheckXmlText(const QByteArray &bytes);

// Ok when the file is well-formed; checked while streaming, in bounded memory.
EngineResult CheckXmlFile(const QString &fileName);

// Ok when the first file and, when its name is not blank, the second file are well-formed.
// An error's place is in the first file (the XML role) or the second (the schema role).
EngineResult ValidateXmlFiles(const QString &first, const QString &second);

// Ok when the document is admitted, well-formed, and valid against a DTD it holds in full.
EngineResult ValidateXmlText(const QByteArray &bytes);

// Ok when the XML document satisfies the XSD document. schemaLocation, when given, is the
// file the schema came from: its includes and imports resolve against that file's folder. An
// error in a file the schema includes or imports has no place in either input.
EngineResult ValidateXmlAgainstSchema(const QByteArray &xml, const QByteArray &xsd, const QString &schemaLocation = {});

// Ok when the XML file satisfies the schema file; the instance streams through the
// validator, so memory stays bounded. Both files must already be known to be well-formed.
EngineResult ValidateXmlFileAgainstSchemaFile(const QString &xmlFile, const QString &xsdFile);

#pragma once

#include <QByteArray>
#include <QString>

// Every service returns true on success with an empty message, or false with a German
// message; nothing is thrown and nothing is shown.

// The text services take a document's text as the bytes saving it writes (BytesAsSaved), the
// bytes every check of an editor parses; reports name places in that text.

// True when the bytes load into a fresh document binding. A document without a document type
// declaration is checked while it streams, with the same verdict and report.
bool CheckXmlText(const QByteArray &bytes, QString &message);

// True when the file is well-formed; checked while streaming, in bounded memory.
bool CheckXmlFile(const QString &fileName, QString &message);

// True when the first file and, when its name is not blank, the second file are well-formed.
bool ValidateXmlFiles(const QString &first, const QString &second, QString &message);

// True when the document is admitted, well-formed, and valid against a DTD it holds in full.
bool ValidateXmlText(const QByteArray &bytes, QString &message);

// True when the XML document satisfies the XSD document. schemaLocation, when given, is the
// file the schema came from: its includes and imports resolve against that file's folder.
bool ValidateXmlAgainstSchema(const QByteArray &xml, const QByteArray &xsd, QString &message,
                              const QString &schemaLocation = {});

// True when the XML file satisfies the schema file; the instance streams through the
// validator, so memory stays bounded. Both files must already be known to be well-formed.
bool ValidateXmlFileAgainstSchemaFile(const QString &xmlFile, const QString &xsdFile, QString &message);

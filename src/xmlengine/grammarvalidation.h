#pragma once

#include "xmlengine/engineresult.h"

#include <QByteArray>
#include <QString>

// Validation against RELAX NG schemas and DTDs, and the one road that validates against a
// schema of any kind. Documents come as the bytes saving them writes (or a file holds); a
// location, when given, is the file a document or schema came from, against whose folder its
// references resolve. Every violation reaches the result's problems; the message is the report
// of the first one, in the layout of the schema violation report. Nothing is ever read from
// the network.

// Validates against a RELAX NG schema in XML syntax. The schema's externalRef and include
// elements may name files in the schema's own folder (or below it) only; a reference elsewhere,
// to the network, or from a schema that has no location is refused with a German message.
EngineResult ValidateAgainstRelaxNg(const QByteArray &xml, const QByteArray &schema, const QString &schemaLocation = {});

// Validates against the DTD text, whatever DTD the document's own type declaration names.
EngineResult ValidateAgainstDtd(const QByteArray &xml, const QByteArray &dtd, const QString &dtdLocation = {});

// Validates against the external DTD that the document's type declaration names, found beside
// the document or through the XML catalog. A DTD at a network address that the catalog does
// not map is not fetched: a German message says so.
EngineResult ValidateAgainstDeclaredDtd(const QByteArray &xml, const QString &documentLocation = {});

// The road a validation against a schema takes, by the kind DetectSchemaKind finds: RELAX NG,
// DTD, else XML Schema (whose road gives the messages for texts that are no schema at all). A
// blank schema, with a document that names an external DTD, leaves the judging to that DTD.
enum class SchemaRoad { XmlSchema, RelaxNg, Dtd, DeclaredDtd };
SchemaRoad ChooseSchemaRoad(const QByteArray &xml, const QByteArray &schema);

// Validates the document against the schema on the road ChooseSchemaRoad chooses.
EngineResult ValidateAgainstSchemaOfAnyKind(const QByteArray &xml, const QString &xmlLocation, const QByteArray &schema,
                                            const QString &schemaLocation);

// The same for two files that are known to be well-formed (a DTD file need not be XML). An XML
// Schema is applied while the document streams, in bounded memory.
EngineResult ValidateXmlFileAgainstSchemaFileOfAnyKind(const QString &xmlFile, const QString &schemaFile);

// True when the file holds a DTD, which the batch check does not test for well-formedness.
bool IsDtdFile(const QString &fileName);

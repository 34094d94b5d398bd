#pragma once

#include <QByteArrayView>
#include <QString>

// The kinds of grammar a document can be validated against.
enum class SchemaKind {
    None,    // no schema this program validates against: empty, broken before its first element, another document
    Xsd,     // an XML Schema: the root is XML Schema's schema element
    RelaxNg, // a RELAX NG schema in XML syntax: the root is any element in the RELAX NG namespace
    Dtd,     // a DTD: no document, but declarations from its start
};

// The one decision which kind of schema a text holds, for every command that validates
// against a schema text or file. Reads no more than the start of the text up to its first
// element.
SchemaKind DetectSchemaKind(QByteArrayView schema);

// The system identifier of the external DTD that the document's type declaration names, as it
// is written there; empty when the document names none.
QString DeclaredDtdLocation(QByteArrayView document);

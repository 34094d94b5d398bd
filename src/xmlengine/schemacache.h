#pragma once

#include "xmlengine/enginedocument.h"

#include <memory>

class ProblemList;
struct _xmlSchema;

// True when the document's root element is the schema element of XML Schema: a document that
// could be compiled as a schema at all.
bool IsSchemaDocument(const EngineDocument &document);

// A compiled XML schema that documents validate against.
class SchemaCache
{
public:
    SchemaCache();
    ~SchemaCache();
    SchemaCache(const SchemaCache &) = delete;
    SchemaCache &operator=(const SchemaCache &) = delete;

    // Compiles the schema document; includes and imports resolve against its url, offline.
    // Throws EngineError with the first compile error and its place; every compile error goes
    // into the problems, when given. The namespace is the schema's own.
    void add(const QString &namespaceURI, const EngineDocument &schemaDocument, ProblemList *problems = nullptr);

    _xmlSchema *schema() const { return m_schema; }

    // Validates the loaded document against its complete internal DTD and against the schema;
    // returns the first violation (errorCode 0 when there is none). Every violation goes into
    // the problems, when given.
    ParseError validate(const EngineDocument &document, ProblemList *problems = nullptr) const;

    // True when the bytes are well-formed and satisfy the schema, checked while they stream
    // through the parser and the validator, without a tree. False for anything else, and then
    // without a report: a caller that needs one takes the tree road, whose report names the
    // offending node's path.
    bool acceptsWhileStreaming(QByteArrayView bytes) const;

private:
    XmlDocHandle m_document; // the schema refers into its source document
    _xmlSchema *m_schema = nullptr;
};

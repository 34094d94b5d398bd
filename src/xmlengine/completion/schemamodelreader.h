#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class SchemaModel;

// The outcome of building a schema's model: the model, or a German message saying why there is none.
struct SchemaModelResult
{
    std::shared_ptr<const SchemaModel> model;
    QString message;

    bool ok() const { return model != nullptr; }
};

// Builds the model of an XML schema from its bytes. Includes, imports and redefines resolve
// against the schema's file name (none: the working folder), offline, as validation resolves
// them. A schema that is not well-formed, no XML Schema, or one libxml2 does not compile gives
// no model and the message validating against it gives.
SchemaModelResult BuildSchemaModel(QByteArrayView schemaBytes, const QString &schemaFileName);

// The same for a schema file; a file that cannot be read gives its message.
SchemaModelResult BuildSchemaModelFromFile(const QString &schemaFileName);

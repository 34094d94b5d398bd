#pragma once

#include "workbench/editor/completionlist.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class DocumentEditor;
class MessageSink;
class SchemaModel;
class WorkbenchDocuments;

// What the schema behind completion may touch: the documents (the XML editor it serves, the
// XSD editor and the file names) and the strip for the note on a schema that does not compile.
struct CompletionSchemaContext
{
    WorkbenchDocuments &documents;
    MessageSink &messages;
};

// The schema the XML editor's completion proposes from: the XSD editor's schema while it
// declares an element, else the schema the XML document names beside its file or through the
// catalog. A model is built once per schema text and location, off the window thread, and again
// at the next completion after the text has changed; one of each kind is kept.
class CompletionSchema : public QObject
{
    Q_OBJECT

public:
    explicit CompletionSchema(CompletionSchemaContext context, QObject *parent = nullptr);
    ~CompletionSchema() override;

    // The schema's proposals at the editor's caret; none for another editor than the XML
    // editor and while no schema with a model serves it.
    std::optional<SchemaCompletion> proposalsAt(DocumentEditor &editor);

private:
    struct Source
    {
        QByteArray bytes;
        QString location;
    };
    // A schema's model (null when it has none) and the key of the text and location it is of.
    struct CachedModel
    {
        QByteArray key;
        std::shared_ptr<const SchemaModel> model;
    };

    std::shared_ptr<const SchemaModel> currentModel();
    std::shared_ptr<const SchemaModel> editedModel();
    std::optional<Source> namedSchema() const;
    std::shared_ptr<const SchemaModel> modelOf(const Source &source, CachedModel &cached);

    CompletionSchemaContext m_context;
    CachedModel m_edited; // the XSD editor's schema
    CachedModel m_named;  // the schema the XML document names
    // The XSD editor's text has not changed since m_edited was taken from it at this location.
    bool m_editedSchemaKnown = false;
    QString m_editedSchemaLocation;
};

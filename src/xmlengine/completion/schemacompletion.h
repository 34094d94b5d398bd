#pragma once

#include "xmlengine/completion/caretcontext.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

class SchemaModel;

// One proposal from a schema.
struct SchemaProposal
{
    enum class Kind { Element, Attribute, Value };

    Kind kind = Kind::Element;
    QString text;     // the name as the document writes it at the caret (prefix included), or the value
    QString hint;     // the first line of the component's documentation; empty when it has none
    bool required = false; // an attribute the element must carry
    // The declaration to write with the name when the document declares no prefix for its
    // namespace at the caret, e.g. xmlns="http://docbook.org/ns/docbook"; empty otherwise.
    QString namespaceDeclaration;
};

// What the schema proposes at a caret, and the part of the word already typed there.
struct SchemaProposals
{
    CaretPlace place = CaretPlace::Nothing;
    QString typed;
    QList<SchemaProposal> proposals;
};

// The proposals at a caret (a byte offset) in a UTF-8 document text: in content and after "<"
// the elements the content model allows after the children already there (the enumeration
// values instead in the content of a simple-typed element); inside a start tag the attributes
// not yet present, required ones first; inside an attribute value its enumeration values.
// Where the document's elements are not declared, the declared global elements.
SchemaProposals ProposeFromSchema(const SchemaModel &model, QByteArrayView text, qsizetype caret);

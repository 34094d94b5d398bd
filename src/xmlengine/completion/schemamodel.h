#pragma once

#include "xmlengine/completion/contentautomaton.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A name as a document uses it, placed in the model's namespaces: the namespace index
// (SchemaModel::kForeignNamespace for one the schema does not know) and the local part in UTF-8.
struct SchemaNameRef
{
    int namespaceIndex = 0;
    QByteArrayView localName;
};

// An enumeration value with the first line of its documentation.
struct SchemaValue
{
    QString value;
    QString hint;
};

// An attribute an element may carry.
struct SchemaAttribute
{
    int namespaceIndex = 0;
    QByteArray localName; // UTF-8
    bool required = false;
    int type = 0;         // a simple type: index into the model's types
    QString hint;
};

// What an element's type lets stand between its tags.
enum class SchemaContent {
    Empty,    // nothing
    Elements, // child elements after its content model
    Mixed,    // child elements after its content model, text between them
    Text,     // text of a simple type (simple types and simple content)
    Anything, // xs:anyType: any element, any attribute
};

// A simple or complex type, reduced to what completion needs: derivations are resolved, so the
// attributes and the content model are the type's whole ones, its base's included.
struct SchemaType
{
    SchemaContent content = SchemaContent::Anything;
    ContentAutomaton automaton;            // Elements and Mixed
    std::vector<SchemaAttribute> attributes;
    std::vector<SchemaValue> values;       // enumeration of a simple type or of simple content
    QString hint;
};

// An element declaration, global or local to a content model.
struct SchemaElement
{
    int namespaceIndex = 0;
    QByteArray localName; // UTF-8
    int type = 0;         // index into the model's types
    bool isGlobal = false;
    bool isAbstract = false;
    // Global elements: itself and every element that may stand in its place through
    // substitution groups, transitively.
    std::vector<int> substitutes;
    QString hint;
};

// A wildcard of a content model (xs:any) and the namespaces it admits.
struct SchemaWildcard
{
    enum class Kind { AnyNamespace, OtherNamespace, Listed };
    Kind kind = Kind::AnyNamespace;
    int otherThan = 0;            // OtherNamespace: the schema's target namespace
    std::vector<int> namespaces;  // Listed
};

// What a schema declares, as completion asks for it: global elements, content models,
// attributes and enumerations, with the first line of each component's documentation.
// Built once per schema (BuildSchemaModel); immutable afterwards, so threads may share it.
class SchemaModel
{
public:
    static constexpr int kForeignNamespace = -1;
    static constexpr int kAnyTypeIndex = 0;        // xs:anyType
    static constexpr int kPlainSimpleTypeIndex = 1; // a built-in simple type without values

    // The namespace's index; kForeignNamespace when no component of the schema uses it.
    int namespaceIndex(QByteArrayView uri) const;
    const QByteArray &namespaceUri(int index) const { return m_namespaces[size_t(index)]; }
    // The prefix the schema documents bind to the namespace, for names a document has no prefix for.
    QByteArray preferredPrefix(int namespaceIndex) const;

    const SchemaElement &element(int index) const { return m_elements[size_t(index)]; }
    const SchemaType &type(int index) const { return m_types[size_t(index)]; }
    const SchemaType &typeOf(int element) const { return type(this->element(element).type); }

    // The global element of this name, or -1.
    int globalElement(SchemaNameRef name) const;
    // The global elements that may be a document's root (the non-abstract ones), in schema order.
    const std::vector<int> &documentElements() const { return m_documentElements; }

    // The declaration of a child of this name inside the element: one its content model names
    // (through substitution groups too), a global one a wildcard lets in, or -1.
    int childElement(int parent, SchemaNameRef child) const;
    // The elements the element's content model allows after these children, in the order the
    // model names them; substitution group members stand for their head, wildcards for the
    // global elements they admit. A child that does not fit the model where it stands is passed
    // over, so one misplaced element does not end the proposals.
    std::vector<int> allowedChildren(int parent, const std::vector<SchemaNameRef> &children) const;
    // The global elements whose namespace the wildcard admits.
    std::vector<int> elementsAdmittedBy(const SchemaWildcard &wildcard) const;

private:
    friend class SchemaModelReader;

    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using TextIndex = std::unordered_map<std::string, std::vector<int>, TextHash, std::equal_to<>>;

    bool labelAccepts(int label, SchemaNameRef name) const;
    bool wildcardAdmits(const SchemaWildcard &wildcard, int namespaceIndex) const;
    bool nameIs(int element, SchemaNameRef name) const;
    void appendElementsOfLabel(int label, std::vector<int> &elements) const;

    std::vector<QByteArray> m_namespaces;       // index 0: no namespace
    std::vector<QByteArray> m_preferredPrefixes;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> m_namespaceIndex;
    std::vector<SchemaElement> m_elements;
    std::vector<SchemaType> m_types;
    std::vector<SchemaWildcard> m_wildcards;
    std::vector<int> m_documentElements;
    TextIndex m_globalElementsByLocalName;
};

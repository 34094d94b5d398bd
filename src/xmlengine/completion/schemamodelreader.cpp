/*
 * Builds a SchemaModel from a parsed schema document by walking the schema trees directly. read
 * first registers the global components of the document and of every document it includes, imports
 * or redefines, keyed by kind, namespace and name; it then declares each global element, which
 * pulls in types, model groups and local elements on demand, each memoised per schema node. After
 * that it links substitution groups, turns each complex type's particle tree into an automaton and
 * indexes the global elements. BuildSchemaModel runs the reader before libxml2 compiles the same
 * document, and returns the model only if that compile, through SchemaCache::add, does not throw.
 */
#include "xmlengine/completion/schemamodelreader.h"

#include "xmlengine/completion/schemamodel.h"
#include "xmlengine/engine.h"
#include "xmlengine/enginedocument.h"
#include "xmlengine/errorcapture.h"
#include "system/exceptionmessage.h"
#include "system/files.h"
#include "xmlengine/schemacache.h"
#include "xmlengine/xmldocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>
#include <unordered_map>

// The reader walks the schema documents' trees itself. libxml2's compiled schema keeps its
// content models (particles, model groups) in structures private to xmlschemas.c; the ones
// schemasInternals.h shows are documented as internal and deprecated since libxml2 2.12. And
// the compiler drops what completion shows most: the documentation. libxml2 still compiles the
// schema, so that the model exists exactly for the schemas validation accepts.

namespace {

constexpr const char *kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr const char *kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
// The third type the reader's constructor pushes; xs:boolean resolves to it so its two values can
// be proposed.
constexpr int kBooleanTypeIndex = 2;

bool IsSchemaElement(const xmlNode *node)
{
    // Matches by namespace URI, so any prefix the schema binds to the XML Schema namespace works.
    return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr
        && xmlStrEqual(node->ns->href, BAD_CAST kSchemaNamespace);
}

bool IsSchemaElement(const xmlNode *node, const char *localName)
{
    return IsSchemaElement(node) && xmlStrEqual(node->name, BAD_CAST localName);
}

template <typename Visit>
void ForEachSchemaChild(const xmlNode *parent, Visit visit)
{
    for (xmlNode *child = parent->children; child != nullptr; child = child->next)
        if (IsSchemaElement(child))
            visit(child);
}

xmlNode *FirstSchemaChild(const xmlNode *parent, std::initializer_list<const char *> localNames)
{
    // Returns the first child in document order that matches any of the names, not the child of
    // the first name listed.
    for (xmlNode *child = parent->children; child != nullptr; child = child->next)
        for (const char *localName : localNames)
            if (IsSchemaElement(child, localName))
                return child;
    return nullptr;
}

// The attribute's value with surrounding blanks removed; a null array when it is absent.
QByteArray Attribute(const xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetNoNsProp(node, BAD_CAST name);
    if (value == nullptr)
        return {};
    // A present but empty value gives an empty, non-null array, so callers tell absent (isNull)
    // from empty (isEmpty).
    QByteArray text = QByteArray(reinterpret_cast<const char *>(value)).trimmed();
    xmlFree(value);
    // Trimming an empty or blank value can give a null array; it is made non-null so absence stays
    // the only null result.
    return text.isNull() ? QByteArray("") : text;
}

bool IsTrue(const QByteArray &value)
{
    return value == "true" || value == "1";
}

// Absent means 1; "unbounded", an unreadable number or a negative one all become
// SchemaParticle::kUnbounded, so maxOccurs="-2" reads as unbounded.
int Occurrence(const xmlNode *node, const char *name)
{
    const QByteArray value = Attribute(node, name);
    if (value.isNull())
        return 1;
    if (value == "unbounded")
        return SchemaParticle::kUnbounded;
    bool ok = false;
    const int count = value.toInt(&ok);
    return ok && count >= 0 ? count : SchemaParticle::kUnbounded;
}

// The first line with text of the component's documentation, in German where the schema
// offers it, else in the first language it has.
QString DocumentationLine(const xmlNode *component)
{
    // Any documentation is taken while none is chosen; a German one replaces the choice and ends
    // the search within its annotation, though a German one in a later annotation replaces it
    // again.
    const xmlNode *chosen = nullptr;
    for (const xmlNode *annotation = component->children; annotation != nullptr; annotation = annotation->next) {
        if (!IsSchemaElement(annotation, "annotation"))
            continue;
        for (const xmlNode *documentation = annotation->children; documentation != nullptr; documentation = documentation->next) {
            if (!IsSchemaElement(documentation, "documentation"))
                continue;
            xmlChar *language = xmlGetNsProp(documentation, BAD_CAST "lang", BAD_CAST kXmlNamespace);
            // "de", "de-CH" and "DE" all count as German; a documentation without xml:lang does
            // not.
            const bool german = language != nullptr && QByteArray(reinterpret_cast<const char *>(language)).toLower().startsWith("de");
            xmlFree(language);
            if (chosen == nullptr || german)
                chosen = documentation;
            if (german)
                break;
        }
    }
    if (chosen == nullptr)
        return {};
    xmlChar *content = xmlNodeGetContent(chosen);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    // The first line with text, with runs of blanks collapsed: "\n  The  root\nmore" gives "The
    // root".
    for (const QString &line : text.split(u'\n')) {
        const QString simplified = line.simplified();
        if (!simplified.isEmpty())
            return simplified;
    }
    return {};
}

// A schema document as its components read it.
struct SchemaSource
{
    // The model's namespace index; 0 is no namespace.
    int targetNamespace = 0;
    bool elementsQualified = false;
    bool attributesQualified = false;
    bool chameleon = false; // included without a target namespace: its names take the includer's
};

// The character starts each component key, so an element and a type of the same name in the same
// namespace get distinct keys.
enum class ComponentKind : char {
    Element = 'e',
    Type = 't',
    Group = 'g',
    AttributeGroup = 'a',
    Attribute = '@',
};

XmlDocHandle ReadSchemaDocument(const QByteArray &url)
{
    ErrorCapture capture; // a broken or missing document is passed over; the compiler reports it
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context)
        return {};
    // XML_PARSE_NONET keeps the parse off the network; the document is used only when the context
    // reports it well-formed.
    XmlDocHandle document = AdoptXmlDoc(xmlCtxtReadFile(context.get(), url.constData(), nullptr,
                                                         XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT | XML_PARSE_BIG_LINES));
    return context->wellFormed ? document : XmlDocHandle();
}

} // namespace

// Writes straight into the model's private tables as its friend. The memo tables map schema nodes
// to model indices, so each declaration or type node becomes one model entry however often it is
// referenced.
class SchemaModelReader
{
public:
    explicit SchemaModelReader(SchemaModel &model)
        : m_model(model)
        , m_groupsInProgress(1)
    {
        // Interned first so the empty namespace gets index 0, the index every unqualified name
        // uses.
        internNamespace("");
        // Types are pushed in the order kAnyTypeIndex, kPlainSimpleTypeIndex and kBooleanTypeIndex
        // expect: a default SchemaType has Anything content, so it stands for xs:anyType.
        SchemaType anything;
        m_model.m_types.push_back(anything);
        SchemaType plain;
        plain.content = SchemaContent::Text;
        m_model.m_types.push_back(plain);
        SchemaType boolean = plain;
        boolean.values = {{QStringLiteral("true"), {}}, {QStringLiteral("false"), {}}};
        m_model.m_types.push_back(boolean);
    }

    // Reads the schema document and every document it includes, imports or redefines.
    void read(xmlDoc *document)
    {
        // The top document's own URL is marked loaded, so a directive leading back to it does not
        // load it a second time.
        if (document->URL != nullptr)
            m_loadedUrls.insert(QByteArray(reinterpret_cast<const char *>(document->URL)));
        // -1 as includer namespace means the top document is never chameleon.
        addDocument(document, -1);
        // Elements are declared only after every document is registered, so any ref or type name
        // resolves whichever document defines it; they are declared in schema order.
        for (xmlNode *node : std::as_const(m_globalElementNodes))
            element(node);
        // Substitution groups need every global element declared; the automata need every type and
        // model group complete; the index needs the final element table.
        linkSubstitutionGroups();
        buildAutomata();
        indexGlobalElements();
        // An element without documentation of its own takes its type's, after
        // linkSubstitutionGroups has given typeless members their head's type.
        for (SchemaElement &declaration : m_model.m_elements)
            if (declaration.hint.isEmpty())
                declaration.hint = m_model.m_types[size_t(declaration.type)].hint;
    }

private:
    // --- documents and their global components -------------------------------------------

    void addDocument(xmlDoc *document, int includerNamespace)
    {
        xmlNode *root = xmlDocGetRootElement(document);
        // A document whose root is not xs:schema adds nothing and gets no SchemaSource.
        if (!IsSchemaElement(root, "schema"))
            return;
        SchemaSource source;
        const QByteArray targetNamespace = Attribute(root, "targetNamespace");
        // Chameleon only when the attribute is absent and the document is included or redefined;
        // imports pass -1, so a no-namespace import stays in namespace 0, and targetNamespace=""
        // is interned as the empty namespace, index 0.
        source.chameleon = targetNamespace.isNull() && includerNamespace >= 0;
        source.targetNamespace = source.chameleon ? includerNamespace : internNamespace(targetNamespace);
        source.elementsQualified = Attribute(root, "elementFormDefault") == "qualified";
        source.attributesQualified = Attribute(root, "attributeFormDefault") == "qualified";
        m_sources.insert(document, source);
        // The first prefix any document binds to a namespace wins; default declarations (no
        // prefix) are skipped.
        for (const xmlNs *declaration = root->nsDef; declaration != nullptr; declaration = declaration->next) {
            if (declaration->prefix == nullptr || declaration->href == nullptr)
                continue;
            const int index = internNamespace(reinterpret_cast<const char *>(declaration->href));
            if (m_model.m_preferredPrefixes[size_t(index)].isEmpty())
                m_model.m_preferredPrefixes[size_t(index)] = reinterpret_cast<const char *>(declaration->prefix);
        }
        ForEachSchemaChild(root, [&](xmlNode *child) {
            if (IsSchemaElement(child, "include")) {
                // An include passes its own target namespace so a chameleon document takes it.
                loadReferenced(child, source.targetNamespace);
            } else if (IsSchemaElement(child, "import")) {
                loadReferenced(child, -1);
            } else if (IsSchemaElement(child, "redefine")) {
                loadReferenced(child, source.targetNamespace);
                // The redefined document is loaded first, so its components already exist and
                // these registrations replace them.
                ForEachSchemaChild(child, [&](xmlNode *redefinition) { registerComponent(redefinition, true); });
            } else {
                registerComponent(child, false);
            }
        });
    }

    // Loads a document a directive names once; a document that includes itself, directly or
    // through others, is already loaded when it comes round again.
    void loadReferenced(const xmlNode *directive, int chameleonNamespace)
    {
        const QByteArray location = Attribute(directive, "schemaLocation");
        // An absent or empty location loads nothing.
        if (location.isEmpty())
            return;
        // Resolved against the URL of the document holding the directive, so relative locations
        // work across nested includes.
        xmlChar *built = xmlBuildURI(BAD_CAST location.constData(), directive->doc->URL);
        if (built == nullptr)
            return;
        const QByteArray url(reinterpret_cast<const char *>(built));
        xmlFree(built);
        if (m_loadedUrls.contains(url))
            return;
        // Marked before reading, so a document that fails to read is not tried again and a cycle
        // of includes stops here.
        m_loadedUrls.insert(url);
        XmlDocHandle document = ReadSchemaDocument(url);
        if (!document)
            return;
        // The handle is kept before the document's nodes are registered, so the node pointers in
        // the tables stay valid for the reader's lifetime.
        m_documents.push_back(document);
        addDocument(document.get(), chameleonNamespace);
    }

    static std::optional<ComponentKind> KindOf(const xmlNode *node)
    {
        if (IsSchemaElement(node, "element"))
            return ComponentKind::Element;
        if (IsSchemaElement(node, "complexType") || IsSchemaElement(node, "simpleType"))
            return ComponentKind::Type;
        if (IsSchemaElement(node, "group"))
            return ComponentKind::Group;
        if (IsSchemaElement(node, "attributeGroup"))
            return ComponentKind::AttributeGroup;
        if (IsSchemaElement(node, "attribute"))
            return ComponentKind::Attribute;
        return std::nullopt;
    }

    static QByteArray Key(ComponentKind kind, int namespaceIndex, const QByteArray &localName)
    {
        // Element "title" in namespace 3 gives "e3 title".
        return char(kind) + QByteArray::number(namespaceIndex) + ' ' + localName;
    }

    // The first definition of a name counts (a second one is the compiler's error to report);
    // a redefinition replaces the original, which stays reachable for the redefinition itself.
    void registerComponent(xmlNode *node, bool redefinition)
    {
        const std::optional<ComponentKind> kind = KindOf(node);
        const QByteArray name = Attribute(node, "name");
        if (!kind || name.isEmpty())
            return;
        const QByteArray key = Key(*kind, sourceOf(node).targetNamespace, name);
        xmlNode *existing = m_components.value(key);
        // A second definition of the same key is ignored unless it comes from a redefine.
        if (existing != nullptr && !redefinition)
            return;
        // The replaced node is kept under the same key so references from inside the redefinition
        // can still reach it.
        if (existing != nullptr)
            m_originals.insert(key, existing);
        m_components.insert(key, node);
        // Only a first definition enters the list, so each global element name is declared once,
        // at the position of its first definition.
        if (*kind == ComponentKind::Element && existing == nullptr)
            m_globalElementNodes.append(node);
    }

    // --- names ------------------------------------------------------------------------------

    int internNamespace(QByteArrayView uri)
    {
        const std::string key(uri.data(), size_t(uri.size()));
        const auto found = m_model.m_namespaceIndex.find(key);
        if (found != m_model.m_namespaceIndex.end())
            return found->second;
        const int index = int(m_model.m_namespaces.size());
        // The prefix table grows with the namespace table so the two stay aligned by index.
        m_model.m_namespaces.emplace_back(uri.toByteArray());
        m_model.m_preferredPrefixes.emplace_back();
        m_model.m_namespaceIndex.emplace(key, index);
        return index;
    }

    const SchemaSource &sourceOf(const xmlNode *node) const
    {
        // Nodes of a document without a SchemaSource read as no namespace, unqualified and not
        // chameleon.
        static const SchemaSource kNoSource;
        const auto found = m_sources.constFind(node->doc);
        return found == m_sources.constEnd() ? kNoSource : found.value();
    }

    struct QualifiedName
    {
        int namespaceIndex = 0;
        QByteArray localName;
    };

    // A QName-valued attribute resolved with the namespaces in scope where it stands.
    QualifiedName qualifiedName(const xmlNode *node, const QByteArray &value)
    {
        // Without a colon, xmlSearchNs looks up the default namespace in scope.
        const qsizetype colon = value.indexOf(':');
        const QByteArray prefix = colon < 0 ? QByteArray() : value.left(colon);
        const xmlNs *declaration = xmlSearchNs(node->doc, const_cast<xmlNode *>(node),
                                               colon < 0 ? nullptr : BAD_CAST prefix.constData());
        const SchemaSource &source = sourceOf(node);
        int namespaceIndex = declaration != nullptr && declaration->href != nullptr
            ? internNamespace(reinterpret_cast<const char *>(declaration->href)) : 0;
        // A chameleon document's unqualified references point into the includer's namespace, where
        // its own components were registered.
        if (namespaceIndex == 0 && source.chameleon)
            namespaceIndex = source.targetNamespace;
        // "xs:string" with xs bound to the namespace at index 2 gives {2, "string"}.
        return {namespaceIndex, colon < 0 ? value : value.mid(colon + 1)};
    }

    // The global component a QName attribute refers to, or null. Inside a redefinition its own
    // name means the original.
    xmlNode *component(ComponentKind kind, const xmlNode *referrer, const char *attribute)
    {
        const QByteArray value = Attribute(referrer, attribute);
        if (value.isEmpty())
            return nullptr;
        const QualifiedName name = qualifiedName(referrer, value);
        const QByteArray key = Key(kind, name.namespaceIndex, name.localName);
        xmlNode *found = m_components.value(key);
        // For a redefined name, a reference made from inside the redefining component itself
        // (found among the referrer's ancestors) gets the original, so an extension of T inside
        // the redefinition of T extends the old T.
        if (found != nullptr && m_originals.contains(key))
            for (const xmlNode *ancestor = referrer; ancestor != nullptr; ancestor = ancestor->parent)
                if (ancestor == found)
                    return m_originals.value(key);
        return found;
    }

    bool isSchemaNamespace(int namespaceIndex) const
    {
        // Compares the interned URI text with the XML Schema namespace.
        return m_model.m_namespaces[size_t(namespaceIndex)] == kSchemaNamespace;
    }

    // --- types ------------------------------------------------------------------------------

    // The type a QName attribute names: a built-in one, a defined one, or xs:anyType when the
    // name resolves to nothing.
    int namedType(const xmlNode *referrer, const char *attribute)
    {
        // An absent or empty attribute falls through to component, which returns null, giving
        // kAnyTypeIndex.
        const QByteArray value = Attribute(referrer, attribute);
        const QualifiedName name = qualifiedName(referrer, value);
        // A schema-namespace name counts as built in only when no registered component defines it.
        // anyType keeps its own index, boolean gets its two values, and every other built-in
        // becomes plain text without values.
        if (isSchemaNamespace(name.namespaceIndex) && !m_components.contains(Key(ComponentKind::Type, name.namespaceIndex, name.localName))) {
            if (name.localName == "anyType")
                return SchemaModel::kAnyTypeIndex;
            return name.localName == "boolean" ? kBooleanTypeIndex : SchemaModel::kPlainSimpleTypeIndex;
        }
        xmlNode *definition = component(ComponentKind::Type, referrer, attribute);
        return definition != nullptr ? type(definition) : SchemaModel::kAnyTypeIndex;
    }

    int type(xmlNode *node)
    {
        // Each type node is built once; later references get the same index.
        const auto found = m_typeIndex.constFind(node);
        if (found != m_typeIndex.constEnd())
            return found.value();
        const int index = int(m_model.m_types.size());
        // The slot is reserved and indexed before building, so a reference back to this type
        // during the build returns the index instead of recursing, and isComplete reports it
        // unfinished.
        m_model.m_types.emplace_back();
        m_typeIndex.insert(node, index);
        m_incompleteTypes.insert(index);
        // Built apart and moved in: building reaches further types, which grow the table.
        SchemaType built = IsSchemaElement(node, "complexType") ? complexType(node, index) : simpleType(node);
        // The hint is set after the build and moved into the reserved slot together with the type.
        built.hint = DocumentationLine(node);
        m_model.m_types[size_t(index)] = std::move(built);
        m_incompleteTypes.remove(index);
        return index;
    }

    // A base still being built is one the type derives from in a circle: the compiler refuses
    // that schema, and the reader goes on without the base.
    bool isComplete(int type) const { return !m_incompleteTypes.contains(type); }

    SchemaType complexType(xmlNode *node, int index)
    {
        // Each content model has its own groups in progress: a group met again inside the same
        // model refers to itself, one met again inside the model of an element it declares is a
        // recursive structure of the document.
        m_groupsInProgress.emplace_back();
        SchemaType result = complexTypeBody(node, index);
        m_groupsInProgress.pop_back();
        return result;
    }

    SchemaType complexTypeBody(xmlNode *node, int index)
    {
        SchemaType result;
        bool mixed = IsTrue(Attribute(node, "mixed"));
        SchemaParticlePtr content;
        bool anything = false;
        // Simple content is text; attributes and values of the base are inherited only when the
        // base is already complete.
        if (xmlNode *simpleContent = FirstSchemaChild(node, {"simpleContent"})) {
            xmlNode *derivation = FirstSchemaChild(simpleContent, {"extension", "restriction"});
            result.content = SchemaContent::Text;
            if (derivation != nullptr) {
                const int base = namedType(derivation, "base");
                if (isComplete(base)) {
                    result.attributes = m_model.m_types[size_t(base)].attributes;
                    result.values = m_model.m_types[size_t(base)].values;
                }
                if (IsSchemaElement(derivation, "restriction")) {
                    std::vector<SchemaValue> own = enumeration(derivation);
                    // A restriction's own enumeration wins; without one the values of an inline
                    // simpleType, and without those the base's stay.
                    if (own.empty())
                        if (xmlNode *inlineType = FirstSchemaChild(derivation, {"simpleType"}))
                            own = completeValues(type(inlineType));
                    if (!own.empty())
                        result.values = std::move(own);
                }
                collectAttributes(derivation, result.attributes);
            }
            // No particle: a derivation from this type finds no element content to inherit.
            m_typeParticles[index] = nullptr;
            return result;
        }
        if (xmlNode *complexContent = FirstSchemaChild(node, {"complexContent"})) {
            mixed = mixed || IsTrue(Attribute(complexContent, "mixed"));
            if (xmlNode *derivation = FirstSchemaChild(complexContent, {"extension", "restriction"})) {
                const int base = namedType(derivation, "base");
                const SchemaParticlePtr own = compositor(derivation);
                if (isComplete(base))
                    result.attributes = m_model.m_types[size_t(base)].attributes;
                if (IsSchemaElement(derivation, "extension")) {
                    // Only an extension of anyType gives Anything; a restriction of anyType keeps
                    // just its own model.
                    anything = base == SchemaModel::kAnyTypeIndex;
                    // Mixed content is inherited from a complete Mixed base.
                    mixed = mixed || (isComplete(base) && m_model.m_types[size_t(base)].content == SchemaContent::Mixed);
                    // The base's model comes first, then the derivation's own; Concatenation drops
                    // a missing side.
                    content = Concatenation(isComplete(base) ? m_typeParticles[base] : nullptr, own);
                } else {
                    content = own;
                }
                collectAttributes(derivation, result.attributes);
            }
        } else {
            // Without simpleContent or complexContent the type states its model and attributes
            // directly.
            content = compositor(node);
            collectAttributes(node, result.attributes);
        }
        // Recorded even when null, so derived types and buildAutomata find every complex type's
        // model.
        m_typeParticles[index] = content;
        if (anything) {
            result.content = SchemaContent::Anything;
            return result;
        }
        // Mixed wins even without a particle; otherwise a particle gives Elements and none gives
        // Empty, so a complexType with attributes only is Empty.
        result.content = mixed ? SchemaContent::Mixed : content != nullptr ? SchemaContent::Elements : SchemaContent::Empty;
        return result;
    }

    static SchemaParticlePtr Concatenation(const SchemaParticlePtr &first, const SchemaParticlePtr &second)
    {
        // With one side missing the other is returned as is; with both, they become the two
        // children of a new particle.
        if (first == nullptr || second == nullptr)
            return first != nullptr ? first : second;
        auto sequence = std::make_shared<SchemaParticle>();
        sequence->children = {first, second};
        return sequence;
    }

    SchemaType simpleType(xmlNode *node)
    {
        SchemaType result;
        result.content = SchemaContent::Text;
        if (xmlNode *restriction = FirstSchemaChild(node, {"restriction"})) {
            // A restriction without an enumeration inherits the values of its inline base or,
            // failing that, of its named base.
            result.values = enumeration(restriction);
            if (result.values.empty()) {
                xmlNode *inlineBase = FirstSchemaChild(restriction, {"simpleType"});
                result.values = completeValues(inlineBase != nullptr ? type(inlineBase) : namedType(restriction, "base"));
            }
        } else if (xmlNode *unionNode = FirstSchemaChild(node, {"union"})) {
            // The values of all member types, named members before inline ones; a value already
            // seen keeps its first documentation.
            QSet<QString> seen;
            const auto addValues = [&](int member) {
                for (const SchemaValue &value : completeValues(member))
                    if (!seen.contains(value.value)) {
                        seen.insert(value.value);
                        result.values.push_back(value);
                    }
            };
            // Each whitespace-separated entry of memberTypes is one QName; simplified and the
            // isEmpty check drop stray blanks.
            for (const QByteArray &member : Attribute(unionNode, "memberTypes").simplified().split(' '))
                if (!member.isEmpty())
                    addValues(namedTypeOf(unionNode, member));
            ForEachSchemaChild(unionNode, [&](xmlNode *memberNode) {
                if (IsSchemaElement(memberNode, "simpleType"))
                    addValues(type(memberNode));
            });
        }
        return result;
    }

    // Resolves a QName given as a value rather than an attribute, such as one memberTypes entry;
    // anything unresolved, built-in or not, becomes the plain simple type, except xs:boolean.
    int namedTypeOf(const xmlNode *referrer, const QByteArray &value)
    {
        const QualifiedName name = qualifiedName(referrer, value);
        const QByteArray key = Key(ComponentKind::Type, name.namespaceIndex, name.localName);
        if (xmlNode *definition = m_components.value(key))
            return type(definition);
        if (isSchemaNamespace(name.namespaceIndex) && name.localName == "boolean")
            return kBooleanTypeIndex;
        return SchemaModel::kPlainSimpleTypeIndex;
    }

    std::vector<SchemaValue> completeValues(int type) const
    {
        // A type still being built, one in a derivation circle, contributes no values.
        return isComplete(type) ? m_model.m_types[size_t(type)].values : std::vector<SchemaValue>();
    }

    static std::vector<SchemaValue> enumeration(const xmlNode *restriction)
    {
        std::vector<SchemaValue> values;
        ForEachSchemaChild(restriction, [&](xmlNode *facet) {
            if (!IsSchemaElement(facet, "enumeration"))
                return;
            xmlChar *value = xmlGetNoNsProp(facet, BAD_CAST "value");
            // The value is taken as written, untrimmed; a facet without a value attribute adds
            // nothing.
            if (value != nullptr)
                values.push_back({QString::fromUtf8(reinterpret_cast<const char *>(value)), DocumentationLine(facet)});
            xmlFree(value);
        });
        return values;
    }

    // --- attributes -------------------------------------------------------------------------

    // Adds the attributes a type or attribute group states to those it has from its base: a
    // restated one replaces the base's, a prohibited one goes.
    void collectAttributes(const xmlNode *holder, std::vector<SchemaAttribute> &attributes)
    {
        // Declarations and attribute group references apply in document order, so a later one can
        // replace or remove an earlier one.
        ForEachSchemaChild(holder, [&](xmlNode *child) {
            if (IsSchemaElement(child, "attribute")) {
                const SchemaAttribute declared = attribute(child);
                const auto same = std::find_if(attributes.begin(), attributes.end(), [&](const SchemaAttribute &present) {
                    return present.namespaceIndex == declared.namespaceIndex && present.localName == declared.localName;
                });
                // A prohibited attribute removes a same-named one, such as one from the base; when
                // none matches it adds nothing.
                if (Attribute(child, "use") == "prohibited") {
                    if (same != attributes.end())
                        attributes.erase(same);
                } else if (same != attributes.end()) {
                    *same = declared;
                } else {
                    attributes.push_back(declared);
                }
            } else if (IsSchemaElement(child, "attributeGroup")) {
                xmlNode *group = component(ComponentKind::AttributeGroup, child, "ref");
                // A group already being expanded is skipped, so a group that refers to itself,
                // directly or through others, ends.
                if (group != nullptr && !m_attributeGroupsInProgress.contains(group)) {
                    m_attributeGroupsInProgress.insert(group);
                    collectAttributes(group, attributes);
                    m_attributeGroupsInProgress.remove(group);
                }
            }
        });
    }

    SchemaAttribute attribute(const xmlNode *node)
    {
        SchemaAttribute result;
        result.required = Attribute(node, "use") == "required";
        result.hint = DocumentationLine(node);
        const QByteArray reference = Attribute(node, "ref");
        // A reference takes the referenced name; its type comes from the global declaration, and
        // its hint too when the reference has no documentation.
        if (!reference.isNull()) {
            const QualifiedName name = qualifiedName(node, reference);
            result.namespaceIndex = name.namespaceIndex;
            result.localName = name.localName;
            // Plain text stays the type when the referenced attribute cannot be found.
            result.type = SchemaModel::kPlainSimpleTypeIndex;
            if (xmlNode *global = component(ComponentKind::Attribute, node, "ref")) {
                result.type = simpleTypeOf(global);
                if (result.hint.isEmpty())
                    result.hint = DocumentationLine(global);
            }
            return result;
        }
        const SchemaSource &source = sourceOf(node);
        const QByteArray form = Attribute(node, "form");
        // Global attributes are always qualified; a local one follows its form attribute, else the
        // document's attributeFormDefault.
        const bool qualified = IsGlobal(node) || form == "qualified" || (form.isNull() && source.attributesQualified);
        result.namespaceIndex = qualified ? source.targetNamespace : 0;
        result.localName = Attribute(node, "name");
        result.type = simpleTypeOf(node);
        return result;
    }

    int simpleTypeOf(const xmlNode *node)
    {
        // A type attribute wins over an inline simpleType; with neither the type is plain text.
        if (!Attribute(node, "type").isNull())
            return namedType(node, "type");
        if (xmlNode *inlineType = FirstSchemaChild(node, {"simpleType"}))
            return type(inlineType);
        return SchemaModel::kPlainSimpleTypeIndex;
    }

    static bool IsGlobal(const xmlNode *node)
    {
        // A declaration directly under xs:schema or xs:redefine is global.
        return IsSchemaElement(node->parent, "schema") || IsSchemaElement(node->parent, "redefine");
    }

    // --- elements and content models --------------------------------------------------------

    int element(xmlNode *node)
    {
        // Each declaration node is declared once; the index is reserved before its type is read,
        // so an element whose content contains itself resolves to this index instead of recursing.
        const auto found = m_elementIndex.constFind(node);
        if (found != m_elementIndex.constEnd())
            return found.value();
        const int index = int(m_model.m_elements.size());
        m_model.m_elements.emplace_back();
        m_elementIndex.insert(node, index);
        const SchemaSource &source = sourceOf(node);
        SchemaElement declaration;
        declaration.isGlobal = IsGlobal(node);
        const QByteArray form = Attribute(node, "form");
        // Globals are always qualified; locals follow form, else elementFormDefault.
        const bool qualified = declaration.isGlobal || form == "qualified" || (form.isNull() && source.elementsQualified);
        declaration.namespaceIndex = qualified ? source.targetNamespace : 0;
        declaration.localName = Attribute(node, "name");
        declaration.isAbstract = declaration.isGlobal && IsTrue(Attribute(node, "abstract"));
        declaration.hint = DocumentationLine(node);
        // A type attribute wins, then an inline type, then for a global substitution group member
        // the head's type, filled in by linkSubstitutionGroups; an element with none of them keeps
        // type 0, xs:anyType.
        if (!Attribute(node, "type").isNull())
            declaration.type = namedType(node, "type");
        else if (xmlNode *inlineType = FirstSchemaChild(node, {"complexType", "simpleType"}))
            declaration.type = type(inlineType);
        else if (declaration.isGlobal && !Attribute(node, "substitutionGroup").isNull())
            m_typeFromHead.insert(index);
        // Built in a local and stored by index, because reading an inline type can declare nested
        // elements and grow m_elements, which would move any reference into it.
        m_model.m_elements[size_t(index)] = std::move(declaration);
        return index;
    }

    // The content model a complex type or its derivation states itself.
    SchemaParticlePtr compositor(const xmlNode *holder)
    {
        // The first compositor or group reference in document order, whichever of the four it is.
        xmlNode *node = FirstSchemaChild(holder, {"sequence", "choice", "all", "group"});
        return node != nullptr ? particle(node) : nullptr;
    }

    SchemaParticlePtr particle(xmlNode *node)
    {
        auto result = std::make_shared<SchemaParticle>();
        result->minOccurs = Occurrence(node, "minOccurs");
        result->maxOccurs = Occurrence(node, "maxOccurs");
        // A particle that may occur zero times is dropped, along with anything inside it.
        if (result->maxOccurs == 0)
            return nullptr;
        if (IsSchemaElement(node, "element")) {
            result->kind = SchemaParticle::Kind::Element;
            if (Attribute(node, "ref").isNull()) {
                // A local declaration is declared from this node; a reference uses the global's,
                // and an unresolvable reference drops the particle.
                result->label = element(node);
            } else {
                xmlNode *global = component(ComponentKind::Element, node, "ref");
                if (global == nullptr)
                    return nullptr;
                result->label = element(global);
            }
        } else if (IsSchemaElement(node, "any")) {
            result->kind = SchemaParticle::Kind::Wildcard;
            // The label is the new index in the model's wildcard table.
            result->label = wildcard(node);
        } else if (IsSchemaElement(node, "group")) {
            xmlNode *definition = component(ComponentKind::Group, node, "ref");
            // The reference's own min and max occurrences wrap the shared group particle, so
            // references with different counts share one group.
            const SchemaParticlePtr group = definition != nullptr ? modelGroup(definition) : nullptr;
            if (group == nullptr)
                return nullptr;
            result->children.push_back(group);
        } else if (IsSchemaElement(node, "sequence") || IsSchemaElement(node, "choice") || IsSchemaElement(node, "all")) {
            result->kind = IsSchemaElement(node, "sequence") ? SchemaParticle::Kind::Sequence
                : IsSchemaElement(node, "choice") ? SchemaParticle::Kind::Choice : SchemaParticle::Kind::All;
            // Children that give no particle, such as annotations, zero-occurrence or unresolved
            // parts, are left out.
            ForEachSchemaChild(node, [&](xmlNode *child) {
                if (SchemaParticlePtr part = particle(child))
                    result->children.push_back(std::move(part));
            });
        } else {
            // Anything else gives no particle.
            return nullptr;
        }
        return result;
    }

    // A named model group, built once and shared by its references. It is handed out while
    // still being built, to the models of the elements it declares; the automata are made once
    // every group is complete. A group that refers to itself within one model (the compiler
    // refuses it) loses the inner reference instead of unfolding forever.
    SchemaParticlePtr modelGroup(xmlNode *definition)
    {
        QSet<const xmlNode *> &inProgress = m_groupsInProgress.back();
        // A group met again inside the same model gives no particle for the inner reference.
        if (inProgress.contains(definition))
            return nullptr;
        const auto found = m_groups.constFind(definition);
        // A finished group is shared: every later reference gets the same particle.
        if (found != m_groups.constEnd())
            return found.value();
        auto group = std::make_shared<SchemaParticle>();
        // Registered before its content is read, so a reference from a nested element's model gets
        // this same, still-empty particle, filled in before the automata are built.
        m_groups.insert(definition, group);
        inProgress.insert(definition);
        if (xmlNode *node = FirstSchemaChild(definition, {"sequence", "choice", "all"}))
            if (SchemaParticlePtr content = particle(node))
                group->children.push_back(std::move(content));
        // back() is read again rather than the inProgress reference: nested complex types push
        // onto m_groupsInProgress while the content is read, which can move its sets.
        m_groupsInProgress.back().remove(definition);
        return group;
    }

    void buildAutomata()
    {
        // Runs after every type and group is complete; only Elements and Mixed types get an
        // automaton.
        for (const auto &[index, content] : m_typeParticles) {
            SchemaType &type = m_model.m_types[size_t(index)];
            if (type.content == SchemaContent::Elements || type.content == SchemaContent::Mixed)
                type.automaton = BuildContentAutomaton(content);
        }
    }

    int wildcard(const xmlNode *node)
    {
        SchemaWildcard result;
        const int targetNamespace = sourceOf(node).targetNamespace;
        // An absent constraint or "##any" keeps the default AnyNamespace kind.
        const QByteArray constraint = Attribute(node, "namespace").simplified();
        if (constraint == "##other") {
            result.kind = SchemaWildcard::Kind::OtherNamespace;
            result.otherThan = targetNamespace;
        } else if (!constraint.isNull() && constraint != "##any") {
            result.kind = SchemaWildcard::Kind::Listed;
            // Each token is one namespace: "##targetNamespace ##local" gives the target and 0, a
            // URI is interned, and namespace="" gives the single entry 0.
            for (const QByteArray &entry : constraint.split(' '))
                result.namespaces.push_back(entry == "##targetNamespace" ? targetNamespace
                                            : entry == "##local"         ? 0
                                                                         : internNamespace(entry));
        }
        m_model.m_wildcards.push_back(std::move(result));
        return int(m_model.m_wildcards.size()) - 1;
    }

    // --- substitution groups ----------------------------------------------------------------

    void linkSubstitutionGroups()
    {
        // members lists each head's members in schema order; headOf keeps one head per member.
        std::unordered_map<int, std::vector<int>> members;
        std::unordered_map<int, int> headOf;
        for (xmlNode *node : std::as_const(m_globalElementNodes)) {
            const int member = m_elementIndex.value(node);
            // XML Schema 1.1 allows several heads; 1.0 one.
            for (const QByteArray &head : Attribute(node, "substitutionGroup").simplified().split(' ')) {
                if (head.isEmpty())
                    continue;
                const QualifiedName name = qualifiedName(node, head);
                // A head is looked up by key directly; a head that names no registered element is
                // skipped.
                if (xmlNode *headNode = m_components.value(Key(ComponentKind::Element, name.namespaceIndex, name.localName))) {
                    const int headIndex = element(headNode);
                    members[headIndex].push_back(member);
                    // emplace keeps the first head, so with several heads the type comes from the
                    // first.
                    headOf.emplace(member, headIndex);
                }
            }
        }
        // A member without a type of its own has its head's (through a chain of such heads).
        for (int member : std::as_const(m_typeFromHead)) {
            QSet<int> visited{member};
            int head = member;
            // Walks up while the current element has no type of its own: member C with head B with
            // head A of type T gets T. A chain ending in a typeless element without a head, or
            // running into a circle, gives xs:anyType.
            while (m_typeFromHead.contains(head) && headOf.count(head) != 0 && !visited.contains(headOf[head])) {
                head = headOf[head];
                visited.insert(head);
            }
            m_model.m_elements[size_t(member)].type = m_typeFromHead.contains(head) ? SchemaModel::kAnyTypeIndex
                                                                                    : m_model.m_elements[size_t(head)].type;
        }
        for (size_t index = 0; index < m_model.m_elements.size(); ++index) {
            SchemaElement &declaration = m_model.m_elements[index];
            if (!declaration.isGlobal)
                continue;
            // Depth first through the members; a circle of heads (refused by the compiler) ends.
            std::vector<int> pending{int(index)};
            QSet<int> visited{int(index)};
            while (!pending.empty()) {
                const int current = pending.back();
                pending.pop_back();
                declaration.substitutes.push_back(current);
                const auto found = members.find(current);
                if (found == members.end())
                    continue;
                // Pushed in reverse so they are popped in schema order.
                for (auto member = found->second.rbegin(); member != found->second.rend(); ++member)
                    if (!visited.contains(*member)) {
                        visited.insert(*member);
                        pending.push_back(*member);
                    }
            }
        }
    }

    void indexGlobalElements()
    {
        for (xmlNode *node : std::as_const(m_globalElementNodes)) {
            const int index = m_elementIndex.value(node);
            const SchemaElement &declaration = m_model.m_elements[size_t(index)];
            // Every global is findable by name, abstract ones included.
            m_model.m_globalElementsByLocalName[declaration.localName.toStdString()].push_back(index);
            // Only non-abstract globals may be document elements.
            if (!declaration.isAbstract)
                m_model.m_documentElements.push_back(index);
        }
    }

    SchemaModel &m_model;
    std::vector<XmlDocHandle> m_documents; // keeps every loaded document for the nodes that point into it
    QSet<QByteArray> m_loadedUrls;
    QHash<const xmlDoc *, SchemaSource> m_sources;
    // For each component key, the node currently defining it across all loaded documents.
    QHash<QByteArray, xmlNode *> m_components;
    QHash<QByteArray, xmlNode *> m_originals; // the components redefinitions replaced
    QList<xmlNode *> m_globalElementNodes;    // in the order the schema defines them
    QHash<const xmlNode *, int> m_elementIndex;
    QHash<const xmlNode *, int> m_typeIndex;
    // Types whose build is running; isComplete reads it.
    QSet<int> m_incompleteTypes;
    // Global elements whose type comes from their substitution group head.
    QSet<int> m_typeFromHead;
    std::unordered_map<int, SchemaParticlePtr> m_typeParticles; // each complex type's whole content model
    QHash<const xmlNode *, std::shared_ptr<SchemaParticle>> m_groups;
    std::vector<QSet<const xmlNode *>> m_groupsInProgress; // one set per content model being read
    QSet<const xmlNode *> m_attributeGroupsInProgress;
};

SchemaModelResult BuildSchemaModel(QByteArrayView schemaBytes, const QString &schemaFileName)
{
    // Sets the engine up before any document is loaded.
    InitialiseEngine();
    SchemaModelResult result;
    try {
        EngineDocument document;
        // The file address becomes the document's URL, which loadReferenced resolves relative
        // schemaLocation values against.
        if (!schemaFileName.isEmpty())
            document.url = QString::fromLatin1(FileUrl(schemaFileName));
        if (!document.load(schemaBytes)) {
            // A parse failure yields a message and no model.
            result.message = QStringLiteral("XSD - ") + LoadErrorText(document.parseError());
            return result;
        }
        if (!IsSchemaDocument(document)) {
            result.message = QStringLiteral("Das XSD ist kein XML-Schema.");
            return result;
        }
        auto model = std::make_shared<SchemaModel>();
        // Before the compiler: it takes nodes out of the tree it is given.
        SchemaModelReader(*model).read(document.doc());
        SchemaCache compiled;
        // A schema the compiler refuses throws here, so the catch turns it into the message and no
        // model is returned.
        compiled.add(QString(), document);
        result.model = std::move(model);
    } catch (const std::exception &error) {
        // Any std::exception raised while loading, reading or compiling becomes the message;
        // result.model stays empty.
        result.message = ExceptionMessage(error);
    }
    return result;
}

SchemaModelResult BuildSchemaModelFromFile(const QString &schemaFileName)
{
    try {
        // An exception raised while reading the file becomes a message with a null model.
        return BuildSchemaModel(ReadWholeFile(schemaFileName), schemaFileName);
    } catch (const std::exception &error) {
        return {nullptr, ExceptionMessage(error)};
    }
}

/*
 * Turns a caret position in a document into schema-based proposals. ProposeFromSchema reads the
 * caret context, and a ProposalBuilder maps the context's namespace slots onto the model's
 * namespace indices once, then branches on the caret place into element, attribute or value
 * proposals. Elements and tags are resolved by walking the open elements from the document element
 * down through the model, each step using the declaration the step before found. Every name
 * proposal is written with the prefix the document binds at the caret, or else carries a namespace
 * declaration to insert with it.
 */
#include "xmlengine/completion/schemacompletion.h"

#include "xmlengine/completion/schemamodel.h"

#include <algorithm>

namespace {

// Holds references to the model and the context, so both must outlive it; ProposeFromSchema builds
// one, calls propose once and takes the proposals it collected in m_proposals.
class ProposalBuilder
{
public:
    ProposalBuilder(const SchemaModel &model, const CaretContext &context)
        : m_model(model)
        , m_context(context)
    {
        // One entry per namespace slot, so inModel is a plain vector lookup. The
        // CaretContext::kUnboundPrefixSlot slot and any URI the schema does not know map to
        // kForeignNamespace, which no element declaration carries, so such names match no
        // declaration by name.
        for (int slot = 0; slot < context.namespaceCount(); ++slot)
            m_namespaceOfSlot.push_back(slot == CaretContext::kUnboundPrefixSlot ? SchemaModel::kForeignNamespace
                                                                                 : model.namespaceIndex(context.namespaceUri(slot)));
    }

    QList<SchemaProposal> propose()
    {
        // Content and ElementName share one path; proposeContent tells them apart only for
        // text-only elements.
        switch (m_context.place) {
        case CaretPlace::Content:
        case CaretPlace::ElementName:
            proposeContent();
            break;
        case CaretPlace::AttributeName:
            proposeAttributes();
            break;
        case CaretPlace::AttributeValue:
            proposeAttributeValues();
            break;
        case CaretPlace::Nothing:
            break;
        }
        return m_proposals;
    }

private:
    SchemaNameRef inModel(const ScannedName &name) const
    {
        // namespaceSlot must lie below the slot count the constructor saw; it is not range-checked
        // here.
        return {m_namespaceOfSlot[size_t(name.namespaceSlot)], name.localName};
    }

    // The declaration of the innermost open element, found from the document element down;
    // an element its parent's model does not name falls back to a global one of its name.
    int innermostDeclaration() const
    {
        // Starting from -1 makes the document element resolve as a global element. Once a step
        // yields -1, the next step falls back to globalElement as well: with open elements a, b, c
        // where b is declared nowhere, c still resolves if a global c exists.
        int declaration = -1;
        for (const ScannedName &element : m_context.openElements)
            declaration = declarationInside(declaration, element);
        return declaration;
    }

    int declarationInside(int parent, const ScannedName &element) const
    {
        const SchemaNameRef name = inModel(element);
        // childElement returns -1 for empty and text-only parents, which also sends the name to
        // globalElement.
        const int child = parent >= 0 ? m_model.childElement(parent, name) : -1;
        return child >= 0 ? child : m_model.globalElement(name);
    }

    void proposeContent()
    {
        // With no open element the caret is outside the document element: before it the roots are
        // proposed, after it nothing, since a document has one root.
        if (m_context.openElements.empty()) {
            if (!m_context.documentElementClosed)
                addElements(m_model.documentElements());
            return;
        }
        const int parent = innermostDeclaration();
        // The innermost element is unknown even as a global one, so the possible roots are offered
        // instead.
        if (parent < 0) {
            addElements(m_model.documentElements());
            return;
        }
        // Only in content: after "<" in a text-only element the code goes on to allowedChildren,
        // which returns nothing for Text, so no names are proposed.
        if (m_context.place == CaretPlace::Content && m_model.typeOf(parent).content == SchemaContent::Text) {
            addValues(m_model.typeOf(parent).values);
            return;
        }
        // The children the context lists for the innermost element, in model terms, are what
        // allowedChildren runs the content automaton over.
        std::vector<SchemaNameRef> children;
        children.reserve(size_t(m_context.childCount()));
        for (qsizetype index = 0; index < m_context.childCount(); ++index)
            children.push_back(inModel(m_context.child(index)));
        addElements(m_model.allowedChildren(parent, children));
    }

    int tagDeclaration() const
    {
        // The tag's own element is resolved one level below the innermost open element, with the
        // same global fallback.
        return declarationInside(innermostDeclaration(), m_context.tagElement);
    }

    void proposeAttributes()
    {
        const int element = tagDeclaration();
        if (element < 0)
            return;
        std::vector<const SchemaAttribute *> missing;
        for (const SchemaAttribute &attribute : m_model.typeOf(element).attributes)
            if (!isPresent(attribute))
                missing.push_back(&attribute);
        // Stable, so schema order holds within each group: optional a, required b, optional c come
        // out as b, a, c.
        std::stable_partition(missing.begin(), missing.end(), [](const SchemaAttribute *attribute) { return attribute->required; });
        for (const SchemaAttribute *attribute : missing) {
            // Passing true asks prefixFor for an attribute prefix and, when there is none, makes
            // named choose a new prefix rather than a default namespace.
            SchemaProposal proposal = named(SchemaProposal::Kind::Attribute, attribute->namespaceIndex, attribute->localName, true);
            proposal.hint = attribute->hint;
            proposal.required = attribute->required;
            m_proposals.append(proposal);
        }
    }

    // Present in the tag; the attribute whose name is being typed does not count.
    bool isPresent(const SchemaAttribute &attribute) const
    {
        for (size_t index = 0; index < m_context.tagAttributes.size(); ++index) {
            const SchemaNameRef name = inModel(m_context.tagAttributes[index].name);
            // Skipping nameAttribute lets the attribute whose name is being typed be proposed even
            // when its partial name already equals a declared one.
            if (int(index) != m_context.nameAttribute && name.namespaceIndex == attribute.namespaceIndex
                && name.localName == attribute.localName)
                return true;
        }
        return false;
    }

    void proposeAttributeValues()
    {
        const int element = tagDeclaration();
        // A negative valueAttribute means the context names no attribute value, so there is
        // nothing to look up.
        if (element < 0 || m_context.valueAttribute < 0)
            return;
        const SchemaNameRef name = inModel(m_context.tagAttributes[size_t(m_context.valueAttribute)].name);
        // collectAttributes replaces a restated attribute instead of adding it, so a type lists
        // each name once and the first match is the only one.
        for (const SchemaAttribute &attribute : m_model.typeOf(element).attributes)
            if (attribute.namespaceIndex == name.namespaceIndex && attribute.localName == name.localName) {
                // A type without an enumeration has no values, so nothing is proposed for free
                // text.
                addValues(m_model.type(attribute.type).values);
                return;
            }
    }

    void addElements(const std::vector<int> &elements)
    {
        for (int index : elements) {
            const SchemaElement &element = m_model.element(index);
            SchemaProposal proposal = named(SchemaProposal::Kind::Element, element.namespaceIndex, element.localName, false);
            proposal.hint = element.hint;
            m_proposals.append(proposal);
        }
    }

    void addValues(const std::vector<SchemaValue> &values)
    {
        for (const SchemaValue &value : values)
            m_proposals.append({SchemaProposal::Kind::Value, value.value, value.hint, false, {}});
    }

    // The name with the prefix the document uses for its namespace at the caret; where it has
    // none, with the declaration that brings the namespace in.
    SchemaProposal named(SchemaProposal::Kind kind, int namespaceIndex, const QByteArray &localName, bool isAttribute) const
    {
        SchemaProposal proposal;
        proposal.kind = kind;
        const QByteArray &uri = m_model.namespaceUri(namespaceIndex);
        const std::optional<QByteArrayView> prefix = m_context.prefixFor(uri, isAttribute);
        // An empty prefix means the caret's default namespace already covers the name, so the bare
        // local name is written.
        if (prefix) {
            proposal.text = QString::fromUtf8(prefix->isEmpty() ? localName : prefix->toByteArray() + ':' + localName);
            return proposal;
        }
        // An element can bring its namespace in as the default one, so the name stays unprefixed
        // and the declaration travels with the proposal.
        if (!isAttribute) {
            proposal.text = QString::fromUtf8(localName);
            proposal.namespaceDeclaration = QStringLiteral("xmlns=\"%1\"").arg(QString::fromUtf8(uri));
            return proposal;
        }
        // An attribute needs a prefix for a namespace the document has not bound, so a free one is
        // made up and declared.
        const QByteArray newPrefix = unusedPrefix(namespaceIndex);
        proposal.text = QString::fromUtf8(newPrefix + ':' + localName);
        proposal.namespaceDeclaration = QStringLiteral("xmlns:%1=\"%2\"").arg(QString::fromUtf8(newPrefix), QString::fromUtf8(uri));
        return proposal;
    }

    // The schema's own prefix for the namespace, unless the document uses it for another one.
    QByteArray unusedPrefix(int namespaceIndex) const
    {
        // Without a preferred prefix "ns" is the base. When the base is taken, numbers are
        // appended from 1: with "xs" and "xs1" both bound, "xs2" is returned. The loop ends
        // because the bindings are finite.
        QByteArray prefix = m_model.preferredPrefix(namespaceIndex);
        if (prefix.isEmpty())
            prefix = "ns";
        const auto isTaken = [&](const QByteArray &candidate) {
            return std::any_of(m_context.bindings().begin(), m_context.bindings().end(),
                               [&](const NamespaceBinding &binding) { return binding.prefix == candidate; });
        };
        if (!isTaken(prefix))
            return prefix;
        for (int number = 1;; ++number)
            if (!isTaken(prefix + QByteArray::number(number)))
                return prefix + QByteArray::number(number);
    }

    const SchemaModel &m_model;
    const CaretContext &m_context;
    // Indexed by the context's namespace slot; filled once in the constructor.
    std::vector<int> m_namespaceOfSlot;
    // Appended in the order the propose methods produce them and returned as they stand.
    QList<SchemaProposal> m_proposals;
};

} // namespace

// Reads the caret context once, reports the place and the already typed part converted from UTF-8,
// then builds the proposals for that same context.
SchemaProposals ProposeFromSchema(const SchemaModel &model, QByteArrayView text, qsizetype caret)
{
    const CaretContext context = ReadCaretContext(text, caret);
    SchemaProposals result;
    result.place = context.place;
    result.typed = QString::fromUtf8(context.typed);
    result.proposals = ProposalBuilder(model, context).propose();
    return result;
}

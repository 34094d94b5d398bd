/*
 * Answers completion's questions of a built schema model: namespace and prefix lookup, global
 * elements by name, the declaration of a child inside its parent, and the children a content model
 * allows after those already present. Content model labels are integers: non-negative ones index
 * m_elements, negative ones stand for wildcards and are decoded with
 * ContentAutomaton::WildcardOfLabel. A global element's substitutes list holds the element itself
 * first, then its substitution group members, so matching a global label means matching any entry
 * of that list.
 */
#include "xmlengine/completion/schemamodel.h"

#include <algorithm>
#include <unordered_set>

namespace {

std::string_view View(QByteArrayView bytes)
{
    // Lets a QByteArrayView search the string-keyed maps without building a std::string, through
    // their transparent hash and std::equal_to<>.
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

} // namespace

int SchemaModel::namespaceIndex(QByteArrayView uri) const
{
    const auto found = m_namespaceIndex.find(View(uri));
    return found == m_namespaceIndex.end() ? kForeignNamespace : found->second;
}

QByteArray SchemaModel::preferredPrefix(int namespaceIndex) const
{
    if (namespaceIndex < 0 || size_t(namespaceIndex) >= m_preferredPrefixes.size())
        return {};
    return m_preferredPrefixes[size_t(namespaceIndex)];
}

bool SchemaModel::nameIs(int element, SchemaNameRef name) const
{
    const SchemaElement &declaration = m_elements[size_t(element)];
    return declaration.namespaceIndex == name.namespaceIndex && declaration.localName == name.localName;
}

int SchemaModel::globalElement(SchemaNameRef name) const
{
    // The index is by local name only; among the globals sharing that name, the first in schema
    // order with the right namespace wins.
    const auto found = m_globalElementsByLocalName.find(View(name.localName));
    if (found == m_globalElementsByLocalName.end())
        return -1;
    for (int element : found->second)
        if (m_elements[size_t(element)].namespaceIndex == name.namespaceIndex)
            return element;
    return -1;
}

bool SchemaModel::wildcardAdmits(const SchemaWildcard &wildcard, int namespaceIndex) const
{
    switch (wildcard.kind) {
    case SchemaWildcard::Kind::AnyNamespace:
        return true;
    case SchemaWildcard::Kind::OtherNamespace:
        // Index 0 is no namespace, which this kind also rejects; a name in a namespace the schema
        // does not know (kForeignNamespace) is admitted.
        return namespaceIndex != wildcard.otherThan && namespaceIndex != 0;
    case SchemaWildcard::Kind::Listed:
        // The list holds only indices the reader interned, never kForeignNamespace, so foreign
        // names are refused here.
        return std::find(wildcard.namespaces.begin(), wildcard.namespaces.end(), namespaceIndex) != wildcard.namespaces.end();
    }
    return false;
}

bool SchemaModel::labelAccepts(int label, SchemaNameRef name) const
{
    if (label < 0)
        return wildcardAdmits(m_wildcards[size_t(ContentAutomaton::WildcardOfLabel(label))], name.namespaceIndex);
    const SchemaElement &declaration = m_elements[size_t(label)];
    // A local declaration matches its own name only.
    if (!declaration.isGlobal)
        return nameIs(label, name);
    return std::any_of(declaration.substitutes.begin(), declaration.substitutes.end(),
                       [&](int substitute) { return nameIs(substitute, name); });
}

int SchemaModel::childElement(int parent, SchemaNameRef child) const
{
    const SchemaType &type = typeOf(parent);
    // An anyType parent lets any global element in by its name.
    if (type.content == SchemaContent::Anything)
        return globalElement(child);
    if (type.content != SchemaContent::Elements && type.content != SchemaContent::Mixed)
        return -1;
    // Labels are tried in the automaton's order and the first that accepts the name decides.
    for (int label : type.automaton.labels()) {
        if (!labelAccepts(label, child))
            continue;
        // A wildcard child is the global element of that name, or -1 when none is declared.
        if (label < 0)
            return globalElement(child);
        const SchemaElement &declaration = m_elements[size_t(label)];
        if (!declaration.isGlobal)
            return label;
        // Returns the member that matched, so a substituting child gets its own declaration and
        // type rather than the head's.
        for (int substitute : declaration.substitutes)
            if (nameIs(substitute, child))
                return substitute;
    }
    return -1;
}

std::vector<int> SchemaModel::elementsAdmittedBy(const SchemaWildcard &wildcard) const
{
    std::vector<int> elements;
    // Only the non-abstract globals are candidates, because m_documentElements holds just those.
    for (int element : m_documentElements)
        if (wildcardAdmits(wildcard, m_elements[size_t(element)].namespaceIndex))
            elements.push_back(element);
    return elements;
}

void SchemaModel::appendElementsOfLabel(int label, std::vector<int> &elements) const
{
    if (label < 0) {
        const std::vector<int> admitted = elementsAdmittedBy(m_wildcards[size_t(ContentAutomaton::WildcardOfLabel(label))]);
        elements.insert(elements.end(), admitted.begin(), admitted.end());
        return;
    }
    const SchemaElement &declaration = m_elements[size_t(label)];
    if (!declaration.isGlobal) {
        elements.push_back(label);
        return;
    }
    // Substitutes start with the head itself, so a non-abstract head is proposed before its
    // members; abstract entries are left out.
    for (int substitute : declaration.substitutes)
        if (!m_elements[size_t(substitute)].isAbstract)
            elements.push_back(substitute);
}

std::vector<int> SchemaModel::allowedChildren(int parent, const std::vector<SchemaNameRef> &children) const
{
    const SchemaType &type = typeOf(parent);
    if (type.content == SchemaContent::Anything)
        return m_documentElements;
    if (type.content != SchemaContent::Elements && type.content != SchemaContent::Mixed)
        return {};
    const ContentAutomaton &automaton = type.automaton;
    ContentAutomatonRun run(automaton);
    std::unordered_set<int> usedOnceOnly;
    for (const SchemaNameRef &child : children) {
        // Each child moves the run over the labels that accept its name.
        run.step([&](int label) { return labelAccepts(label, child); });
        // A once-only label that accepted any child so far is excluded below, even where the run's
        // state would still offer it.
        for (int label : automaton.onceOnlyLabels())
            if (labelAccepts(label, child))
                usedOnceOnly.insert(label);
    }
    std::vector<int> candidates;
    for (int label : run.nextLabels())
        if (usedOnceOnly.count(label) == 0)
            appendElementsOfLabel(label, candidates);
    // One entry per name: local declarations of one name in several branches are one proposal.
    std::vector<int> elements;
    std::unordered_set<std::string> names;
    for (int element : candidates) {
        const SchemaElement &declaration = m_elements[size_t(element)];
        // The key joins namespace index and local name with a space, which no XML name contains,
        // so distinct names never share a key.
        if (names.insert(std::to_string(declaration.namespaceIndex) + ' ' + declaration.localName.toStdString()).second)
            elements.push_back(element);
    }
    return elements;
}

/*
 * Binds XPath prefixes for a document's namespace declarations, and evaluates XPath 1.0
 * expressions with EXSLT functions on the document. The result is either a value or a list of
 * nodes, each with its path, line and one-line value. Both public functions pass the declarations
 * to PrefixBindings, so they bind the same prefixes; a SAX stream collects them in one case and a
 * walk over the parsed tree in the other. EvaluateXPath registers those prefixes and the EXSLT
 * modules on a libxml2 XPath context, then compiles and runs the expression while XPathFailure
 * holds libxml2's global error handlers. A cancellation stops the run through the context's
 * operation limit, and FailureMessage lexes the expression to name the prefix or function that was
 * refused.
 */
#include "xmlengine/xpathevaluation.h"

#include "system/exceptionmessage.h"
#include "xmlengine/engine.h"
#include "xmlengine/enginecancellation.h"
#include "xmlengine/enginedocument.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/errorcapture.h"
#include "xmlengine/filecheck.h"
#include "xmlengine/inputfeed.h"
#include "xmlengine/xmldocument.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QHash>
#include <QSet>

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace {

// --- prefixes ----------------------------------------------------------------------------------

// A namespace declaration: the prefix (empty for a default namespace) and the namespace name.
using Declaration = std::pair<QByteArray, QByteArray>;

// One EXSLT module: the prefix it asks for, its namespace, and the libxml2 call that registers its
// functions on an XPath context under a given prefix.
struct ExsltModule
{
    const char *prefix;
    const xmlChar *namespaceName;
    int (*registerOn)(xmlXPathContextPtr, const xmlChar *);
};

// The order here is the index that exsltPrefix takes, and EvaluateXPath walks this table by the
// same index.
const ExsltModule kExsltModules[] = {
    {"date", EXSLT_DATE_NAMESPACE, exsltDateXpathCtxtRegister},
    {"math", EXSLT_MATH_NAMESPACE, exsltMathXpathCtxtRegister},
    {"set", EXSLT_SETS_NAMESPACE, exsltSetsXpathCtxtRegister},
    {"str", EXSLT_STRINGS_NAMESPACE, exsltStrXpathCtxtRegister},
};

// The prefixes bound on a document, and which bound prefix names a declaration's namespace.
class PrefixBindings
{
public:
    // Binds in a fixed order: "xml" is reserved first, then every prefixed declaration, then every
    // default namespace, then the EXSLT modules. Example: ("a","urn:x"), ("a","urn:y"),
    // ("","urn:z") bind "a", "a1" and "d".
    explicit PrefixBindings(const std::vector<Declaration> &declarations)
    {
        // "xml" is reserved here because no document declares it, so that a declared or numbered
        // prefix can never claim it.
        m_taken.insert(QByteArrayLiteral("xml"));
        for (const Declaration &declaration : declarations)
            if (!declaration.first.isEmpty())
                bind(declaration, declaration.first, false);
        // Default namespaces come after every prefixed declaration, so a document prefix "d" keeps
        // its name and the default namespace moves to "d1".
        for (const Declaration &declaration : declarations)
            if (declaration.first.isEmpty() && !declaration.second.isEmpty())
                bind(declaration, QByteArrayLiteral("d"), true);
        // The EXSLT modules are bound last, so a document prefix such as "math" keeps its name and
        // the module gets "math1".
        for (const ExsltModule &module : kExsltModules) {
            m_exslt.push_back(firstFree(module.prefix));
            m_bindings.push_back({QString::fromUtf8(m_exslt.back()),
                                  QString::fromUtf8(reinterpret_cast<const char *>(module.namespaceName)), false});
        }
    }

    const std::vector<XPathBinding> &bindings() const { return m_bindings; }
    const QByteArray &exsltPrefix(size_t module) const { return m_exslt[module]; }

    // The bound prefix that names the namespace of a name written with this prefix (null for
    // none); empty when the namespace has none.
    QByteArray prefixFor(const xmlChar *prefix, const xmlChar *namespaceName) const
    {
        // The xml namespace is never in m_names, because it is bound without a declaration.
        if (xmlStrEqual(namespaceName, XML_XML_NAMESPACE))
            return QByteArrayLiteral("xml");
        // The lookup uses the prefix and namespace pair as written on the node. An unknown pair
        // gives a null QByteArray, which callers treat like an empty one.
        return m_names.value(Declaration(QByteArray(reinterpret_cast<const char *>(prefix)),
                                         QByteArray(reinterpret_cast<const char *>(namespaceName))));
    }

private:
    // A prefix keeps its name the first time; a default namespace gets "d" when that is free.
    // Otherwise the first free numbered form: "p1", "p2", ... or "d1", "d2", ...
    void bind(const Declaration &declaration, const QByteArray &wanted, bool defaultNamespace)
    {
        // A pair that is declared again (same prefix, same namespace) keeps the prefix it got the
        // first time.
        if (m_names.contains(declaration))
            return;
        // A declared prefix that is still free keeps its name. A taken prefix goes straight to its
        // numbered forms, so a second "a" becomes "a1". A default namespace tries "d" first.
        const QByteArray prefix = defaultNamespace || m_taken.contains(wanted) ? firstFree(wanted, !defaultNamespace) : wanted;
        m_taken.insert(prefix);
        m_names.insert(declaration, prefix);
        m_bindings.push_back({QString::fromUtf8(prefix), QString::fromUtf8(declaration.second), defaultNamespace});
    }

    // Returns base when it is free, unless numberedOnly is set, and otherwise base with the lowest
    // free number. The result is reserved before it is returned.
    QByteArray firstFree(const QByteArray &base, bool numberedOnly = false)
    {
        QByteArray candidate = base;
        // Trace for base "d" with "d" taken: number 0 sets candidate to "d", "d" is taken, so
        // number 1 sets "d1"; "d1" is free, so the loop ends and returns "d1".
        for (int number = numberedOnly ? 1 : 0; number == 0 || m_taken.contains(candidate); ++number)
            candidate = number == 0 ? base : base + QByteArray::number(number);
        m_taken.insert(candidate);
        return candidate;
    }

    // Every prefix handed out so far, "xml" included, so that no two bindings share a name.
    QSet<QByteArray> m_taken;
    // The prefix bound to each distinct declaration pair; prefixFor reads this.
    QHash<Declaration, QByteArray> m_names;
    // The bindings in the order they were made: document prefixes, then defaults, then EXSLT.
    std::vector<XPathBinding> m_bindings;
    // One bound prefix for each entry of kExsltModules, at the same index.
    std::vector<QByteArray> m_exslt;
};

// Collects distinct declarations in document order.
class DeclarationCollector
{
public:
    // A null prefix and an empty prefix both become an empty QByteArray, so default namespace
    // declarations share one key for each namespace.
    void add(const xmlChar *prefix, const xmlChar *namespaceName)
    {
        Declaration declaration(QByteArray(reinterpret_cast<const char *>(prefix)),
                                QByteArray(reinterpret_cast<const char *>(namespaceName)));
        if (!m_seen.contains(declaration)) {
            m_seen.insert(declaration);
            m_declarations.push_back(std::move(declaration));
        }
    }
    const std::vector<Declaration> &declarations() const { return m_declarations; }

private:
    QSet<Declaration> m_seen;
    std::vector<Declaration> m_declarations;
};

// Every namespace declaration of a tree, in document order; without recursion, documents nest deep.
std::vector<Declaration> DeclarationsOf(const xmlDoc *doc)
{
    DeclarationCollector collector;
    // Walks elements only, in preorder, starting at the root; a document with no root element
    // gives no declarations.
    const xmlNode *node = xmlDocGetRootElement(doc);
    while (node != nullptr) {
        for (const xmlNs *declared = node->nsDef; declared != nullptr; declared = declared->next)
            collector.add(declared->prefix, declared->href);
        // The next node is the first element child; text, comments and other non-element children
        // are skipped.
        const xmlNode *next = node->children;
        while (next != nullptr && next->type != XML_ELEMENT_NODE)
            next = next->next;
        if (next == nullptr) {
            // With no element child, the walk climbs through ancestors looking for a next element
            // sibling. The climb stops at the document node, because its type is not an element,
            // and the walk then ends.
            for (const xmlNode *up = node; up != nullptr && up->type == XML_ELEMENT_NODE; up = up->parent) {
                next = up->next;
                while (next != nullptr && next->type != XML_ELEMENT_NODE)
                    next = next->next;
                if (next != nullptr)
                    break;
            }
        }
        node = next;
    }
    return collector.declarations();
}

// A SAX2 startElementNs callback for BindXPathPrefixes: it records the declarations made on each
// element as the element starts, which is already document order.
void CollectDeclarations(void *parser, const xmlChar *, const xmlChar *, const xmlChar *, int count,
                         const xmlChar **namespaces, int, int, const xmlChar **)
{
    // The collector reaches the callback through the parser context's _private pointer, which
    // BindXPathPrefixes sets before parsing.
    auto *collector = static_cast<DeclarationCollector *>(static_cast<xmlParserCtxt *>(parser)->_private);
    // libxml2 passes the element's declarations as count pairs of prefix and namespace name.
    for (int i = 0; i < count; ++i)
        collector->add(namespaces[2 * i], namespaces[2 * i + 1]);
}

// --- paths -------------------------------------------------------------------------------------

// What makes siblings count as the same step of a path: their kind, and for elements their
// expanded name, for processing instructions their target.
struct StepKey
{
    // Holds libxml2 node types, with text and CDATA both folded into XML_TEXT_NODE by KeyOf.
    int type = 0;
    // Both views point into the tree's own strings, so a key is valid only while the document
    // lives.
    std::string_view name;
    std::string_view namespaceName;

    bool operator==(const StepKey &other) const = default;
};

struct StepKeyHash
{
    size_t operator()(const StepKey &key) const
    {
        // Mixes both names with the type, so two elements of the same local name in different
        // namespaces hash apart.
        return std::hash<std::string_view>()(key.name) ^ (std::hash<std::string_view>()(key.namespaceName) << 1)
            ^ size_t(key.type);
    }
};

// A null libxml2 string becomes an empty view, so keys built from missing names still compare
// equal.
std::string_view View(const xmlChar *text)
{
    return text != nullptr ? std::string_view(reinterpret_cast<const char *>(text)) : std::string_view();
}

StepKey KeyOf(const xmlNode *node)
{
    // Elements match on local name and namespace, not on prefix, because that is how an XPath name
    // test matches. Processing instructions match on their target, and comments on kind alone.
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return {XML_ELEMENT_NODE, View(node->name), node->ns != nullptr ? View(node->ns->href) : std::string_view()};
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: // both are text() to XPath
        return {XML_TEXT_NODE, {}, {}};
    case XML_PI_NODE:
        return {XML_PI_NODE, View(node->name), {}};
    default:
        return {node->type, {}, {}};
    }
}

// Where a node stands among the siblings of its step: its number, and whether the step needs it.
struct SiblingPosition
{
    // The 1-based position among siblings with the same StepKey.
    int number = 1;
    // Set when the parent has more than one child with this key, so that the path needs a [n]
    // predicate.
    bool repeated = false;
};

// Counts the children of one parent. Nodes are asked for in document order, so a cursor walks
// the children once; a node before the cursor starts it again.
class ChildCounter
{
public:
    // The parent has to outlive the counter, which keeps pointers to its children.
    explicit ChildCounter(const xmlNode *parent) : m_parent(parent) {}

    // Example: children <a/>, text, <a/>, <b/>. The second <a/> counts a=2 with a total of 2,
    // giving "a[2]". Asking next for <b/> resumes after the cursor, counts b=1 with a total of 1,
    // and so needs no predicate.
    SiblingPosition positionOf(const xmlNode *child)
    {
        // The totals are counted once over all children, on the first request.
        if (m_totals.empty())
            for (const xmlNode *sibling = m_parent->children; sibling != nullptr; sibling = sibling->next)
                ++m_totals[KeyOf(sibling)];
        // A child in front of the cursor restarts the count from the first child, so a request out
        // of document order is still right, only slower.
        if (m_cursor == nullptr || !reaches(child)) {
            m_cursor = nullptr;
            m_counts.clear();
        }
        // Counting resumes after the cursor and stops at the child, so requests in document order
        // cost one pass over the children in total.
        for (const xmlNode *sibling = m_cursor != nullptr ? m_cursor->next : m_parent->children; sibling != nullptr;
             sibling = sibling->next) {
            ++m_counts[KeyOf(sibling)];
            m_cursor = sibling;
            if (sibling == child)
                break;
        }
        const StepKey key = KeyOf(child);
        // operator[] inserts a zero for a key not seen yet; the walk has already counted the
        // child, so its key is present.
        return {m_counts[key], m_totals[key] > 1};
    }

private:
    // True when the child stands at or behind the cursor.
    bool reaches(const xmlNode *child) const
    {
        // Searches only forward from the cursor, so a child before it is reported as not reached.
        for (const xmlNode *sibling = m_cursor; sibling != nullptr; sibling = sibling->next)
            if (sibling == child)
                return true;
        return false;
    }

    const xmlNode *m_parent;
    const xmlNode *m_cursor = nullptr;
    // Children per step key over the whole parent.
    std::unordered_map<StepKey, int, StepKeyHash> m_totals;
    // Children per step key up to and including the cursor.
    std::unordered_map<StepKey, int, StepKeyHash> m_counts;
};

// Paths of nodes with positions where a step repeats and the bound prefixes. Keeps the path of
// the last node's ancestors, so that nodes asked for in document order cost their own step.
class NodePaths
{
public:
    explicit NodePaths(const PrefixBindings &prefixes) : m_prefixes(prefixes) {}

    // The document node is "/". An attribute or namespace node hangs off the path of its element.
    // Every other node goes through the cached ancestor chain.
    QString pathOf(const xmlNode *node)
    {
        switch (node->type) {
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            return QStringLiteral("/");
        case XML_ATTRIBUTE_NODE:
            // Attribute names are unique on an element, so an attribute step never carries a
            // position.
            return pathOf(node->parent) + QStringLiteral("/@")
                + qualifiedName(node->name, reinterpret_cast<const xmlAttr *>(node)->ns);
        case XML_NAMESPACE_DECL: {
            // libxml2 hands namespace nodes as declarations whose next field is their element.
            const auto *declaration = reinterpret_cast<const xmlNs *>(node);
            const auto *element = reinterpret_cast<const xmlNode *>(declaration->next);
            const QString step = declaration->prefix != nullptr
                ? QString::fromUtf8(reinterpret_cast<const char *>(declaration->prefix))
                : QStringLiteral("*[not(name())]");
            return (element != nullptr ? pathOf(element) : QString()) + QStringLiteral("/namespace::") + step;
        }
        default:
            return pathInTree(node);
        }
    }

private:
    // One ancestor on the cached chain: its node, its full path, and the counter for its own
    // children, which gives the steps of the next level.
    struct Level
    {
        const xmlNode *node;
        QString path;
        ChildCounter children;
    };

    // A name without a namespace stays bare. A name in a namespace takes the prefix bound to its
    // declaration.
    QString qualifiedName(const xmlChar *localName, const xmlNs *ns) const
    {
        const QString local = QString::fromUtf8(reinterpret_cast<const char *>(localName));
        if (ns == nullptr)
            return local;
        const QByteArray prefix = m_prefixes.prefixFor(ns->prefix, ns->href);
        // A namespace with no bound prefix falls back to a local-name() test, which matches by
        // local name only.
        if (prefix.isEmpty())
            return QStringLiteral("*[local-name()='%1']").arg(local);
        return QString::fromUtf8(prefix) + u':' + local;
    }

    // Builds one path step for a node; only element, text, CDATA, comment and processing
    // instruction steps are numbered.
    QString stepOf(const xmlNode *node, ChildCounter &siblings)
    {
        QString step;
        switch (node->type) {
        case XML_ELEMENT_NODE:
            step = qualifiedName(node->name, node->ns);
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            step = QStringLiteral("text()");
            break;
        case XML_COMMENT_NODE:
            step = QStringLiteral("comment()");
            break;
        case XML_PI_NODE:
            step = QStringLiteral("processing-instruction('%1')").arg(QString::fromUtf8(reinterpret_cast<const char *>(node->name)));
            break;
        default:
            // Other node types get a plain node() step, with no sibling position.
            return QStringLiteral("node()");
        }
        const SiblingPosition position = siblings.positionOf(node);
        // The position is added only where a sibling has the same key, so a lone <a/> stays "a"
        // rather than "a[1]".
        if (position.repeated)
            step += QStringLiteral("[%1]").arg(position.number);
        return step;
    }

    // Example: after /r/a the chain is document, r, a. Asking for /r/b keeps document and r, drops
    // a, and adds b, which is counted by r's counter.
    QString pathInTree(const xmlNode *node)
    {
        std::vector<const xmlNode *> ancestry; // the node and its ancestors up to the document
        for (const xmlNode *up = node; up != nullptr; up = up->parent)
            ancestry.push_back(up);
        std::reverse(ancestry.begin(), ancestry.end());
        size_t kept = 0;
        // Keeps the longest shared prefix of the cached chain and the new ancestry, counted from
        // the document node.
        while (kept < m_chain.size() && kept < ancestry.size() && m_chain[kept].node == ancestry[kept])
            ++kept;
        m_chain.erase(m_chain.begin() + qsizetype(kept), m_chain.end());
        for (size_t level = kept; level < ancestry.size(); ++level) {
            const xmlNode *step = ancestry[level];
            // The document level gets an empty path, so the root element's path is "/" plus its
            // step, for example "/d:r".
            QString path = level == 0 ? QString() : m_chain.back().path + u'/' + stepOf(step, m_chain.back().children);
            m_chain.push_back({step, std::move(path), ChildCounter(step)});
        }
        return m_chain.back().path;
    }

    const PrefixBindings &m_prefixes;
    std::vector<Level> m_chain; // the document node first
};

// --- values ---------------------------------------------------------------------------------------

constexpr qsizetype kValueCharacters = 200; // a listed value is cut behind this many characters
constexpr int kValueNodeVisits = 2000;      // and the nodes looked at for it are bounded too

// A node's value on one line: white space runs as one blank, cut at kValueCharacters.
class OneLineValue
{
public:
    // True once the value is cut; callers stop feeding text then.
    bool full() const { return m_full; }

    // Takes UTF-8 text and may be called many times, once for each text node, appending across the
    // calls.
    void add(const xmlChar *utf8)
    {
        for (const xmlChar *c = utf8; c != nullptr && *c != 0 && !m_full; ++c) {
            if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r') {
                // Any run of white space becomes one pending blank. Leading white space is dropped
                // because nothing is written yet, and a blank is written only before a later
                // character, so trailing white space is dropped too.
                m_blank = !m_bytes.isEmpty();
                continue;
            }
            // Characters are counted on UTF-8 lead bytes; continuation bytes (10xxxxxx) are copied
            // without being counted, so a multi-byte character counts once.
            if ((*c & 0xC0) != 0x80) { // a character begins
                // Reaching the limit with another character still to come marks the value as cut,
                // which adds the ellipsis.
                if (m_characters == kValueCharacters) {
                    m_full = true;
                    m_cut = true;
                    break;
                }
                // The pending blank is written only now that a character follows it, and it counts
                // toward the limit.
                if (m_blank) {
                    m_bytes += ' ';
                    ++m_characters;
                    m_blank = false;
                }
                ++m_characters;
            }
            m_bytes += char(*c);
        }
    }
    // Ends the value early as cut, for a walk that gives up before the text runs out.
    void stop() { m_full = true; m_cut = true; }

    // A cut value ends in an ellipsis, so a list shows that the value goes on.
    QString text() const { return QString::fromUtf8(m_bytes) + (m_cut ? QStringLiteral("…") : QString()); }

private:
    QByteArray m_bytes;
    qsizetype m_characters = 0;
    bool m_blank = false;
    bool m_full = false;
    bool m_cut = false;
};

// The string value of an element (its descendant text) without building it whole.
void AddDescendantText(const xmlNode *element, OneLineValue &value)
{
    // Every node looked at counts, elements without text included, so a huge subtree costs at most
    // kValueNodeVisits steps and is then marked as cut.
    int visits = 0;
    const xmlNode *node = element->children;
    while (node != nullptr && !value.full()) {
        if (++visits > kValueNodeVisits) {
            value.stop();
            break;
        }
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
            value.add(node->content);
        // The walk descends into an element's children first, which gives text in document order.
        if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
            node = node->children;
            continue;
        }
        // With no next sibling, the walk climbs until an ancestor has one. It stops at the
        // starting element, so siblings of the element itself are never read.
        while (node != nullptr && node != element && node->next == nullptr)
            node = node->parent;
        // Reaching the starting element again ends the walk.
        node = node != nullptr && node != element ? node->next : nullptr;
    }
}

// Namespace nodes show their namespace name. Text, comments and processing instructions show their
// content. Elements, attributes and documents show their descendant text, and any other type shows
// an empty value.
QString ValueOf(const xmlNode *node)
{
    OneLineValue value;
    switch (node->type) {
    case XML_NAMESPACE_DECL:
        value.add(reinterpret_cast<const xmlNs *>(node)->href);
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        value.add(node->content);
        break;
    case XML_ATTRIBUTE_NODE:
    case XML_ELEMENT_NODE:
        AddDescendantText(node, value);
        break;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        if (const xmlNode *root = xmlDocGetRootElement(reinterpret_cast<const xmlDoc *>(node)))
            AddDescendantText(root, value);
        break;
    default:
        break;
    }
    return value.text();
}

// Namespace nodes and attributes report the line of their element, and documents report 0.
long LineOf(const xmlNode *node)
{
    switch (node->type) {
    case XML_NAMESPACE_DECL: {
        const auto *element = reinterpret_cast<const xmlNode *>(reinterpret_cast<const xmlNs *>(node)->next);
        return element != nullptr ? LineOf(element) : 0;
    }
    case XML_ATTRIBUTE_NODE:
        return node->parent != nullptr ? LineOf(node->parent) : 0;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return 0;
    default:
        // A negative result from xmlGetLineNo is clamped to 0.
        return qMax(0L, xmlGetLineNo(node));
    }
}

// --- the expression's names ------------------------------------------------------------------------------

bool IsNameStart(char16_t c)
{
    // A simplified XPath NameStartChar: ASCII letters, the underscore, and every non-ASCII
    // character.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 0x7F;
}

bool IsNameCharacter(char16_t c)
{
    return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// A qualified name the expression calls as a function or uses as a prefixed name.
struct WrittenName
{
    QString prefix;
    QString localName;
    bool called = false;
};

// The qualified names of an expression, in order, found by a small lexer: only to name what the
// engine refused, so a name the lexer misreads only costs a less precise message.
std::vector<WrittenName> NamesWritten(QStringView expression)
{
    // Node-type tests look like calls but are not functions, so "text()" is never reported as an
    // unknown function.
    static const QSet<QString> kNodeTypes = {QStringLiteral("node"), QStringLiteral("text"), QStringLiteral("comment"),
                                             QStringLiteral("processing-instruction")};
    std::vector<WrittenName> names;
    qsizetype at = 0;
    const auto readName = [&]() {
        const qsizetype begin = at;
        while (at < expression.size() && IsNameCharacter(expression[at].unicode()))
            ++at;
        return expression.sliced(begin, at - begin).toString();
    };
    while (at < expression.size()) {
        const char16_t c = expression[at].unicode();
        // A quoted literal is skipped whole; an unclosed quote skips to the end of the expression.
        if (c == u'"' || c == u'\'') {
            const qsizetype end = expression.indexOf(QChar(c), at + 1);
            at = end < 0 ? expression.size() : end + 1;
        } else if (c == u'$') {
            ++at;
            readName();
        } else if (IsNameStart(c)) {
            WrittenName name;
            name.localName = readName();
            // One colon joins a prefix to its local name, while "::" is an axis. In "child::a" the
            // colons fall to the last branch one at a time, and "a" is read as a bare name.
            if (at + 1 < expression.size() && expression[at] == u':' && expression[at + 1] != u':') {
                ++at;
                name.prefix = name.localName;
                // "p:*" records "*" as its local name, which keeps the prefix for the
                // unbound-prefix search.
                name.localName = at < expression.size() && expression[at] == u'*' ? (++at, QStringLiteral("*")) : readName();
            }
            qsizetype next = at;
            while (next < expression.size() && expression[next].isSpace())
                ++next;
            // Example: in "ex:f (1) and text()", ex:f is called and recorded, while text() is a
            // node test and is not. A node-type name counts as a call only when it is prefixed.
            name.called = next < expression.size() && expression[next] == u'(' && (!name.prefix.isEmpty() || !kNodeTypes.contains(name.localName));
            if (name.called || !name.prefix.isEmpty())
                names.push_back(name);
        } else {
            ++at;
        }
    }
    return names;
}

QString BoundPrefixList(const std::vector<XPathBinding> &bindings)
{
    // "xml" comes first because it is always bound but never appears among the bindings.
    QStringList prefixes{QStringLiteral("xml")};
    for (const XPathBinding &binding : bindings)
        prefixes.append(binding.prefix);
    return prefixes.join(QStringLiteral(", "));
}

// --- evaluation -----------------------------------------------------------------------------------------

// The first error the XPath engine reports while the object lives: its code, text and place in
// the expression. (An XPath context's own error callback would get no text.) Everything else
// libxml2 reports meanwhile stays off the terminal.
class XPathFailure
{
public:
    // Saves both global libxml2 handlers of the thread and installs its own, so this object must
    // be destroyed on the thread that built it.
    XPathFailure()
        : m_previousHandler(xmlStructuredError), m_previousContext(xmlStructuredErrorContext)
        , m_previousGeneric(xmlGenericError), m_previousGenericContext(xmlGenericErrorContext)
    {
        xmlSetStructuredErrorFunc(this, &XPathFailure::record);
        // The evaluator also prints to the thread's generic handler ("function ... not found"),
        // which on a worker thread is the terminal.
        xmlSetGenericErrorFunc(nullptr, &XPathFailure::discard);
    }
    // Restores both handlers as they were, so another capture further out gets its own handler
    // back.
    ~XPathFailure()
    {
        xmlSetStructuredErrorFunc(m_previousContext, m_previousHandler);
        xmlSetGenericErrorFunc(m_previousGenericContext, m_previousGeneric);
    }
    XPathFailure(const XPathFailure &) = delete;
    XPathFailure &operator=(const XPathFailure &) = delete;

    int code = 0; // an xmlXPathError
    QString reason;
    int offset = -1;

private:
    static void record(void *self, xmlErrorPtr error)
    {
        auto &failure = *static_cast<XPathFailure *>(self);
        // Only the first XPath error at error level or above is kept; later errors and errors from
        // other domains are ignored.
        if (failure.code != 0 || error == nullptr || error->domain != XML_FROM_XPATH || error->level < XML_ERR_ERROR)
            return;
        // Maps the code from libxml2's general error numbering onto xmlXPathError, so it can be
        // compared with XPATH_UNDEF_PREFIX_ERROR and the other values.
        failure.code = error->code - XML_XPATH_EXPRESSION_OK + XPATH_EXPRESSION_OK;
        failure.reason = QString::fromUtf8(error->message).trimmed();
        // A byte offset into the UTF-8 expression, which FailureMessage turns into a character
        // number.
        failure.offset = error->int1;
    }

    // Swallows the evaluator's generic messages so that they stay off the terminal.
    static void discard(void *, const char *, ...) {}

    xmlStructuredErrorFunc m_previousHandler;
    void *m_previousContext;
    xmlGenericErrorFunc m_previousGeneric;
    void *m_previousGenericContext;
};

using ContextHandle = std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)>;
using CompiledHandle = std::unique_ptr<xmlXPathCompExpr, decltype(&xmlXPathFreeCompExpr)>;
using ObjectHandle = std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>;

// Turns the first error into a German message. For an unbound prefix or an unknown function, it
// finds the first written name the context cannot resolve. Otherwise it reports the engine's own
// reason.
QString FailureMessage(const XPathFailure &failure, bool compiled, const QString &expression, xmlXPathContext *context,
                       const std::vector<XPathBinding> &bindings)
{
    const std::vector<WrittenName> names = NamesWritten(expression);
    // The first written prefix that the context cannot look up is the one named; if none is found,
    // a generic message still lists the bound prefixes.
    if (failure.code == XPATH_UNDEF_PREFIX_ERROR) {
        for (const WrittenName &name : names)
            if (!name.prefix.isEmpty() && xmlXPathNsLookup(context, reinterpret_cast<const xmlChar *>(name.prefix.toUtf8().constData())) == nullptr)
                return QStringLiteral("Das Präfix \"%1\" im XPath-Ausdruck ist nicht gebunden. Gebunden sind: %2.")
                    .arg(name.prefix, BoundPrefixList(bindings));
        return QStringLiteral("Der XPath-Ausdruck verwendet ein Präfix, das nicht gebunden ist. Gebunden sind: %1.")
            .arg(BoundPrefixList(bindings));
    }
    // Only names written as calls are checked, and the first one the context cannot find is named.
    if (failure.code == XPATH_UNKNOWN_FUNC_ERROR) {
        for (const WrittenName &name : names) {
            if (!name.called)
                continue;
            const QByteArray local = name.localName.toUtf8();
            // An unbound prefix gives a null namespace, so the lookup falls back to a function
            // without a namespace.
            const xmlChar *namespaceName = name.prefix.isEmpty()
                ? nullptr : xmlXPathNsLookup(context, reinterpret_cast<const xmlChar *>(name.prefix.toUtf8().constData()));
            if (xmlXPathFunctionLookupNS(context, reinterpret_cast<const xmlChar *>(local.constData()), namespaceName) == nullptr) {
                const QString written = name.prefix.isEmpty() ? name.localName : name.prefix + u':' + name.localName;
                return QStringLiteral("Die Funktion \"%1()\" im XPath-Ausdruck ist unbekannt.").arg(written);
            }
        }
        return QStringLiteral("Der XPath-Ausdruck ruft eine unbekannte Funktion auf.");
    }
    if (failure.code == XPATH_UNDEF_VARIABLE_ERROR)
        return QStringLiteral("Der XPath-Ausdruck verwendet eine Variable; Variablen sind hier nicht belegt.");
    if (failure.code == XPATH_RECURSION_LIMIT_EXCEEDED)
        return QStringLiteral("Der XPath-Ausdruck ist zu tief verschachtelt (%1).").arg(failure.reason);
    const QString reason = failure.reason.isEmpty() ? QStringLiteral("Invalid expression") : failure.reason;
    // The place is given only for compile errors. The byte offset is turned into a 1-based
    // character number: for "ä/(" with offset 3, the first three bytes decode to "ä/", which gives
    // "bei Zeichen 3".
    if (!compiled && failure.offset >= 0)
        return QStringLiteral("Der XPath-Ausdruck ist fehlerhaft: %1 (bei Zeichen %2).")
            .arg(reason, QString::number(QString::fromUtf8(expression.toUtf8().left(failure.offset)).size() + 1));
    return QStringLiteral("Der XPath-Ausdruck lässt sich nicht auswerten: %1.").arg(reason);
}

// Lists the nodes in the set's own order. A null set lists nothing and counts nothing as omitted.
void ListNodes(const xmlNodeSet *set, const PrefixBindings &prefixes, DocumentRole role, ProblemList &nodes)
{
    if (set == nullptr)
        return;
    // One NodePaths serves the whole set, so neighbouring nodes reuse its cached ancestor chain.
    NodePaths paths(prefixes);
    // At most kMaximumEntries nodes are listed; the rest are only counted through addOmitted.
    const int listed = qMin(set->nodeNr, int(ProblemList::kMaximumEntries));
    for (int i = 0; i < listed; ++i) {
        const xmlNode *node = set->nodeTab[i];
        Problem entry;
        entry.kind = ProblemKind::XPathNode;
        entry.document = role;
        entry.line = LineOf(node);
        entry.message = XPathNodeText(paths.pathOf(node), ValueOf(node));
        nodes.add(std::move(entry));
    }
    nodes.addOmitted(set->nodeNr - listed);
}

// Sets the kind and the textual value. For node sets and any other result type, the value stays
// empty and the caller lists the nodes.
void TakeValue(const xmlXPathObject &object, XPathResult &result)
{
    switch (object.type) {
    case XPATH_BOOLEAN:
        result.kind = XPathValueKind::Boolean;
        result.value = object.boolval ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case XPATH_NUMBER: {
        result.kind = XPathValueKind::Number;
        // libxml2 writes numbers the way XPath's string() does, for example "3" or "NaN"; the text
        // it returns must be released with xmlFree.
        xmlChar *text = xmlXPathCastNumberToString(object.floatval);
        result.value = QString::fromUtf8(reinterpret_cast<const char *>(text));
        xmlFree(text);
        break;
    }
    case XPATH_STRING: {
        result.kind = XPathValueKind::String;
        result.value = QString::fromUtf8(reinterpret_cast<const char *>(object.stringval));
        // The limit counts UTF-16 code units, and valueCut records the cut.
        result.valueCut = result.value.size() > XPathResult::kMaximumValueLength;
        if (result.valueCut)
            result.value.truncate(XPathResult::kMaximumValueLength);
        break;
    }
    default:
        result.kind = XPathValueKind::NodeSet;
        break;
    }
}

} // namespace

// Example: "/d:r/d:a[2]" with value "x" gives "/d:r/d:a[2]  —  x"; an empty value gives only the
// path.
QString XPathNodeText(const QString &path, const QString &value)
{
    return value.isEmpty() ? path : path + QStringLiteral("  —  ") + value;
}

// Clears bindings first, so that they stay empty on failure.
EngineResult BindXPathPrefixes(QByteArrayView document, std::vector<XPathBinding> &bindings)
{
    bindings.clear();
    try {
        InitialiseEngine();
        DeclarationCollector collector;
        bool wellFormed = false;
        // A document longer than INT_MAX bytes is not streamed; wellFormed stays false and the
        // document goes to the well-formedness check below.
        if (document.size() <= INT_MAX) {
            InputFeed feed;
            feed.pending = document;
            xmlSAXHandler handler{};
            handler.initialized = XML_SAX2_MAGIC;
            // The only SAX handler is the element start, which collects declarations while nothing
            // else is kept.
            handler.startElementNs = CollectDeclarations;
            const ErrorCapture capture;
            std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(
                xmlCreateIOParserCtxt(&handler, nullptr, &InputFeed::read, nullptr, &feed, XML_CHAR_ENCODING_NONE),
                xmlFreeParserCtxt);
            if (context) {
                // The collector has to be attached before parsing begins, because
                // CollectDeclarations reads it from _private.
                context->_private = &collector;
                xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_BIG_LINES);
                xmlParseDocument(context.get());
                // The document counts as well-formed only if the parser says so and the
                // ErrorCapture recorded no error.
                wellFormed = context->wellFormed && !capture.hasError();
            }
        }
        if (!wellFormed) {
            // The streaming check gives the report and the place every other check gives.
            ParseError error = CheckBytesWellFormed(document);
            // When the check finds no fault, a generic error is filled in, so the result always
            // carries a reason.
            if (!error.failed()) {
                error.errorCode = -1;
                error.reason = QStringLiteral("Document is not well-formed");
            }
            return EngineResult::failureAt(LoadErrorText(error), error, DocumentRole::Xml);
        }
        // Each call builds fresh bindings from the declarations, so repeated calls on the same
        // bytes give the same prefixes.
        bindings = PrefixBindings(collector.declarations()).bindings();
        return EngineResult::success();
    } catch (const std::exception &error) {
        return EngineResult::failure(ExceptionMessage(error));
    }
}

// Resets result first, so that a failure leaves no values from an earlier call.
EngineResult EvaluateXPath(QByteArrayView document, const QString &expression, XPathResult &result, DocumentRole role)
{
    result = XPathResult();
    try {
        InitialiseEngine();
        // An expression of white space only is refused before the document is parsed.
        if (expression.trimmed().isEmpty())
            return EngineResult::failure(QStringLiteral("Der XPath-Ausdruck ist leer."));
        EngineDocument parsed;
        parsed.preserveWhiteSpace = true; // text() and positions count every text, as written
        parsed.validateOnParse = false;
        if (!parsed.load(document))
            return EngineResult::failureAt(LoadErrorText(parsed.parseError()), parsed.parseError(), role);
        // The same binding rules as BindXPathPrefixes are used, so prefixes shown to the user
        // before evaluation are the ones registered here.
        const PrefixBindings prefixes(DeclarationsOf(parsed.doc()));
        result.bindings = prefixes.bindings();

        ContextHandle context(xmlXPathNewContext(parsed.doc()), xmlXPathFreeContext);
        if (!context)
            throw EngineError(QStringLiteral("Nicht genügend Arbeitsspeicher."));
        // Every binding is registered as a namespace on the context, so an expression can use any
        // prefix from result.bindings.
        for (const XPathBinding &binding : result.bindings)
            xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar *>(binding.prefix.toUtf8().constData()),
                               reinterpret_cast<const xmlChar *>(binding.namespaceName.toUtf8().constData()));
        // Each EXSLT module is registered under the prefix bound for it, which is "math1" instead
        // of "math" when the document declares "math".
        for (size_t module = 0; module < std::size(kExsltModules); ++module)
            kExsltModules[module].registerOn(context.get(),
                                             reinterpret_cast<const xmlChar *>(prefixes.exsltPrefix(module).constData()));
        // Installed before compiling, so compile errors are captured as well as errors raised
        // during evaluation.
        XPathFailure failure;

        // libxml2 gives an XPath evaluation no hook of its own; its operation limit, which it
        // checks before every step, is the place to stop it. Raised to the maximum the check
        // is on without limiting; a cancellation lowers it from the cancelling thread.
        context->opLimit = ULONG_MAX;
        // The count starts at 0, so the limit compares against operations of this evaluation only.
        context->opCount = 0;
        // The stop hook captures the raw context pointer; it is declared after the context, so it
        // is destroyed first.
        xmlXPathContext *running = context.get();
        const CancellationStopHook stopHook(
            [running] { std::atomic_ref<unsigned long>(running->opLimit).store(1, std::memory_order_relaxed); });

        // The UTF-8 copy has to stay alive while the expression compiles.
        const QByteArray utf8 = expression.toUtf8();
        CompiledHandle compiled(xmlXPathCtxtCompile(context.get(), reinterpret_cast<const xmlChar *>(utf8.constData())),
                                xmlXPathFreeCompExpr);
        // A failed compile gives no value, and the error is already recorded by XPathFailure.
        ObjectHandle value(compiled ? xmlXPathCompiledEval(compiled.get(), context.get()) : nullptr, xmlXPathFreeObject);
        // Cancellation is checked before the error, so the error that a lowered operation limit
        // causes is reported as a cancellation.
        if (stopHook.cancelled())
            return EngineResult::failure(QStringLiteral("Die XPath-Auswertung wurde abgebrochen."));
        // A missing value or a recorded error fails; compiled tells FailureMessage whether the
        // error came from compiling, which makes the offset meaningful.
        if (!value || failure.code != 0)
            return EngineResult::failure(FailureMessage(failure, compiled != nullptr, expression, context.get(), result.bindings));
        TakeValue(*value, result);
        // A result tree fragment carries a node set like a plain node set, so its nodes are listed
        // the same way.
        if (value->type == XPATH_NODESET || value->type == XPATH_XSLT_TREE)
            ListNodes(value->nodesetval, prefixes, role, result.nodes);
        return EngineResult::success();
    } catch (const std::exception &error) {
        return EngineResult::failure(ExceptionMessage(error));
    }
}

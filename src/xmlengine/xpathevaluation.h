#pragma once

#include "xmlengine/documentrole.h"
#include "xmlengine/engineresult.h"
#include "xmlengine/problemlist.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

// What an XPath 1.0 expression gave.
enum class XPathValueKind { NodeSet, Number, String, Boolean };

// A namespace prefix that expressions on a document may use.
struct XPathBinding
{
    QString prefix;
    QString namespaceName;
    bool defaultNamespace = false; // the document declares the namespace as a default namespace
};

struct XPathResult
{
    // Longest string value kept; a longer one is cut and valueCut set.
    static constexpr qsizetype kMaximumValueLength = 100000;

    XPathValueKind kind = XPathValueKind::NodeSet;
    QString value;         // a number, string or boolean as XPath writes it ("3", "NaN", "true")
    bool valueCut = false;
    ProblemList nodes;     // a node set's nodes as entries of kind XPathNode: line, XPathNodeText
    std::vector<XPathBinding> bindings;
};

// The prefixes bound for expressions on a document, read from its namespace declarations in
// document order. A prefix keeps its name when it is declared for one namespace only; when the
// document declares it again for another namespace, that later namespace gets the prefix with
// the first free number ("p1", "p2", ...). Every default namespace gets the first free of "d",
// "d1", "d2", ...; the EXSLT modules get "date", "math", "set" and "str" (or the first free
// numbered form). "xml" is always bound. Fails with the load error when the document is not
// well-formed. Reads the document as a stream, without a tree.
EngineResult BindXPathPrefixes(QByteArrayView document, std::vector<XPathBinding> &bindings);

// A listed node's text: its path, and its value on one line behind a dash when it has one.
QString XPathNodeText(const QString &path, const QString &value);

// Evaluates the expression on the document's bytes (as saved) with the prefixes of
// BindXPathPrefixes and the functions of XPath 1.0 and EXSLT. A node set is listed in document
// order, the first ProblemList::kMaximumEntries nodes with the rest counted: each with its path
// (positions where a name repeats, the bound prefixes: "/d:r/d:a[2]/@id", "text()[2]"), its line
// and its value on one line, in the input `role`. Fails with a German message when the document
// is not well-formed (with its place), the expression does not compile, names a prefix that is
// not bound or a function that does not exist, or the evaluation is cancelled
// (CancellationScope, as a transformation).
EngineResult EvaluateXPath(QByteArrayView document, const QString &expression, XPathResult &result,
                           DocumentRole role = DocumentRole::Xml);

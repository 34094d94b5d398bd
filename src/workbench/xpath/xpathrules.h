#pragma once

#include "xmlengine/xpathevaluation.h"

#include <QString>
#include <QStringList>

// Expressions the XPath dialog offers again: the last ten of the run, the latest first, each once.
inline constexpr qsizetype XPathHistoryLength = 10;
void RememberXPathExpression(QStringList &history, const QString &expression);

// The message strip's text for a result that is a number, a string or a boolean: on one line,
// cut where the strip could not show it anyway.
QString XPathValueMessage(const XPathResult &result);

// The message strip's text for a node set listed under "&6 Meldungen".
QString XPathNodesMessage(const ProblemList &nodes);

// What the dialog says about the prefixes: the prefix through which the default namespace is
// reached, when the document declares one; empty otherwise.
QString XPathDefaultNamespaceNote(const std::vector<XPathBinding> &bindings);

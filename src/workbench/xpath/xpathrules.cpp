/*
 * Text helpers of the XPath commands, kept apart from the widgets: the history update, the
 * one-line strip messages for a scalar result and for a node set, and the default-namespace note
 * for the dialog.
 */
#include "workbench/xpath/xpathrules.h"

#include <QLocale>

namespace {

// The strip is one line of the window's width; a longer value is cut behind this many characters.
constexpr qsizetype kStripValueLength = 200;

// Swaps each line break and tab for one space, so the length stays the same and the text fits on
// the strip's single line.
QString OnOneLine(QString text)
{
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    return text;
}

} // namespace

void RememberXPathExpression(QStringList &history, const QString &expression)
{
    // A blank expression is not kept; a repeated one moves to the front: [a, b, c] with b gives
    // [b, a, c]. Beyond ten, the oldest drop off.
    if (expression.trimmed().isEmpty())
        return;
    history.removeAll(expression);
    history.prepend(expression);
    while (history.size() > XPathHistoryLength)
        history.removeLast();
}

QString XPathValueMessage(const XPathResult &result)
{
    QString value = OnOneLine(result.value);
    // Marked as cut when the engine already shortened it or it is longer than the strip allows:
    // 250 characters become 200 plus "…".
    const bool cut = result.valueCut || value.size() > kStripValueLength;
    if (value.size() > kStripValueLength)
        value.truncate(kStripValueLength);
    if (cut)
        value += QStringLiteral("…");
    switch (result.kind) {
    case XPathValueKind::Number: return QStringLiteral("XPath-Ergebnis (Zahl): %1").arg(value);
    case XPathValueKind::Boolean: return QStringLiteral("XPath-Ergebnis (Wahrheitswert): %1").arg(value);
    case XPathValueKind::String: return QStringLiteral("XPath-Ergebnis (Zeichenkette): \"%1\"").arg(value);
    // A node set falls through to the node message.
    case XPathValueKind::NodeSet: break;
    }
    return XPathNodesMessage(result.nodes);
}

QString XPathNodesMessage(const ProblemList &nodes)
{
    if (nodes.isEmpty())
        return QStringLiteral("Der XPath-Ausdruck wählt keinen Knoten aus.");
    // German grouping: 12345 nodes read "12.345".
    const QString count = QLocale(QLocale::German).toString(nodes.total());
    return nodes.total() == 1 ? QStringLiteral("XPath: 1 Knoten ausgewählt (Register \"Meldungen\").")
                              : QStringLiteral("XPath: %1 Knoten ausgewählt (Register \"Meldungen\").").arg(count);
}

QString XPathDefaultNamespaceNote(const std::vector<XPathBinding> &bindings)
{
    // The first binding flagged as the default namespace gives the note.
    for (const XPathBinding &binding : bindings)
        if (binding.defaultNamespace)
            return QStringLiteral("Standard-Namensraum \"%1\": Präfix %2: (z. B. //%2:element)")
                .arg(binding.namespaceName, binding.prefix);
    return {};
}

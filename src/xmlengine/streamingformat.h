#pragma once

#include <QString>

// Lays a document out by the binding's auto-indent rule while parsing it, without building a
// tree: the fast road of FormatXmlText. Gives up (returns false, leaves `formatted` alone)
// whenever the tree road is needed to be exact or to report: a parse error, a document type
// declaration, an entity reference, a NUL character, an unusually long run of blanks or a
// nesting deeper than a thousand levels.
bool FormatWhileParsing(const QString &text, const QString &indentUnit, QString &formatted);

// The text's XML declaration as written, on a line of its own; empty when the text has none.
// Both layout roads begin with it: the declaration is kept whole, its encoding and standalone
// included.
QString DeclarationLine(QStringView text);

#pragma once

#include <QByteArrayView>
#include <QString>

// The Format command's layout (documentlayout.h) made while the bytes are parsed, without a
// tree: libxml2's SAX events are written straight into the laid-out text, with the text as the
// tree road's serialiser writes it, byte for byte. `declarationLine` (the XML declaration as
// written and its line break, or nothing) comes first.
//
// Returns false, leaving `formatted` alone, wherever only the tree road is sure to be exact or
// to report: bytes the check refuses or a parse error, a document type declaration, an entity
// reference, a namespace name the serialiser quotes its own way, or elements whose content
// turns out to be data so late, and so often, that rewriting what was laid out already would
// cost more than the tree.
bool FormatWhileParsing(QByteArrayView bytes, QStringView declarationLine, QString &formatted);

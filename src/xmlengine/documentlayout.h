#pragma once

#include <QByteArray>
#include <QString>

// The Format command's engine work on a normalised text (see NormalizeXmlText), given as the
// bytes saving it writes (BytesAsSaved), which every check of an editor parses. True with the
// document laid out with line breaks and two-blank indentation; false with the message
// ValidateXmlText gives for the bytes when they are refused or not well-formed.
//
// Only layout white space changes (the rule of textnormalization.h): elements that keep
// their content as written are written out unchanged, so the result equals the text under
// canonical XML apart from whitespace-only text in element-only content. Every character
// stays a character, whatever the encoding of the bytes (the save writes what its encoding
// lacks as a reference). The XML declaration stays exactly as written; a document without
// one gets none. The text ends with the document's last line, without a line break of its
// own. In an XHTML document (its root is html in the XHTML namespace) an empty XHTML element
// that is not void is written with a start and an end tag ("<div></div>", but "<br/>"), as
// HTML parsers need.
// Throws EngineError only for an engine failure after the check passed.
bool FormatXmlDocument(const QByteArray &bytes, QString &formatted, QString &message);

// The same layout made on a tree of the whole document: the road FormatXmlDocument takes where
// laying out while parsing cannot be exact (streamingformat.h), and the reference that road is
// checked against.
bool FormatXmlDocumentThroughTree(const QByteArray &bytes, QString &formatted, QString &message);

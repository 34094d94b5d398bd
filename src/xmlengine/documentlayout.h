#pragma once

#include <QString>

// The Format command's engine work on a normalised text (see NormalizeXmlText). True with
// the document laid out with line breaks and two-blank indentation; false with the message
// ValidateXmlText gives for the text when it is refused or not well-formed.
//
// Only layout white space changes (the rule of textnormalization.h): elements that keep
// their content as written are written out unchanged, so the result equals the text under
// canonical XML apart from whitespace-only text in element-only content. The XML
// declaration stays exactly as written; a document without one gets none. The text ends
// with the document's last line, without a line break of its own. In an XHTML document (its
// root is html in the XHTML namespace) an empty XHTML element that is not void is written
// with a start and an end tag ("<div></div>", but "<br/>"), as HTML parsers need. The
// document is parsed from the bytes saving the text would write, as every check of an
// editor does.
// Throws EngineError only for an engine failure after the text has passed the check.
bool FormatXmlDocument(const QString &text, QString &formatted, QString &message);

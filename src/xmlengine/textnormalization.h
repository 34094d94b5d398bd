#pragma once

#include "documents/encodingdeclaration.h"

#include <QString>

// Format and the schema documentation first break a document's markup onto lines of its
// own. That must never change the document's data, so the text is only rewritten where
// white space is layout: between markup, at document level or inside an element whose
// content is elements only. An element keeps its content exactly as written when it holds
// text that is not blank (character data, a CDATA section, an entity reference), blanks on
// one line between two of its children (a word space between inline elements) or as its
// whole content, xml:space="preserve", or a declaration of mixed content in the document's
// internal subset; so does everything inside such an element.

// Where a whitespace-only run of text stands among the children of its element.
enum class BlankRunPlace { Only, First, Between, Last };

// True when the text is empty or holds XML white space only.
bool IsXmlBlankText(QStringView text);

// True when a whitespace-only run is layout that Format may rewrite. A run on a single line
// between two children, or as the whole content of an element, is data.
bool IsLayoutBlankRun(QStringView run, BlankRunPlace place);

// The normalised text of an editor: whitespace-only lines removed, the whole text trimmed,
// line breaks as CR LF, and a line break put between two pieces of markup that meet or
// stand one blank apart. All of that only where white space is layout (see above). An
// empty or blank text gives an empty result. Works on broken documents too.
QString NormalizeXmlText(QStringView text);

#pragma once

#include "workbench/files/documentkinds.h"
#include "xmlengine/grammarvalidation.h"

#include <QString>

#include <optional>

// Rules of the XML commands that need no window.

// Counts the start tags of a text read piece by piece: a "<" followed by the first character
// of a name, outside comments and processing instructions (the XML declaration is one). Meant
// to tell a document from a template that holds none, fast and without parsing: a "<" in a
// quoted value of an internal subset counts as well, and the parse then says what is wrong.
class StartTagCounter
{
public:
    explicit StartTagCounter(int wanted) : m_wanted(wanted) {}

    // Reads the next piece; true once the wanted number of start tags has been seen.
    bool read(QByteArrayView utf8);
    bool read(QStringView text);
    bool found() const { return m_count >= m_wanted; }

private:
    enum class State { Text, Open, Bang, BangDash, Comment, CommentDash, CommentDashDash, Instruction, InstructionEnd };

    template <typename Char>
    bool readUnits(const Char *begin, const Char *end);
    void step(char16_t unit);

    int m_wanted;
    int m_count = 0;
    State m_state = State::Text;
};

// The schema text the documentation is made from: the normalised text of the XSD editor, its
// lines each followed by CR LF. Empty when the schema holds no component, that is no element
// besides its root (the XSD template).
std::optional<QString> SchemaDocumentationSource(QStringView xsdText);

// The location the engine is given for a document: its file. A document never saved (it still
// has its kind's default name, without a folder) is no file: its location is that bare name,
// which the engine resolves in the current folder but which gives a stylesheet no folder to
// read files in.
QString DocumentLocation(DocumentKind kind, const QString &fileName);

// The reason a mark shows beside an error's line: trimmed, and cut where a report about a very
// long line would carry that line.
QString MarkReason(const QString &reason);

// The status message after the schema validation passed, naming what the document satisfied:
// "XML erfolgreich gegen XSD validiert." and its kin for RELAX NG and DTDs.
QString SchemaValidatedMessage(SchemaRoad road);

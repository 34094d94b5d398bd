#pragma once

#include "workbench/files/documentkinds.h"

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

// The location as the engine writes it in its messages (a file URL; a relative location taken
// in the current folder).
QString LocationUrl(const QString &location);

// The place an engine report names: line and column, 1-based (0 when unknown), the reason
// shown beside the mark, and the file a stylesheet message names.
struct ReportedPlace
{
    int line = 0;
    int column = 0;
    QString reason;
    QString file;

    bool isKnown() const { return line > 0; }
};

// Reads the place from a parse error report, a schema violation report, a schema compile
// error or a stylesheet error. `documentText` is the text the report is about; it tells the
// source line apart from the reason.
ReportedPlace PlaceInReport(const QString &report, QStringView documentText = {});

// The document a failed schema validation's message is about: the XML document for its
// load errors and violations, the schema for its own errors.
DocumentKind SchemaValidationErrorDocument(const QString &message);

// The document a failed transformation's message is about, if an editor holds the place:
// the XML or the XSL document for their load errors, the stylesheet for its compile and
// run-time errors in its own file (not in one it imports).
std::optional<DocumentKind> TransformationErrorDocument(const QString &message, const QString &stylesheetLocation);

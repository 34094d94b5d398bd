#pragma once

#include "xmlengine/documentrole.h"
#include "xmlengine/parseerror.h"

#include <QString>

#include <vector>

// What an entry of a problem list reports.
enum class ProblemKind : quint8 {
    WellFormedness, // the document is not well-formed XML
    Validation,     // the document breaks its schema or DTD
    Schema,         // the schema or DTD itself cannot be used
    Refusal,        // the check did not run (an empty document, a DTD that is not read, ...)
    XPathNode,      // no problem: a node an XPath expression selected ("path  —  value"), to be gone to
};

// One entry of a problem list: where it stands and what it says. Line and column are 1-based
// and 0 when unknown.
struct Problem
{
    ProblemKind kind = ProblemKind::WellFormedness;
    DocumentRole document = DocumentRole::Xml; // the input it stands in
    long line = 0;
    long column = 0;
    QString message; // the kind's German label and the engine's reason, on one line
};

// Every problem of one check, in the order they were found, kept up to a bound: memory stays
// bounded however many the engine reports. What goes beyond is only counted.
class ProblemList
{
public:
    static constexpr qsizetype kMaximumEntries = 100000;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty() && m_omitted == 0; }
    const Problem &at(qsizetype index) const { return m_entries[size_t(index)]; }

    // Entries beyond the bound that were counted but not kept.
    qint64 omitted() const { return m_omitted; }
    // Every entry reported, kept or not.
    qint64 total() const { return qint64(m_entries.size()) + m_omitted; }
    // The note that stands after the last entry when some were left out; empty otherwise.
    QString omittedNote() const;

    bool isFull() const { return size() >= kMaximumEntries; }
    void add(Problem problem);
    // The error of a load or check that stopped at it.
    void addParseError(const ParseError &error, ProblemKind kind, DocumentRole document);
    // A German message that names no place (a refusal, a schema that cannot be read).
    void addMessage(ProblemKind kind, DocumentRole document, const QString &message);
    // Entries the producer left out itself; they count as omitted.
    void addOmitted(qint64 count) { m_omitted += qMax<qint64>(0, count); }
    void clear();
    // Every entry stands in this document: a check of a text in another role than its own.
    void moveTo(DocumentRole document);

private:
    std::vector<Problem> m_entries;
    qint64 m_omitted = 0;
};

// An entry's message: the kind's German label ("ParserFehler: ", "Validierungsfehler: ",
// "Schemafehler: ") and the engine's reason on one line.
QString ProblemMessage(ProblemKind kind, QStringView reason);

// German texts for the list's columns: "Wohlgeformtheit", "Validierung", ...
QString ProblemKindText(ProblemKind kind);
// The document's editor as the window names it: "XML", "XSL" or "XSD".
QString ProblemDocumentText(DocumentRole document);

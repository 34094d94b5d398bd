/*
 * Keeps one check's problems up to kMaximumEntries and only counts the rest. Each message is the
 * kind's German label followed by the reason flattened to one line, and the kind and role texts
 * fill the list's columns.
 */
#include "xmlengine/problemlist.h"

#include "system/texttrim.h"

#include <QLocale>

namespace {

QString Label(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::WellFormedness: return QStringLiteral("ParserFehler: ");
    case ProblemKind::Validation: return QStringLiteral("Validierungsfehler: ");
    case ProblemKind::Schema: return QStringLiteral("Schemafehler: ");
    // Refusals and XPath nodes carry their message without a label.
    case ProblemKind::Refusal: return {};
    case ProblemKind::XPathNode: return {};
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// One line for a list row: libxml2's reasons and the German reports bring line breaks of their own.
QString OneLine(QStringView reason)
{
    QString text = reason.toString();
    // CR LF is replaced before the single characters, so it becomes one space instead of two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return TrimBlanksAndControls(text);
}

} // namespace

QString ProblemList::omittedNote() const
{
    if (m_omitted == 0)
        return {};
    const QLocale german(QLocale::German);
    // German formatting groups the digits, so a count of 100000 reads "100.000".
    return QStringLiteral("Weitere %1 Meldungen wurden nicht aufgenommen; die Liste zeigt die ersten %2.")
        .arg(german.toString(m_omitted), german.toString(kMaximumEntries));
}

void ProblemList::add(Problem problem)
{
    if (isFull()) {
        ++m_omitted;
        return;
    }
    // A document broken many times over says the same thing many times: one text serves.
    if (!m_entries.empty() && m_entries.back().message == problem.message)
        problem.message = m_entries.back().message;
    m_entries.push_back(std::move(problem));
}

void ProblemList::addParseError(const ParseError &error, ProblemKind kind, DocumentRole document)
{
    // Only line, column and reason are kept; filepos, srcText and the other fields are dropped.
    add({kind, document, error.line, error.linepos, ProblemMessage(kind, error.reason)});
}

void ProblemList::addMessage(ProblemKind kind, DocumentRole document, const QString &message)
{
    // Line and column are 0, and unlike addParseError no label is prefixed.
    add({kind, document, 0, 0, OneLine(message)});
}

void ProblemList::clear()
{
    m_entries.clear();
    // Also releases the capacity, which can hold up to the bound's worth of entries.
    m_entries.shrink_to_fit();
    m_omitted = 0;
}

void ProblemList::moveTo(DocumentRole document)
{
    for (Problem &problem : m_entries)
        problem.document = document;
}

QString ProblemMessage(ProblemKind kind, QStringView reason)
{
    return Label(kind) + OneLine(reason);
}

QString ProblemKindText(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::WellFormedness: return QStringLiteral("Wohlgeformtheit");
    case ProblemKind::Validation: return QStringLiteral("Validierung");
    case ProblemKind::Schema: return QStringLiteral("Schema");
    case ProblemKind::Refusal: return QStringLiteral("Hinweis");
    case ProblemKind::XPathNode: return QStringLiteral("XPath");
    }
    return {};
}

QString ProblemDocumentText(DocumentRole document)
{
    switch (document) {
    case DocumentRole::Xml: return QStringLiteral("XML");
    case DocumentRole::Stylesheet: return QStringLiteral("XSL");
    case DocumentRole::Schema: return QStringLiteral("XSD");
    }
    return {};
}

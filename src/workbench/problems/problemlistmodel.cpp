/*
 * Presents a shared, read-only ProblemList as a five-column table, with one extra note row when
 * the list reports omitted entries. Rows map straight to list entries, and the note row carries
 * only the omission note in the message column. A free function formats the list's total for
 * display with its unit.
 */
#include "workbench/problems/problemlistmodel.h"

#include <QLocale>

ProblemListModel::ProblemListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ProblemListModel::setProblems(std::shared_ptr<const ProblemList> problems)
{
    // A full reset rather than row inserts, because the whole list is swapped at once; a null list
    // gives no rows.
    beginResetModel();
    m_problems = std::move(problems);
    endResetModel();
}

std::optional<Problem> ProblemListModel::problemAt(int row) const
{
    // Out-of-range rows, including the note row, and a missing list give no problem.
    if (!m_problems || row < 0 || row >= m_problems->size())
        return std::nullopt;
    return m_problems->at(row);
}

int ProblemListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_problems)
        return 0;
    // For example, 200 listed problems with 35 omitted give 201 rows, the last being the note.
    return int(m_problems->size()) + (m_problems->omitted() > 0 ? 1 : 0);
}

int ProblemListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

QVariant Number(long value)
{
    // Zero or negative line and column values show as an empty cell instead of a number.
    return value > 0 ? QVariant(qlonglong(value)) : QVariant(QString());
}

} // namespace

QVariant ProblemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_problems || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    if (index.row() >= m_problems->size()) // the note row
        return index.column() == MessageColumn ? QVariant(m_problems->omittedNote()) : QVariant(QString());
    const Problem &problem = m_problems->at(index.row());
    // Each cell of a problem row has the full message as its tooltip, whatever its column.
    if (role == Qt::ToolTipRole)
        return problem.message;
    switch (index.column()) {
    case KindColumn: return ProblemKindText(problem.kind);
    case DocumentColumn: return ProblemDocumentText(problem.document);
    case LineColumn: return Number(problem.line);
    case ColumnColumn: return Number(problem.column);
    case MessageColumn: return problem.message;
    default: return {};
    }
}

QVariant ProblemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const kHeaders[ColumnCount] = {"Art", "Dokument", "Zeile", "Spalte", "Meldung"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kHeaders[section]) : QString();
}

QString ProblemCountText(const ProblemList *problems)
{
    if (problems == nullptr)
        return {};
    // The first entry's kind decides the unit, with XPath node lists counted as nodes and every
    // other list as errors; the total uses German digit grouping.
    if (problems->size() > 0 && problems->at(0).kind == ProblemKind::XPathNode)
        return QStringLiteral("%1 Knoten").arg(QLocale(QLocale::German).toString(problems->total()));
    return QStringLiteral("%1 Fehler").arg(QLocale(QLocale::German).toString(problems->total()));
}

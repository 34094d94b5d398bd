#pragma once

#include "xmlengine/problemlist.h"

#include <QAbstractTableModel>

#include <memory>
#include <optional>

// The problems of the last check as the list shows them: one row per problem, the columns
// kind, document, line, column and message, and after the last row a note when the check
// found more than the list keeps. The list is shared, never copied: rows read from it.
class ProblemListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { KindColumn, DocumentColumn, LineColumn, ColumnColumn, MessageColumn, ColumnCount };

    explicit ProblemListModel(QObject *parent = nullptr);

    // Replaces every row at once: a view takes a hundred thousand rows in one reset.
    void setProblems(std::shared_ptr<const ProblemList> problems);
    // The problems shown; null before the first check.
    const ProblemList *problems() const { return m_problems.get(); }
    // The problem a row shows; none for the note row.
    std::optional<Problem> problemAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const ProblemList> m_problems;
};

// The status bar's count after a check: "3 Fehler", every problem found counted, kept or not;
// "0 Fehler" after a check that passed; empty before the first check.
QString ProblemCountText(const ProblemList *problems);

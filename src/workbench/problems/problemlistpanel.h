#pragma once

#include "xmlengine/problemlist.h"

#include <QObject>

#include <memory>

class DocumentTabs;
class ErrorPlaceMarker;
class ProblemListModel;
class QLabel;
class QModelIndex;
class QTabWidget;
class QTableView;
class QWidget;
class StatusBarPanels;
class WorkbenchDocuments;

// Everything the problem list may touch, and nothing else.
struct ProblemListContext
{
    QTabWidget *PCBottom;       // the list's tab goes beside the browser and HTML tabs
    StatusBarPanels *statusBar; // shows the count
    WorkbenchDocuments &documents;
    DocumentTabs &tabs;
    ErrorPlaceMarker &marker;
};

// The lower tab "&6 Meldungen": the problems of the last check in a table, and their count in
// the status bar. Choosing a row (Enter, double click) brings the document's editor to the
// front, puts the caret at the problem's line and column and marks the place as a failed
// check does; for a node an XPath expression selected, it puts the caret at the node's line.
class ProblemListPanel : public QObject
{
    Q_OBJECT

public:
    explicit ProblemListPanel(ProblemListContext context);

    // Shows the problems of a check that just ended; an empty list after a check that passed.
    void show(std::shared_ptr<const ProblemList> problems);
    // The same, with the list's tab brought to the front: for a list the user asked for.
    void showInFront(std::shared_ptr<const ProblemList> problems);

    QTableView *view() const { return m_view; }
    const ProblemListModel &model() const { return *m_model; }
    // The count as the status bar shows it.
    QString countText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void goToProblem(const QModelIndex &index);
    void placeCount();

    ProblemListContext m_context;
    ProblemListModel *m_model;
    QTableView *m_view;
    QLabel *m_count;
};

/*
 * Builds the lower tab that lists a check's problems in a table, and a count label laid over the
 * status bar's first panel. It also carries a chosen row to its place in an editor. show hands the
 * shared list to the model, sets the label's text from ProblemCountText and places the label;
 * showInFront also raises the tab. The label has no layout of its own, so an event filter on the
 * status bar places it again on every resize and repaint. Activating a row reads the problem back
 * from the model, switches to its document's tab, then either goes to the line or marks the place
 * through the shared marker.
 */
#include "workbench/problems/problemlistpanel.h"

#include "dialogs/lookwidgets.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/editor/errorplacemarker.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/problems/problemlistmodel.h"
#include "workbench/search/searchcommands.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/status/statusbarpanels.h"
#include "workbench/xmlcommands/xmlcommandrules.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

namespace {

const QString kTabCaption = QStringLiteral("&6 Meldungen");

// Builds a read-only table that selects one whole row at a time. Column widths are counted in
// widths of the digit 0 in the view's font, so they grow with the font. The message column takes
// the rest of the width as the stretched last section.
QTableView *NewProblemView(ProblemListModel *model)
{
    auto *view = new QTableView;
    view->setObjectName(QStringLiteral("tvMeldungen"));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setShowGrid(false);
    view->setAlternatingRowColors(true);
    // Rows of one height, never measured one by one: a hundred thousand rows scroll freely.
    QHeaderView *rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 4 pixels.
    rows->setDefaultSectionSize(view->fontMetrics().height() + 4);
    rows->hide();
    QHeaderView *columns = view->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    const int digit = view->fontMetrics().horizontalAdvance(u'0');
    columns->resizeSection(ProblemListModel::KindColumn, 16 * digit);
    columns->resizeSection(ProblemListModel::DocumentColumn, 9 * digit);
    columns->resizeSection(ProblemListModel::LineColumn, 8 * digit);
    columns->resizeSection(ProblemListModel::ColumnColumn, 7 * digit);
    return view;
}

} // namespace

// The panel is a child of the lower tab widget. The label is a child of the status bar and stays
// hidden until a check's count is shown.
ProblemListPanel::ProblemListPanel(ProblemListContext context)
    : QObject(context.PCBottom)
    , m_context(context)
    , m_model(new ProblemListModel(this))
    , m_view(NewProblemView(m_model))
    , m_count(new QLabel(context.statusBar))
{
    m_context.PCBottom->addTab(m_view, kTabCaption);
    connect(m_view, &QAbstractItemView::activated, this, &ProblemListPanel::goToProblem);
    m_count->setObjectName(QStringLiteral("lblMeldungen"));
    m_count->setFont(m_context.statusBar->font());
    m_count->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(LookDarkBlue().name()));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_count->setAttribute(Qt::WA_TransparentForMouseEvents); // the bar's own clicks pass
    m_count->hide();
    // From here on, the filter keeps the label at the first panel's right end.
    m_context.statusBar->installEventFilter(this);
}

void ProblemListPanel::show(std::shared_ptr<const ProblemList> problems)
{
    m_model->setProblems(std::move(problems));
    m_count->setText(countText());
    // An empty text, as before the first check, hides the label. Placing must come after setText
    // because the label's width is measured from its text.
    m_count->setVisible(!m_count->text().isEmpty());
    placeCount();
}

void ProblemListPanel::showInFront(std::shared_ptr<const ProblemList> problems)
{
    show(std::move(problems));
    // The tab widget switches to the list's tab only after the model holds the new rows.
    m_context.PCBottom->setCurrentWidget(m_view);
}

QString ProblemListPanel::countText() const
{
    return ProblemCountText(m_model->problems());
}

bool ProblemListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The bar's panels change their widths without an event of their own; they repaint then.
    if (watched == m_context.statusBar && (event->type() == QEvent::Resize || event->type() == QEvent::Paint))
        placeCount();
    // The event is never swallowed, so the bar still resizes and paints as usual.
    return QObject::eventFilter(watched, event);
}

// At the right end of the first panel, whose hints rarely fill it.
void ProblemListPanel::placeCount()
{
    // Example: a text 120 pixels wide gives a label 128 wide, and with a first panel 300 wide the
    // label starts at x 172. When the panel is narrower than the label, qMax keeps it at x 0
    // instead of past the bar's left edge.
    const int width = m_count->fontMetrics().horizontalAdvance(m_count->text()) + 8;
    const int right = m_context.statusBar->panelWidth(0);
    m_count->setGeometry(qMax(0, right - width), 0, width, m_context.statusBar->height());
}

void ProblemListPanel::goToProblem(const QModelIndex &index)
{
    const std::optional<Problem> problem = m_model->problemAt(index.row());
    // Nothing happens for the note row, where problemAt returns none, or for a problem without a
    // line.
    if (!problem || problem->line <= 0)
        return;
    const DocumentKind kind = KindOfRole(problem->document);
    m_context.tabs.GehZuRegisteClick(kind);
    DocumentEditor *editor = m_context.documents.editor(kind);
    // An XPath node has no fault to mark, so only the caret moves to its line. Any other problem
    // gets the marker's place, column and message, as after a failed check.
    if (problem->kind == ProblemKind::XPathNode)
        GoToLine(*editor, int(problem->line));
    else
        m_context.marker.mark(editor, int(problem->line), int(problem->column), MarkReason(problem->message));
    editor->setFocus(Qt::OtherFocusReason);
    // The editor becomes the tabs' remembered control, which search and go-to commands act on
    // next.
    m_context.tabs.setRememberedControl(editor);
}

/*
 * Runs the two XPath commands on the focused editor. actXPathExecute checks the target through
 * acceptsTarget, reads the document's bytes as saving would write them, binds the namespace
 * prefixes under a wait cursor, asks for an expression in TXPathDialog seeded from m_history, and
 * hands bytes and expression to evaluate, which runs EvaluateXPath on the shared EngineJob and
 * reports through the job's finish or stop callback. actXPathCopyExecute reads the editor's text
 * in place and puts the element path at the caret on the clipboard. A failed prefix binding and a
 * non-empty node set both leave through nodesListed.
 */
#include "workbench/xpath/xpathcommands.h"

#include "dialogs/messagesink.h"
#include "system/waitcursor.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/documentkinds.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/xmlcommands/enginejob.h"
#include "workbench/xpath/xpathdialog.h"
#include "workbench/xpath/xpathrules.h"
#include "xmlengine/elementpath.h"
#include "xmlengine/xpathevaluation.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace {

const QString kEvaluationRunning = QStringLiteral("XPath-Auswertung läuft … (Esc bricht ab)");
const QString kEvaluationStopped = QStringLiteral("XPath-Auswertung abgebrochen.");
const QString kNoXmlRegister =
    QStringLiteral("Für XPath muss ein XML-, XSL- oder XSD-Register aktiv sein (F9 Menü->Gehe zu ...)");

// Filled by the worker lambda and read by the finish lambda; held by shared_ptr so it outlives
// evaluate, which returns as soon as the job is started.
struct Outcome
{
    EngineResult result;
    XPathResult value;
};

} // namespace

XPathCommands::XPathCommands(XPathCommandsContext context)
    : QObject(context.window)
    , m_context(context)
{
    connect(m_context.actions.action(ActionId::actXPath), &QAction::triggered, this, &XPathCommands::actXPathExecute);
    connect(m_context.actions.action(ActionId::actXPathCopy), &QAction::triggered, this,
            &XPathCommands::actXPathCopyExecute);
}

// Both commands act on an XML-family editor; anything else is refused in the strip.
bool XPathCommands::acceptsTarget(const CommandTarget &target) const
{
    // The tree-pane refusal is checked first and shown with the target's own text.
    if (target.refusedForTreePane()) {
        m_context.messages.ShowStatusMessage(target.treePaneRefusal, 1);
        return false;
    }
    // Any kind other than Html passes; a target with no kind is refused with the same message.
    if (!target.kind || *target.kind == DocumentKind::Html) {
        m_context.messages.ShowStatusMessage(kNoXmlRegister, 1);
        return false;
    }
    return true;
}

void XPathCommands::actXPathExecute()
{
    m_context.tabs.GetActiveControl();
    // The worker is shared, so while any engine job runs the command does nothing, without a
    // message.
    if (m_context.job.isRunning())
        return;
    const CommandTarget target = m_context.tabs.commandTarget();
    if (!acceptsTarget(target))
        return;
    const DocumentKind kind = *target.kind;
    if (!target.editor->holdsElement()) {
        m_context.messages.ShowStatusMessage(QStringLiteral("Keine XML-Daten für XPath gefunden."), 2);
        return;
    }
    QByteArray bytes;
    // The refusal from the encoding check is shown behind the kind's validation label, and nothing
    // is evaluated.
    if (QString refusal; !m_context.documents.bytesAsSaved(kind, bytes, refusal)) {
        m_context.messages.ShowErrorMessage(KindInfo(kind).validationLabel + u' ' + refusal);
        return;
    }
    // The dialog names the prefix of the default namespace, so the prefixes are read first.
    std::vector<XPathBinding> bindings;
    EngineResult bound;
    {
        // Scoped so the wait cursor is gone again before the dialog opens.
        const WaitCursor waiting;
        bound = BindXPathPrefixes(bytes, bindings);
    }
    // A document that cannot be read: its problems are tied to the kind's role and sent through
    // nodesListed, the same signal node sets use, besides the error in the strip.
    if (!bound) {
        bound.listed(RoleOfKind(kind));
        bound.problems.moveTo(RoleOfKind(kind));
        Q_EMIT nodesListed(std::make_shared<const ProblemList>(std::move(bound.problems)));
        m_context.messages.ShowErrorMessage(KindInfo(kind).validationLabel + u' ' + bound.message);
        return;
    }
    TXPathDialog dialog(m_history, XPathDefaultNamespaceNote(bindings), m_context.window);
    // The latest expression is preset, so Enter alone repeats the last evaluation.
    if (!m_history.isEmpty())
        dialog.setExpression(m_history.first());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_context.tabs.GetActiveControl();
    if (!accepted)
        return;
    const QString expression = dialog.expression();
    // Remembered before evaluation, so an expression that fails or is stopped stays in the history
    // too.
    RememberXPathExpression(m_history, expression);
    m_context.tabs.setRememberedControl(target.editor);
    evaluate(RoleOfKind(kind), bytes, expression);
}

void XPathCommands::evaluate(DocumentRole role, const QByteArray &bytes, const QString &expression)
{
    auto outcome = std::make_shared<Outcome>();
    m_context.job.start(
        kEvaluationRunning,
        [bytes, expression, role, outcome](const EngineCancellation &) {
            outcome->result = EvaluateXPath(bytes, expression, outcome->value, role);
        },
        [this, outcome] {
            // Three endings: a failed evaluation shows its message; a number, string or boolean
            // goes to the strip; a node set goes to the list and its count to the strip.
            if (!outcome->result) {
                m_context.messages.ShowErrorMessage(outcome->result.message);
            } else if (outcome->value.kind != XPathValueKind::NodeSet) {
                m_context.messages.ShowStatusMessage(XPathValueMessage(outcome->value), 1);
            } else {
                // Built before the move below, which takes the nodes out of the outcome.
                const QString selected = XPathNodesMessage(outcome->value.nodes);
                if (!outcome->value.nodes.isEmpty())
                    Q_EMIT nodesListed(std::make_shared<const ProblemList>(std::move(outcome->value.nodes)));
                m_context.messages.ShowStatusMessage(selected, 1);
            }
            m_context.tabs.GetActiveControl();
        },
        [this] {
            // Runs when the job is stopped: no result is shown.
            m_context.messages.ShowStatusMessage(kEvaluationStopped, 2);
            m_context.tabs.GetActiveControl();
        });
}

void XPathCommands::actXPathCopyExecute()
{
    m_context.tabs.GetActiveControl();
    const CommandTarget target = m_context.tabs.commandTarget();
    if (!acceptsTarget(target))
        return;
    // Scintilla's own UTF-8 text, read in place: the path is there at once in any size of document.
    DocumentEditor *editor = target.editor;
    // The pointer and length give the whole document as UTF-8 without a copy; the caret is
    // Scintilla's byte position in that text.
    const auto *text = reinterpret_cast<const char *>(editor->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const qsizetype length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const qsizetype caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const QString path = ElementPathAt(QByteArrayView(text, length), caret);
    // An empty path means the caret is not inside any element, so the clipboard is left as it was.
    if (path.isEmpty()) {
        m_context.messages.ShowStatusMessage(QStringLiteral("An dieser Stelle steht kein Element."), 2);
        return;
    }
    QGuiApplication::clipboard()->setText(path);
    m_context.messages.ShowStatusMessage(QStringLiteral("XPath kopiert: %1").arg(path), 1);
}

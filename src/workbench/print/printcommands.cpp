/*
 * Connects the print-preview action and the printer set-up button to one EditorPrinter that lives
 * as long as this object. A preview request goes to the browser view's own preview when the focus
 * lies in it, or else to a modal preview dialog over the focused editor. The set-up dialog, or a
 * test hook in its place, configures that same printer, and later previews and prints use it.
 */
#include "workbench/print/printcommands.h"

#include "browser/zerkwebbrowser.h"
#include "dialogs/messagesink.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/print/editorprint.h"
#include "workbench/print/printpreviewform.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/workbenchactions.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QToolButton>

PrintCommands::PrintCommands(PrintCommandsContext context)
    : QObject(context.window)
    , m_context(context)
    , m_printer(std::make_unique<EditorPrinter>())
{
    connect(m_context.actions.action(ActionId::actPrintPreview), &QAction::triggered, this,
            &PrintCommands::actPrintPreviewExecute);
    m_context.printerSetupButton->setToolTip(QStringLiteral("Drucker-Setup"));
    m_context.printerSetupButton->setStatusTip(QStringLiteral("Drucker-Setup"));
    connect(m_context.printerSetupButton, &QToolButton::clicked, this, &PrintCommands::btn_PrinterSetupClick);
}

PrintCommands::~PrintCommands() = default;

void PrintCommands::actPrintPreviewExecute()
{
    m_context.tabs.GetActiveControl();
    const CommandTarget target = m_context.tabs.commandTarget(TargetControl::Focused);
    QWidget *focused = target.control;
    // A focused control that is not a QScintilla editor gets no editor preview: only the browser
    // view, or a widget inside it, gets the browser's own preview, and any other control gets
    // nothing.
    if (!qobject_cast<QsciScintilla *>(focused)) {
        // The page draws into a child of the view, which holds the focus for it.
        TZerkWebBrowser *browser = m_context.browserTab.browser();
        if (browser && focused && (focused == browser || browser->isAncestorOf(focused)))
            browser->ShowPrintPreview(3);
        return;
    }
    const std::optional<DocumentKind> kind = target.kind;
    // Without a document kind there is no file name to use as the page title, so only a status
    // message is shown.
    if (!kind) {
        m_context.messages.ShowStatusMessage(
            QStringLiteral("Für die Druckvorschau muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)."), 1);
        return;
    }
    // The dialog runs modally on the stack, so the pages it builds from the editor go away when it
    // closes.
    TSynPrintPreviewForm preview(m_context.window, *m_printer, *target.editor,
                                 m_context.documents.FileName(*kind));
    preview.exec();
}

void PrintCommands::btn_PrinterSetupClick()
{
    // A test hook, when set, replaces the system dialog and configures the printer directly.
    if (m_setupForTests) {
        m_setupForTests(*m_printer);
    } else {
        QPrintDialog dialog(m_printer.get(), m_context.window);
        dialog.setWindowTitle(QStringLiteral("Drucker-Setup"));
        // The set-up only chooses the printer; its confirmation prints nothing.
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
            if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
            if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
                cancel->setText(QStringLiteral("Abbruch"));
        }
        dialog.exec();
    }
    m_context.tabs.GetActiveControl();
}

/*
 * Wires the browser view's preview, search and print actions to whatever view the context's
 * browser() returns, doing nothing while there is none yet. Search asks through the test hook or a
 * new search dialog, offers the last found text again and reports a miss as a status message.
 */
#include "browser/browsercommands.h"

#include "browser/ewbsearchtext.h"
#include "browser/zerkwebbrowser.h"

#include <QAction>
#include <QToolButton>

BrowserCommands::BrowserCommands(BrowserCommandsContext context)
    : QObject(context.dialogParent)
    , m_context(std::move(context))
{
    connect(m_context.actEWBPreview, &QAction::triggered, this, &BrowserCommands::actEWBPreviewExecute);
    connect(m_context.actEWBFindText, &QAction::triggered, this, &BrowserCommands::actEWBFindTextExecute);
    connect(m_context.actEWBPrint, &QAction::triggered, this, &BrowserCommands::actEWBPrintExecute);
}

void BrowserCommands::actEWBPreviewExecute()
{
    TZerkWebBrowser *browser = m_context.browser();
    // Show state 3 makes ShowPrintPreview open the preview maximised.
    if (browser && !m_context.btn_eWBPreview->isHidden())
        browser->ShowPrintPreview(3);
}

void BrowserCommands::actEWBPrintExecute()
{
    if (TZerkWebBrowser *browser = m_context.browser())
        browser->PrintDocument();
}

bool BrowserCommands::askForSearch(QString &text, bool &backward)
{
    if (m_searchQuestion)
        return m_searchQuestion(text, backward);
    // A fresh dialog every time, so the direction is forward again at every search.
    TEWBSearchText dialog(m_context.dialogParent);
    dialog.setSearchText(text);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.searchText();
    backward = dialog.searchesBackward();
    return true;
}

void BrowserCommands::actEWBFindTextExecute()
{
    TZerkWebBrowser *browser = m_context.browser();
    if (!browser || m_context.btn_eWBFindText->isHidden())
        return;
    // Only a hit replaces m_lastFound, so after a miss the earlier found text is offered again.
    QString text = m_lastFound;
    bool backward = false;
    // A cancelled dialog and a blank text both end here without searching; FindText takes
    // "forward", hence the negation below.
    if (!askForSearch(text, backward) || text.trimmed().isEmpty())
        return;
    if (browser->FindText(text, !backward))
        m_lastFound = text;
    else
        m_context.showStatusMessage(QStringLiteral("Text \"%1\" nicht gefunden.").arg(text), 1);
}

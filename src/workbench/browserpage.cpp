#include "browserpage.h"

#include "browsertab.h"
#include "zerkwebbrowser.h"

#include <QTextDocumentFragment>

BrowserPage::BrowserPage(BrowserTab &tab)
    : m_tab(tab)
{
}

void BrowserPage::show(const QString &html)
{
    TZerkWebBrowser *browser = m_tab.ensureBrowser();
    if (browser == nullptr)
        return;
    browser->WriteDocumentText(html);
    m_source = html;
}

// The view keeps the page as it was given; its source is that text.
QString BrowserPage::source() const
{
    const TZerkWebBrowser *browser = m_tab.ensureBrowser();
    return browser != nullptr && browser->hasDocument() ? m_source : QString();
}

QString BrowserPage::visibleText() const
{
    return QTextDocumentFragment::fromHtml(source()).toPlainText();
}

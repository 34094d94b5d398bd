#pragma once

#include <QString>

class BrowserTab;
enum class PageWait;

// The browser view as the XML commands use it. Every call of theirs into the browser goes
// through here: the page they show, its source and its visible text.
class BrowserPage
{
public:
    explicit BrowserPage(BrowserTab &tab);

    // Shows the text as the browser's page (WriteDocumentText); its relative references resolve
    // in the folder of the document's file (none for an unnamed document). Nothing when the
    // browser cannot start.
    void show(const QString &html, const QString &documentFileName);
    // True once the browser view exists; where the engine cannot start, its tab says why.
    bool exists() const;
    // The page as the browser writes it, once the page is complete; how the wait for it ended
    // (not complete while the browser shows no page).
    PageWait source(QString &text) const;
    // The text the page shows, without its markup.
    QString visibleText() const;

private:
    BrowserTab &m_tab;
};

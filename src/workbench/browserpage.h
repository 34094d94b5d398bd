#pragma once

#include <QString>

class BrowserTab;

// The browser view as the XML commands use it. Every call of theirs into the browser goes
// through here: the page they show, its source and its visible text.
class BrowserPage
{
public:
    explicit BrowserPage(BrowserTab &tab);

    // Shows the text as the browser's page (WriteDocumentText); nothing when the browser
    // cannot start.
    void show(const QString &html);
    // The page's source; empty while the browser shows no page.
    QString source() const;
    // The text the page shows, without its markup.
    QString visibleText() const;

private:
    BrowserTab &m_tab;
    QString m_source;
};

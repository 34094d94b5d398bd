#pragma once

#include <QWebEngineView>

class QMenu;

// False when the browser engine would refuse to start: under the root account its sandbox
// cannot run, and the program never switches the sandbox off by itself.
bool BrowserEngineCanStart();

// Why the browser view is missing, when the engine cannot start.
QString BrowserEngineRefusalText();

// The browser view eWB: a page viewer fed from the editors rather than from the web.
class TZerkWebBrowser : public QWebEngineView
{
    Q_OBJECT

public:
    explicit TZerkWebBrowser(QWidget *parent = nullptr);

    // True once a page was given to the view (its document object exists).
    bool hasDocument() const { return m_hasDocument; }

    // The menu shown on a right click instead of the browser's own.
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // Shows the HTML text as the current page.
    void WriteDocumentText(const QString &html);

Q_SIGNALS:
    // A mouse button was pressed inside the page.
    void pagePressed();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    bool m_hasDocument = false;
    QMenu *m_popupMenu = nullptr;
};

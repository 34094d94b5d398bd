#pragma once

#include <QObject>

class BrowserCommands;
class DocumentTabs;
class MessageSink;
class QMenu;
class QTabWidget;
class QToolButton;
class QWidget;
class TZerkWebBrowser;
class WorkbenchActions;

// What the browser tab may touch: its tab page, where it puts the view, the lower page control
// and the tabs that bring the page to the front when it is clicked, the two buttons over the
// page, the browser's actions and menu, and where the search reports.
struct BrowserTabContext
{
    QWidget *window;
    QWidget *page;                     // tabEWB
    QTabWidget *lowerPages;            // PCBottom, the browser's tab first
    QToolButton *previewButton;        // btn_eWBPreview
    QToolButton *findButton;           // btn_eWBFindText
    DocumentTabs &tabs;
    WorkbenchActions &actions;
    MessageSink &messages;
};

// The browser view eWB in its tab. The engine starts only when a page is first needed: until
// then the tab holds a blank placeholder (or, where the engine cannot start, the reason and
// the remedy), and the window costs no browser processes. The placeholder stays in front of
// the view until the engine has drawn the view's first page.
class BrowserTab : public QObject
{
    Q_OBJECT

public:
    explicit BrowserTab(BrowserTabContext context);

    // Creates the view when first needed; null, with the reason shown in the tab, when the
    // engine cannot start.
    TZerkWebBrowser *ensureBrowser();
    // The view once it exists, else null.
    TZerkWebBrowser *browser() const { return m_view; }
    // True while the browser's tab is in front and its view holds a page.
    bool showsPage() const;

    BrowserCommands &commands() const { return *m_commands; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPlaceholder();
    // Keeps the placeholder over the new view, which has nothing to show yet.
    void coverView();
    void removePlaceholder();
    // A press into the view or its placeholder: the browser tab comes to the front.
    void bringToFront();

    BrowserTabContext m_context;
    TZerkWebBrowser *m_view = nullptr;
    QWidget *m_placeholder = nullptr;
    BrowserCommands *m_commands = nullptr;
};

#pragma once

#include <QObject>

class BrowserCommands;
class DocumentTabs;
class MessageSink;
class QMenu;
class QWidget;
class TZerkWebBrowser;
class WorkbenchActions;
struct FormControls;

// What the browser tab may touch: its tab page, where it puts the view, the tabs that bring
// the lower page to the front when the page is clicked, the browser's actions and menu, and
// where the search reports.
struct BrowserTabContext
{
    QWidget *window;
    FormControls &controls;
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
    TZerkWebBrowser *browser() const;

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
    QWidget *m_placeholder = nullptr;
    BrowserCommands *m_commands = nullptr;
};

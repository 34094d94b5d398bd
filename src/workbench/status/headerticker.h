#pragma once

#include <QObject>
#include <QString>

#include <functional>

class DocumentTabs;
class QTimer;
class QToolButton;
class QWidget;
class StatusBarPanels;

// What the header timer may touch: the window (its titles and size), the status bar, the
// buttons whose state follows the window, the tabs that name the focused editor, and two
// questions it asks four times a second.
struct HeaderTickerContext
{
    QWidget *window;
    StatusBarPanels *statusBar;
    QToolButton *searchButton;          // btn_searchtext
    QToolButton *previewButton;         // btn_preview, enabled with btn_searchtext
    QToolButton *foldButton;            // btn_tabbottom, whose hint follows the upper height
    QToolButton *browserPreviewButton;  // btn_eWBPreview, shown with a page
    QToolButton *browserFindButton;     // btn_eWBFindText, shown with a page
    const DocumentTabs &tabs;
    std::function<int()> upperHeight;
    std::function<bool()> browserShowsPage;
};

// The header timer t_KopfTimer: every 250 ms the change state, the caret and the clock in the
// status bar, the window's caption and its scrolling taskbar title, and the buttons that
// follow the window's state.
class HeaderTicker : public QObject
{
    Q_OBJECT

public:
    explicit HeaderTicker(HeaderTickerContext context);

    void start();
    // One tick.
    void t_KopfTimerTimer();
    // The title the taskbar shows for the program; it scrolls one character per tick.
    QString ApplicationTitle() const { return m_applicationTitle; }

private:
    HeaderTickerContext m_context;
    QTimer *m_timer = nullptr;
    QString m_captionText;
    QString m_scrollingTitle;
    QString m_applicationTitle;
};

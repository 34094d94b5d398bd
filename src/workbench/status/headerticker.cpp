/*
 * Runs a 250 ms timer that keeps the status panels, the window's title and a few buttons current;
 * start() must be called before any tick happens. Each tick mirrors the search button's enabled
 * state onto the preview button, shows the focused editor's change state and caret, the date and
 * time, sizes panel 0 to the frame width left by the other panels, and moves the icon text one
 * step on while the window title stays the same.
 */
#include "workbench/status/headerticker.h"

#include "system/programinfo.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/status/headertimer.h"
#include "workbench/status/statusbarpanels.h"

#include <QDateTime>
#include <QTimer>
#include <QToolButton>

HeaderTicker::HeaderTicker(HeaderTickerContext context)
    : QObject(context.window)
    , m_context(std::move(context))
    , m_captionText(ProgramTitle())
    , m_scrollingTitle(m_captionText)
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("t_KopfTimer"));
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, [this] { t_KopfTimerTimer(); });
}

void HeaderTicker::start()
{
    m_timer->start();
}

void HeaderTicker::t_KopfTimerTimer()
{
    const HeaderTickerContext &c = m_context;
    QWidget *window = c.window;
    StatusBarPanels *bar = c.statusBar;
    c.previewButton->setEnabled(c.searchButton->isEnabled());
    if (const DocumentEditor *focused = c.tabs.commandTarget(TargetControl::Focused).editor) {
        bar->setPanelText(1, ChangeStatePanelText(focused->hasSomethingToUndo()));
        bar->setPanelText(2, CaretPanelText(focused->caretLine(), focused->lineCount(), focused->caretColumn()));
    } else {
        bar->setPanelText(1, QString());
        bar->setPanelText(2, QString());
    }
    bar->setPanelText(6, DateTimePanelText(QDateTime::currentDateTime()));
    bar->setPanelWidth(0, FirstPanelWidth(window->frameGeometry().width(), bar->widthOfPanelsAfterFirst()));
    // The icon text shows the current step; the next step is prepared only after it is shown.
    m_applicationTitle = m_scrollingTitle;
    window->setWindowIconText(m_applicationTitle);
    window->setWindowTitle(m_captionText);
    m_scrollingTitle = RotatedTitle(m_scrollingTitle);
    c.foldButton->setToolTip(TabBottomHint(c.upperHeight(), window->frameGeometry().height()));
    // The two browser buttons are only visible while the browser shows a page.
    const bool browserShown = c.browserShowsPage();
    c.browserPreviewButton->setVisible(browserShown);
    c.browserFindButton->setVisible(browserShown);
}

/*
 * Keeps the window's layout in step with its size and its splitter. An event filter on the window
 * reacts to resizes and state changes, while the constructor connects the splitter and the fold
 * button. Every path ends in RefreshLayout, which places the floating buttons by hand. All
 * splitter heights are set through applyUpperHeight.
 */
#include "workbench/shell/windowlayout.h"

#include "workbench/shell/documenttabs.h"
#include "workbench/status/functionkeybar.h"

#include <QEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int MinimumWidth = 800;
constexpr int MinimumHeight = 600;

} // namespace

// The layout is a child of the window, so it is deleted with it, and it watches the window through
// an event filter.
WindowLayout::WindowLayout(WindowLayoutContext context)
    : QObject(context.window)
    , m_context(context)
{
    connect(m_context.splitter, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    connect(m_context.foldButton, &QToolButton::clicked, this, [this] { btn_tabbottomClick(); });
    m_context.window->installEventFilter(this);
}

bool WindowLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_context.window) {
        if (event->type() == QEvent::Resize)
            FormResize();
        else if (event->type() == QEvent::WindowStateChange)
            applyWindowConstraints();
    }
    // The base result lets resize and state events still reach the window.
    return QObject::eventFilter(watched, event);
}

int WindowLayout::upperHeight() const
{
    return m_context.upperPages->height();
}

void WindowLayout::applyUpperHeight(int height)
{
    QSplitter *splitter = m_context.splitter;
    // The lower pane gets what is left, clamped at zero. For example, a 700-pixel splitter with a
    // 6-pixel handle leaves 694, so a height of 300 gives the sizes 300 and 394.
    const int total = splitter->height() - splitter->handleWidth();
    splitter->setSizes({height, std::max(0, total - height)});
}

void WindowLayout::applyPendingUpperHeight()
{
    if (m_pendingUpperHeight)
        applyUpperHeight(*m_pendingUpperHeight);
}

void WindowLayout::btn_tabbottomClick()
{
    // The button's hint names what a click does: "Oberes Sichtfeld vergößern." while the upper
    // page control is the smaller one.
    const int collapsed = m_context.header->height() + 2;
    const int widened = std::max(100, m_context.splitter->height() - 100 - 6);
    // An upper part below half the window height is widened, otherwise it is folded. For example,
    // with a window 800 high, a splitter 700 high and an upper part 300 high: 300 is less than
    // 400, so the upper part is set to max(100, 594), which is 594.
    applyUpperHeight(upperHeight() < m_context.window->height() / 2 ? widened : collapsed);
    m_context.tabs.GetActiveControl();
    RefreshLayout();
}

void WindowLayout::SplitterMoved()
{
    RefreshLayout();
}

void WindowLayout::FormResize()
{
    // When the lower page control has shrunk to its minimum, the upper one folds to its tabs.
    const QTabWidget *lower = m_context.lowerPages;
    const int folded = m_context.header->height() + 2;
    // The fold happens only while the lower pages are visible and at most 100 pixels high, and
    // only if the upper part is still taller than its folded height, so repeated resizes do not
    // keep setting it.
    if (lower->isVisible() && lower->height() <= 100 && upperHeight() > folded)
        applyUpperHeight(folded);
    RefreshLayout();
}

void WindowLayout::applyWindowConstraints()
{
    QWidget *window = m_context.window;
    // Any of the maximised, minimised or full-screen states lifts the minimum size.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        window->setMinimumSize(0, 0);
    else
        window->setMinimumSize(MinimumWidth, MinimumHeight);
}

void WindowLayout::RefreshLayout()
{
    const WindowLayoutContext &c = m_context;
    c.functionKeys->spreadPanels();
    // The three option captions are set again on every refresh.
    c.specialCharsButton->setText(QString(QChar(0x00B6)));
    c.lineColorButton->setText(QString(QChar(0x2591)));
    c.gutterButton->setText(QStringLiteral("1"));
    const int rightEdge = c.mainPanel->width();
    c.optionPanel->move(rightEdge - 30 - c.optionPanel->width(), 0);
    c.optionPanel->raise();
    // The fold button sits 7 pixels below the splitter line and 60 pixels left of the main panel's
    // right edge. The two browser buttons share its row, 80 and 105 pixels further left, and all
    // three are raised above the page controls.
    const int splitterLine = c.splitter->geometry().top() + c.upperPages->height();
    c.foldButton->move(rightEdge - 60, splitterLine + 7);
    c.browserFindButton->move(c.foldButton->x() - 80, c.foldButton->y());
    c.browserPreviewButton->move(c.foldButton->x() - 105, c.foldButton->y());
    for (QWidget *button : {static_cast<QWidget *>(c.foldButton), static_cast<QWidget *>(c.browserFindButton),
                            static_cast<QWidget *>(c.browserPreviewButton)})
        button->raise();
}

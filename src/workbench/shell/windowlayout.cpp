#include "workbench/shell/windowlayout.h"

#include "workbench/shell/documenttabs.h"
#include "workbench/shell/formlayout.h"
#include "workbench/status/functionkeybar.h"

#include <QEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int MinimumWidth = 800;
constexpr int MinimumHeight = 600;

} // namespace

WindowLayout::WindowLayout(WindowLayoutContext context)
    : QObject(context.window)
    , m_context(context)
{
    const FormControls &c = m_context.controls;
    connect(c.Splitter, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    connect(c.btn_tabbottom, &QToolButton::clicked, this, [this] { btn_tabbottomClick(); });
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
    return QObject::eventFilter(watched, event);
}

int WindowLayout::upperHeight() const
{
    return m_context.controls.PCTop->height();
}

void WindowLayout::applyUpperHeight(int height)
{
    QSplitter *splitter = m_context.controls.Splitter;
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
    const FormControls &c = m_context.controls;
    const int collapsed = c.PanTop->height() + 2;
    applyUpperHeight(upperHeight() < m_context.window->height() / 2 ? std::max(100, c.Splitter->height() - 100 - 6)
                                                                    : collapsed);
    m_context.tabs.GetActiveControl();
    RefreshLayout();
}

void WindowLayout::SplitterMoved()
{
    RefreshLayout();
}

void WindowLayout::FormResize()
{
    const FormControls &c = m_context.controls;
    // When the lower page control has shrunk to its minimum, the upper one folds to its tabs.
    if (c.PCBottom->isVisible() && c.PCBottom->height() <= 100 && upperHeight() > c.PanTop->height() + 2)
        applyUpperHeight(c.PanTop->height() + 2);
    RefreshLayout();
}

void WindowLayout::applyWindowConstraints()
{
    QWidget *window = m_context.window;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        window->setMinimumSize(0, 0);
    else
        window->setMinimumSize(MinimumWidth, MinimumHeight);
}

void WindowLayout::RefreshLayout()
{
    const FormControls &c = m_context.controls;
    c.PanBottom->spreadPanels();
    c.btn_spezialchars->setText(QString(QChar(0x00B6)));
    c.btn_LineColor->setText(QString(QChar(0x2591)));
    c.btn_Gutter->setText(QStringLiteral("1"));
    const int rightEdge = c.PanHaupt->width();
    c.Pan_Schalter->move(rightEdge - 30 - c.Pan_Schalter->width(), 0);
    c.Pan_Schalter->raise();
    const int splitterLine = c.Splitter->geometry().top() + c.PCTop->height();
    c.btn_tabbottom->move(rightEdge - 60, splitterLine + 7);
    c.btn_eWBFindText->move(c.btn_tabbottom->x() - 80, c.btn_tabbottom->y());
    c.btn_eWBPreview->move(c.btn_tabbottom->x() - 105, c.btn_tabbottom->y());
    for (QWidget *button : {static_cast<QWidget *>(c.btn_tabbottom), static_cast<QWidget *>(c.btn_eWBFindText),
                            static_cast<QWidget *>(c.btn_eWBPreview)})
        button->raise();
}

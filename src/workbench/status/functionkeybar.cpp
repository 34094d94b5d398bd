/*
 * Builds the bottom bar of eight label panels, one per FunctionKey, and keeps the current captions
 * and hints in m_captions. The bar watches its own panels: entering a panel emits that panel's
 * hint, a left-button release emits its key. Each resize spreads the panels again, and the bar
 * starts with the design captions.
 */
#include "workbench/status/functionkeybar.h"

#include "dialogs/lookwidgets.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// The labels' object names, in FunctionKey order, so index i names the panel of FunctionKey(i).
const char *const PanelNames[FunctionKeyCount] = {"f1", "f2", "f3", "f6", "f7", "f8", "f9", "f10"};

} // namespace

FunctionKeyBar::FunctionKeyBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanBottom"));
    setFixedHeight(22);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, LookDarkBlue());
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < FunctionKeyCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(PanelNames[i]));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(bold);
        label->setFocusPolicy(Qt::ClickFocus);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        label->installEventFilter(this);
        m_panels[size_t(i)] = label;
    }
    setCaptions(DesignFunctionKeyCaptions());
}

void FunctionKeyBar::setCaptions(const FunctionKeyCaptions &captions)
{
    m_captions = captions;
    for (int i = 0; i < FunctionKeyCount; ++i)
        m_panels[size_t(i)]->setText(captions[size_t(i)].caption);
}

FunctionKeyCaptions FunctionKeyBar::captions() const
{
    return m_captions;
}

QWidget *FunctionKeyBar::panel(FunctionKey key) const
{
    return m_panels[size_t(key)];
}

void FunctionKeyBar::spreadPanels()
{
    // Integer division: a 938 px wide bar gives panels of 117 px each, and the last 2 px on the
    // right stay uncovered.
    const int panelWidth = width() / FunctionKeyCount;
    for (int i = 0; i < FunctionKeyCount; ++i)
        m_panels[size_t(i)]->setGeometry(i * panelWidth, 0, panelWidth, height());
}

void FunctionKeyBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    spreadPanels();
}

bool FunctionKeyBar::eventFilter(QObject *watched, QEvent *event)
{
    // Finds which panel the event belongs to; events of other objects go straight to the base
    // filter.
    for (int i = 0; i < FunctionKeyCount; ++i) {
        if (watched != m_panels[size_t(i)])
            continue;
        // The panels show no tooltips: their hint goes to the status bar while the mouse rests.
        if (event->type() == QEvent::Enter)
            Q_EMIT panelHovered(m_captions[size_t(i)].hint);
        else if (event->type() == QEvent::MouseButtonRelease
                 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Q_EMIT panelClicked(FunctionKey(i));
    }
    // The base filter does not stop the event, so the label still gets it after the signal.
    return QWidget::eventFilter(watched, event);
}

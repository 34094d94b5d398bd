/*
 * Shared frame for the program's borderless dialogs. It builds the dark-blue frame, the draggable
 * gradient bottom panel and its buttons, and it routes keys, the context menu and closing. A
 * subclass builds its content and passes it once to createBottomPanel, which creates the dialog's
 * layout. It then adds buttons with createPanelButton; these start hidden, so it shows the ones it
 * uses. Escape, the menu entry and the buttons' accept or reject all reach done(), which fades the
 * window out before closing it.
 */
#include "dialogs/borderlessdialog.h"

#include "dialogs/lookwidgets.h"
#include "system/programinfo.h"
#include "system/windowutils.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int FadeStep = 5;
constexpr int FadeStartAlpha = 255;
} // namespace

QString DefaultDialogCaption()
{
    return QStringLiteral("Informationen zu %1 Version %2").arg(ProgramName(), ProgramVersion());
}

bool HandleDialogKey(QDialog &dialog, const QKeyEvent *event, const std::function<void()> &enterPressed)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dialog.reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterPressed();
        return true;
    default:
        return false;
    }
}

BorderlessDialog::BorderlessDialog(int alpha, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , PopupMenu(new QMenu(this))
{
    setWindowTitle(DefaultDialogCaption());
    // 255 gives an opaque window; 204, for example, gives an opacity of 0.8.
    setWindowOpacity(alpha / 255.0);
    // The window's own colour shows only in the margin around the controls: the frame.
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, LookDarkBlue());
    setPalette(framePalette);
    setAutoFillBackground(true);
    setMouseTracking(true);
    // Mouse tracking delivers moves without a pressed button. The filter therefore resets the
    // glass buttons' hover shines whenever the pointer crosses the dialog itself.
    installEventFilter(this);

    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(QStringLiteral("ESC - Schließen"), this, &QDialog::reject);
}

void BorderlessDialog::done(int result)
{
    // A request that arrives during the fade returns here, so the window fades and closes only
    // once. The flag is cleared again only when the program shows the dialog anew.
    if (m_closing)
        return;
    m_closing = true;
    // If the dialog is destroyed during the fade, self becomes null and QDialog::done is not
    // called on the destroyed object.
    const QPointer<BorderlessDialog> self(this);
    FadeOutWindow(this, FadeStep, FadeStartAlpha);
    if (self)
        QDialog::done(result);
}

GradientPanel *BorderlessDialog::createBottomPanel(QWidget *content)
{
    auto *panel = new GradientPanel(this);
    panel->setObjectName(QStringLiteral("PanBottom"));
    panel->setColors(LookDarkBlue(), LookLightBlue());
    panel->setFixedHeight(BottomPanelHeight);
    panel->setCursor(Qt::SizeAllCursor);
    QFont panelFont = LookDialogFont();
    panelFont.setBold(true);
    panel->setFont(panelFont);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(panelPalette);
    panel->setMouseTracking(true);
    panel->installEventFilter(this);
    InstallWindowDragHandle(panel, Qt::LeftButton);

    // The layout sits on the dialog itself with FrameWidth margins. That 2-pixel margin is where
    // the dark blue Window colour from the constructor shows as the frame.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(FrameWidth, FrameWidth, FrameWidth, FrameWidth);
    layout->setSpacing(0);
    layout->addWidget(content, 1);
    layout->addWidget(panel);
    return panel;
}

GlassButton *BorderlessDialog::createPanelButton(GradientPanel *panel, const QString &name,
                                                 const QString &caption, int width)
{
    auto *button = new GlassButton(caption, panel);
    button->setObjectName(name);
    button->setGeometry(0, ButtonTop, width, ButtonHeight);
    button->hide();
    return button;
}

void BorderlessDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys other than Escape and Enter are ignored so they pass on to the parent. Enter never
    // reaches QDialog's default-button handling.
    if (!HandleDialogKey(*this, event, [this] { EnterPressed(); }))
        event->ignore();
}

void BorderlessDialog::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu->popup(event->globalPos());
}

void BorderlessDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show requested by the program resets the close flag and recentres the window. A show
    // the window system sends on its own keeps the window where it is.
    if (event->spontaneous())
        return;
    m_closing = false;
    CentreOnMainWindowOrScreen(this);
}

bool BorderlessDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        GlassButton::ResetHoverShines(this);
    return QDialog::eventFilter(watched, event);
}

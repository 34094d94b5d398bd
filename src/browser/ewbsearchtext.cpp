/*
 * Builds a frameless search dialog of fixed size whose widgets sit at fixed positions inside a
 * bordered frame, with a gradient strip on the left that holds a close button. The caller sets the
 * offered text, runs the dialog and then reads the text and the direction. A key filter on the
 * line edit turns Enter into OK only for non-blank text and turns Escape into closing. On each
 * show the dialog centres itself and puts the focus into the line edit.
 */
#include "browser/ewbsearchtext.h"

#include "dialogs/gradientpanel.h"
#include "dialogs/lookwidgets.h"
#include "system/windowutils.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The frame's size; LeftPanelWidth is also the side of the square close button at the strip's top.
constexpr int PanelWidth = 269;
constexpr int PanelHeight = 151;
constexpr int LeftPanelWidth = 25;
} // namespace

TEWBSearchText::TEWBSearchText(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TEWBSearchText"));
    setWindowTitle(QStringLiteral("Search Text"));
    QPalette look = palette();
    look.setColor(QPalette::Window, LookLightBlue());
    setPalette(look);
    setAutoFillBackground(true);

    // The 1-pixel border is the frame of Panel1, which fills the window.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setLineWidth(1);
    Panel1->setFixedSize(PanelWidth, PanelHeight);
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(Panel1);
    // Together with the frame's fixed size this makes the window exactly 269 by 151 pixels, with
    // no margin around the frame.
    windowLayout->setSizeConstraint(QLayout::SetFixedSize);

    PanLeft = new GradientPanel(Panel1);
    PanLeft->setObjectName(QStringLiteral("PanLeft"));
    PanLeft->setColors(LookLightBlue(), LookDarkBlue());
    // Placed 1 pixel inside the frame so that its border stays visible: 151 - 2 = 149 pixels high.
    PanLeft->setGeometry(1, 1, LeftPanelWidth, PanelHeight - 2);

    btn_ende = new QToolButton(PanLeft);
    btn_ende->setObjectName(QStringLiteral("btn_ende"));
    btn_ende->setText(QStringLiteral("X"));
    btn_ende->setAutoRaise(true);
    btn_ende->setGeometry(0, 0, LeftPanelWidth, LeftPanelWidth);
    btn_ende->setCursor(Qt::PointingHandCursor);
    btn_ende->setToolTip(QStringLiteral("Anwendung beenden"));
    btn_ende->setFocusPolicy(Qt::NoFocus);
    // The X button rejects the dialog just as Abbruch does, so the caller gets no search.
    connect(btn_ende, &QToolButton::clicked, this, &QDialog::reject);

    auto *label = new QLabel(QStringLiteral("&Suche nach:"), Panel1);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(36, 10, 220, 16);
    edSearchText = new QLineEdit(Panel1);
    edSearchText->setObjectName(QStringLiteral("edSearchText"));
    edSearchText->setGeometry(36, 28, 220, 22);
    label->setBuddy(edSearchText);
    // Enter and Escape in the line edit pass through eventFilter before the edit sees them.
    edSearchText->installEventFilter(this);

    auto *direction = new QGroupBox(QStringLiteral("Suchrichtung"), Panel1);
    direction->setObjectName(QStringLiteral("rgSearchDirection"));
    direction->setGeometry(36, 56, 220, 50);
    forwardButton = new QRadioButton(QStringLiteral("&Vorwärts"), direction);
    backwardButton = new QRadioButton(QStringLiteral("&Rückwärts"), direction);
    // Each new dialog starts searching forward.
    forwardButton->setChecked(true);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(forwardButton);
    directionLayout->addWidget(backwardButton);

    btnOk = new QPushButton(QStringLiteral("OK"), Panel1);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(100, 116, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("Abbruch"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(181, 116, 75, 25);
    // Enter is OK only with a text to look for; no button presses itself on Enter.
    for (QPushButton *button : {btnOk, btnCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog, the frame and the strip each act as a handle for dragging the window with either
    // mouse button.
    for (QWidget *handle : {static_cast<QWidget *>(this), static_cast<QWidget *>(Panel1), static_cast<QWidget *>(PanLeft)})
        InstallWindowDragHandle(handle, Qt::LeftButton | Qt::RightButton);
}

QString TEWBSearchText::searchText() const
{
    return edSearchText->text();
}

void TEWBSearchText::setSearchText(const QString &text)
{
    edSearchText->setText(text);
}

bool TEWBSearchText::searchesBackward() const
{
    return backwardButton->isChecked();
}

bool TEWBSearchText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edSearchText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!edSearchText->text().trimmed().isEmpty())
                btnOk->click();
            // Enter is consumed even with a blank text, so it then does nothing at all.
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Escape closes the dialog through the X button, which rejects it.
            btn_ende->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEWBSearchText::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred after the base showEvent, once the dialog has its size; focus goes to the edit so
    // typing starts there.
    CentreOnMainWindowOrScreen(this);
    edSearchText->setFocus(Qt::ActiveWindowFocusReason);
}

#include "greetingwindow.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kLightBlue(209, 225, 250);
const QColor kDarkBlue(51, 94, 168);
constexpr int kBorderWidth = 2;
constexpr int kMargin = 16;

// A note wider than this share of the screen wraps, so the window always fits on it.
constexpr double kWidestShareOfScreen = 0.8;

QRect PrimaryScreenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

} // namespace

GreetingWindow::GreetingWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_note(new QLabel(this))
{
    // The greeting must never take the keyboard from what the user is doing meanwhile.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = m_note->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_note->setPalette(palette);
    // Watches the whole application for windows that open while the greeting is up.
    qApp->installEventFilter(this);
}

void GreetingWindow::SayText(const QString &text, bool withSound)
{
    Q_UNUSED(withSound) // no sound output is built into the program
    QString shown = text;
    m_note->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    FitToNote();
}

void GreetingWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kLightBlue);
    QPen border(kDarkBlue, kBorderWidth);
    border.setJoinStyle(Qt::MiterJoin);
    painter.setPen(border);
    painter.drawRect(QRectF(rect()).adjusted(kBorderWidth / 2.0, kBorderWidth / 2.0,
                                             -kBorderWidth / 2.0, -kBorderWidth / 2.0));
}

// A modal window waits for an answer, and the greeting, staying on top, would hide it.
bool GreetingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto *shown = static_cast<QWidget *>(watched);
        if (shown->isWindow() && shown->isModal() && isVisible())
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

// Placed by hand rather than by a layout: a layout would pin the window's size limits, and
// the note must be able to grow from "Hallo" to several lines without being cut off.
void GreetingWindow::FitToNote()
{
    const QRect screen = PrimaryScreenArea();
    const int widest = int(screen.width() * kWidestShareOfScreen) - 2 * kMargin;
    const QRect textArea = m_note->fontMetrics().boundingRect(QRect(0, 0, widest, screen.height()),
                                                             Qt::TextWordWrap, m_note->text());
    m_note->setGeometry(kMargin, kMargin, textArea.width() + 1, textArea.height() + 1);
    resize(m_note->width() + 2 * kMargin, m_note->height() + 2 * kMargin);
    move(screen.center() - rect().center());
}

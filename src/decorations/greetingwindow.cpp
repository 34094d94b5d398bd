#include "greetingwindow.h"

#include <QGuiApplication>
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
    , note_(new QLabel(this))
{
    // The greeting must never take the keyboard from what the user is doing meanwhile.
    setAttribute(Qt::WA_ShowWithoutActivating);
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = note_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    note_->setPalette(palette);
}

void GreetingWindow::SayText(const QString &text, bool withSound)
{
    Q_UNUSED(withSound) // no sound output is built into the program
    QString shown = text;
    note_->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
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

// Placed by hand rather than by a layout: a layout would pin the window's size limits, and
// the note must be able to grow from "Hallo" to several lines without being cut off.
void GreetingWindow::FitToNote()
{
    const QRect screen = PrimaryScreenArea();
    const int widest = int(screen.width() * kWidestShareOfScreen) - 2 * kMargin;
    const QRect textArea = note_->fontMetrics().boundingRect(QRect(0, 0, widest, screen.height()),
                                                             Qt::TextWordWrap, note_->text());
    note_->setGeometry(kMargin, kMargin, textArea.width() + 1, textArea.height() + 1);
    resize(note_->width() + 2 * kMargin, note_->height() + 2 * kMargin);
    move(screen.center() - rect().center());
}

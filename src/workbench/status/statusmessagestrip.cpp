/*
 * Shows a one-line message in a pale-yellow strip that lies over a header widget. The message has
 * a bold label and, depending on the kind, an information or warning picture. showMessage places
 * the strip just past the header's right edge, slides it left to x 0, sleeps for the pause, slides
 * it back right and hides it. All of this runs on the calling thread with no event loop between
 * steps, so each visible step is forced onto the screen with repaint. setPictures picks the
 * picture and, for a warning, calls the beep callback.
 */
#include "workbench/status/statusmessagestrip.h"

#include "dialogs/lookwidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QThread>

#include <algorithm>

namespace {

// The strip is drawn only every 16th pixel step. Starting at x 410, slideIn draws at 394, 378 and
// so on down to 10, then at 0, because position 0 is always drawn.
constexpr int SlideStep = 16;
// A short rest per visible step, so that the slide can be seen on a fast machine.
constexpr int RestPerStepMs = 2;

// Builds a 16×16 label from the style's standard icon and leaves it hidden until setPictures shows
// it.
QLabel *NewPicture(QWidget *parent, QStyle::StandardPixmap which, const QString &name)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setPixmap(parent->style()->standardIcon(which).pixmap(16, 16));
    picture->hide();
    return picture;
}

} // namespace

StatusMessageStrip::StatusMessageStrip(QWidget *header)
    : QFrame(header)
    , m_header(header)
    , m_beep([] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("pan_info"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, LookPaleYellow());
    colours.setColor(QPalette::WindowText, LookDarkBlue());
    setPalette(colours);
    m_infoPicture = NewPicture(this, QStyle::SP_MessageBoxInformation, QStringLiteral("i_info"));
    m_warningPicture = NewPicture(this, QStyle::SP_MessageBoxWarning, QStringLiteral("i_warning"));
    m_textLabel = new QLabel(this);
    QFont bold = m_textLabel->font();
    bold.setBold(true);
    m_textLabel->setFont(bold);
    // The pictures come before the text, and stretch 1 gives the label all remaining width.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_infoPicture);
    layout->addWidget(m_warningPicture);
    layout->addWidget(m_textLabel, 1);
    hide();
}

void StatusMessageStrip::showMessage(const QString &text, int kind)
{
    hide();
    // The strip is resized to the header on every message, so a header that changed size since the
    // last message is still covered.
    setGeometry(0, 0, m_header->width(), m_header->height());
    m_textLabel->setText(text);
    setPictures(kind);
    // x = header width puts the strip just outside the header's visible area, so the slide starts
    // at the right edge.
    move(m_header->width(), 0);
    show();
    raise();
    slideIn();
    // The strip holds the window: no input is taken until it has gone again.
    QThread::msleep(static_cast<unsigned long>(std::max(0, m_pauseMs)));
    // After the pause, any negative pause is treated as zero by std::max.
    slideOut();
    hide();
}

QString StatusMessageStrip::text() const
{
    return m_textLabel->text();
}

bool StatusMessageStrip::isInformationPictureShown() const
{
    // isHidden reflects the picture's own state, so it stays readable after showMessage has hidden
    // the whole strip, when isVisible would be false.
    return !m_infoPicture->isHidden();
}

bool StatusMessageStrip::isWarningPictureShown() const
{
    return !m_warningPicture->isHidden();
}

// Kind values other than 0, 1 and 2 leave both pictures as the previous message set them.
void StatusMessageStrip::setPictures(int kind)
{
    switch (kind) {
    case Plain:
        m_infoPicture->hide();
        m_warningPicture->hide();
        break;
    case Information:
        m_infoPicture->show();
        m_warningPicture->hide();
        break;
    case Warning:
        m_infoPicture->hide();
        m_warningPicture->show();
        // With an empty beep callback a warning is silent.
        if (m_beep)
            m_beep();
        break;
    default:
        break;
    }
}

void StatusMessageStrip::slideIn()
{
    const int start = x();
    // The loop counts one pixel per step but only moves the strip on the drawn steps.
    for (int step = 1, position = start - 1; position >= 0; ++step, --position) {
        if (step % SlideStep == 0 || position == 0) {
            move(position, 0);
            repaint();
            QThread::msleep(RestPerStepMs);
        }
    }
}

void StatusMessageStrip::slideOut()
{
    // Only every 16th step is drawn, so the last drawn position can fall up to 15 pixels short.
    // From 0 with a 400-pixel header, the last move is to 384, and the hide in showMessage removes
    // the rest.
    const int end = m_header->width() - 1;
    for (int step = 1, position = x() + 1; position <= end; ++step, ++position) {
        if (step % SlideStep == 0) {
            move(position, 0);
            // The header is repainted, not the strip, because the part the strip uncovers is the
            // header's own area.
            m_header->repaint();
            QThread::msleep(RestPerStepMs);
        }
    }
}

/*
 * Draws a pair of eyes whose pupils turn toward the mouse pointer. A repeating timer calls
 * followPointer, which stores the pointer's global position and asks for a repaint only when that
 * position changed. paintEvent then maps the stored position into the widget and places one pupil
 * in each eye.
 */
#include "decorations/augen.h"

#include "decorations/eyegeometry.h"

#include <QCursor>
#include <QPainter>

namespace {
constexpr int LookIntervalMilliseconds = 100;
} // namespace

TAugen::TAugen(QWidget *parent)
    : QWidget(parent)
    , m_pointer(QCursor::pos())
{
    // The starting size is square; resizeEvent later keeps the height from exceeding the width.
    resize(100, 100);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(LookIntervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &TAugen::followPointer);
    // The eyes follow the pointer from construction on; setActive(false) stops the timer and
    // freezes the pupils.
    m_timer.start();
}

void TAugen::setActive(bool active)
{
    if (active)
        m_timer.start();
    else
        m_timer.stop();
}

void TAugen::setEyeColor(const QColor &color)
{
    m_eyeColor = color;
    update();
}

void TAugen::setPupilColor(const QColor &color)
{
    m_pupilColor = color;
    update();
}

bool TAugen::followPointer()
{
    const QPoint pointer = QCursor::pos();
    // The early return is what keeps a still pointer from causing any repaint.
    if (pointer == m_pointer)
        return false;
    m_pointer = pointer;
    update();
    return true;
}

// Eyes are never taller than wide.
void TAugen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (height() > width())
        resize(width(), width());
}

void TAugen::paintEvent(QPaintEvent *)
{
    const EyeGeometry eyes = EyeGeometryFor(size());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(m_eyeColor);
    for (const QRect &eye : {eyes.leftEye, eyes.rightEye})
        painter.drawEllipse(QRectF(eye).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_pupilColor);
    // m_pointer is in screen coordinates, so it is mapped into the widget before the pupils are
    // placed.
    const QPointF pointer = mapFromGlobal(m_pointer);
    for (const QPoint &centre : {eyes.leftCentre, eyes.rightCentre}) {
        const QPointF pupil = PupilPosition(centre, eyes.semiAxisX, eyes.semiAxisY, pointer);
        painter.drawEllipse(pupil, eyes.pupilRadius, eyes.pupilRadius);
    }
}

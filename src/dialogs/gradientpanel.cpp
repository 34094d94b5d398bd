#include "gradientpanel.h"

#include <QLinearGradient>
#include <QPainter>

GradientPanel::GradientPanel(QWidget *parent) : QWidget(parent)
{
    // The gradient covers every pixel, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientPanel::setColors(const QColor &from, const QColor &to)
{
    from_ = from;
    to_ = to;
    update();
}

void GradientPanel::setOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    update();
}

void GradientPanel::paintEvent(QPaintEvent *)
{
    const QRectF area = rect();
    const QPointF end = orientation_ == Qt::Horizontal ? area.topRight() : area.bottomLeft();
    QLinearGradient gradient(area.topLeft(), end);
    gradient.setColorAt(0, from_);
    gradient.setColorAt(1, to_);
    QPainter painter(this);
    painter.fillRect(area, gradient);
}

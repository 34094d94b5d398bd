#pragma once

#include <QColor>
#include <QWidget>

// A panel whose background runs from one colour to another, left to right or top to bottom.
class GradientPanel : public QWidget
{
    Q_OBJECT

public:
    explicit GradientPanel(QWidget *parent = nullptr);

    // Sets both ends of the gradient and repaints.
    void setColors(const QColor &from, const QColor &to);
    // Colour at the left or top edge.
    QColor fromColor() const { return from_; }
    // Colour at the right or bottom edge.
    QColor toColor() const { return to_; }
    // Qt::Horizontal runs left to right, Qt::Vertical top to bottom.
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return orientation_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor from_ = Qt::white;
    QColor to_ = Qt::white;
    Qt::Orientation orientation_ = Qt::Horizontal;
};

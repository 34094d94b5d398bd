#pragma once

#include <QColor>
#include <QPoint>
#include <QTimer>
#include <QWidget>

// A pair of eyes whose pupils follow the mouse pointer. Every 100 ms the pointer is looked
// at; the eyes are painted anew only when it moved, so a still pointer costs nothing.
class TAugen : public QWidget
{
    Q_OBJECT

public:
    explicit TAugen(QWidget *parent = nullptr);

    bool Active() const { return m_timer.isActive(); }
    void setActive(bool active);
    QColor EyeColor() const { return m_eyeColor; }
    void setEyeColor(const QColor &color);
    QColor PupilColor() const { return m_pupilColor; }
    void setPupilColor(const QColor &color);

    // The pointer position (global) the pupils were last drawn for.
    QPoint lookedAt() const { return m_pointer; }
    // Looks at the pointer now; true when it had moved.
    bool followPointer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_eyeColor = Qt::white;
    QColor m_pupilColor = Qt::black;
    QPoint m_pointer;
    QTimer m_timer;
};

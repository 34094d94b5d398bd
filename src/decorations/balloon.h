#pragma once

#include "decorations/balloongeometry.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;

// A speech balloon: a caption-less pop-up in the look's blue with a white frame, above all
// windows, that never takes the focus and has no taskbar entry. Closing releases it.
class TBalloon : public QWidget
{
    Q_OBJECT

public:
    TBalloon();

    // Shapes, places and shows the balloon pointing at (x, y) on the screen; a duration of
    // seconds closes it after that time, 0 keeps it until it is closed.
    void ShowAt(int x, int y, TBalloonPosition position, int duration, TBalloonType type, const QString &text,
                const QString &title);

    QString text() const;
    QString title() const;
    bool hasIcon() const;
    const BalloonShape &shape() const { return m_shape; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_text;
    QLabel *m_icon;
    QTimer m_closeTimer;
    BalloonShape m_shape;
};

// What the balloons of a window say and where they point; ShowBalloon opens one.
class TBalloonControl : public QObject
{
    Q_OBJECT

public:
    explicit TBalloonControl(QObject *parent = nullptr);

    QStringList Text;
    QString Title;
    int Duration = 0; // seconds; 0 keeps the balloon open
    TBalloonPosition Position = blnArrowTopLeft;
    int PixelCoordinateX = 0;
    int PixelCoordinateY = 0;
    TBalloonType BalloonType = blnInfo;

    // Opens a balloon with the control's text (lines joined and trimmed) and title.
    void ShowBalloon();
    // The balloon opened last, while it is open.
    TBalloon *shownBalloon() const { return m_shown; }

    // Closes every open balloon of the program; returns how many were closed.
    static int CloseAllBalloons();

private:
    QPointer<TBalloon> m_shown;
};

#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

// Where a balloon opens from the point it points at. "Top" and "Bottom" name the side of the
// point the balloon lies on: the two Top positions put the balloon above it with the arrow at
// its bottom edge, the two Bottom positions below it with the arrow at its top edge.
enum TBalloonPosition
{
    blnArrowTopLeft = 0,
    blnArrowTopRight = 1,
    blnArrowBottomLeft = 2,
    blnArrowBottomRight = 3,
};

enum TBalloonType
{
    blnInfo = 0,
    blnError = 1,
    blnWarning = 2,
};

// True for the positions whose arrow sits on the balloon's top edge.
bool HasArrowAtTop(TBalloonPosition position);

// Where the balloon's labels go and how large its window is, from the sizes of its title and
// text labels.
struct BalloonLayout
{
    QPoint iconPosition;
    QPoint titlePosition;
    QPoint textPosition;
    QSize windowSize;
};
BalloonLayout BalloonLayoutFor(TBalloonPosition position, const QSize &titleSize, const QSize &textSize,
                               bool hasTitle);

// The window's place and shape: a rounded rectangle for the body joined with the arrow's
// triangle, in window coordinates.
struct BalloonShape
{
    QPoint topLeft; // screen position of the window
    QRect body;
    QPolygon arrow;
};
BalloonShape BalloonShapeFor(TBalloonPosition position, const QPoint &pointedAt, const QSize &windowSize);

// The outline of a shape: body and arrow as one path.
QPainterPath BalloonOutline(const BalloonShape &shape);

// What the figure's balloon points at and how it opens: the top edge of the figure, ten
// pixels off the middle of its picture towards the middle of the screen, opening upwards
// towards the middle of the screen.
struct BalloonAnchor
{
    QPoint pointedAt;
    TBalloonPosition position;
};
BalloonAnchor FigureBalloonAnchor(const QPoint &figureTopLeft, int pictureWidth, const QRect &screen);

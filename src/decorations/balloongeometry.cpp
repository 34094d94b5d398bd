/*
 * Computes speech-balloon geometry as plain values with no state. BalloonLayoutFor places icon,
 * title and text and sizes the window. BalloonShapeFor turns that size and the pointed-at point
 * into the window's screen position, body rectangle and arrow triangle. BalloonOutline merges body
 * and arrow into one path, and FigureBalloonAnchor chooses point and position for a balloon next
 * to the figure.
 */
#include "decorations/balloongeometry.h"

#include <algorithm>

namespace {

constexpr int TitleLeft = 34;
constexpr int TitleTop = 12;
constexpr int IconLeft = 10;
constexpr int IconTop = 10;
constexpr int TextLeft = 10;
constexpr int TextBelowTitle = 8;
constexpr int ArrowHeight = 20;     // labels move down by this much below an arrow at the top
constexpr int MarginBelowText = 10; // ... plus the arrow's height when it is at the bottom
constexpr int MarginRight = 10;
constexpr int CornerSize = 7;

} // namespace

bool HasArrowAtTop(TBalloonPosition position)
{
    // The Bottom positions put the balloon below the point, so their arrow is on the top edge.
    return position == blnArrowBottomLeft || position == blnArrowBottomRight;
}

BalloonLayout BalloonLayoutFor(TBalloonPosition position, const QSize &titleSize, const QSize &textSize,
                               bool hasTitle)
{
    const int shift = HasArrowAtTop(position) ? ArrowHeight : 0;
    BalloonLayout layout;
    layout.iconPosition = QPoint(IconLeft, IconTop + shift);
    layout.titlePosition = QPoint(TitleLeft, TitleTop + shift);
    // Without a title the text takes the title's place. Example: a title 15 high and no top arrow
    // give a text top of 12 + 15 + 8 = 35.
    const int textTop = hasTitle ? layout.titlePosition.y() + titleSize.height() + TextBelowTitle : layout.titlePosition.y();
    layout.textPosition = QPoint(TextLeft, textTop);
    const int textBottom = textTop + textSize.height();
    const int height = textBottom + MarginBelowText + (HasArrowAtTop(position) ? 0 : ArrowHeight);
    // Example: text 35 high at top 35 with the arrow at the bottom gives height 35 + 35 + 10 + 20
    // = 100; title 100 and text 200 wide give width max(134, 210) + 10 = 220.
    const int width = std::max(TitleLeft + titleSize.width(), TextLeft + textSize.width()) + MarginRight;
    layout.windowSize = QSize(width, height);
    return layout;
}

BalloonShape BalloonShapeFor(TBalloonPosition position, const QPoint &pointedAt, const QSize &windowSize)
{
    const int x = pointedAt.x();
    const int y = pointedAt.y();
    const int w = windowSize.width();
    const int h = windowSize.height();
    switch (position) {
    case blnArrowTopLeft:
        // The arrow tip at window point (w - 20, h) lands exactly on (x, y); the body ends at h -
        // 18, overlapping the triangle's base at h - 20.
        return {{x - w + 20, y - h}, QRect(0, 0, w, h - 18), QPolygon({{w - 40, h - 20}, {w - 20, h}, {w - 20, h - 20}})};
    case blnArrowTopRight:
        return {{x - 20, y - h}, QRect(0, 0, w, h - 18), QPolygon({{20, h - 20}, {20, h}, {40, h - 20}})};
    case blnArrowBottomLeft:
        // Here the tip at window point (w - 20, 2) lands on (x, y), and the body starts at 22
        // below the arrow.
        return {{x - w + 20, y - 2}, QRect(0, 22, w, h - 22), QPolygon({{w - 20, 2}, {w - 20, 22}, {w - 40, 22}})};
    case blnArrowBottomRight:
        return {{x - 20, y - 2}, QRect(0, 22, w, h - 22), QPolygon({{20, 2}, {20, 22}, {40, 22}})};
    }
    return {};
}

QPainterPath BalloonOutline(const BalloonShape &shape)
{
    QPainterPath body;
    // Corners get a radius of 3.5 pixels.
    body.addRoundedRect(shape.body, CornerSize / 2.0, CornerSize / 2.0);
    QPainterPath arrow;
    arrow.addPolygon(shape.arrow);
    arrow.closeSubpath();
    return body.united(arrow);
}

BalloonAnchor FigureBalloonAnchor(const QPoint &figureTopLeft, int pictureWidth, const QRect &screen)
{
    const bool leftHalf = figureTopLeft.x() < screen.x() + screen.width() / 2;
    // Example: on a screen spanning 0 to 1920, a figure at x 300 with a 100-wide picture is in the
    // left half, so x = 300 + 50 + 10 = 360 and the balloon opens to the right.
    const int x = figureTopLeft.x() + pictureWidth / 2 + (leftHalf ? 10 : -10);
    return {{x, figureTopLeft.y()}, leftHalf ? blnArrowTopRight : blnArrowTopLeft};
}

/*
 * Works out where the two eye ellipses and their centres lie in a widget of a given size, and
 * keeps a pupil's centre inside an inner ellipse that the pupil margin shrinks. EyeGeometryFor
 * fixes the layout once for each size. PupilPosition is then called for each pointer position with
 * one eye's centre and the semi-axes from it.
 */
#include "decorations/eyegeometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

EyeGeometry EyeGeometryFor(const QSize &size)
{
    const int width = size.width();
    const int height = size.height();
    EyeGeometry eyes;
    // For a 25 by 17 widget, integer division gives (17 + 25) / 20 = 2. The margin is then
    // qRound(2.35) = 2, so semiAxisX = 5.75 - 2 = 3.75 and semiAxisY = 8.5 - 2 = 6.5.
    eyes.pupilRadius = (height < 11 || width < 11) ? 1 : (height + width) / 20;
    eyes.pupilMargin = qRound(eyes.pupilRadius * 1.175);
    // Corners as the system's ellipse call takes them: the far corner lies just outside.
    eyes.leftEye = QRect(0, 0, width / 2 - 1, height);
    eyes.rightEye = QRect(width / 2 + 1, 0, width - (width / 2 + 1), height);
    eyes.leftCentre = QPoint(width / 4, height / 2);
    eyes.rightCentre = QPoint(width / 2 + 1 + width / 4, height / 2);
    eyes.semiAxisX = std::max(0.0, (width / 2.0 - 1) / 2.0 - eyes.pupilMargin);
    eyes.semiAxisY = std::max(0.0, height / 2.0 - eyes.pupilMargin);
    return eyes;
}

QPointF PupilPosition(const QPointF &centre, double semiAxisX, double semiAxisY, const QPointF &pointer)
{
    const QPointF d = pointer - centre;
    // On an axis each coordinate is clamped on its own. The pupil then stops at the pointer or at
    // that axis's edge, without atan2.
    if (d.x() == 0 || d.y() == 0) {
        return {std::clamp(pointer.x(), centre.x() - semiAxisX, centre.x() + semiAxisX),
                std::clamp(pointer.y(), centre.y() - semiAxisY, centre.y() + semiAxisY)};
    }
    const double a = semiAxisX;
    const double b = semiAxisY;
    if (a > 0 && b > 0 && (d.x() * d.x()) / (a * a) + (d.y() * d.y()) / (b * b) <= 1)
        return pointer;
    const double theta = std::atan2(d.y(), d.x());
    // This is the ellipse's radius in direction theta. When exactly one semi-axis is 0 the radius
    // is 0 and the pupil stays at the centre.
    const double radius = a * b / std::sqrt(std::pow(a * std::sin(theta), 2) + std::pow(b * std::cos(theta), 2));
    if (!std::isfinite(radius)) // both semi-axes 0: the pupil cannot move
        return centre;
    return centre + QPointF(radius * std::cos(theta), radius * std::sin(theta));
}

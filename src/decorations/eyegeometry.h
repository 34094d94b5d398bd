#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// Where the eyes of the figure are drawn and where their pupils look, for eyes of a given
// size. Widget coordinates throughout: (0, 0) is the eyes' top-left corner.
struct EyeGeometry
{
    int pupilRadius = 1; // (height + width) / 20, at least 1; 1 for eyes below 11 pixels
    int pupilMargin = 1; // the pupil radius times 1.175, rounded
    QRect leftEye;       // ellipse from (0, 0) to (width / 2 - 1, height), far corner outside
    QRect rightEye;      // ellipse from (width / 2 + 1, 0) to (width, height), far corner outside
    QPoint leftCentre;   // (width / 4, height / 2)
    QPoint rightCentre;  // (width / 2 + 1 + width / 4, height / 2)
    double semiAxisX = 0; // the ellipse a pupil's centre stays in: (width / 2 - 1) / 2 - margin
    double semiAxisY = 0; // height / 2 - margin
};

EyeGeometry EyeGeometryFor(const QSize &size);

// Where a pupil sits when the pointer is at `pointer`: at the pointer while it lies inside the
// inner ellipse around `centre`, else on that ellipse in the pointer's direction. When the
// pointer is straight beside, above or below, each coordinate is only held within its axis.
QPointF PupilPosition(const QPointF &centre, double semiAxisX, double semiAxisY, const QPointF &pointer);

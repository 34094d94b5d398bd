#pragma once

#include "dialogs/glassbutton.h"
#include "dialogs/gradientpanel.h"

#include <QColor>
#include <QFont>

// Light blue of the look: gradient ends, hint background.
QColor LookLightBlue();

// Dark blue of the look: window frames, gradient starts.
QColor LookDarkBlue();

// The second dark blue of the header strip's gradient and the update window.
QColor LookHeaderDarkBlue();

// Navy of the message and information texts.
QColor LookNavy();

// Pale yellow behind the status message strip, as behind a tooltip.
QColor LookPaleYellow();

// Background of the message text and the scrolling lines.
QColor LookTextBackground();

// The plain 8-point dialog font ("MS Sans Serif", substituted by the system where missing)
// that the message and information windows measure and draw their text with.
QFont LookDialogFont();

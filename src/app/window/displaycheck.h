#pragma once

#include <QString>

// Why the X display cannot be used, in German, or empty when it accepted a connection. The
// display is opened with xcb, as Qt will open it, but in a child process: a display that
// refuses (access control without authority) or never answers (a host out of reach) would
// otherwise make Qt abort or wait, and libxcb writes the server's refusal straight to standard
// error. A display that has not answered after `boundMilliseconds` counts as unusable.
QString XDisplayRefusal(const QString &display, int boundMilliseconds);

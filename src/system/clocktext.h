#pragma once

#include <QDateTime>
#include <QString>

// A date and time as the system writes it: short date, blank, long time (without the time
// zone that Qt's long format adds).
QString DateTimeText(const QDateTime &moment = QDateTime::currentDateTime());

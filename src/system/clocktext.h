#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A date and time as a log record writes it: the locale's short date with a four-digit year,
// a blank, the locale's long time with seconds but without the time zone.
QString DateTimeText(const QDateTime &moment = QDateTime::currentDateTime(), const QLocale &locale = QLocale::system());

// The same date with the time in hours and minutes, as the status bar shows it.
QString DateMinutesText(const QDateTime &moment = QDateTime::currentDateTime(), const QLocale &locale = QLocale::system());

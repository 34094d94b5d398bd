#include "clocktext.h"

#include <QLocale>

QString DateTimeText(const QDateTime &moment)
{
    const QLocale locale = QLocale::system();
    // The long time format names the time zone; a log record shows the time alone.
    const QString timeFormat = locale.timeFormat(QLocale::LongFormat).remove(u't').trimmed();
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' + locale.toString(moment.time(), timeFormat);
}

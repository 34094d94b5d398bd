#include "system/clocktext.h"


namespace {

// The pieces of a date or time format: fields (runs of one letter), quoted literals and the
// other characters between them. Letters inside quotes are literal text.
struct FormatPiece
{
    QString text;
    bool isField;
};

QList<FormatPiece> SplitFormat(const QString &format)
{
    QList<FormatPiece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype end = i + 1;
        const QChar c = format[i];
        const bool isField = c.isLetter() && c.unicode() < 128;
        if (c == u'\'') {
            end = format.indexOf(u'\'', i + 1);
            end = end < 0 ? format.size() : end + 1;
        } else if (isField) {
            while (end < format.size() && format[end] == c)
                ++end;
        }
        pieces.append({format.mid(i, end - i), isField});
        i = end;
    }
    return pieces;
}

QString JoinFormat(const QList<FormatPiece> &pieces)
{
    QString format;
    for (const FormatPiece &piece : pieces)
        format += piece.text;
    return format;
}

// The short date format with the year in four digits.
QString DateFormat(const QLocale &locale)
{
    QList<FormatPiece> pieces = SplitFormat(locale.dateFormat(QLocale::ShortFormat));
    for (FormatPiece &piece : pieces)
        if (piece.isField && piece.text == u"yy")
            piece.text = QStringLiteral("yyyy");
    return JoinFormat(pieces);
}

// Removes the field of the letter with what belongs to it: brackets around it, a unit written
// after it (the seconds' "秒"), or else the separator before it (the zone's blank, the seconds'
// colon), or after it when it stands first.
QString WithoutField(const QString &format, QChar letter)
{
    QList<FormatPiece> pieces = SplitFormat(format);
    const auto isLiteral = [&](qsizetype i) { return i >= 0 && i < pieces.size() && !pieces[i].isField; };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].isField || pieces[i].text.front() != letter)
            continue;
        pieces.removeAt(i);
        if (isLiteral(i - 1) && isLiteral(i) && pieces[i - 1].text == u"(" && pieces[i].text == u")") {
            pieces.removeAt(i);
            pieces.removeAt(--i);
        }
        if (isLiteral(i) && pieces[i].text.front().isLetter())
            pieces.removeAt(i);
        else if (isLiteral(i - 1))
            pieces.removeAt(i - 1);
        else if (isLiteral(i))
            pieces.removeAt(i);
        break;
    }
    return JoinFormat(pieces).simplified();
}

QString TimeFormat(const QLocale &locale)
{
    return WithoutField(locale.timeFormat(QLocale::LongFormat), u't');
}

} // namespace

QString DateTimeText(const QDateTime &moment, const QLocale &locale)
{
    return locale.toString(moment.date(), DateFormat(locale)) + u' ' + locale.toString(moment.time(), TimeFormat(locale));
}

QString DateMinutesText(const QDateTime &moment, const QLocale &locale)
{
    return locale.toString(moment.date(), DateFormat(locale)) + u' '
        + locale.toString(moment.time(), WithoutField(TimeFormat(locale), u's'));
}

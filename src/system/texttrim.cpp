/*
 * Trims, tests, splits and rejoins text, treating every code up to 32 as blank and each CR, LF or
 * CR LF as one line break.
 */
#include "system/texttrim.h"

#include <QStringList>

namespace {
// Tabs, CR, LF and NUL count; DEL and no-break space do not.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }
} // namespace

QString TrimBlanksAndControls(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

void TrimBlanksAndControlsInPlace(QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && IsBlankOrControl(text[end - 1]))
        --end;
    qsizetype begin = 0;
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    // Cutting the end first keeps begin valid for the remove that follows; "  ab\r\n" becomes
    // "ab".
    text.truncate(end);
    text.remove(0, begin);
}

bool IsBlankText(QStringView text)
{
    for (QChar c : text)
        if (!IsBlankOrControl(c))
            return false;
    return true;
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start).toString());
        // CR LF is one break: "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps an empty line
        // between them.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // An empty text gives an empty list.
    if (start < text.size())
        lines.append(text.mid(start).toString());
    return lines;
}

QString WithCrLfLineBreaks(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            result.append(c);
            continue;
        }
        result.append(u"\r\n");
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

QString JoinLinesCrLf(const QStringList &lines)
{
    QString text;
    // Reserves the exact final size, each line plus two characters; an empty list gives an empty
    // text.
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString &line : lines)
        text.append(line).append(u"\r\n");
    return text;
}

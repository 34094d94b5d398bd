#pragma once

#include <QString>

// Removes leading and trailing blanks and control characters (codes 0 to 32), the way
// every report and log record of the program is trimmed.
QString TrimBlanksAndControls(QStringView text);
// The same in place, without a copy of a text as large as a document.
void TrimBlanksAndControlsInPlace(QString &text);

// True when the text holds nothing but blanks and control characters.
bool IsBlankText(QStringView text);

// Splits a text into lines at CR, LF or CR LF; a final line break does not start a new line.
QStringList SplitLines(QStringView text);

// The text with every line break (CR, LF or CR LF) written as CR LF.
QString WithCrLfLineBreaks(QStringView text);

// Joins lines with CR LF after every line, the last one included.
QString JoinLinesCrLf(const QStringList &lines);

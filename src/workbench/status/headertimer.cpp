/*
 * Pure helpers for the header timer's tick: each builds one status text, width, title or hint from
 * the values passed in and reads no widget state.
 */
#include "workbench/status/headertimer.h"

#include "system/clocktext.h"

QString CaretPanelText(int line, int lineCount, int column)
{
    return QStringLiteral("Zeile: %1 [%2]  - Spalte: %3").arg(line).arg(lineCount).arg(column);
}

QString DateTimePanelText(const QDateTime &moment)
{
    return DateMinutesText(moment);
}

int FirstPanelWidth(int windowWidth, int otherPanelsWidth)
{
    // E.g. a window 1000 wide with the other panels summing to 560 gives 1000 - 560 - 100 = 340.
    return windowWidth - otherPanelsWidth - 100;
}

QString RotatedTitle(const QString &title)
{
    // The guard keeps front() off an empty string; "Abc" becomes "bcA".
    if (title.size() < 2)
        return title;
    return title.mid(1) + title.front();
}

QString TabBottomHint(int upperHeight, int windowHeight)
{
    return upperHeight < windowHeight / 2 ? QStringLiteral("Oberes Sichtfeld vergößern.")
                                          : QStringLiteral("Unteres Sichtfeld vergößern.");
}

QString ChangeStatePanelText(bool hasSomethingToUndo)
{
    return hasSomethingToUndo ? ChangedPanelText.toString() : QStringLiteral("Gesichert");
}

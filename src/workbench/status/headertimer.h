#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

// Texts and sizes the header timer writes four times a second. Each is cheap: nothing here
// depends on the size of a document.

// "Zeile: <line> [<count>]  - Spalte: <column>", all 1-based.
QString CaretPanelText(int line, int lineCount, int column);

// The system's short date with hours and minutes, e.g. "21.01.2007 17:00".
QString DateTimePanelText(const QDateTime &moment);

// The width of status panel 0: the window's outer width less panels 1 to 6 and 100 pixels.
int FirstPanelWidth(int windowWidth, int otherPanelsWidth);

// The taskbar title one tick later: the first character moves to the end.
QString RotatedTitle(const QString &title);

// The hint of btn_tabbottom for the current height of the upper page control.
QString TabBottomHint(int upperHeight, int windowHeight);

// Panel 1's text while the focused editor has something to undo; the panel draws it in italics.
inline constexpr QStringView ChangedPanelText = u"Geändert";

// "Geändert" while an editor has something to undo, "Gesichert" otherwise.
QString ChangeStatePanelText(bool hasSomethingToUndo);

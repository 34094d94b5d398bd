#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

class QRect;
class QSize;
class QWidget;

// Processes window events until the duration (taken modulo one hour) has passed; 0 returns at
// once without processing anything. Commands of other windows may run inside the wait.
void WaitProcessingMessages(int milliseconds);

// The part of a requested wait that WaitProcessingMessages honours: durations modulo one hour.
int EffectiveWaitMilliseconds(int milliseconds);

// The alphas FadeOutWindow sets, in order: every step-th value counting down from the start
// alpha (63 values for step 5 from 255, the last being 3).
QList<int> FadeOutAlphaSteps(int step, int startAlpha);

// Fades a shown top-level window through FadeOutAlphaSteps; sets no final alpha, the caller
// closes the window afterwards.
void FadeOutWindow(QWidget *window, int step, int startAlpha);

// Drops every pending key event, so the key that closed a dialog never reaches the window
// below; returns how many were dropped.
int FlushKeyboardMessages();

// Shows the open (openMode) or save file dialog; on confirmation stores the chosen path in
// fileName and returns true. Neither asks before overwriting nor checks that the file exists.
bool ShowFileDialog(QWidget *owner, const QString &defaultExtension, const QString &filter,
                    const QString &startFolder, const QString &title, QString &fileName,
                    bool openMode);

// Turns a filter of "|"-separated description and pattern pairs ("XML-Dateien|*.xml") into
// file-dialog name filters ("XML-Dateien (*.xml)"); ";" between patterns becomes a blank.
QStringList FileDialogNameFilters(const QString &filter);

// The main window registers itself here; dialogs centre on it while it is visible.
void SetApplicationMainWindow(QWidget *window);

// The registered main window, or null.
QWidget *ApplicationMainWindow();

// Top-left corner that centres a window of the given size on the area (halves rounded
// toward zero).
QPoint CentredTopLeft(const QSize &windowSize, const QRect &area);

// Top-left corner of `window` moved into the area as far as needed to lie inside it; the
// area's top-left corner where the window is larger.
QPoint TopLeftInside(const QRect &window, const QRect &area);

// The work area of the screen the program's dialogs open on: the visible main window's
// screen, otherwise the primary screen.
QRect DialogScreenArea();

// Moves the window to the centre of the primary screen's work area.
void CentreOnScreen(QWidget *window);

// Moves the window to the centre of the visible main window, otherwise of the primary screen;
// it stays inside the screen's work area.
void CentreOnMainWindowOrScreen(QWidget *window);

// Makes `handle` drag its top-level window while one of `buttons` is pressed on it and the
// window is in its normal state (not maximised/minimised); size-all cursor while moving.
void InstallWindowDragHandle(QWidget *handle, Qt::MouseButtons buttons);

// Opens the address in the user's default browser; false for an empty address or a refusal.
bool OpenUrlInDefaultBrowser(const QString &url);

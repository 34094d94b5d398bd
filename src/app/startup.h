#pragma once

#include "app/commandline.h"

#include <QStringList>

// The reason the program refuses to run on this system, or an empty text when it can run.
QString StartupErrorText();

// Runs a road that needs no window (usage, /v, /d) and returns the exit code.
int RunConsoleRoad(Road road, const QStringList &arguments);

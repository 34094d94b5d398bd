#pragma once

#include <QString>

// Hands a file to the program the desktop opens it with (a Debian package goes to the
// package installer); nothing is executed by this program. True when the desktop took it.
bool ShellOpen(const QString &file);

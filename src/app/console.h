#pragma once

#include "system/clocktext.h"

#include <QString>

// True when the program has a console to write to: on Linux, when standard output is open.
bool IsConsoleAttached();

// Writes the text and CR LF to standard output in the locale's encoding, every line break in
// it as CR LF, unless no console is attached or the text holds nothing but blanks and control
// characters.
void WriteConsoleLine(const QString &text);

// Writes the usage text, line by line, through WriteConsoleLine.
void PrintUsage();

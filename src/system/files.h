#pragma once

#include <QString>

// Appends the folder separator to a non-empty path that does not end with one.
QString AddTrailingBackslash(const QString &path);

// The system's folder for temporary files, ending with the folder separator.
QString GetTempDirectory();

// Text of a raw-data resource of the program, found by name without regard to case;
// lines are re-joined with CR LF after every line. Throws std::runtime_error when missing.
QString LoadResourceText(const QString &name);

// Appends the line and CR LF to the file as Windows-1252, creating the file when needed.
// Returns false on any input/output error; never throws.
bool AppendLineToTextFile(const QString &fileName, const QString &line);

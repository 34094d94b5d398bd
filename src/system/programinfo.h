#pragma once

#include <QString>

// File name of the running program without folder and extension ("varerad").
QString ProgramName();

// Version of the program as "major.minor.patch.build"; "1.0.0.0" when none was built in.
QString ProgramVersion();

// Copyright notice of the program, ending with the current four-digit year.
QString CopyrightNotice();

// Name, version and copyright notice, as the main window's title shows them.
QString ProgramTitle();

// The download server's folder of this program's update description; the main window sets
// it to "Tools".
extern QString UpdateCategory;

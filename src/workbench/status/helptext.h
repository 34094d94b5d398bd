#pragma once

#include <QString>

// The help text F1 shows: function keys, special keys, tabs and the command line.
QString HelpText();

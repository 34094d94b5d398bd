#pragma once

// The seam between the program and its window module. The executable holds the console roads
// (usage, /v, /d) and needs Qt Core, libxml2 and libxslt only; everything that shows a window
// (Qt Widgets, QScintilla, Qt WebEngine) lives in the module, which main() loads only when the
// window road runs. Both sides are built together; the interface number guards against a
// module left over from another build.

class QString;

// The symbol the module exports, and the number of the interface it was built with.
inline constexpr char WindowEntryName[] = "VareRADWindowEntry";
inline constexpr int WindowEntryInterface = 1;

// What the program asks of the module.
struct WindowEntryRequest
{
    int interfaceVersion = WindowEntryInterface;
    int *argc = nullptr;
    char **argv = nullptr;
    // The file named on the command line for the window to open (empty: none).
    const QString *fileToOpen = nullptr;
    // When set, no window starts: the start-up refusal with this reason is shown instead.
    const QString *refusal = nullptr;
};

// The module's answer for a refusal it cannot show because there is no display: the program
// then writes the refusal to the console itself.
inline constexpr int WindowEntryRefusalNotShown = -1;

// Runs the request and returns the program's exit code (or WindowEntryRefusalNotShown).
using WindowEntryFunction = int (*)(const WindowEntryRequest *request);

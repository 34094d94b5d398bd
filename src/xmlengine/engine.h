#pragma once

#include <QByteArray>
#include <QString>

// Prepares libxml2, libxslt and libexslt for this program, once per process: the offline
// entity loader, the nesting limit and the EXSLT extensions. Every engine entry point calls it.
void InitialiseEngine();

// True when the engine libraries in use offer schemas and XSLT and are at least the versions
// the program was built against.
bool IsEngineInstalled();

// The engine as the user reads it, e.g. "libxml2 Version 2.9.14".
QString EngineVersionText();

// The engine the program needs, e.g. "libxml2 ab Version 2.9.14".
QString EngineRequirementText();

// Deepest element nesting a document may have, on every road (tree, stream, layout).
constexpr unsigned kMaximumNestingDepth = 10000;

// The path of the local file a location names (a plain path or a "file:" URI, with its
// escapes undone), or empty bytes for anything else (network addresses).
QByteArray LocalFilePath(const char *location);

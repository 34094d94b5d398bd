#pragma once

#include <QString>
#include <QStringList>

// The three ways the program can go, chosen from its command line.
enum class Road { Usage, SchemaDocumentation, Validation, Window };

// Where the command line leads, and for the window the file it should open (it is opened
// only when it exists).
struct Dispatch
{
    Road road = Road::Window;
    QString file;

    bool operator==(const Dispatch &) const = default;
};

// One argument as the system gives it: bytes, decoded so that a file name that is no UTF-8
// still names its file (see FileNameFromBytes).
QString ArgumentFromSystem(const char *argument);

// Chooses the road from the arguments after the program name. Switches compare without
// regard to case; the first matching form decides.
Dispatch DispatchCommandLine(const QStringList &arguments);

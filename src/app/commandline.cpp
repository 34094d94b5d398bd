/*
 * Turns the arguments after the program name into a Dispatch. DispatchCommandLine tests its forms
 * in a fixed order: help, then /D, then /V, then stray arguments. Anything else falls through to
 * the window road, where WindowFile picks the file to open. A switch matches when the upper-cased
 * first argument equals its name.
 */
#include "app/commandline.h"

#include "system/files.h"

namespace {

bool IsSwitch(const QStringList &arguments, const char *name)
{
    return !arguments.isEmpty() && arguments.first().toUpper() == QLatin1String(name);
}

// The file a window start opens: a lone argument, or the one after "/O" when it is the only one.
QString WindowFile(const QStringList &arguments)
{
    if (arguments.size() == 1)
        return arguments.first();
    if (arguments.size() == 2 && IsSwitch(arguments, "/O"))
        return arguments.at(1);
    return {};
}

} // namespace

QString ArgumentFromSystem(const char *argument)
{
    return FileNameFromBytes(argument);
}

Dispatch DispatchCommandLine(const QStringList &arguments)
{
    const qsizetype n = arguments.size();
    if (n == 1 && (IsSwitch(arguments, "/?") || IsSwitch(arguments, "/H")))
        return {Road::Usage, {}};
    if (IsSwitch(arguments, "/D") && (n == 3 || n == 4))
        return {Road::SchemaDocumentation, {}};
    if (IsSwitch(arguments, "/V") && (n == 3 || n == 4))
        return {Road::Validation, {}};
    // Reached by a wrong count as well: "/v a" (two arguments) fails the /V test and lands here as
    // usage.
    if (n >= 2 && !IsSwitch(arguments, "/O"))
        return {Road::Usage, {}};
    // No arguments, or "/o a b", reach the window with an empty file, because WindowFile accepts
    // only one or two arguments.
    return {Road::Window, WindowFile(arguments)};
}

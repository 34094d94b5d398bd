#include "commandline.h"
#include "startup.h"
#include "windowroad.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

QStringList ArgumentsAfterProgramName(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(ArgumentFromSystem(argv[i]));
    return arguments;
}

void ShowRefusal(const QString &reason)
{
    const QByteArray text = QStringLiteral("Programm wird nicht ausgeführt.\n\n%1\n").arg(reason).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

// A window start says why it refuses in a message box where it can show one.
int Refuse(Road road, int &argc, char *argv[], const QString &reason)
{
    if (road == Road::Window && MissingDisplayReason(QProcessEnvironment::systemEnvironment()).isEmpty())
        return ShowStartRefusal(argc, argv, reason);
    ShowRefusal(reason);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before any GUI object exists, so the console roads run
    // on machines without a display.
    const QStringList arguments = ArgumentsAfterProgramName(argc, argv);
    const Dispatch dispatch = DispatchCommandLine(arguments);
    if (const QString refusal = StartupErrorText(); !refusal.isEmpty())
        return Refuse(dispatch.road, argc, argv, refusal);
    if (dispatch.road == Road::Window)
        return RunWindowRoad(argc, argv);
    QCoreApplication application(argc, argv);
    return RunConsoleRoad(dispatch.road, arguments);
}

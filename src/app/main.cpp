#include "commandline.h"
#include "startup.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QStringList ArgumentsAfterProgramName(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void ShowRefusal(const QString &reason)
{
    const QByteArray text = QStringLiteral("Programm wird nicht ausgeführt.\n\n%1\n").arg(reason).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before any GUI object exists, so the console roads run
    // on machines without a display.
    const QStringList arguments = ArgumentsAfterProgramName(argc, argv);
    const Dispatch dispatch = DispatchCommandLine(arguments);
    QCoreApplication application(argc, argv);
    if (const QString refusal = StartupErrorText(); !refusal.isEmpty()) {
        ShowRefusal(refusal);
        return 0;
    }
    if (dispatch.road != Road::Window)
        return RunConsoleRoad(dispatch.road, arguments);
    ShowRefusal(QStringLiteral("Die Arbeitsoberfläche ist in dieser Ausgabe noch nicht enthalten; "
                               "verfügbar sind die Befehle /v, /d und /?."));
    return 0;
}

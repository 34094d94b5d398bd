#include "app/commandline.h"
#include "app/startup.h"
#include "app/window/windowentry.h"
#include "system/heaptuning.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <cstdio>

namespace {

QStringList ArgumentsAfterProgramName(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(ArgumentFromSystem(argv[i]));
    return arguments;
}

void WriteErrorText(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void ShowRefusal(const QString &reason)
{
    WriteErrorText(QStringLiteral("Programm wird nicht ausgeführt.\n\n%1\n").arg(reason));
}

// The folder of the running executable; no application object exists yet to ask.
QString ProgramFolder(const char *argv0)
{
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(executable.isEmpty() ? QFile::decodeName(argv0) : executable).absolutePath();
}

// Beside the executable (the build's bin/), then where an installed program keeps its libraries.
QStringList WindowModuleFolders(const char *argv0)
{
    const QString folder = ProgramFolder(argv0);
    return {folder, QFileInfo(folder + QStringLiteral("/" VARERAD_INSTALLED_MODULE_FOLDER)).absoluteFilePath()};
}

// Loads the window module and finds its entry; on failure says why, in German.
WindowEntryFunction LoadWindowEntry(const char *argv0, QString *failure)
{
    const QString moduleName = QStringLiteral(VARERAD_WINDOW_MODULE);
    const QStringList folders = WindowModuleFolders(argv0);
    for (const QString &folder : folders) {
        const QString path = folder + u'/' + moduleName;
        if (!QFileInfo::exists(path))
            continue;
        QLibrary module(path);
        // The module stays loaded until the process ends.
        if (auto entry = reinterpret_cast<WindowEntryFunction>(module.resolve(WindowEntryName)))
            return entry;
        *failure = QStringLiteral("Das Fenstermodul \"%1\" kann nicht geladen werden (%2).").arg(path, module.errorString());
        return nullptr;
    }
    *failure = QStringLiteral("Das Fenstermodul \"%1\" fehlt (gesucht in %2).")
                   .arg(moduleName, folders.join(QStringLiteral(" und ")));
    return nullptr;
}

int RunWindowRoad(int &argc, char *argv[], const QString &fileToOpen)
{
    QString failure;
    const WindowEntryFunction entry = LoadWindowEntry(argv[0], &failure);
    if (!entry) {
        WriteErrorText(QStringLiteral("Programm wird nicht ausgeführt: %1\n").arg(failure));
        return 1;
    }
    WindowEntryRequest request;
    request.argc = &argc;
    request.argv = argv;
    request.fileToOpen = &fileToOpen;
    return entry(&request);
}

// A window start says why it refuses in a message box where it can show one.
int Refuse(Road road, int &argc, char *argv[], const QString &reason)
{
    QString failure;
    if (road == Road::Window) {
        if (const WindowEntryFunction entry = LoadWindowEntry(argv[0], &failure)) {
            WindowEntryRequest request;
            request.argc = &argc;
            request.argv = argv;
            request.refusal = &reason;
            if (const int exitCode = entry(&request); exitCode != WindowEntryRefusalNotShown)
                return exitCode;
        }
    }
    ShowRefusal(reason);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Process-wide policy is set here, before any road runs.
    TuneHeapForLargeDocuments();

    // The command line is read before any GUI library is loaded, so the console roads run on
    // machines without a display and start with Qt Core, libxml2 and libxslt only.
    const QStringList arguments = ArgumentsAfterProgramName(argc, argv);
    const Dispatch dispatch = DispatchCommandLine(arguments);
    if (const QString refusal = StartupErrorText(); !refusal.isEmpty())
        return Refuse(dispatch.road, argc, argv, refusal);
    if (dispatch.road == Road::Window)
        return RunWindowRoad(argc, argv, dispatch.file);
    QCoreApplication application(argc, argv);
    return RunConsoleRoad(dispatch.road, arguments);
}

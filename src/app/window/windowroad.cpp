#include "app/window/windowroad.h"

#include "app/window/guardedapplication.h"

#include "app/window/displaycheck.h"
#include "app/window/firstpaintreport.h"
#include "decorations/formvogel.h"
#include "system/exceptionmessage.h"
#include "system/programinfo.h"
#include "system/systeminfo.h"
#include "system/windowutils.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/vareradform.h"
#include "xmlengine/engine.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLibraryInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QScreen>
#include <QTranslator>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

// Long enough for a display across a slow network to answer, short enough not to look hung.
constexpr int DisplayAnswerBoundMilliseconds = 5000;

QString RefusalText(const QString &reason)
{
    return QStringLiteral("Programm wird nicht ausgeführt.\r\n\r\n") + reason;
}

// Start-up refusals are the one place where the system's message box is used.
void ShowSystemMessageBox(const QString &text)
{
    QString shown = text;
    QMessageBox box(QMessageBox::NoIcon, ProgramName(), shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::Ok);
    box.exec();
}

// Qt's own dialogs and buttons (file and print dialogs, print preview, font dialog, the
// standard buttons) speak German like every other window of the program, whatever language
// the system runs in. The catalogs come with Debian's Qt translation package; without it they
// stay English and nothing else changes.
void InstallGermanQtTranslations(QCoreApplication &application)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_de" pulls in the catalogs of Qt's base and multimedia modules.
    for (const QString &catalog : {QStringLiteral("qt_de"), QStringLiteral("qtwebengine_de")}) {
        auto *translator = new QTranslator(&application);
        if (translator->load(catalog, folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

void WriteErrorLine(const QString &text)
{
    const QByteArray bytes = (text + '\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Per user, so that one user's instance never blocks another's on a shared machine.
QString InstanceLockPath()
{
    return QDir::tempPath() + QStringLiteral("/TVareRADForm-%1.lock").arg(getuid());
}

void CentreMousePointer()
{
    // Wayland does not let programs move the pointer; asking only produces a warning.
    if (QGuiApplication::platformName().startsWith(u"wayland"))
        return;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        QCursor::setPos(screen, area.x() + area.width() / 2, area.y() + area.height() / 2);
    }
}

bool ExitsAfterFirstPaint(const QProcessEnvironment &environment)
{
    return environment.value(QStringLiteral("VARERAD_TEST_EXIT_AFTER_FIRST_PAINT")) == u"1";
}

// "opened: PATH" for each document the window holds from a file, for the first-paint report.
QStringList OpenedDocuments(const TVareRADForm &workbench)
{
    QStringList lines;
    for (DocumentKind kind : AllDocumentKinds) {
        if (workbench.documents().FileName(kind) != KindInfo(kind).defaultFileName)
            lines << QStringLiteral("opened: ") + workbench.documents().FileName(kind);
    }
    return lines;
}

int RunMainWindow(std::unique_ptr<TForm_Vogel> greeting, const QProcessEnvironment &environment,
                  const QString &fileToOpen)
{
    std::unique_ptr<QWidget> form;
    try {
        form = CreateMainWindow(std::move(greeting), [&fileToOpen] { return std::make_unique<TVareRADForm>(fileToOpen); });
    } catch (const std::exception &error) {
        ShowSystemMessageBox(RefusalText(QStringLiteral("Das Hauptfenster konnte nicht erstellt werden: %1")
                                             .arg(ExceptionMessage(error))));
        return 1;
    }
    auto *workbench = static_cast<TVareRADForm *>(form.get());
    auto *application = qobject_cast<GuardedApplication *>(QCoreApplication::instance());
    if (application) {
        application->setExceptionHandler([workbench](const QString &message) { workbench->ApplicationException(message); });
    }
    if (ExitsAfterFirstPaint(environment))
        new FirstPaintReport(form.get(), [workbench] { return OpenedDocuments(*workbench); });
    form->show();
    const int exitCode = QApplication::exec();
    if (application)
        application->setExceptionHandler({});
    return exitCode;
}

} // namespace

QString MissingDisplayReason(const QProcessEnvironment &environment)
{
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty() && !platform.startsWith(u"xcb"))
        return {}; // a platform chosen on purpose (offscreen, wayland, vnc …) knows its display
    if (platform.isEmpty() && !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return {};
    const QString display = environment.value(QStringLiteral("DISPLAY"));
    if (display.isEmpty())
        return QStringLiteral("DISPLAY ist nicht gesetzt");
    // Qt aborts on a display that is gone or refuses, and waits long on one that is silent.
    return XDisplayRefusal(display, DisplayAnswerBoundMilliseconds);
}

bool ShowStartRefusal(int &argc, char **argv, const QString &reason)
{
    if (!MissingDisplayReason(QProcessEnvironment::systemEnvironment()).isEmpty())
        return false;
    QApplication application(argc, argv);
    InstallGermanQtTranslations(application);
    ShowSystemMessageBox(RefusalText(reason));
    return true;
}

QString StartupNote()
{
    return SystemInfoText() + EngineVersionText() + QStringLiteral("\r\n\r\nBitte warten!");
}

GreetingWaits GreetingWaitsFor(const QProcessEnvironment &environment)
{
    if (environment.value(QStringLiteral("VARERAD_TEST_SHORT_WAITS")) == u"1")
        return {0, 0};
    return {};
}

void RunGreeting(TForm_Vogel &greeting, const GreetingWaits &waits)
{
    // The bird speaks only while it is on the screen.
    greeting.show();
    greeting.repaint();
    greeting.SayText(QStringLiteral("Hallo"), true);
    WaitProcessingMessages(waits.afterHallo);
    greeting.SayText(StartupNote(), false);
    greeting.repaint();
    WaitProcessingMessages(waits.afterNote);
}

std::unique_ptr<QWidget> CreateMainWindow(std::unique_ptr<TForm_Vogel> greeting,
                                          const std::function<std::unique_ptr<QWidget>()> &create)
{
    const auto closeGreeting = qScopeGuard([&greeting] {
        greeting->close();
        greeting.reset();
    });
    return create();
}

int RunWindowRoad(int &argc, char **argv, const QString &fileToOpen)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (const QString reason = MissingDisplayReason(environment); !reason.isEmpty()) {
        WriteErrorLine(QStringLiteral("Programm wird nicht ausgeführt: Keine grafische Anzeige gefunden (%1).").arg(reason));
        return 1;
    }
    // The browser view renders through OpenGL contexts that must be shared from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt scales the window to the screen's resolution, so any resolution serves.
    GuardedApplication application(argc, argv);
    InstallGermanQtTranslations(application);
    // Held while the window runs; a second instance starts all the same, so the outcome of
    // taking it is not looked at.
    QLockFile instanceLock(InstanceLockPath());
    instanceLock.tryLock(0);
    CentreMousePointer();
    auto greeting = std::make_unique<TForm_Vogel>();
    // The greeting's taskbar entry is the application title until the main window exists.
    greeting->setWindowTitle(QStringLiteral("Zerk - XML"));
    greeting->setWindowIconText(QStringLiteral("Zerk - XML"));
    RunGreeting(*greeting, GreetingWaitsFor(environment));
    return RunMainWindow(std::move(greeting), environment, fileToOpen);
}

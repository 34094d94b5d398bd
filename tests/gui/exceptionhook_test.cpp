// An exception that escapes an event handler reaches the main window's hook: the message,
// then the close query, which offers changed documents for saving whatever the safety option.
#include "documenteditor.h"
#include "guardedapplication.h"
#include "workbenchactions.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Throws from its event handler, as a faulty control would.
class ThrowingObject : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Zugriffsverletzung");
        return QObject::event(event);
    }
};

} // namespace

class ExceptionHookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapedExceptionReachesTheWindow()
    {
        ClearStoredSettings();
        WorkbenchFixture fixture;
        TVareRADForm *window = fixture.createWindow();
        auto *application = static_cast<GuardedApplication *>(QCoreApplication::instance());
        application->setExceptionHandler([window](const QString &message) { window->ApplicationException(message); });
        window->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(false);
        window->editor(DocumentKind::Xml)->insert(QStringLiteral("<a/>"));
        QList<DocumentKind> saved;
        window->fileCommands().setSaveAsForTests([&saved](DocumentKind kind) { saved << kind; });
        fixture.answers = {true, true}; // the error message, then "save?"

        ThrowingObject faulty;
        QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
        QCoreApplication::processEvents();

        QCOMPARE(fixture.messages.size(), 2);
        QVERIFY(fixture.messages.first().endsWith(QStringLiteral("Fehler:\r\nZugriffsverletzung")));
        QCOMPARE(fixture.messages.at(1), QStringLiteral("Möchten Sie die Änderung des XML-Dokumentes speichern?"));
        QCOMPARE(saved, QList<DocumentKind>{DocumentKind::Xml});
        QVERIFY(!window->isVisible());
        application->setExceptionHandler({});
    }

    // A command's exception arrives through the key that fired it; its text keeps its umlauts.
    void exceptionInACommandClosesAfterOfferingChangedDocuments()
    {
        ClearStoredSettings();
        WorkbenchFixture fixture;
        TVareRADForm *window = fixture.createWindow();
        auto *application = static_cast<GuardedApplication *>(QCoreApplication::instance());
        application->setExceptionHandler([window](const QString &message) { window->ApplicationException(message); });
        // The safety question is off, yet a changed document is offered for saving.
        window->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(false);
        window->editor(DocumentKind::Xsl)->insert(QStringLiteral("x"));
        QList<DocumentKind> saved;
        window->fileCommands().setSaveAsForTests([&saved](DocumentKind kind) { saved << kind; });
        fixture.answers = {true, true};
        QAction *goTo = window->actionList().action(QStringLiteral("actGeheZu"));
        // The command's own handler (a modal dialog) makes way for one that fails.
        QObject::disconnect(goTo, &QAction::triggered, nullptr, nullptr);
        QObject::connect(goTo, &QAction::triggered, window,
                         [] { throw std::runtime_error(QStringLiteral("Datei gelöscht: Größe").toStdString()); });

        QTest::keyClick(window->focusWidget(), Qt::Key_G, Qt::ControlModifier);

        QCOMPARE(fixture.messages.size(), 2);
        QVERIFY(fixture.messages.first().startsWith(QStringLiteral("Leider ist ein Fehler in der Anwendung aufgetreten.")));
        QVERIFY(fixture.messages.first().endsWith(QStringLiteral("Fehler:\r\nDatei gelöscht: Größe")));
        QCOMPARE(fixture.messages.at(1), QStringLiteral("Möchten Sie die Änderung des XSL-Dokumentes speichern?"));
        QCOMPARE(saved, QList<DocumentKind>{DocumentKind::Xsl});
        QVERIFY(!window->isVisible());
        application->setExceptionHandler({});
    }

    void withoutHandlerTheExceptionGoesOn()
    {
        auto *application = static_cast<GuardedApplication *>(QCoreApplication::instance());
        ThrowingObject faulty;
        QEvent event(QEvent::User);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, application->notify(&faulty, &event));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    GuardedApplication application(argc, argv);
    ExceptionHookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "exceptionhook_test.moc"

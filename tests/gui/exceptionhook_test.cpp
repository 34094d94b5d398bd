// An exception that escapes an event handler reaches the main window's hook: the message,
// then the close query, which offers changed documents for saving whatever the safety option.
#include "app/window/guardedapplication.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/shell/workbenchactions.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Throws from its event handler, as a faulty control would.
class ThrowingObject : public QObject
{
public:
    explicit ThrowingObject(const QString &reason = QStringLiteral("Zugriffsverletzung")) : m_reason(reason) {}
    [[noreturn]] void fail() const { throw std::runtime_error(m_reason.toStdString()); }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            fail();
        return QObject::event(event);
    }

private:
    QString m_reason;
};

// The save dialogs that come up answer with a new file in the folder; their titles are kept.
void RecordSaveDialogs(TVareRADForm *window, QStringList &titles, const QTemporaryDir &folder)
{
    window->fileCommands().setFileDialog([&titles, &folder](QWidget *, FileDialogRequest &request) {
        titles << request.title;
        request.fileName = folder.filePath(QStringLiteral("gerettet"));
        return true;
    });
}

} // namespace

Q_DECLARE_METATYPE(DocumentKind)

class ExceptionHookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An exception from a faulty control's event handler, or from a command fired by its key,
    // is shown with its text (umlauts kept); then the close query offers the changed document
    // for saving although the safety question is off, and once it is saved the window closes.
    void escapedExceptionReachesTheWindow_data()
    {
        QTest::addColumn<bool>("fromCommandKey");
        QTest::addColumn<DocumentKind>("changed");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("question");
        QTest::newRow("event handler") << false << DocumentKind::Xml << QStringLiteral("Zugriffsverletzung")
                                       << QStringLiteral("Möchten Sie die Änderung des XML-Dokumentes speichern?");
        QTest::newRow("command key") << true << DocumentKind::Xsl << QStringLiteral("Datei gelöscht: Größe")
                                     << QStringLiteral("Möchten Sie die Änderung des XSL-Dokumentes speichern?");
    }
    void escapedExceptionReachesTheWindow()
    {
        QFETCH(bool, fromCommandKey);
        QFETCH(DocumentKind, changed);
        QFETCH(QString, reason);
        QFETCH(QString, question);
        ClearStoredSettings();
        WorkbenchFixture fixture;
        TVareRADForm *window = fixture.createWindow();
        auto *application = static_cast<GuardedApplication *>(QCoreApplication::instance());
        application->setExceptionHandler([window](const QString &message) { window->ApplicationException(message); });
        window->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(false);
        window->editor(changed)->insert(QStringLiteral("<a/>"));
        QStringList saveDialogs;
        QTemporaryDir folder;
        RecordSaveDialogs(window, saveDialogs, folder);
        fixture.answers = {true, true}; // the error message, then "save?"

        ThrowingObject faulty(reason);
        if (fromCommandKey) {
            QAction *goTo = window->actionList().action(ActionId::actGeheZu);
            // The command's own handler (a modal dialog) makes way for one that fails.
            QObject::disconnect(goTo, &QAction::triggered, nullptr, nullptr);
            QObject::connect(goTo, &QAction::triggered, window, [&faulty] { faulty.fail(); });
            QTest::keyClick(window->focusWidget(), Qt::Key_G, Qt::ControlModifier);
        } else {
            QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
            QCoreApplication::processEvents();
        }

        QCOMPARE(fixture.messages.size(), 2);
        QCOMPARE(fixture.messages.first(), ApplicationExceptionText(reason).trimmed());
        QVERIFY(fixture.messages.first().startsWith(QStringLiteral("Leider ist ein Fehler in der Anwendung aufgetreten.")));
        QCOMPARE(fixture.messages.at(1), question);
        QCOMPARE(saveDialogs, QStringList{KindInfo(changed).saveDialogTitle});
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("gerettet"))).size() > 0);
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

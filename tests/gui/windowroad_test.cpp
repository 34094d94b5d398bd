// The window road as the program takes it: RunWindowRoad creates the application, the greeting
// and the main window in this process, and the checks run inside its message loop once the
// main window is up, pressing the window's own keys.
#include "app/window/windowroad.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/vareradform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `checks` inside the message loop of the next application object, once its main window
// is shown, and then ends that loop. The application does not exist yet when the checks are
// handed over, so a start-up routine of Qt's posts the first step.
class InsideTheRoad : public QObject
{
public:
    std::function<void(TVareRADForm &)> checks;
    bool ran = false;

protected:
    void customEvent(QEvent *) override { QTimer::singleShot(0, this, &InsideTheRoad::runOnceTheWindowIsUp); }

private:
    void runOnceTheWindowIsUp()
    {
        TVareRADForm *form = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<TVareRADForm *>(window); candidate && candidate->isVisible())
                form = candidate;
        }
        if (!form) {
            QTimer::singleShot(20, this, &InsideTheRoad::runOnceTheWindowIsUp);
            return;
        }
        ran = true;
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form))
            qWarning("main window did not become active");
        if (checks)
            checks(*form);
        QCoreApplication::exit(0);
    }
};

InsideTheRoad insideTheRoad;

void PostFirstStep()
{
    QCoreApplication::postEvent(&insideTheRoad, new QEvent(QEvent::User));
}
Q_COREAPP_STARTUP_FUNCTION(PostFirstStep)

// Runs the road with the file on its command line and the checks inside it.
void RunRoad(const QString &fileToOpen, const std::function<void(TVareRADForm &)> &checks)
{
    insideTheRoad.checks = checks;
    insideTheRoad.ran = false;
    char program[] = "windowroad_tests";
    char *argv[] = {program, nullptr};
    int argc = 1;
    QCOMPARE(RunWindowRoad(argc, argv, fileToOpen), 0);
    QVERIFY(insideTheRoad.ran);
}

// Opens the dialog that `open` shows modally, hands it to `inspect` and closes it.
void InspectModalDialog(const std::function<void()> &open, const std::function<void(QDialog &)> &inspect)
{
    bool seen = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        watch.stop();
        seen = true;
        inspect(*dialog);
        dialog->reject();
    });
    watch.start();
    open();
    watch.stop();
    QVERIFY(seen);
}

QString ButtonText(const QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    const QPushButton *button = buttons ? buttons->button(which) : nullptr;
    return button ? button->text() : QStringLiteral("(no button)");
}

QString LabelText(const QDialog &dialog, const char *name)
{
    const auto *label = dialog.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(no label)");
}

} // namespace

class WindowRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("VARERAD_TEST_SHORT_WAITS", "1");
    }

    // The README's first command: the workbench opens the example. Qt's own dialogs speak German
    // from the start, also when the system's language is not German (the tests run in the C
    // locale), and the open dialogs start beside the example, in its own tab and in another.
    void firstStartOpensTheExampleAndSpeaksGerman()
    {
        const QString example = QStringLiteral(VARERAD_EXAMPLES "/buecher.xml");
        RunRoad(example, [&example](TVareRADForm &form) {
            QCOMPARE(form.documents().FileName(DocumentKind::Xml), example);
            QVERIFY(form.editor(DocumentKind::Xml)->text().contains(QStringLiteral("Effi Briest")));
            for (DocumentKind kind : {DocumentKind::Xml, DocumentKind::Xsl}) {
                // The offscreen platform gives the activation back to no window after a dialog.
                form.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&form));
                form.tabs().GehZuRegisteClick(kind);
                const auto pressF2 = [&form] { QTest::keyClick(form.windowHandle(), Qt::Key_F2); };
                InspectModalDialog(pressF2, [](QDialog &dialog) {
                    auto *files = qobject_cast<QFileDialog *>(&dialog);
                    QVERIFY(files);
                    QCOMPARE(files->directory().canonicalPath(), QDir(QStringLiteral(VARERAD_EXAMPLES)).canonicalPath());
                    QCOMPARE(LabelText(dialog, "lookInLabel"), QStringLiteral("Suchen in:"));
                    QCOMPARE(LabelText(dialog, "fileNameLabel"), QStringLiteral("Datei&name:"));
                    QCOMPARE(ButtonText(dialog, QDialogButtonBox::Open), QStringLiteral("&Öffnen"));
                    QCOMPARE(ButtonText(dialog, QDialogButtonBox::Cancel), QStringLiteral("Abbrechen"));
                });
            }
            QPrintDialog print(&form);
            QCOMPARE(print.windowTitle(), QStringLiteral("Drucken"));
            QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
            QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
        });
    }
};

QTEST_APPLESS_MAIN(WindowRoadTest)
#include "windowroad_test.moc"

// The example documents under examples/ on the window's own roads, as a newcomer takes them
// after the README's first command: opened with F2 in their tabs, checked with F7, validated
// with Ctrl+F7, transformed with F8 and documented with Ctrl+F8; and the two broken ones refused.
#include "workbench/editor/documenteditor.h"
#include "workbench/shell/formlayout.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/xmlcommands/xmlcommands.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace {

// Joins the examples directory, a string-literal macro given at build time, with the file name.
QString ExamplePath(const QString &name)
{
    return QStringLiteral(VARERAD_EXAMPLES "/") + name;
}

} // namespace

// Registers DocumentKind with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(DocumentKind)

class ExamplesTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    // run reads its result from this strip in the window's controls.
    StatusMessageStrip *strip() const { return window()->controls().pan_info; }

    // Each test gets a fresh window whose strip has a zero pause and an empty beep callback.
    void openWindow()
    {
        fixture->createWindow();
        strip()->setPauseForTests(0);
        strip()->setBeepForTests([] {});
    }

    // F2 in the kind's tab, the dialog answered with the example.
    void open(DocumentKind kind, const QString &name)
    {
        const QString path = ExamplePath(name);
        // The file dialog is replaced by a callback that fills in the example's path and reports
        // acceptance, so actOpen loads the file without user input.
        window()->fileCommands().setFileDialog([path](QWidget *, FileDialogRequest &request) {
            request.fileName = path;
            return true;
        });
        window()->tabs().GehZuRegisteClick(kind);
        window()->actionList().action(ActionId::actOpen)->trigger();
        // The kind's document must now carry the example's path.
        QCOMPARE(window()->documents().FileName(kind), path);
    }

    // Runs the action in the kind's tab and returns what the message strip says afterwards.
    QString run(DocumentKind kind, const char *action)
    {
        window()->tabs().GehZuRegisteClick(kind);
        // Text labels are cleared first, so a message left over from an earlier action is not read
        // as this action's result.
        for (QLabel *label : strip()->findChildren<QLabel *>())
            if (label->pixmap().isNull())
                label->clear();
        // Cleared so that what is collected afterwards belongs to this action alone.
        fixture->messages.clear();
        ActionNamed(window()->actionList(), QLatin1String(action))->trigger();
        // Waits up to 20 seconds for the XML commands to finish; on timeout a marker text is
        // returned that fails any comparison.
        if (!QTest::qWaitFor([this] { return !window()->xmlCommands().isBusy(); }, 20000))
            return QStringLiteral("(still busy)");
        return strip()->text();
    }

private Q_SLOTS:
    void examplesFitTogether()
    {
        openWindow();
        open(DocumentKind::Xml, QStringLiteral("buecher.xml"));
        open(DocumentKind::Xsl, QStringLiteral("buecher.xsl"));
        open(DocumentKind::Xsd, QStringLiteral("buecher.xsd"));
        QCOMPARE(run(DocumentKind::Xml, "actValidate"), QStringLiteral("XML - Validierung erfolgreich abgeschlossen."));
        QCOMPARE(run(DocumentKind::Xsl, "actValidate"), QStringLiteral("XSL - Validierung erfolgreich abgeschlossen."));
        QCOMPARE(run(DocumentKind::Xsd, "actValidate"), QStringLiteral("XSD - Validierung erfolgreich abgeschlossen."));
        QCOMPARE(run(DocumentKind::Xml, "actValidateSchema"), QStringLiteral("XML erfolgreich gegen XSD validiert."));
        QCOMPARE(run(DocumentKind::Xml, "actTransform"), QStringLiteral("Transformation erfolgreich durchgeführt."));
        // The transformation's output lands in the HTML editor, which is checked for one table
        // cell and the summary line.
        const QString page = window()->editor(DocumentKind::Html)->text();
        QVERIFY2(page.contains(QStringLiteral("<td>Der Proceß</td>")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("4 Bücher, zusammen 24,00 EUR.")), qPrintable(page));
        QCOMPARE(run(DocumentKind::Xsd, "actGetDoc"), QStringLiteral("Schema - Dokumentation erfolgreich erstellt."));
        // None of the steps recorded a message.
        QVERIFY(fixture->messages.isEmpty());
    }

    void brokenExamplesAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not well-formed") << "buecher-kaputt.xml"
                                         << "actValidate" << "Opening and ending tag mismatch: autor line 6 and autr";
        QTest::newRow("not valid") << "buecher-ungueltig.xml"
                                   << "actValidateSchema" << "'achtzehnhundertfünfundneunzig' is not a valid value";
    }

    void brokenExamplesAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, action);
        QFETCH(QString, reason);
        openWindow();
        open(DocumentKind::Xml, file);
        open(DocumentKind::Xsd, QStringLiteral("buecher.xsd"));
        // The strip text is not used here; the reason for the refusal is looked for in the single
        // recorded message instead.
        run(DocumentKind::Xml, qPrintable(action));
        QCOMPARE(fixture->messages.size(), 1);
        QVERIFY2(fixture->messages.constFirst().contains(reason), qPrintable(fixture->messages.constFirst()));
    }
};

QTEST_MAIN(ExamplesTest)
#include "examples_test.moc"

// The list of every problem of the last check, in a real main window: its rows after F7 and
// Ctrl+F7, the jump from a row to the place, the count in the status bar, and the schema kinds
// Ctrl+F7 takes (XML Schema, RELAX NG, DTDs), each compared with /v on the same files.
#include "app/batchcommands.h"
#include "testhttpserver.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/editor/errorplacemarker.h"
#include "workbench/problems/problemlistmodel.h"
#include "workbench/problems/problemlistpanel.h"
#include "workbench/shell/formlayout.h"
#include "workbench/status/statusbarpanels.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/xmlcommands/xmlcommands.h"
#include "workbenchfixture.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// The XSD that the XML editor's document is checked against. The root order holds a sequence of
// item elements whose content must parse as xs:int. No other child is declared, so an extra
// element and any non-numeric item text are both violations.
const QString kOrderSchema = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
    "  <xs:element name=\"order\"><xs:complexType><xs:sequence>\r\n"
    "    <xs:element name=\"item\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\r\n"
    "  </xs:sequence></xs:complexType></xs:element>\r\n"
    "</xs:schema>");

// Three violations, on lines 3, 5 and 6.
const QString kThreeViolations = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n<order>\r\n  <item>zwei</item>\r\n  <item>3</item>\r\n  <item>vier</item>\r\n"
    "  <extra/>\r\n</order>");

// The same order grammar in RELAX NG, with item typed int from the XML Schema datatype library.
// Ctrl+F7 gets it as the XSD editor's text, and the batch check gets it written as order.rng.
const QByteArray kOrderRelaxNg =
    "<grammar xmlns=\"http://relaxng.org/ns/structure/1.0\" datatypeLibrary=\"http://www.w3.org/2001/XMLSchema-datatypes\">\n"
    "  <start><element name=\"order\"><oneOrMore><element name=\"item\"><data type=\"int\"/></element></oneOrMore>"
    "</element></start>\n</grammar>\n";

// A DTD that requires at least one item in order and an attribute n on every item. The test writes
// it as order.dtd beside every document, so the declared-DTD rows find it by their relative system
// id.
const QByteArray kOrderDtd = "<!ELEMENT order (item+)>\n<!ELEMENT item (#PCDATA)>\n<!ATTLIST item n CDATA #REQUIRED>\n";

// Writes the bytes to a file of that name in the folder and returns its full path. A failed open
// or a short write calls qFatal, which ends the whole test run and does not fail just one test.
QString Write(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(name));
    return file.fileName();
}

// One row as the list shows it: kind, document, line, column, message.
QStringList RowTexts(const QAbstractItemModel &model, int row)
{
    // Reads each column's display data as a string. An empty cell, such as a column with no
    // number, comes back as an empty QString, so expected rows spell it as QString().
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

// Each test makes one main window through the shared fixture with openWindow. The helpers below
// reach that window's problem list, the list's model, the message strip and the count label, so
// they only work after openWindow has run.
class ProblemListTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    DocumentEditor *editor(DocumentKind kind) const { return window()->editor(kind); }
    ProblemListPanel &panel() const { return window()->problemList(); }
    QTableView *view() const { return panel().view(); }
    // Takes whatever model the view holds at that moment, so the tests compare exactly what the
    // table displays.
    const QAbstractItemModel &rows() const { return *view()->model(); }
    // Keys are sent to the QWindow and not to a widget, so Qt resolves shortcuts and focus as it
    // would for a key from the window system.
    QWindow *native() const { return window()->windowHandle(); }
    StatusMessageStrip *strip() const { return window()->controls().pan_info; }
    // Looks the count label up by object name under the status bar. countShown dereferences the
    // result, so a label with this name must exist.
    QLabel *countLabel() const { return window()->controls().StatusBar->findChild<QLabel *>(QStringLiteral("lblMeldungen")); }

    void openWindow()
    {
        fixture->createWindow();
        // A zero pause and a beep callback that does nothing keep the strip's notices from waiting
        // or sounding while the test runs.
        strip()->setPauseForTests(0);
        strip()->setBeepForTests([] {});
    }
    void put(DocumentKind kind, const QString &text) { editor(kind)->setTextUnchanged(text); }
    // The keys as the window system delivers them, at the native window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // The list is cleared first, so afterwards fixture->messages holds only what this key
        // press caused. That is why the tests can compare its size with 0 or 1 per check.
        fixture->messages.clear();
        QTest::keyClick(native(), key, modifiers);
        // Waits up to twenty seconds until the XML commands stop reporting busy. The list, the
        // count and the strip read after this then belong to the finished check.
        QTRY_VERIFY_WITH_TIMEOUT(!window()->xmlCommands().isBusy(), 20000);
    }
    void validateAgainstSchema() { press(Qt::Key_F7, Qt::ControlModifier); }
    // A hidden label counts as no count and gives an empty string, which is what a window shows
    // before any check.
    QString countShown() const { return countLabel()->isVisible() ? countLabel()->text() : QString(); }

private Q_SLOTS:
    void everyViolationIsListedAndCounted()
    {
        openWindow();
        QCOMPARE(countShown(), QString()); // no check yet
        put(DocumentKind::Xml, kThreeViolations);
        put(DocumentKind::Xsd, kOrderSchema);
        // Ctrl+F7 validates the XML editor's text against the XSD editor's text.
        validateAgainstSchema();
        // The error window stays as it is: the first violation's report.
        QCOMPARE(fixture->messages.size(), 1);
        QVERIFY(fixture->messages.at(0).startsWith(QStringLiteral("Validierungsfehler: Element 'item': 'zwei'")));
        // Only one message window appears, yet every violation gets a row.
        QCOMPARE(rows().rowCount(), 3);
        QCOMPARE(RowTexts(rows(), 0), (QStringList{QStringLiteral("Validierung"), QStringLiteral("XML"), QStringLiteral("3"),
                                                   QString(), QStringLiteral("Validierungsfehler: Element 'item': 'zwei' is "
                                                   "not a valid value of the atomic type 'xs:int'.")}));
        QCOMPARE(RowTexts(rows(), 1).mid(0, 3), (QStringList{QStringLiteral("Validierung"), QStringLiteral("XML"), QStringLiteral("5")}));
        QCOMPARE(RowTexts(rows(), 2), (QStringList{QStringLiteral("Validierung"), QStringLiteral("XML"), QStringLiteral("6"),
                                                   QString(), QStringLiteral("Validierungsfehler: Element 'extra': This "
                                                   "element is not expected. Expected is ( item ).")}));
        // Column 4 is the message column; its header is read from the model's horizontal header
        // data.
        QCOMPARE(rows().headerData(4, Qt::Horizontal).toString(), QStringLiteral("Meldung"));
        QCOMPARE(countShown(), QStringLiteral("3 Fehler"));
        // A check that passes empties the list and says so.
        put(DocumentKind::Xml, QString(kThreeViolations).replace(QStringLiteral("zwei"), QStringLiteral("2"))
                                   .replace(QStringLiteral("vier"), QStringLiteral("4")).remove(QStringLiteral("<extra/>")));
        // Changing zwei to 2 and vier to 4 and removing extra makes the document valid. The
        // passing check shows no message, leaves no rows, and the label reads 0 Fehler instead of
        // hiding.
        validateAgainstSchema();
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(rows().rowCount(), 0);
        QCOMPARE(countShown(), QStringLiteral("0 Fehler"));
    }

    void choosingARowMarksItsPlace()
    {
        openWindow();
        put(DocumentKind::Xml, kThreeViolations);
        put(DocumentKind::Xsd, kOrderSchema);
        validateAgainstSchema();
        // Alt+6 brings the list to the front, with the focus.
        QTest::keyClick(native(), Qt::Key_6, Qt::AltModifier);
        // Alt+6 selects the view in the bottom tab widget, whose tab at index 2 is labelled with
        // the Alt shortcut's mnemonic.
        QCOMPARE(window()->controls().PCBottom->currentWidget(), view());
        QCOMPARE(window()->controls().PCBottom->tabText(2), QStringLiteral("&6 Meldungen"));
        QCOMPARE(window()->focusWidget(), view());
        // Switches the top tab to XSD, so the jump below must itself bring the XML tab back to the
        // front.
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsd); // the XML editor behind another tab
        const ErrorPlaceMarker &marks = window()->xmlCommands().errorMarks();
        DocumentEditor *xml = editor(DocumentKind::Xml);
        // Enter on the third row.
        view()->setFocus();
        view()->setCurrentIndex(rows().index(2, 0));
        QTest::keyClick(view(), Qt::Key_Return);
        QCOMPARE(window()->controls().PCTop->currentWidget(), window()->controls().tab(DocumentKind::Xml));
        QCOMPARE(window()->focusWidget(), xml);
        QCOMPARE(xml->caretLine(), 6);
        QCOMPARE(marks.markedLine(xml), 6);
        QCOMPARE(marks.markedReason(xml),
                 QStringLiteral("Validierungsfehler: Element 'extra': This element is not expected. Expected is ( item )."));
        // A double click on the second.
        QTest::keyClick(native(), Qt::Key_6, Qt::AltModifier);
        // The rectangle of row 1's message cell. A non-empty rectangle shows the row is laid out,
        // so a click at its centre lands on that row.
        const QRect second = view()->visualRect(rows().index(1, 4));
        QVERIFY(!second.isEmpty());
        // As the window system sends it: a click, then the double click.
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(xml->caretLine(), 6); // one click only selects
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(xml->caretLine(), 5);
        QCOMPARE(marks.markedLine(xml), 5);
    }

    // F7 lists the parse error of the focused editor's document, in that editor.
    void aParseErrorIsOneEntryInItsOwnEditor_data()
    {
        // Each row names the editor to focus and the document name the list is expected to show
        // for it.
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QString>("document");
        QTest::newRow("XML") << DocumentKind::Xml << QStringLiteral("XML");
        QTest::newRow("XSL") << DocumentKind::Xsl << QStringLiteral("XSL");
        QTest::newRow("XSD") << DocumentKind::Xsd << QStringLiteral("XSD");
    }

    void aParseErrorIsOneEntryInItsOwnEditor()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QString, document);
        openWindow();
        put(kind, QStringLiteral("<?xml version=\"1.0\"?>\r\n<a>\r\n\r\n  <b></c>\r\n</a>"));
        // Brings the editor of this kind to the front, since F7 checks the focused editor's
        // document.
        window()->tabs().GehZuRegisteClick(kind);
        press(Qt::Key_F7);
        QCOMPARE(fixture->messages.size(), 1);
        QCOMPARE(rows().rowCount(), 1);
        QCOMPARE(RowTexts(rows(), 0), (QStringList{QStringLiteral("Wohlgeformtheit"), document, QStringLiteral("4"),
                                                   QStringLiteral("10"), QStringLiteral("ParserFehler: Opening and "
                                                   "ending tag mismatch: b line 4 and c")}));
        QCOMPARE(countShown(), QStringLiteral("1 Fehler"));
        editor(kind)->setCursorPosition(0, 0);
        editor(kind)->setTextUnchanged(editor(kind)->text()); // takes the mark away
        view()->setCurrentIndex(rows().index(0, 0));
        QTest::keyClick(view(), Qt::Key_Return);
        QCOMPARE(editor(kind)->caretLine(), 4);
        QCOMPARE(editor(kind)->caretColumn(), 10);
        QCOMPARE(window()->xmlCommands().errorMarks().markedLine(editor(kind)), 4);
    }

    // Ctrl+F7 against each kind of schema, and /v on the same files: the same verdict and the
    // same report; every violation in the list.
    void schemaKindsAgreeWithTheBatchCheck_data()
    {
        // Each row gives the document's bytes, the schema text (if any), the schema file's name
        // for /v, the strip text expected on success and the lines expected on failure.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("schema"); // empty: the XSD editor stays empty
        QTest::addColumn<QString>("schemaName"); // the schema's file, which /v is given
        QTest::addColumn<QString>("status");    // after a check that passed
        QTest::addColumn<QStringList>("lines"); // the listed lines after one that failed
        // A DOCTYPE with a relative system id. In the rows with an empty schema this declaration
        // is the only source of the DTD.
        const QByteArray declared = "<!DOCTYPE order SYSTEM \"order.dtd\">\r\n";
        QTest::newRow("RELAX NG, valid") << QByteArray("<order>\r\n<item>1</item>\r\n</order>") << kOrderRelaxNg
                                         << QStringLiteral("order.rng")
                                         << QStringLiteral("XML erfolgreich gegen RELAX NG validiert.") << QStringList();
        QTest::newRow("RELAX NG, invalid") << QByteArray("<order>\r\n<item>x</item>\r\n<item>2</item>\r\n<other/>\r\n</order>")
                                           << kOrderRelaxNg << QStringLiteral("order.rng") << QString()
                                           << QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"),
                                                          QStringLiteral("4")};
        QTest::newRow("DTD, valid") << QByteArray("<order>\r\n<item n=\"1\">x</item>\r\n</order>") << kOrderDtd
                                    << QStringLiteral("order.dtd") << QStringLiteral("XML erfolgreich gegen DTD validiert.")
                                    << QStringList();
        QTest::newRow("DTD, invalid") << QByteArray("<order>\r\n<item>x</item>\r\n<item n=\"2\"/>\r\n<item>y</item>\r\n</order>")
                                      << kOrderDtd << QStringLiteral("order.dtd") << QString()
                                      << QStringList{QStringLiteral("2"), QStringLiteral("4")};
        QTest::newRow("declared DTD, valid") << declared + "<order>\r\n<item n=\"1\">x</item>\r\n</order>" << QByteArray()
                                             << QStringLiteral("order.dtd") << QStringLiteral("XML erfolgreich gegen DTD validiert.")
                                             << QStringList();
        QTest::newRow("declared DTD, invalid") << declared + "<order>\r\n<item>x</item>\r\n<item>y</item>\r\n</order>"
                                               << QByteArray() << QStringLiteral("order.dtd") << QString()
                                               << QStringList{QStringLiteral("3"), QStringLiteral("4")};
    }

    void schemaKindsAgreeWithTheBatchCheck()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, schema);
        QFETCH(QString, schemaName);
        QFETCH(QString, status);
        QFETCH(QStringList, lines);
        QTemporaryDir folder;
        // The DTD is written for every row, so the declared rows and the /v call, which is always
        // given order.dtd's path for them, find it.
        Write(folder, QStringLiteral("order.dtd"), kOrderDtd);
        const QString xmlFile = Write(folder, QStringLiteral("order.xml"), xml);
        openWindow();
        // Opens the document from disk, so the XML editor knows its file name and a relative
        // DOCTYPE can be looked up next to it.
        window()->fileCommands().OpenFileByExtension(xmlFile);
        // The XSD editor gets the row's schema text. For the declared-DTD rows this is empty,
        // which leaves the DOCTYPE to choose the DTD.
        put(DocumentKind::Xsd, QString::fromUtf8(schema));
        validateAgainstSchema();
        QStringList listed;
        // Column 2 holds each row's line number.
        for (int row = 0; row < rows().rowCount(); ++row)
            listed << rows().index(row, 2).data().toString();
        QCOMPARE(listed, lines);
        // The count follows the number of rows, so a passing row expects 0 Fehler.
        QCOMPARE(countShown(), QStringLiteral("%1 Fehler").arg(lines.size()));
        // The batch check of the same files; /v names the DTD a document names itself.
        if (!schema.isEmpty())
            Write(folder, schemaName, schema);
        // Runs the batch validation with the document, the schema file and the log file's path.
        // The log is read back below to compare both verdicts.
        RunValidationBatch({QStringLiteral("/v"), xmlFile, folder.filePath(schemaName), folder.filePath(QStringLiteral("log.txt"))});
        QFile log(folder.filePath(QStringLiteral("log.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString record = QString::fromLatin1(log.readAll());
        // No expected lines means the check passed: no message window, the strip shows the row's
        // success text, and the log records a success.
        if (lines.isEmpty()) {
            QCOMPARE(fixture->messages, QStringList());
            QCOMPARE(strip()->text(), status);
            QVERIFY2(record.contains(QStringLiteral(" Erfolgreich validiert: ")), qPrintable(record));
        } else {
            QCOMPARE(fixture->messages.size(), 1);
            QVERIFY(fixture->messages.at(0).startsWith(QStringLiteral("Validierungsfehler: ")));
            // The log must end with a space, the window's first message and CRLF, so both paths
            // report the same first violation.
            QVERIFY2(record.endsWith(QLatin1Char(' ') + fixture->messages.at(0) + QStringLiteral("\r\n")), qPrintable(record));
        }
    }

    // A DTD at a network address is never fetched: the server hears nothing, the user reads why.
    void aRemoteDtdIsNotFetched()
    {
        // The server would answer the DTD's path with status 200, so any request made would
        // succeed and be recorded in requestedPaths.
        TestHttpServer server;
        server.setResponse(QStringLiteral("/order.dtd"), TestResponse(200, kOrderDtd));
        const QString address = server.address() + QStringLiteral("/order.dtd");
        QTemporaryDir folder;
        // The DOCTYPE's system id is the server's full address, not a name next to the document.
        const QString xmlFile = Write(folder, QStringLiteral("order.xml"),
                                      "<!DOCTYPE order SYSTEM \"" + address.toUtf8() + "\">\r\n<order>\r\n<item n=\"1\"/>\r\n</order>");
        openWindow();
        window()->fileCommands().OpenFileByExtension(xmlFile);
        // An empty XSD editor makes Ctrl+F7 take the DTD from the DOCTYPE.
        put(DocumentKind::Xsd, QString());
        validateAgainstSchema();
        const QString message = QStringLiteral("Die DTD \"%1\" wird nicht aus dem Netz geladen. Legen Sie sie neben das "
                                               "Dokument oder tragen Sie sie in den XML-Katalog ein.").arg(address);
        QCOMPARE(fixture->messages, QStringList{message});
        QCOMPARE(rows().rowCount(), 1);
        // The notice is listed as a row of kind Hinweis, with empty line and column cells.
        QCOMPARE(RowTexts(rows(), 0), (QStringList{QStringLiteral("Hinweis"), QStringLiteral("XML"), QString(), QString(), message}));
        press(Qt::Key_F7); // the plain check reads no DTD either
        QTest::qWait(200); // time enough for a request to arrive
        // Neither Ctrl+F7 nor F7 may have sent a request for any path.
        QCOMPARE(server.requestedPaths, QStringList());
    }
};

QTEST_MAIN(ProblemListTest)
#include "problemlist_test.moc"

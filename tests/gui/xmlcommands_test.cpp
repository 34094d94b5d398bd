// The XML commands in a real main window: their refusals and messages, Format's undo step,
// references resolved beside the documents' files, the worker that Escape stops, and the
// mark at an error's place.
#include "browser/zerkwebbrowser.h"
#include "system/files.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/editor/errorplacemarker.h"
#include "workbench/shell/formlayout.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/tree/treepanes.h"
#include "workbench/xmlcommands/enginejob.h"
#include "workbench/xmlcommands/xmlcommandrules.h"
#include "workbench/xmlcommands/xmlcommands.h"
#include "workbenchfixture.h"
#include "xmlengine/enginecancellation.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHelpEvent>
#include <QToolTip>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <atomic>

namespace {

// Holds a stylesheet that is only its root element, with no template. Rows that do not test the
// stylesheet put this into the XSL editor.
const QString kXslTemplate = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r\n\r\n</xsl:stylesheet>");

// A location as libxslt names it in its messages: a file URL.
QString LocationUrl(const QString &location)
{
    // Makes the path absolute before building the URL, so a relative location and its absolute
    // form give the same text. The URL is fully encoded, as the expected messages quote it.
    return QUrl::fromLocalFile(QFileInfo(location).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

const QString kOrder = QStringLiteral("<?xml version=\"1.0\"?>\r\n<order>\r\n  <item>7</item>\r\n</order>");

// Declares the order element with any number of items of type xs:int. kOrder passes this schema.
// Replacing its 7 by x makes the item fail the type.
const QString kOrderSchema = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
    "  <xs:element name=\"order\"><xs:complexType><xs:sequence>\r\n"
    "    <xs:element name=\"item\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\r\n"
    "  </xs:sequence></xs:complexType></xs:element>\r\n"
    "</xs:schema>");

QString Stylesheet(const QString &body, const QString &attributes = {})
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                          "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"%2>\r\n"
                          "%1\r\n</xsl:stylesheet>").arg(body, attributes);
}

// Turns the order into a page whose paragraph holds the item's value. A successful run therefore
// produces "<p>7</p>", which several tests look for.
const QString kToPage = Stylesheet(QStringLiteral(
    "<xsl:template match=\"/\"><html><body><p><xsl:value-of select=\"/order/item\"/></p></body></html></xsl:template>"));

// A template that calls itself twice per level, 40 levels deep: it would run for days.
const QString kRunaway = Stylesheet(QStringLiteral(
    "<xsl:template match=\"/\"><out><xsl:call-template name=\"grow\"/></out></xsl:template>\r\n"
    "<xsl:template name=\"grow\"><xsl:param name=\"level\" select=\"0\"/>\r\n"
    "<xsl:if test=\"$level &lt; 40\">\r\n"
    "<xsl:call-template name=\"grow\"><xsl:with-param name=\"level\" select=\"$level + 1\"/></xsl:call-template>\r\n"
    "<xsl:call-template name=\"grow\"><xsl:with-param name=\"level\" select=\"$level + 1\"/></xsl:call-template>\r\n"
    "</xsl:if></xsl:template>"));

// Records what the status strip shows after a command: its text and which picture stands beside
// it.
struct Status
{
    // Holds the strip's text. It is empty when no notice came since forgetStatus().
    QString text;
    // Starts at -1 until status() fills it. status() sets 2 for the warning picture, 1 for the
    // information picture and 0 for neither.
    int kind = -1;
};

// While it lives, the process's temporary folder (TMPDIR) is an empty one of its own.
class OwnTemporaryFolder
{
public:
    // Members are built in declaration order, so m_folder exists inside the old temporary folder
    // before TMPDIR is read and replaced.
    OwnTemporaryFolder() : m_previous(qgetenv("TMPDIR")), m_hadOne(qEnvironmentVariableIsSet("TMPDIR"))
    {
        // encodeName turns the path into the local 8-bit file name form that the environment
        // holds.
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
    }
    // The destructor body runs before the members are destroyed. TMPDIR therefore names its old
    // place again before the folder itself is removed.
    ~OwnTemporaryFolder()
    {
        // qgetenv gives an empty value both for an unset variable and for an empty one. m_hadOne
        // decides between restoring the old value and unsetting the variable.
        if (m_hadOne)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    // Copying is deleted: two objects would each restore TMPDIR, and only one folder exists.
    OwnTemporaryFolder(const OwnTemporaryFolder &) = delete;
    OwnTemporaryFolder &operator=(const OwnTemporaryFolder &) = delete;

    // Returns the folder that TMPDIR names while the object lives.
    QString path() const { return m_folder.path(); }
    // Everything in the folder, hidden entries too.
    QStringList entries() const
    {
        // NoDotAndDotDot leaves out "." and "..". Hidden and System bring in every other entry, so
        // a leftover file of any kind makes the list non-empty.
        return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_folder; // made in the shared folder, before TMPDIR names it
    // Holds TMPDIR's value at construction; it is empty if the variable was unset.
    QByteArray m_previous;
    // Records whether TMPDIR was set at construction, even to an empty value.
    bool m_hadOne;
};

} // namespace

// Registers DocumentKind as a metatype so it can serve as a QTest data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(DocumentKind)

class XmlCommandsTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    // Returns the status strip of the main window; status() and forgetStatus() read and clear it.
    StatusMessageStrip *strip() const { return window()->controls().pan_info; }
    DocumentEditor *editor(DocumentKind kind) const { return window()->editor(kind); }
    // Returns the command object whose isBusy() run() polls until a command has ended.
    XmlCommands &commands() const { return window()->xmlCommands(); }

    // Builds a fresh window for each test. It sets the strip's pause to zero and its beep to a
    // no-op. It then empties the strip, so the first status() sees only what the test itself
    // causes.
    void openWindow()
    {
        fixture->createWindow();
        strip()->setPauseForTests(0);
        strip()->setBeepForTests([] {});
        forgetStatus();
    }
    // The strip keeps its last text; an empty one tells that no notice came since. Its text
    // label is the one without a picture.
    void forgetStatus()
    {
        // The picture labels keep their images, and only the label without a pixmap, the text
        // label, is cleared.
        for (QLabel *label : strip()->findChildren<QLabel *>())
            if (label->pixmap().isNull())
                label->clear();
    }
    Status status() const
    {
        // The warning picture is checked first, so kind is 2 if both pictures show. Neither
        // picture gives 0.
        const int kind = strip()->isWarningPictureShown() ? 2 : strip()->isInformationPictureShown() ? 1 : 0;
        return {strip()->text(), kind};
    }
    // Clears the strip and the fixture's recorded messages before the action. Afterwards both hold
    // only this command's output.
    void run(const char *action)
    {
        forgetStatus();
        fixture->messages.clear();
        // Looks the action up by its object name, for example "actValidate", and triggers it as
        // the menu or a key would.
        ActionNamed(window()->actionList(), QLatin1String(action))->trigger();
        // QTRY_VERIFY keeps the event loop running while it polls. The worker's outcome can
        // therefore arrive on the window thread, for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!commands().isBusy(), 20000);
    }
    // Leaves the editor with the text and nothing to undo. Later checks of undo history rely on
    // that clean start.
    void put(DocumentKind kind, const QString &text) { editor(kind)->setTextUnchanged(text); }
    // Brings a document tab to the front as a click on that tab would.
    void goTo(DocumentKind kind) { window()->tabs().GehZuRegisteClick(kind); }
    // The lower tab widget holds the document tabs and the browser tab.
    QTabWidget *lower() const { return window()->controls().PCBottom; }
    bool browserTabInFront() const { return lower()->currentWidget() == window()->controls().tabEWB; }
    // Writes the fixture file and stops the whole test run if it cannot be opened or is written
    // short. It returns the full path, which tests pass to OpenFileByExtension.
    static QString write(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", qPrintable(name));
        return file.fileName();
    }

    // Lives as long as the test object. Its files stay for every test slot and are removed when
    // the object is destroyed.
    QTemporaryDir m_files;
    // m_files is declared above, so it exists when this file is written at construction. The file
    // is not XML, so an external entity that read it would break the document.
    const QString m_unreadable = write(m_files, QStringLiteral("secret.txt"), "<<< not xml");
    // Only names this path and never writes to it. The bad-input test checks that no stylesheet
    // created the file.
    const QString m_written = m_files.filePath(QStringLiteral("written.txt"));

private Q_SLOTS:
    // --- refusals and messages, one row per case ----------------------------------------

    void commandsAnswerAsTheyShould_data()
    {
        // Each row gives the tab in front, the three editor texts and the action. It also gives
        // the expected strip notice and its kind, and the expected message box text, empty when
        // none should appear.
        QTest::addColumn<DocumentKind>("tab");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("xsl");
        QTest::addColumn<QString>("xsd");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");

        // Holds a declaration with no element, which the commands treat as a text without data.
        const QString xmlTemplate = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
        // Holds a schema root with no element declared, which the documentation command refuses.
        const QString xsdTemplate = QStringLiteral(
            "<?xml version=\"1.0\"?>\r\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n\r\n</xs:schema>");
        const QString broken = QStringLiteral("<?xml version=\"1.0\"?>\r\n<order>\r\n  <item>7</itm>\r\n</order>");
        // The action is given as a C string and stored as a QString, so each row stays on one
        // call.
        const auto add = [&](const char *name, DocumentKind tab, const QString &xml, const QString &xsl, const QString &xsd,
                             const char *action, const QString &notice, int kind, const QString &error) {
            QTest::newRow(name) << tab << xml << xsl << xsd << QString::fromLatin1(action) << notice << kind << error;
        };
        // An empty string stands for "no notice" or "no message" in the rows below.
        const QString none;
        // In the HTML tab, Validate gives neither a notice nor a message, even for a broken
        // document.
        add("Validate in the HTML tab does nothing", DocumentKind::Html, broken, kXslTemplate, xsdTemplate, "actValidate",
            none, 0, none);
        add("Validate a well-formed document", DocumentKind::Xml, kOrder, kXslTemplate, xsdTemplate, "actValidate",
            QStringLiteral("XML - Validierung erfolgreich abgeschlossen."), 1, none);
        add("Validate a broken document", DocumentKind::Xml, broken, kXslTemplate, xsdTemplate, "actValidate", none, 0,
            QStringLiteral("XML - ParserFehler:\r\n<item>7</itm> Opening and ending tag mismatch: item line 3 and itm\r\n"
                           "Zeile:3, Position:16, FilePos:48"));
        // A text of one line break counts as empty and is refused with a message box. An editor
        // with no text at all gives nothing, as the next row shows.
        add("Validate two empty XSL lines", DocumentKind::Xsl, kOrder, QStringLiteral("\r\n"), xsdTemplate, "actValidate",
            none, 0, QStringLiteral("XSL - Ein leeres XML bedarf keiner Validierung."));
        add("Validate an empty XSL editor does nothing", DocumentKind::Xsl, kOrder, QString(), xsdTemplate, "actValidate",
            none, 0, none);
        // A blank before the XML declaration is refused in a message before any parse.
        add("Validate a leading blank", DocumentKind::Xsd, kOrder, kXslTemplate, QStringLiteral(" <a/>"), "actValidate",
            none, 0, QStringLiteral("XSD - Vor der XML-Deklaration sind keine Leerzeichen zulässig."));
        // A declaration-only XML ends Transform with a warning notice and no message box.
        add("Transform the one-line template", DocumentKind::Xml, xmlTemplate, kToPage, xsdTemplate, "actTransform",
            QStringLiteral("Keine XML-Daten für eine Transformation gefunden!"), 2, none);
        add("Transform with a blank stylesheet", DocumentKind::Xml, kOrder, QStringLiteral(" \r\n \r\n "), xsdTemplate,
            "actTransform", QStringLiteral("Keine XSL-Daten für eine Transformation gefunden!"), 2, none);
        add("Transform with a broken document", DocumentKind::Xsl, broken, kToPage, xsdTemplate, "actTransform", none, 0,
            QStringLiteral("Transformation nicht möglich.\r\nXML - ParserFehler:\r\n<item>7</itm> Opening and ending tag "
                           "mismatch: item line 3 and itm\r\nZeile:3, Position:16, FilePos:48"));
        add("Schema validation of the template", DocumentKind::Xml, xmlTemplate, kXslTemplate, kOrderSchema,
            "actValidateSchema", QStringLiteral("Keine XML-Daten für eine Validierung gefunden."), 2, none);
        add("Schema validation with a schema of no element", DocumentKind::Xml, kOrder, kXslTemplate,
            QStringLiteral("<?xml version=\"1.0\"?>"), "actValidateSchema", QStringLiteral("Keine XSD-Daten für eine Validierung gefunden."), 2, none);
        add("Schema validation that passes", DocumentKind::Xsl, kOrder, kXslTemplate, kOrderSchema, "actValidateSchema",
            QStringLiteral("XML erfolgreich gegen XSD validiert."), 1, none);
        add("Schema validation that fails", DocumentKind::Html, QString(kOrder).replace(u'7', u'x'), kXslTemplate,
            kOrderSchema, "actValidateSchema", none, 0,
            QStringLiteral("Validierungsfehler: Element 'item': 'x' is not a valid value of the atomic type 'xs:int'.\r\n"
                           "In: /order/item\r\n  <item>x</item>\r\nZeile: 3"));
        // The schema template declares no element, so documentation is refused with a warning.
        add("Documentation of the schema template", DocumentKind::Xml, kOrder, kXslTemplate, xsdTemplate, "actGetDoc",
            QStringLiteral("Keine relevanten XSD-Daten für das Erstellen einer Dokumentation gefunden."), 2, none);
        // Format in the HTML tab is refused with an information notice, unlike Validate there,
        // which stays silent.
        add("Format in the HTML tab", DocumentKind::Html, kOrder, kXslTemplate, xsdTemplate, "actFormatXML",
            QStringLiteral("Für die Formatierung muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)"), 1, none);
        add("Format a broken document", DocumentKind::Xml, broken, kXslTemplate, xsdTemplate, "actFormatXML", none, 0,
            QStringLiteral("Formatierung nicht möglich.\r\nParserFehler:\r\n<item>7</itm> Opening and ending tag mismatch: "
                           "item line 3 and itm\r\nZeile:3, Position:16, FilePos:48"));
        add("Format an empty editor", DocumentKind::Xsl, kOrder, QString(), xsdTemplate, "actFormatXML", none, 0,
            QStringLiteral("Formatierung nicht möglich.\r\nEin leeres XML bedarf keiner Validierung."));
        // Alt+F8 on a declaration-only XML gives an information notice. The HTML editor may change
        // for this action only, so the test skips that check.
        add("Browser view of a page without text", DocumentKind::Xml, xmlTemplate, kXslTemplate, xsdTemplate, "actXMLtoEWB",
            QStringLiteral("Für die Browseransicht stehen keine relevanten Daten zur Verfügung."), 1, none);
    }

    // Fills all three editors and records the HTML text before the command. The test then checks
    // the notice, the message box text and that the XML editor was never touched.
    void commandsAnswerAsTheyShould()
    {
        QFETCH(DocumentKind, tab);
        QFETCH(QString, xml);
        QFETCH(QString, xsl);
        QFETCH(QString, xsd);
        QFETCH(QString, action);
        QFETCH(QString, notice);
        QFETCH(int, kind);
        QFETCH(QString, error);
        openWindow();
        put(DocumentKind::Xml, xml);
        put(DocumentKind::Xsl, xsl);
        put(DocumentKind::Xsd, xsd);
        // Taken before the command, so any write by it into the HTML editor shows in the
        // comparison below.
        const QString page = editor(DocumentKind::Html)->text();
        goTo(tab);
        run(action.toLatin1().constData());
        QCOMPARE(status().text, notice);
        // The kind is compared only with a notice, since without one no picture is expected to
        // show.
        if (!notice.isEmpty())
            QCOMPARE(status().kind, kind);
        // A row with an error expects exactly that one message box text, and any other row expects
        // none.
        QCOMPARE(fixture->messages, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(editor(DocumentKind::Xml)->text(), xml);
        // Only the browser view writes its page into the HTML editor, so every other action must
        // leave that editor as it was.
        if (action != u"actXMLtoEWB")
            QCOMPARE(editor(DocumentKind::Html)->text(), page);
    }

    // Transform, the schema validation and the documentation refuse a text without an element
    // (a template) and take a document however many lines it is written on.
    void documentsAreTakenByTheirElementsNotTheirLines_data()
    {
        // Each row gives a command, the editor it puts text into, that text, and the strip notice
        // the command must end with.
        QTest::addColumn<QString>("action");
        QTest::addColumn<DocumentKind>("document");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");

        // Holds spaces, a tab and line breaks only.
        const QString blank = QStringLiteral(" \r\n\t\r\n");
        const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
        // The element-like text stands only inside a comment and a processing instruction, so the
        // document has no element and rows expect it refused.
        const QString comment = QStringLiteral("<?xml version=\"1.0\"?>\r\n<!-- <order> folgt -->\r\n<?pi <item>?>");
        // Removing every CRLF puts the whole order on one line, and it must still be taken.
        const QString orderOnOneLine = QString(kOrder).remove(QStringLiteral("\r\n"));
        const QString orderOnTwoLines = QStringLiteral("<?xml version=\"1.0\"?>\r\n<order><item>7</item></order>");
        const QString stylesheetOnOneLine = QString(kToPage).remove(QStringLiteral("\r\n"));
        const QString schemaOnOneLine = QString(kOrderSchema).remove(QStringLiteral("\r\n"));
        // Has no declaration and one element declaration, which is enough for the documentation to
        // be made.
        const QString schemaOfOneElement = QStringLiteral(
            "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"order\"/></xs:schema>");
        // Is the same text as the template in the earlier test and must be refused by the
        // documentation.
        const QString schemaTemplate = QStringLiteral(
            "<?xml version=\"1.0\"?>\r\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n\r\n</xs:schema>");

        const QString noXmlToTransform = QStringLiteral("Keine XML-Daten für eine Transformation gefunden!");
        const QString noXslToTransform = QStringLiteral("Keine XSL-Daten für eine Transformation gefunden!");
        const QString transformed = QStringLiteral("Transformation erfolgreich durchgeführt.");
        const QString noXmlToValidate = QStringLiteral("Keine XML-Daten für eine Validierung gefunden.");
        const QString noXsdToValidate = QStringLiteral("Keine XSD-Daten für eine Validierung gefunden.");
        const QString validated = QStringLiteral("XML erfolgreich gegen XSD validiert.");
        const QString noSchemaToDocument =
            QStringLiteral("Keine relevanten XSD-Daten für das Erstellen einer Dokumentation gefunden.");
        const QString documented = QStringLiteral("Schema - Dokumentation erfolgreich erstellt.");

        const auto add = [](const char *name, const char *action, DocumentKind document, const QString &text,
                            const QString &notice) {
            QTest::newRow(name) << QString::fromLatin1(action) << document << text << notice;
        };
        // F8 rows: a text without an element in either the XML or the XSL editor is refused with
        // its own notice, and one-line texts transform.
        add("F8, blank XML", "actTransform", DocumentKind::Xml, blank, noXmlToTransform);
        add("F8, XML declaration only", "actTransform", DocumentKind::Xml, declaration, noXmlToTransform);
        add("F8, XML comment only", "actTransform", DocumentKind::Xml, comment, noXmlToTransform);
        add("F8, XML on one line", "actTransform", DocumentKind::Xml, orderOnOneLine, transformed);
        add("F8, XML on two lines", "actTransform", DocumentKind::Xml, orderOnTwoLines, transformed);
        add("F8, XSL declaration only", "actTransform", DocumentKind::Xsl, declaration, noXslToTransform);
        add("F8, XSL comment only", "actTransform", DocumentKind::Xsl, comment, noXslToTransform);
        add("F8, XSL on one line", "actTransform", DocumentKind::Xsl, stylesheetOnOneLine, transformed);
        // Ctrl+F7 rows: the same rules hold for the XML document and for the schema.
        add("Ctrl+F7, blank XML", "actValidateSchema", DocumentKind::Xml, blank, noXmlToValidate);
        add("Ctrl+F7, XML declaration only", "actValidateSchema", DocumentKind::Xml, declaration, noXmlToValidate);
        add("Ctrl+F7, XML comment only", "actValidateSchema", DocumentKind::Xml, comment, noXmlToValidate);
        add("Ctrl+F7, XML on one line", "actValidateSchema", DocumentKind::Xml, orderOnOneLine, validated);
        add("Ctrl+F7, XSD declaration only", "actValidateSchema", DocumentKind::Xsd, declaration, noXsdToValidate);
        add("Ctrl+F7, XSD on one line", "actValidateSchema", DocumentKind::Xsd, schemaOnOneLine, validated);
        add("Ctrl+F8, XSD declaration only", "actGetDoc", DocumentKind::Xsd, declaration, noSchemaToDocument);
        add("Ctrl+F8, the XSD template", "actGetDoc", DocumentKind::Xsd, schemaTemplate, noSchemaToDocument);
        // A root whose only child is a comment holding element text declares nothing and is
        // refused like the template.
        add("Ctrl+F8, a schema root alone", "actGetDoc", DocumentKind::Xsd,
            QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><!-- <xs:element/> --></xs:schema>"),
            noSchemaToDocument);
        add("Ctrl+F8, a schema of one element", "actGetDoc", DocumentKind::Xsd, schemaOfOneElement, documented);
    }

    // Starts from three working texts, so the row's text is the only odd one. It always runs from
    // the XML tab and expects no message box in any row.
    void documentsAreTakenByTheirElementsNotTheirLines()
    {
        QFETCH(QString, action);
        QFETCH(DocumentKind, document);
        QFETCH(QString, text);
        QFETCH(QString, notice);
        openWindow();
        put(DocumentKind::Xml, kOrder);
        put(DocumentKind::Xsl, kToPage);
        put(DocumentKind::Xsd, kOrderSchema);
        // Replaces the working text of the row's editor with the text under test.
        put(document, text);
        goTo(DocumentKind::Xml);
        run(action.toLatin1().constData());
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(status().text, notice);
    }

    void commandsWithoutAnEditorSayThatATabMustBeActive_data()
    {
        // Each row gives a command that needs an editor, and the notice it gives when the browser
        // page has the focus.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("notice");
        QTest::newRow("Validate") << QStringLiteral("actValidate")
                                  << QStringLiteral("Für die Validierung ist kein Register aktiv! (F9 Menü->Gehe zu oder "
                                                    "Klick auf das Register.)");
        QTest::newRow("Format") << QStringLiteral("actFormatXML")
                                << QStringLiteral("Für die Formatierung muss ein entsprechendes Register aktiv sein (F9 "
                                                  "Menü->Gehe zu ...)");
        QTest::newRow("browser view") << QStringLiteral("actXMLtoEWB")
                                      << QStringLiteral("Für die Transformation muss ein entsprechendes Register aktiv sein "
                                                        "(F9 Menü->Gehe zu ...)");
    }

    void commandsWithoutAnEditorSayThatATabMustBeActive()
    {
        QFETCH(QString, action);
        QFETCH(QString, notice);
        openWindow();
        // A click into the page: the browser tab comes to the front and takes the focus, and no
        // document control is remembered.
        window()->tabs().setActiveTab(lower(), 0);
        window()->tabs().PCChange(lower());
        // ensureBrowser makes the page if the window has none yet. The page must be visible before
        // it takes the focus, so the wait comes first.
        TZerkWebBrowser *page = window()->browserTab().ensureBrowser();
        QTRY_VERIFY(page->isVisible());
        page->setFocus();
        run(action.toLatin1().constData());
        QCOMPARE(status().text, notice);
        // All three rows answer with an information notice.
        QCOMPARE(status().kind, 1);
    }

    // Opens the XSD tree pane with its button and then checks that Format and Validate refuse
    // while it is open. Validating the XML afterwards still works, so the refusal belongs to the
    // pane.
    void validateAndFormatRefuseWhileTheTreePaneIsOpen()
    {
        openWindow();
        put(DocumentKind::Xsd, kOrderSchema);
        goTo(DocumentKind::Xsd);
        // treeButtons is indexed by the document kind turned into a size_t.
        QTest::mouseClick(window()->controls().treeButtons[size_t(DocumentKind::Xsd)], Qt::LeftButton);
        QVERIFY(window()->treePanes().isOpen(DocumentKind::Xsd));
        // Back on the tab, the editor of the open pane is the remembered control.
        goTo(DocumentKind::Xml);
        // Returning to the XSD tab after leaving it makes the open pane's editor the remembered
        // control that the commands act on.
        goTo(DocumentKind::Xsd);
        run("actFormatXML");
        QCOMPARE(status().text, QStringLiteral("Schließen Sie bitte die XSD-Baumansicht!"));
        QCOMPARE(status().kind, 1);
        run("actValidate");
        QCOMPARE(status().text, QStringLiteral("Schließen Sie bitte die XSD-Baumansicht!"));
        // The refused Format leaves the schema text exactly as it was put.
        QCOMPARE(editor(DocumentKind::Xsd)->text(), kOrderSchema);
        goTo(DocumentKind::Xml);
        put(DocumentKind::Xml, kOrder);
        run("actValidate");
        // In the XML tab the same Validate runs, so the refusal above came from the XSD pane.
        QCOMPARE(status().text, QStringLiteral("XML - Validierung erfolgreich abgeschlossen."));
    }

    // --- Format ---------------------------------------------------------------------

    void formatIsOneUndoStepAndMarksTheDocumentChanged()
    {
        openWindow();
        // Holds an empty line after the declaration and nested elements on one line. Format drops
        // the blank line and puts each child of r on its own line, indented two spaces. It leaves
        // p, whose elements have text between them, on one line.
        const QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n\r\n<r><a>x</a><p><b>a</b> <i>b</i></p></r>");
        put(DocumentKind::Xsl, text);
        goTo(DocumentKind::Xsl);
        run("actFormatXML");
        QCOMPARE(status().text, QStringLiteral("Formatierung XSL erfolgreich durchgeführt."));
        QCOMPARE(editor(DocumentKind::Xsl)->text(),
                 QStringLiteral("<?xml version=\"1.0\"?>\r\n<r>\r\n  <a>x</a>\r\n  <p><b>a</b> <i>b</i></p>\r\n</r>"));
        // Format leaves an undo step in the editor, which had nothing to undo after put().
        QVERIFY(editor(DocumentKind::Xsl)->hasSomethingToUndo());
        // The stylesheet was never saved, so its name is still the default one after Format.
        QCOMPARE(window()->documents().FileName(DocumentKind::Xsl), QStringLiteral("noname.xsl"));
        // After Format the XSL editor is still the remembered control.
        QCOMPARE(window()->tabs().RememberedControl(), editor(DocumentKind::Xsl));
        // One undo brings back the whole earlier text and leaves nothing more to undo, which shows
        // Format made a single step.
        window()->actionList().action(ActionId::actUndo)->trigger();
        QCOMPARE(editor(DocumentKind::Xsl)->text(), text);
        QVERIFY(!editor(DocumentKind::Xsl)->hasSomethingToUndo());
    }

    // An XHTML page read from its file, formatted and saved: its empty elements that are not
    // void keep an end tag for HTML parsers, and the file ends with one line break, not an
    // empty line more.
    void formattedPageIsSavedAsBrowsersReadIt()
    {
        openWindow();
        // The page has a self-closed script and div, and a br inside a paragraph with text.
        const QString path = write(m_files, QStringLiteral("page.xml"),
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                   "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
                                   "<script src=\"s.js\"/></head><body><div id=\"a\"/><p>x<br/>y</p></body></html>\r\n");
        // Opening the page from its file lets Ctrl+S write the result back to the same path.
        window()->fileCommands().OpenFileByExtension(path);
        goTo(DocumentKind::Xml);
        run("actFormatXML");
        QCOMPARE(status().text, QStringLiteral("Formatierung XML erfolgreich durchgeführt."));
        // After the save the raw bytes are read, so the line breaks and end tags are compared
        // exactly.
        run("actCtrlSave");
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Script and div gain an end tag, while br stays self-closed inside the paragraph kept on
        // one line. The file ends with one CRLF after </html>.
        QCOMPARE(saved.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                             "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
                                             "  <head>\r\n    <title>t</title>\r\n    <script src=\"s.js\"></script>\r\n  </head>\r\n"
                                             "  <body>\r\n    <div id=\"a\"></div>\r\n    <p>x<br/>y</p>\r\n  </body>\r\n"
                                             "</html>\r\n"));
    }

    // --- Transform, the documentation and the browser ---------------------------------

    void transformShowsThePageAndItsSource()
    {
        openWindow();
        put(DocumentKind::Xml, kOrder);
        put(DocumentKind::Xsl, kToPage);
        // The command is started from the HTML tab, whose editor is then hidden behind the browser
        // tab.
        goTo(DocumentKind::Html);
        run("actTransform");
        QCOMPARE(status().text, QStringLiteral("Transformation erfolgreich durchgeführt."));
        QVERIFY(editor(DocumentKind::Html)->text().contains(QStringLiteral("<p>7</p>")));
        // No change had been typed into the HTML editor, and the result leaves nothing to undo
        // there.
        QVERIFY(!editor(DocumentKind::Html)->hasSomethingToUndo());
        // Transform brings the browser tab to the front.
        QVERIFY(browserTabInFront());
        // Started from the HTML tab, whose editor is hidden now: no editor is focused.
        run("actValidate");
        // With the HTML editor hidden, no editor has the focus, so Validate refuses as in the
        // no-tab rows.
        QCOMPARE(status().text, QStringLiteral("Für die Validierung ist kein Register aktiv! (F9 Menü->Gehe zu oder "
                                               "Klick auf das Register.)"));
    }

    // F8 and Ctrl+F8 put their result into the HTML editor; changes made there and not yet
    // saved stay one Ctrl+Z away.
    void resultsKeepUnsavedHtmlChangesUndoable_data()
    {
        // Each row gives a command that writes into the HTML editor and a text its result is known
        // to contain.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("result");
        QTest::newRow("Transform") << QStringLiteral("actTransform") << QStringLiteral("<p>7</p>");
        // The text is a fixed line that the schema documentation's page carries.
        QTest::newRow("schema documentation") << QStringLiteral("actGetDoc") << QStringLiteral("Generated by VareRAD");
    }
    // Types an unsaved change into the HTML editor and runs the command. One undo must then give
    // back the typed text, not the text from before the typing.
    void resultsKeepUnsavedHtmlChangesUndoable()
    {
        QFETCH(QString, action);
        QFETCH(QString, result);
        openWindow();
        put(DocumentKind::Xml, kOrder);
        put(DocumentKind::Xsl, kToPage);
        put(DocumentKind::Xsd, kOrderSchema);
        put(DocumentKind::Html, QStringLiteral("<p>meine Seite</p>"));
        // put() left nothing to undo, so this insert is the one unsaved change the command must
        // keep undoable.
        editor(DocumentKind::Html)->insert(QStringLiteral("<!-- ungesichert -->"));
        const QString typed = editor(DocumentKind::Html)->text();
        goTo(DocumentKind::Xml);
        run(action.toLatin1().constData());
        QVERIFY(editor(DocumentKind::Html)->text().contains(result));
        // The command's result sits as one undo step above the typed change, so a single undo
        // returns to it.
        editor(DocumentKind::Html)->undo();
        QCOMPARE(editor(DocumentKind::Html)->text(), typed);
    }

    void documentationHidesTheHtmlItemsAndTheBrowserViewBringsThemBack()
    {
        openWindow();
        // The schema declares one element over several lines, enough for the documentation to be
        // made.
        put(DocumentKind::Xsd, QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
                                              "<xs:element name=\"order\"/>\r\n</xs:schema>"));
        goTo(DocumentKind::Xml);
        // These two actions belong to the browser tab, and the test checks their visibility.
        QAction *htmlView = window()->actionList().action(ActionId::actEWBtoHTML);
        QAction *saveView = window()->actionList().action(ActionId::actEWBSave);
        {
            // The command's page file goes into a temporary folder of the test's own, so that
            // nothing other tests or programs put into the shared one is taken for it.
            const OwnTemporaryFolder temporary;
            // While the object lives, GetTempDirectory gives the TMPDIR folder followed by one
            // slash.
            QCOMPARE(GetTempDirectory(), temporary.path() + u'/');
            run("actGetDoc");
            QCOMPARE(status().text, QStringLiteral("Schema - Dokumentation erfolgreich erstellt."));
            // The command leaves no file of any kind behind in the temporary folder.
            QCOMPARE(temporary.entries(), QStringList());
        }
        // Leaving the braces has restored TMPDIR, and the page's text is in the HTML editor.
        QVERIFY(editor(DocumentKind::Html)->text().contains(QStringLiteral("Generated by VareRAD")));
        QVERIFY(browserTabInFront());
        QCOMPARE(window()->tabs().RememberedControl(), nullptr); // the browser tab became the active one
        // After the documentation both browser actions are hidden.
        QVERIFY(!htmlView->isVisible() && !saveView->isVisible());
        goTo(DocumentKind::Xml);
        put(DocumentKind::Xml, kOrder);
        // Alt+F8 brings the two hidden actions back and leaves the browser tab in front.
        run("actXMLtoEWB");
        QVERIFY(htmlView->isVisible() && saveView->isVisible());
        QVERIFY(browserTabInFront());
        // The HTML editor holds the page as the browser writes it: its serialised document.
        const QString pageSource = window()->browserTab().browser()->GetDocumentSource();
        // The served page keeps the order laid out over its lines with CRLF breaks.
        QVERIFY(pageSource.contains(QStringLiteral("<order>\r\n  <item>7</item>\r\n</order>")));
        QCOMPARE(editor(DocumentKind::Html)->text(), pageSource);
        // With the browser tab in front, no Go-to menu item is checked.
        for (DocumentKind kind : AllDocumentKinds)
            QVERIFY(!window()->actionList().menuItem(QLatin1String(KindInfo(kind).gotoItemName))->isChecked());
        // The HTML view switches to the HTML tab and gives its editor the focus. The text stays as
        // the browser wrote it.
        htmlView->trigger();
        QCOMPARE(lower()->currentWidget(), window()->controls().tab(DocumentKind::Html));
        QCOMPARE(window()->focusWidget(), editor(DocumentKind::Html));
        QCOMPARE(editor(DocumentKind::Html)->text(), pageSource);
    }

    // Alt+F8 and the HTML view put the complete page into the HTML editor as one step that
    // Ctrl+Z takes back; the document then counts as changed. The first page of a window waits
    // for the browser engine to start.
    void thePageReplacesTheHtmlTextAsOneUndoStep()
    {
        openWindow();
        // The window has no browser yet, so Alt+F8 must wait for the engine to start before the
        // page arrives.
        QVERIFY(window()->browserTab().browser() == nullptr);
        put(DocumentKind::Html, QStringLiteral("<p>vorher</p>"));
        put(DocumentKind::Xml, kOrder);
        goTo(DocumentKind::Xml);
        run("actXMLtoEWB");
        DocumentEditor *html = editor(DocumentKind::Html);
        // On failure the message prints the HTML text that arrived instead.
        QVERIFY2(html->text().contains(QStringLiteral("<order>\r\n  <item>7</item>\r\n</order>")), qPrintable(html->text()));
        QVERIFY(html->hasSomethingToUndo());
        const QString page = html->text();
        // A single undo brings back the text put before the command and empties the history, so
        // the page replaced it in one step.
        html->undo();
        QCOMPARE(html->text(), QStringLiteral("<p>vorher</p>"));
        QVERIFY(!html->hasSomethingToUndo());
        // The HTML view writes the same page again as one new step.
        window()->actionList().action(ActionId::actEWBtoHTML)->trigger();
        QCOMPARE(html->text(), page);
        html->undo();
        QCOMPARE(html->text(), QStringLiteral("<p>vorher</p>"));
        // The same page again: nothing to replace, nothing changed.
        html->setTextUnchanged(page);
        window()->actionList().action(ActionId::actEWBtoHTML)->trigger();
        QVERIFY(!html->hasSomethingToUndo());
    }

    // A page that is not complete when the wait ends (shortened here), or whose wait Escape
    // calls off, leaves the HTML editor and its undo history as they were; the strip says so.
    void noIncompletePageReachesTheHtmlEditor_data()
    {
        // Each row gives an action, whether Escape ends the wait, and the warning notice the strip
        // must show.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("notice");
        const QString notComplete =
            QStringLiteral("Die Seite wurde nicht vollständig geladen; das HTML-Register bleibt unverändert.");
        const QString cancelled = QStringLiteral("Warten auf die Seite abgebrochen; das HTML-Register bleibt unverändert.");
        // The two actions each meet a wait that runs out and a wait called off by Escape.
        QTest::newRow("Alt+F8, not in time") << QStringLiteral("actXMLtoEWB") << false << notComplete;
        QTest::newRow("Alt+F8, Escape") << QStringLiteral("actXMLtoEWB") << true << cancelled;
        QTest::newRow("HTML view, not in time") << QStringLiteral("actEWBtoHTML") << false << notComplete;
        QTest::newRow("HTML view, Escape") << QStringLiteral("actEWBtoHTML") << true << cancelled;
    }
    void noIncompletePageReachesTheHtmlEditor()
    {
        QFETCH(QString, action);
        QFETCH(bool, escape);
        QFETCH(QString, notice);
        openWindow();
        // The browser is started and loaded beforehand, so its start is not part of the wait under
        // test.
        TZerkWebBrowser *browser = window()->browserTab().ensureBrowser();
        QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
        browser->WriteDocumentText(QStringLiteral("<p>ready</p>"));
        // Waits up to 20 seconds for the first load.
        QVERIFY(loaded.wait(20000));
        put(DocumentKind::Html, QStringLiteral("<p>vorher</p>"));
        // This insert is the unsaved change whose undo step must survive the failed wait.
        editor(DocumentKind::Html)->insert(QStringLiteral("<!-- getippt -->"));
        const QString typed = editor(DocumentKind::Html)->text();
        put(DocumentKind::Xml, kOrder);
        goTo(DocumentKind::Xml);
        // A wait of 0 ms leaves the page incomplete at once. 60000 ms leaves Escape as the only
        // thing to end the wait within the test.
        browser->setCompletionWaitForTests(escape ? 60000 : 0);
        // For the HTML view a new write is started, so that the page is still loading when the
        // action reads it.
        if (action == u"actEWBtoHTML")
            browser->WriteDocumentText(QStringLiteral("<p>lädt noch</p>"));
        // The first events the wait handles: a look at the cursor, then Escape.
        Qt::CursorShape cursor = Qt::ArrowCursor;
        if (escape) {
            // A zero-delay shot runs at the first event handled, which is inside the command's
            // wait. It reads the override cursor there, then sends Escape to the XML editor.
            QTimer::singleShot(0, editor(DocumentKind::Xml), [&cursor, this] {
                cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
                QTest::keyClick(editor(DocumentKind::Xml), Qt::Key_Escape);
            });
        }
        run(action.toLatin1().constData());
        // Both endings give a warning and no message box.
        QCOMPARE(status().text, notice);
        QCOMPARE(status().kind, 2);
        QVERIFY(fixture->messages.isEmpty());
        if (escape)
            QCOMPARE(cursor, Qt::BusyCursor);
        // After the command the override cursor is gone.
        QVERIFY(!QApplication::overrideCursor());
        // The typed text and its undo step are left exactly as before the command.
        QCOMPARE(editor(DocumentKind::Html)->text(), typed);
        QVERIFY(editor(DocumentKind::Html)->hasSomethingToUndo());
        editor(DocumentKind::Html)->undo();
        QCOMPARE(editor(DocumentKind::Html)->text(), QStringLiteral("<p>vorher</p>"));
        // Sets the browser's wait back to its default length.
        browser->setCompletionWaitForTests(TZerkWebBrowser::kCompletionWaitMs);
    }

    // --- locations ------------------------------------------------------------------

    void referencesResolveBesideTheDocumentsFiles()
    {
        // Each folder holds a data.xml with its own text, so the output tells which folder each
        // reference was resolved in.
        QTemporaryDir xmlFolder;
        QTemporaryDir xslFolder;
        write(xmlFolder, QStringLiteral("data.xml"), "<d>beside the XML document</d>");
        write(xslFolder, QStringLiteral("data.xml"), "<d>beside the stylesheet</d>");
        // main.xsl imports part.xsl by a relative href that must resolve beside the stylesheet.
        write(xslFolder, QStringLiteral("part.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
              "<xsl:template name=\"imported\">imported, </xsl:template>\n</xsl:stylesheet>");
        const QString xml = write(xmlFolder, QStringLiteral("main.xml"), "<?xml version=\"1.0\"?>\n<a href=\"data.xml\"/>\n\n");
        // document('data.xml') with a string is resolved against the stylesheet's folder.
        // document(a/@href) takes its base from the XML node, which is the XML document's folder.
        const QString xsl = write(xslFolder, QStringLiteral("main.xsl"),
                                  "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                                  "<xsl:import href=\"part.xsl\"/>\n<xsl:output method=\"text\"/>\n"
                                  "<xsl:template match=\"/\"><xsl:call-template name=\"imported\"/>"
                                  "<xsl:value-of select=\"document('data.xml')\"/>, "
                                  "<xsl:value-of select=\"document(a/@href)\"/></xsl:template>\n</xsl:stylesheet>");
        // The schema sits beside the stylesheet and includes part.xsd, written next to it below.
        const QString xsd = write(xslFolder, QStringLiteral("main.xsd"),
                                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                  "<xs:include schemaLocation=\"part.xsd\"/>\n</xs:schema>");
        write(xslFolder, QStringLiteral("part.xsd"),
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"order\"/></xs:schema>");
        openWindow();
        // Opening the three files gives each editor a file and so a folder for resolving.
        for (const QString &file : {xml, xsl, xsd})
            window()->fileCommands().OpenFileByExtension(file);
        // Searching for '<' from index 2 finds "<order" at index 23, so left() keeps only the
        // declaration and its CRLF. The unsaved editor text is still resolved beside main.xml.
        put(DocumentKind::Xml, kOrder.left(kOrder.indexOf(u'<', 2)) + QStringLiteral("<a href=\"data.xml\"/>\r\n\r\n"));
        run("actTransform");
        // The output reads the imported template first, then data.xml beside the stylesheet, then
        // data.xml beside the XML document.
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(editor(DocumentKind::Html)->text(),
                 QStringLiteral("imported, beside the stylesheet, beside the XML document"));
        // Schema validation succeeds only if part.xsd was found beside main.xsd.
        put(DocumentKind::Xml, kOrder);
        run("actValidateSchema");
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(status().text, QStringLiteral("XML erfolgreich gegen XSD validiert."));
    }

    // F8 with a stylesheet that would put a file of the user's into a picture's address, which
    // the browser view then requests: the read is refused with one German reason naming the
    // file, after the place, which is marked; no page is made. Never saved, a stylesheet reads
    // no file at all; saved, it reads beside itself and the XML document, and no further.
    void aStylesheetReadsNoFileOutsideTheDocumentsFolders()
    {
        // project holds the files a saved stylesheet may read, and elsewhere holds one it must not
        // read.
        QTemporaryDir project;
        QTemporaryDir elsewhere;
        const QString secret = write(elsewhere, QStringLiteral("secret.xml"), "<s>geheim</s>");
        const QString beside = write(project, QStringLiteral("beside.xml"), "<s>daneben</s>");
        const auto sending = [](const QString &address) {
            return Stylesheet(QStringLiteral("<xsl:template match=\"/\"><html><body>\r\n"
                                             "<img src=\"http://127.0.0.1:9/?{document('%1')}\"/>\r\n"
                                             "</body></html></xsl:template>").arg(address));
        };
        const auto refusal = [](const QString &stylesheet, const QString &file, const QString &why) {
            return QStringLiteral("Transformation nicht möglich.\r\nruntime error: file %1 line 4 element img\n"
                                  "Das Stylesheet darf die Datei \"%2\" nicht lesen: Es liest nur Dateien im Ordner des "
                                  "Dokuments oder des Stylesheets und in den Ordnern darunter.%3")
                .arg(LocationUrl(stylesheet), file, why);
        };
        openWindow();
        const QString page = editor(DocumentKind::Html)->text();
        put(DocumentKind::Xml, kOrder);
        // The stylesheet is unsaved and names beside.xml by an absolute path, and even that read
        // is refused.
        put(DocumentKind::Xsl, sending(beside));
        run("actTransform");
        // Gives the location the engine names for the unsaved stylesheet, built from its default
        // file name.
        const QString neverSaved = DocumentLocation(DocumentKind::Xsl, window()->documents().FileName(DocumentKind::Xsl));
        QCOMPARE(fixture->messages, QStringList{refusal(neverSaved, beside, QStringLiteral(
                                                            " Ein Dokument, das noch nicht gespeichert ist, hat keinen Ordner."))});
        QCOMPARE(commands().errorMarks().markedLine(editor(DocumentKind::Xsl)), 4);
        // No page was made, so the HTML editor keeps its text.
        QCOMPARE(editor(DocumentKind::Html)->text(), page);

        // Saving both documents into the project gives them a folder.
        const QString xml = write(project, QStringLiteral("main.xml"), kOrder.toUtf8());
        const QString xsl = write(project, QStringLiteral("main.xsl"), sending(QStringLiteral("beside.xml")).toUtf8());
        window()->fileCommands().OpenFileByExtension(xml);
        window()->fileCommands().OpenFileByExtension(xsl);
        run("actTransform");
        QCOMPARE(fixture->messages, QStringList());
        // The text of beside.xml reached the picture's address, so the read beside the saved files
        // was allowed.
        QVERIFY(editor(DocumentKind::Html)->text().contains(QStringLiteral("http://127.0.0.1:9/?daneben")));
        // The relative path climbs out of the project folder, which the next check confirms.
        const QString up = QDir(project.path()).relativeFilePath(secret);
        QVERIFY(up.startsWith(QStringLiteral("../")));
        put(DocumentKind::Xsl, sending(up));
        run("actTransform");
        // For a saved stylesheet the reason has no extra sentence.
        QCOMPARE(fixture->messages, QStringList{refusal(xsl, secret, QString())});
        QCOMPARE(commands().errorMarks().markedLine(editor(DocumentKind::Xsl)), 4);
    }

    // --- the worker and Escape --------------------------------------------------------

    void escapeStopsARunawayTransformationWhileTheWindowKeepsWorking()
    {
        // Runs a stylesheet that would go on for days, then checks that the window keeps working
        // and that Escape stops it.
        openWindow();
        put(DocumentKind::Xml, kOrder);
        put(DocumentKind::Xsl, kRunaway);
        goTo(DocumentKind::Xml);
        // Recorded so the stopped run can be shown to have left the HTML editor alone.
        const QString page = editor(DocumentKind::Html)->text();
        // The browser engine holds the window thread for a while as it starts; it is up first.
        TZerkWebBrowser *browser = window()->browserTab().ensureBrowser();
        QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
        browser->WriteDocumentText(QStringLiteral("<p>ready</p>"));
        QVERIFY(loaded.wait(20000));
        // Counts ticks of a 20 ms timer on the window thread. More than 10 ticks during the waits
        // below show the event loop ran.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(20);
        forgetStatus();
        // Triggered directly, since run() would wait for the runaway to end.
        window()->actionList().action(ActionId::actTransform)->trigger();
        // The command is busy at once, because the work runs on its worker.
        QVERIFY(commands().isBusy());
        QLabel *note = commands().job().progressNote();
        // The note is still hidden after half a second and must show within 1.5 seconds more.
        QTest::qWait(500);
        QVERIFY(note->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), 1500);
        QCOMPARE(note->text(), QStringLiteral("Transformation läuft … (Esc bricht ab)"));
        QVERIFY2(ticks > 10, "the event loop stood still");
        // Escape ends the busy state at once, before the engine has stopped, and gives a warning
        // notice.
        QTest::keyClick(editor(DocumentKind::Xml), Qt::Key_Escape);
        QVERIFY(!commands().isBusy());
        QCOMPARE(status().text, QStringLiteral("Transformation abgebrochen."));
        QCOMPARE(status().kind, 2);
        QVERIFY(note->isHidden());
        // The engine itself has stopped within a second (the notice took its own time before).
        QElapsedTimer stopping;
        stopping.start();
        // The worker thread itself must be gone within a second of the notice.
        QTRY_VERIFY_WITH_TIMEOUT(!commands().job().hasWorker(), 1000);
        QCOMPARE(editor(DocumentKind::Html)->text(), page);
        QVERIFY(fixture->messages.isEmpty());
        // A transformation started while the stopped one still ends runs after it.
        window()->actionList().action(ActionId::actTransform)->trigger();
        QVERIFY(commands().isBusy());
        QTest::keyClick(editor(DocumentKind::Xml), Qt::Key_Escape);
        put(DocumentKind::Xsl, kToPage);
        run("actTransform");
        QCOMPARE(status().text, QStringLiteral("Transformation erfolgreich durchgeführt."));
        QVERIFY(!commands().job().hasWorker());
    }

    // While an operation runs on its worker, typing goes on in the editors (the operation has
    // the texts it started with) and the mouse reaches them, but no key starts a command and
    // no other control takes a click; afterwards the keys run commands again.
    void typingGoesOnWhileAnOperationRuns()
    {
        // Runs an operation that waits on a flag, then checks that typing and clicks reach the
        // editor while commands are refused.
        openWindow();
        put(DocumentKind::Xml, kOrder);
        goTo(DocumentKind::Xml);
        std::atomic<bool> release = false;
        bool finished = false;
        // Starts a job directly, with a label, work that polls the flag or the cancel request, a
        // callback for the end and one for the stop.
        commands().job().start(
            QStringLiteral("läuft"),
            [&release](const EngineCancellation &cancellation) {
                while (!release && !cancellation.isCancelled())
                    QThread::msleep(5);
            },
            [&finished] { finished = true; }, [] {});
        // Keys and clicks arrive as the window system delivers them: at the native window.
        QWindow *native = window()->windowHandle();
        // The XML editor has the focus, so keys sent to the native window land in it.
        DocumentEditor *xml = editor(DocumentKind::Xml);
        QCOMPARE(window()->focusWidget(), xml);
        // Two keys are typed during the operation and prefix the text.
        QTest::keyClick(native, Qt::Key_A);
        QTest::keyClick(native, Qt::Key_B);
        QCOMPARE(xml->text(), QStringLiteral("ab") + kOrder);
        // Ctrl+Z and Ctrl+Y work on the editor's own history while the operation runs.
        QTest::keyClick(native, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(xml->text(), kOrder);
        QTest::keyClick(native, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(xml->text(), QStringLiteral("ab") + kOrder);
        // Counts the editor's clicked signal to show a mouse click reaches it.
        QSignalSpy clicked(xml, &DocumentEditor::clicked);
        // The point is mapped from the viewport to the window, since the click is sent to the
        // native window.
        QTest::mouseClick(native, Qt::LeftButton, {}, xml->viewport()->mapTo(window(), QPoint(40, 5)));
        QCOMPARE(clicked.size(), 1);
        // Commands do not start: not by their keys, not by a click on a tab, not from the
        // editor's menu.
        QTest::keyClick(native, Qt::Key_F7);
        // A click on the second top tab must leave the first one current.
        QTabBar *tabs = window()->controls().PCTop->tabBar();
        QTest::mouseClick(native, Qt::LeftButton, {}, tabs->mapTo(window(), tabs->tabRect(1).center()));
        QCOMPARE(window()->controls().PCTop->currentIndex(), 0);
        // The menu event is built by hand and sent straight to the viewport, as a right click
        // would ask for it.
        QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, QPoint(40, 5), xml->viewport()->mapToGlobal(QPoint(40, 5)));
        QApplication::sendEvent(xml->viewport(), &menuRequest);
        QVERIFY(!xml->popupMenu()->isVisible());
        // The refused keys, click and menu leave no notice and no message.
        QCOMPARE(status().text, QString());
        QVERIFY(fixture->messages.isEmpty());
        QVERIFY(commands().isBusy());
        // Setting the flag lets the work end, and the finished callback runs.
        release = true;
        QTRY_VERIFY(finished);
        // The text typed during the operation survives its end.
        QCOMPARE(xml->text(), QStringLiteral("ab") + kOrder);
        // The same menu request now opens the editor's menu.
        QApplication::sendEvent(xml->viewport(), &menuRequest);
        QTRY_VERIFY(xml->popupMenu()->isVisible());
        xml->popupMenu()->close();
        // With the text reset, F7 validates again.
        xml->setTextUnchanged(kOrder);
        QTest::keyClick(native, Qt::Key_F7);
        QCOMPARE(status().text, QStringLiteral("XML - Validierung erfolgreich abgeschlossen."));
    }

    // An operation ends in exactly one of its two answers, the busy cursor and the note go with
    // it, and the note shows only once the operation has run for a while.
    void anOperationEndsInOneAnswer_data()
    {
        // Each row says whether Escape ends the operation and how many times each callback must
        // run.
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("finished");
        QTest::addColumn<int>("stopped");
        QTest::newRow("runs to its end") << false << 1 << 0;
        QTest::newRow("stopped by Escape") << true << 0 << 1;
    }

    // Uses a bare EngineJob on a plain shown widget, without the main window.
    void anOperationEndsInOneAnswer()
    {
        QFETCH(bool, escape);
        QFETCH(int, finished);
        QFETCH(int, stopped);
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The job is made with the widget, to which the Escape below is sent.
        EngineJob job(&window);
        std::atomic<bool> release = false;
        int finishedCalls = 0;
        int stoppedCalls = 0;
        job.start(QStringLiteral("läuft"),
                  [&](const EngineCancellation &cancellation) {
                      while (!release && !cancellation.isCancelled())
                          QThread::msleep(5);
                  },
                  [&] { ++finishedCalls; }, [&] { ++stoppedCalls; });
        // The busy cursor is set as soon as the job starts.
        QVERIFY(QApplication::overrideCursor() != nullptr);
        // The note is hidden at first and must show within 5 seconds.
        QVERIFY(!job.progressNote()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(job.progressNote()->isVisible(), 5000);
        QCOMPARE(job.progressNote()->text(), QStringLiteral("läuft"));
        if (escape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            release = true;
        // The worker thread has ended, whichever answer was given.
        QTRY_VERIFY_WITH_TIMEOUT(!job.hasWorker(), 5000);
        QTest::qWait(50); // an answer that came late would have come by now
        QCOMPARE(finishedCalls, finished);
        QCOMPARE(stoppedCalls, stopped);
        // After either ending, the job is idle, the note is hidden and the cursor is restored.
        QVERIFY(!job.isRunning());
        QVERIFY(!job.progressNote()->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Cancels an operation whose work goes on after the request, starts a second at once, and
    // checks that the second waits for the first.
    void theEngineRunsOneOperationAtATime()
    {
        QWidget window;
        EngineJob job(&window);
        std::atomic<bool> firstEnded = false;
        std::atomic<bool> secondSawFirstEnded = false;
        int stopped = 0;
        int finished = 0;
        // The first operation ignores the request for a while, as a long parse would.
        job.start(QStringLiteral("first"),
                  [&](const EngineCancellation &cancellation) {
                      // The work stays in the loop until cancelled and then runs 300 ms more.
                      while (!cancellation.isCancelled())
                          QThread::msleep(5);
                      QThread::msleep(300);
                      firstEnded = true;
                  },
                  [&] { ++finished; }, [&] { ++stopped; });
        // cancel() calls the stop callback before it returns and marks the job not running, though
        // its worker is still busy.
        job.cancel();
        QCOMPARE(stopped, 1);
        QVERIFY(!job.isRunning());
        // The second work records whether the first had already ended when it began.
        job.start(QStringLiteral("second"), [&](const EngineCancellation &) { secondSawFirstEnded = firstEnded.load(); },
                  [&] { ++finished; }, [&] { ++stopped; });
        QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), 5000);
        QCOMPARE(finished, 1); // the stopped one's outcome was dropped
        // The second began only after the first ended.
        QVERIFY(secondSawFirstEnded);
    }

    // --- bad input --------------------------------------------------------------------

    void badInputEndsWithOneClearMessage_data()
    {
        // Each row gives the editor, its text, the command, and whether that command may change
        // the text.
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("changesTheDocument");

        // Holds 100000 nested opening tags that are never closed.
        QString deep = QStringLiteral("<?xml version=\"1.0\"?>\r\n\r\n");
        for (int level = 0; level < 100000; ++level)
            deep += QStringLiteral("<a>");
        // Each entity repeats the one before ten times. x0 is 2 characters and x1 is 20, so x29
        // would be 2 times 10 to the 29th characters.
        QString bomb = QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [<!ENTITY x0 \"ha\">\r\n");
        for (int i = 1; i < 30; ++i)
            bomb += QStringLiteral("<!ENTITY x%1 \"&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;\">\r\n").arg(i).arg(i - 1);
        bomb += QStringLiteral("]>\r\n<a>&x29;</a>");
        // Had the entity been read, its content would break the document.
        const QString external = QStringLiteral(
            "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ENTITY p SYSTEM \"%1\"><!ENTITY n SYSTEM \"http://127.0.0.1:9/n\">]>\r\n"
            "<r>&p;&n;</r>").arg(m_unreadable);
        // Holds spaces, tabs and line breaks only.
        const QString blank = QStringLiteral("  \r\n \t \r\n  ");
        // The entries refer to the strings above, which live through the loop that reads them.
        const struct { const char *name; const QString &text; } documents[] = {
            {"blank", blank}, {"100000 levels", deep}, {"entity bomb", bomb}, {"external entities", external}};
        // Each document meets the four XML commands, and then the documentation as the XSD text.
        for (const auto &document : documents) {
            for (const char *action : {"actValidate", "actFormatXML", "actTransform", "actValidateSchema"}) {
                // Only Format on the external-entities document is expected to change the editor's
                // text.
                const bool formats = qstrcmp(action, "actFormatXML") == 0 && document.text == external;
                QTest::addRow("%s, %s", document.name, action)
                    << DocumentKind::Xml << document.text << QString::fromLatin1(action) << formats;
            }
            // The documentation reads the schema, so this row puts the text into the XSD editor.
            QTest::addRow("%s, actGetDoc", document.name) << DocumentKind::Xsd << document.text << QStringLiteral("actGetDoc") << false;
        }
        // Opens a schema, which the rows below finish with an include.
        const QString schemaStart = QStringLiteral("<?xml version=\"1.0\"?>\r\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n");
        // An include of a file that does not exist.
        QTest::newRow("schema including a missing file")
            << DocumentKind::Xsd << schemaStart + QStringLiteral("<xs:include schemaLocation=\"missing.xsd\"/>\r\n</xs:schema>")
            << QStringLiteral("actValidateSchema") << false;
        // An include of a remote file.
        QTest::newRow("schema including a remote file")
            << DocumentKind::Xsd
            << schemaStart + QStringLiteral("<xs:include schemaLocation=\"http://127.0.0.1:9/x.xsd\"/>\r\n</xs:schema>")
            << QStringLiteral("actValidateSchema") << false;
        // An extension element that would write the file named by m_written. The test checks the
        // file never appears.
        QTest::newRow("stylesheet writing a file")
            << DocumentKind::Xsl
            << Stylesheet(QStringLiteral("<xsl:template match=\"/\">\r\n<exsl:document href=\"%1\">x"
                                         "</exsl:document><p/></xsl:template>").arg(m_written),
                          QStringLiteral(" xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""))
            << QStringLiteral("actTransform") << false;
        // A stylesheet that reads a URL through document().
        QTest::newRow("stylesheet reading a URL")
            << DocumentKind::Xsl
            << Stylesheet(QStringLiteral("<xsl:template match=\"/\"><p><xsl:copy-of "
                                         "select=\"document('http://127.0.0.1:9/x.xml')\"/></p></xsl:template>"))
            << QStringLiteral("actTransform") << false;
    }

    // Every row must end within 10 seconds with exactly one message box or one strip notice.
    void badInputEndsWithOneClearMessage()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QString, text);
        QFETCH(QString, action);
        QFETCH(bool, changesTheDocument);
        openWindow();
        put(DocumentKind::Xml, kOrder);
        put(DocumentKind::Xsl, kToPage);
        put(DocumentKind::Xsd, kOrderSchema);
        put(kind, text);
        goTo(kind);
        QElapsedTimer elapsed;
        elapsed.start();
        run(action.toLatin1().constData());
        QVERIFY(elapsed.elapsed() < 10000);
        // Counts the message boxes plus one if the strip has any text. The sum must be 1.
        const int messages = int(fixture->messages.size()) + (status().text.isEmpty() ? 0 : 1);
        QVERIFY2(messages == 1, qPrintable(fixture->messages.join(u'|') + u'|' + status().text));
        // The text is unchanged unless the row allows a change.
        QCOMPARE(editor(kind)->text() == text, !changesTheDocument);
        // No stylesheet created the file named by m_written.
        QVERIFY(!QFile::exists(m_written));
    }

    // --- the error's place ------------------------------------------------------------

    void failedChecksMarkTheErrorsPlace_data()
    {
        // Each row gives the command, the editor that must be marked, two texts, the expected line
        // and column, and the reason beside the mark.
        QTest::addColumn<QString>("action");
        QTest::addColumn<DocumentKind>("marked");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("xsl");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("reason");
        const QString broken = QStringLiteral("<?xml version=\"1.0\"?>\r\n\r\n<order>\r\n  <item>7</itm>\r\n</order>");
        QTest::newRow("Validate") << QStringLiteral("actValidate") << DocumentKind::Xml << broken << kToPage << 4 << 16
                                  << QStringLiteral("Opening and ending tag mismatch: item line 4 and itm");
        // The reason stands by itself beside the mark, though the report cuts the long line it quotes.
        QTest::newRow("Validate, long line") << QStringLiteral("actValidate") << DocumentKind::Xml
                                             << QStringLiteral("<order>\r\n  <item>%1</itm>\r\n</order>").arg(QString(1200, u'7'))
                                             << kToPage << 2 << 1215
                                             << QStringLiteral("Opening and ending tag mismatch: item line 2 and itm");
        // Format marks the same place as Validate.
        QTest::newRow("Format") << QStringLiteral("actFormatXML") << DocumentKind::Xml << broken << kToPage << 4 << 16
                                << QStringLiteral("Opening and ending tag mismatch: item line 4 and itm");
        // A schema violation has no column, so 0 is given here.
        QTest::newRow("schema violation") << QStringLiteral("actValidateSchema") << DocumentKind::Xml
                                          << QString(kOrder).replace(u'7', u'x') << kToPage << 3 << 0
                                          << QStringLiteral("Element 'item': 'x' is not a valid value of the atomic type "
                                                            "'xs:int'.");
        QTest::newRow("Transform, stylesheet not well-formed")
            << QStringLiteral("actTransform") << DocumentKind::Xsl << kOrder
            << QString(kToPage).replace(QStringLiteral("</html>"), QStringLiteral("</htm>")) << 3 << 93
            << QStringLiteral("Opening and ending tag mismatch: html line 3 and htm");
        QTest::newRow("Transform, stylesheet error")
            << QStringLiteral("actTransform") << DocumentKind::Xsl << kOrder
            << Stylesheet(QStringLiteral("<xsl:template match=\"/\">\r\n<xsl:value-of/>\r\n</xsl:template>")) << 4 << 0
            << QStringLiteral("xsl:value-of : select is missing");
    }

    // Runs the command, checks one message, and checks the mark, its reason and the caret. It then
    // checks the gutter tooltip and that an edit clears the mark.
    void failedChecksMarkTheErrorsPlace()
    {
        QFETCH(QString, action);
        QFETCH(DocumentKind, marked);
        QFETCH(QString, xml);
        QFETCH(QString, xsl);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, reason);
        openWindow();
        put(DocumentKind::Xml, xml);
        put(DocumentKind::Xsl, xsl);
        put(DocumentKind::Xsd, kOrderSchema);
        goTo(DocumentKind::Xml);
        run(action.toLatin1().constData());
        // Exactly one message must come.
        QCOMPARE(fixture->messages.size(), 1);
        const ErrorPlaceMarker &marks = commands().errorMarks();
        DocumentEditor *concerned = editor(marked);
        QCOMPARE(marks.markedLine(concerned), line);
        QCOMPARE(marks.markedReason(concerned), reason);
        QCOMPARE(concerned->caretLine(), line);
        // The caret's column counts from 1, so a row without a column expects the start of the
        // line.
        QCOMPARE(concerned->caretColumn(), qMax(1, column));
        // No editor other than the concerned one carries a mark.
        for (DocumentKind other : {DocumentKind::Xml, DocumentKind::Xsl, DocumentKind::Xsd})
            if (other != marked)
                QCOMPARE(marks.markedLine(editor(other)), 0);
        // The gutter beside the line tells the reason.
        QWidget *viewport = concerned->viewport();
        // Scintilla counts lines from 0, hence line - 1. The y of the line's start plus half its
        // height gives the middle of the marked line, and x = 2 lies at the left edge.
        const long lineStart = concerned->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
        const int y = int(concerned->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, lineStart))
                    + concerned->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line - 1) / 2;
        QHelpEvent help(QEvent::ToolTip, QPoint(2, y), viewport->mapToGlobal(QPoint(2, y)));
        QApplication::sendEvent(viewport, &help);
        // The tooltip at that point is the reason alone.
        QCOMPARE(QToolTip::text(), reason);
        QVERIFY(QToolTip::isVisible());
        // The next edit takes the mark away, and its tooltip with it: under X typing leaves a
        // tooltip up while the pointer rests.
        QTest::keyClick(concerned, Qt::Key_Space);
        // One typed space clears the mark.
        QCOMPARE(marks.markedLine(concerned), 0);
        // The tooltip hides after the edit, which may take a moment, so the test polls.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // F8 on a stylesheet that recurses without end: one German reason beside the place, and
    // the mark on the instruction where the run stopped.
    void endlessRecursionIsToldInOneReason()
    {
        openWindow();
        put(DocumentKind::Xml, kOrder);
        put(DocumentKind::Xsl, Stylesheet(QStringLiteral(
                                   "<xsl:template match=\"/\"><out><xsl:call-template name=\"forever\"/></out></xsl:template>\r\n"
                                   "<xsl:template name=\"forever\"><xsl:call-template name=\"forever\"/></xsl:template>")));
        goTo(DocumentKind::Xml);
        run("actTransform");
        const QString reason =
            QStringLiteral("Zu tiefe Rekursion in der Vorlage \"forever\" (vermutlich endlos): Die Transformation wurde "
                           "bei einer Aufruftiefe von 3001 abgebrochen.");
        // The unsaved stylesheet's location as the URL the engine writes.
        const QString stylesheet = LocationUrl(DocumentLocation(DocumentKind::Xsl, window()->documents().FileName(DocumentKind::Xsl)));
        QCOMPARE(fixture->messages, QStringList{QStringLiteral("Transformation nicht möglich.\r\nruntime error: file %1 "
                                                               "line 4 element call-template\n%2").arg(stylesheet, reason)});
        // The mark sits on the recursive call and carries the same reason.
        QCOMPARE(commands().errorMarks().markedLine(editor(DocumentKind::Xsl)), 4);
        QCOMPARE(commands().errorMarks().markedReason(editor(DocumentKind::Xsl)), reason);
    }

    // Uses a schema including, and a stylesheet importing, files that are missing. It then writes
    // those files and checks that the marks go with a passing check.
    void aMarkStaysUntilTheCheckPassesOnceAMissingFileIsThere()
    {
        QTemporaryDir folder;
        const QString xsd = write(folder, QStringLiteral("main.xsd"),
                                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n\n"
                                  "<xs:include schemaLocation=\"part.xsd\"/>\n</xs:schema>");
        const QString xsl = write(folder, QStringLiteral("main.xsl"),
                                  "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                                  "<xsl:import href=\"part.xsl\"/>\n</xsl:stylesheet>");
        // The XSD and XSL editors get files in the folder where the missing parts will appear.
        openWindow();
        window()->fileCommands().OpenFileByExtension(xsd);
        window()->fileCommands().OpenFileByExtension(xsl);
        put(DocumentKind::Xml, kOrder);
        const ErrorPlaceMarker &marks = commands().errorMarks();
        run("actValidateSchema");
        QCOMPARE(marks.markedLine(editor(DocumentKind::Xsd)), 3);
        run("actTransform");
        QCOMPARE(marks.markedLine(editor(DocumentKind::Xsl)), 2);
        // Writes the missing parts, so both checks pass on their next run.
        write(folder, QStringLiteral("part.xsd"),
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"order\"/></xs:schema>");
        write(folder, QStringLiteral("part.xsl"), "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>");
        run("actValidateSchema");
        QCOMPARE(status().text, QStringLiteral("XML erfolgreich gegen XSD validiert."));
        // A passing schema check removes the mark.
        QCOMPARE(marks.markedLine(editor(DocumentKind::Xsd)), 0);
        run("actTransform");
        QCOMPARE(status().text, QStringLiteral("Transformation erfolgreich durchgeführt."));
        // A passing Transform removes the mark.
        QCOMPARE(marks.markedLine(editor(DocumentKind::Xsl)), 0);
    }

    // The error sits in the imported part.xsl. The message names that file, and the XSL editor
    // holding main.xsl gets no mark.
    void anErrorInAnImportedStylesheetMarksNoEditor()
    {
        QTemporaryDir folder;
        write(folder, QStringLiteral("part.xsl"), "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                                                  "<xsl:template match=\"/\"><xsl:value-of/></xsl:template>\n</xsl:stylesheet>");
        const QString xsl = write(folder, QStringLiteral("main.xsl"),
                                  "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                                  "<xsl:import href=\"part.xsl\"/>\n</xsl:stylesheet>");
        openWindow();
        window()->fileCommands().OpenFileByExtension(xsl);
        put(DocumentKind::Xml, kOrder);
        run("actTransform");
        QCOMPARE(fixture->messages.size(), 1);
        QVERIFY(fixture->messages.first().contains(QStringLiteral("part.xsl line 2")));
        QCOMPARE(commands().errorMarks().markedLine(editor(DocumentKind::Xsl)), 0);
    }

    // A file URL writes "(" as it stands or as "%28": the stylesheet's own errors are marked
    // whatever its folder is called, and an error in a file a schema includes marks no editor.
    void errorsAreMarkedInTheFileTheEngineNames()
    {
        // The folder name holds a space and parentheses, so its file URL can be written in more
        // than one way.
        QTemporaryDir project;
        QVERIFY(QDir(project.path()).mkdir(QStringLiteral("Entwurf (2)")));
        write(project, QStringLiteral("Entwurf (2)/part.xsd"),
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n\n"
              "<xs:element name=\"order\" type=\"xs:integr\"/>\n</xs:schema>");
        const QString xsd = write(project, QStringLiteral("Entwurf (2)/main.xsd"),
                                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                  "<xs:include schemaLocation=\"part.xsd\"/>\n</xs:schema>");
        const QString xsl = write(project, QStringLiteral("Entwurf (2)/main.xsl"),
                                  "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                                  "<xsl:template match=\"/\">\n<xsl:value-of/>\n</xsl:template>\n</xsl:stylesheet>");
        openWindow();
        window()->fileCommands().OpenFileByExtension(xsd);
        window()->fileCommands().OpenFileByExtension(xsl);
        put(DocumentKind::Xml, kOrder);
        const ErrorPlaceMarker &marks = commands().errorMarks();
        run("actTransform");
        QCOMPARE(fixture->messages.size(), 1);
        // The stylesheet's own error is found in its editor despite the folder's name.
        QCOMPARE(marks.markedLine(editor(DocumentKind::Xsl)), 3);
        QCOMPARE(marks.markedReason(editor(DocumentKind::Xsl)), QStringLiteral("xsl:value-of : select is missing"));
        run("actValidateSchema");
        QCOMPARE(fixture->messages.size(), 1);
        QVERIFY(fixture->messages.first().contains(QStringLiteral("integr")));
        // The schema error lies in the included file, so neither the XSD editor nor the XML editor
        // is marked.
        QCOMPARE(marks.markedLine(editor(DocumentKind::Xsd)), 0);
        QCOMPARE(marks.markedLine(editor(DocumentKind::Xml)), 0);
    }

    void aPassingCheckTakesTheMarkAway()
    {
        openWindow();
        put(DocumentKind::Xml, kOrder);
        put(DocumentKind::Xsd, QString(kOrderSchema).replace(QStringLiteral("xs:int"), QStringLiteral("xs:integr")));
        goTo(DocumentKind::Xml);
        run("actValidateSchema");
        const ErrorPlaceMarker &marks = commands().errorMarks();
        // Schema validation marks the XSD editor at the declaration with the unknown type.
        QCOMPARE(marks.markedLine(editor(DocumentKind::Xsd)), 4);
        goTo(DocumentKind::Xsd);
        run("actValidate");
        // Validate on the XSD tab checks only that the schema is well-formed, so it passes.
        QCOMPARE(status().text, QStringLiteral("XSD - Validierung erfolgreich abgeschlossen."));
        QCOMPARE(marks.markedLine(editor(DocumentKind::Xsd)), 0);
    }
};

// QTEST_MAIN builds the application and runs each private slot with its data rows. The moc include
// brings in the Q_OBJECT code generated for this file.
QTEST_MAIN(XmlCommandsTest)
#include "xmlcommands_test.moc"

// Commands pressed as the user presses them: keys on the focused control of a real main window,
// through the window's own shortcuts. Each test looks at what the user sees (the notice, the
// page, the preview's paper), so a fault in the wiring between window, tabs and commands shows.
#include "browser/zerkwebbrowser.h"
#include "modalanswer.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/filecommands.h"
#include "workbench/print/printpreviewform.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/xmlcommands/xmlcommands.h"
#include "workbenchfixture.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextItem>
#include <QToolButton>
#include <QUrl>

#include <climits>
#include <utility>

namespace {

// An XML document of one order with a single item of value 7, with CRLF line ends. Each row of
// commandsWithTheTreePaneOpen ends by comparing the XML editor's text with this exact string, so
// any command that reformats or edits the document fails that row.
const QString kOrder = QStringLiteral("<?xml version=\"1.0\"?>\r\n<order>\r\n  <item>7</item>\r\n</order>");

// A schema that kOrder satisfies: an order holds a sequence of int items, at least one of them.
// Validating kOrder against it therefore gives the success notice that the Ctrl+F7 rows expect.
const QString kOrderSchema = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
    "  <xs:element name=\"order\"><xs:complexType><xs:sequence>\r\n"
    "    <xs:element name=\"item\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\r\n"
    "  </xs:sequence></xs:complexType></xs:element>\r\n"
    "</xs:schema>");

// A stylesheet that turns kOrder into a page whose only paragraph holds the item's value. Running
// it fills the HTML editor, and a change in that editor's text is what the showsThePage column
// measures.
const QString kOrderPage = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r\n"
    "<xsl:template match=\"/\"><html><body><p><xsl:value-of select=\"/order/item\"/></p></body></html></xsl:template>\r\n"
    "</xsl:stylesheet>");

// The digit of the kind's tab: Alt and it bring the tab to the front.
Qt::Key TabDigit(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Xml:
        return Qt::Key_1;
    case DocumentKind::Xsl:
        return Qt::Key_2;
    case DocumentKind::Xsd:
        return Qt::Key_3;
    case DocumentKind::Html:
        break;
    }
    // Every kind not listed above, which here is only Html, falls through to the digit 5.
    return Qt::Key_5;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // qFatal ends the whole run because a QVERIFY here would only return from this helper and let
    // the test go on without its file. The size check catches a short write as well as a failed
    // open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A paint device that keeps the text drawn on it, piece by piece, and draws nothing: what a
// page says, read without reading pixels.
class TextRecorder : public QPaintDevice
{
public:
    // Filled by the engine through a reference, one entry per text item in drawing order. A single
    // line of the page may arrive as several items.
    QStringList texts;

    // paintEngine is const but must hand out a non-const engine, which is why m_engine is declared
    // mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // A square device of 10000 by 10000 pixels at 96 dpi. The millimetre sizes agree with it:
    // 10000 / 96 × 25.4 ≈ 2646.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 10000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 2646;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled ratio is the ratio 1 multiplied by Qt's scale factor, consistent with
            // PdmDevicePixelRatio.
            return int(devicePixelRatioFScale());
        }
        // Any metric the switch does not name reports 0.
        return 0;
    }

private:
    // Claims all features, so QPainter passes drawing calls to this engine instead of emulating
    // them. begin, end, updateState, drawPixmap and type are the members QPaintEngine requires,
    // and here they accept everything and draw nothing. Only text is kept.
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(QStringList &texts) : QPaintEngine(QPaintEngine::AllFeatures), m_texts(texts) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Each text item adds its string to the recorder's list, so a page is read as the strings
        // it was drawn with.
        void drawTextItem(const QPointF &, const QTextItem &item) override { m_texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

    private:
        QStringList &m_texts;
    };

    // texts is declared before m_engine, so the list is constructed before the engine binds its
    // reference to it.
    mutable Engine m_engine{texts};
};

// The texts of the page the preview shows.
QStringList ShownPageTexts(const TSynPrintPreviewForm *form)
{
    const auto *preview = form->findChild<SynEditPrintPreview *>();
    // qFatal rather than QVERIFY, because QVERIFY cannot return from a function that returns a
    // list.
    if (!preview)
        qFatal("the preview window has no page view");
    TextRecorder recorder;
    QPainter painter(&recorder);
    preview->drawShownPage(painter);
    // The painter is ended before the list is returned, so the page is finished on the recorder
    // first.
    painter.end();
    return recorder.texts;
}

} // namespace

// Registers DocumentKind with Qt's meta-type system so it can be carried in a QVariant.
Q_DECLARE_METATYPE(DocumentKind)

class WindowCommandsTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    DocumentEditor *editor(DocumentKind kind) const { return window()->editor(kind); }
    template <typename Widget>
    Widget *control(const char *name) const
    {
        // Searches the whole window by object name. A missing control stops the run, since this
        // helper returns a pointer and QVERIFY could not be used in it.
        auto *found = window()->findChild<Widget *>(QLatin1String(name));
        if (!found)
            qFatal("the window has no control %s", name);
        return found;
    }
    StatusMessageStrip *strip() const { return control<StatusMessageStrip>("pan_info"); }
    QWidget *xmlTree() const { return control<QWidget>("tvXML"); }

    // Every test starts here. After the window exists, the strip's pause is set to zero and its
    // beep becomes an empty function, before any key is pressed.
    void openWindow()
    {
        fixture->createWindow();
        strip()->setPauseForTests(0);
        strip()->setBeepForTests([] {});
    }
    // The strip keeps its last text; an empty one tells that no notice came since.
    void forgetStatus()
    {
        // Only labels without a pixmap are cleared, so icons stay and text labels become empty.
        // Later comparisons with an empty string then mean that no notice came.
        for (QLabel *label : strip()->findChildren<QLabel *>())
            if (label->pixmap().isNull())
                label->clear();
        // Message boxes recorded by the fixture are dropped too, so a later comparison with an
        // empty list sees only what came after this point.
        fixture->messages.clear();
    }
    // Presses the key on the window's focused control and waits until its work is done.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to whichever control has focus, as it would for a user, so every test
        // depends on where focus is. The check fails at once if nothing has focus.
        QWidget *focused = window()->focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, key, modifiers);
        // Commands may finish after the key event returns. The test polls for up to 20 seconds
        // until the XML commands are no longer busy before checking any result.
        QTRY_VERIFY_WITH_TIMEOUT(!window()->xmlCommands().isBusy(), 20000);
    }
    void goTo(DocumentKind kind) { press(TabDigit(kind), Qt::AltModifier); }
    // The file dialogs of Open and Save as answer with the file.
    void answerFileDialogsWith(const QString &path)
    {
        // The dialog is replaced by a function that fills in the file name and returns true, as an
        // accepted dialog would. path is captured by value because the function outlives this
        // call.
        window()->fileCommands().setFileDialog([path](QWidget *, FileDialogRequest &request) {
            request.fileName = path;
            return true;
        });
    }
    // Opens the file into the kind's tab with F2.
    void open(DocumentKind kind, const QString &path)
    {
        // The tab comes first so that F2 opens into that kind. The two checks confirm that no
        // message box came and that the document now carries the file's name.
        goTo(kind);
        answerFileDialogsWith(path);
        press(Qt::Key_F2);
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(window()->documents().FileName(kind), path);
    }

private Q_SLOTS:
    void cleanup()
    {
        // std::exchange reads the flag and resets it to false, so a modal window left open fails
        // only the test that left it.
        QVERIFY2(!std::exchange(ModalLeftOpen(), false), "a modal window stayed open after it was answered");
    }

    // With the XML tree pane open, every command key, with the tree focused and with the XML
    // editor focused again after a change of tab: Open, Validate and Format refuse with the
    // pane's refusal; the commands that take their documents by kind act; the file commands
    // need an editor to be focused.
    void commandsWithTheTreePaneOpen_data()
    {
        QTest::addColumn<bool>("editorFocused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("asksForAFile");
        QTest::addColumn<bool>("showsThePage");

        const QString paneRefusal = QStringLiteral("Schließen Sie bitte die XML-Baumansicht!");
        const QString saveNeedsTab =
            QStringLiteral("Für das Speichern einer Datei muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)");
        const QString browserNeedsTab =
            QStringLiteral("Für die Transformation muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)");
        const QString unnamed = QStringLiteral("Verwenden Sie bitte die Aktion \"Speichern unter\" bzw. \"F3\"!");
        const QString notReloaded = QStringLiteral(
            "Es konnte keine Datei neu geladen werden, da im aktiven Register keine Datei geöfnnet wurde.");
        const QString transformed = QStringLiteral("Transformation erfolgreich durchgeführt.");
        const QString validated = QStringLiteral("XML erfolgreich gegen XSD validiert.");
        const QString documented = QStringLiteral("Schema - Dokumentation erfolgreich erstellt.");
        const QString none;
        const auto add = [](const char *name, bool editorFocused, Qt::Key key, Qt::KeyboardModifiers modifiers,
                            const QString &notice, bool asksForAFile, bool showsThePage) {
            QTest::addRow("%s, %s focused", name, editorFocused ? "editor" : "tree")
                << editorFocused << int(key) << int(modifiers) << notice << asksForAFile << showsThePage;
        };
        // Each command is added twice, once with the tree focused and once with the XML editor,
        // which gives 20 rows named like "F2, tree focused".
        for (const bool editorFocused : {false, true}) {
            add("F2", editorFocused, Qt::Key_F2, Qt::NoModifier, paneRefusal, false, false);
            add("F7", editorFocused, Qt::Key_F7, Qt::NoModifier, paneRefusal, false, false);
            add("F6", editorFocused, Qt::Key_F6, Qt::NoModifier, paneRefusal, false, false);
            add("Ctrl+F7", editorFocused, Qt::Key_F7, Qt::ControlModifier, validated, false, false);
            add("F8", editorFocused, Qt::Key_F8, Qt::NoModifier, transformed, false, true);
            add("Ctrl+F8", editorFocused, Qt::Key_F8, Qt::ControlModifier, documented, false, true);
            // Alt+F8 needs an editor in front: with the editor focused it shows the page without a
            // notice, and with the tree focused it is refused.
            add("Alt+F8", editorFocused, Qt::Key_F8, Qt::AltModifier, editorFocused ? none : browserNeedsTab, false,
                editorFocused);
            // F3 (Save as) asks for a file only when the editor is focused. The test's dialog then
            // answers no, so no notice follows.
            add("F3", editorFocused, Qt::Key_F3, Qt::NoModifier, editorFocused ? none : saveNeedsTab, editorFocused,
                false);
            // The documents are set without file names, so plain saving with the editor focused
            // asks for Save as instead.
            add("Ctrl+F3", editorFocused, Qt::Key_F3, Qt::ControlModifier, editorFocused ? unnamed : saveNeedsTab,
                false, false);
            // Reloading with the tree focused leaves no notice, while with the editor focused it
            // reports that its tab has no file.
            add("Ctrl+F2", editorFocused, Qt::Key_F2, Qt::ControlModifier, editorFocused ? notReloaded : none, false,
                false);
        }
    }

    void commandsWithTheTreePaneOpen()
    {
        QFETCH(bool, editorFocused);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, notice);
        QFETCH(bool, asksForAFile);
        QFETCH(bool, showsThePage);
        openWindow();
        // All three documents get text marked unchanged and without file names, which the save and
        // reload rows rely on.
        editor(DocumentKind::Xml)->setTextUnchanged(kOrder);
        editor(DocumentKind::Xsl)->setTextUnchanged(kOrderPage);
        editor(DocumentKind::Xsd)->setTextUnchanged(kOrderSchema);
        goTo(DocumentKind::Xml);
        // Opening the pane must raise no message and must move focus into the tree.
        QTest::mouseClick(control<QPushButton>("btn_XML"), Qt::LeftButton);
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(window()->focusWidget(), xmlTree());
        // Leaving the XML tab and coming back with the pane still open must put focus on the XML
        // editor, which is the second focus case of each row.
        if (editorFocused) {
            goTo(DocumentKind::Xsl);
            goTo(DocumentKind::Xml);
            QCOMPARE(window()->focusWidget(), editor(DocumentKind::Xml));
        }
        bool askedForAFile = false;
        // The dialog only records that it was asked and answers no, as a cancel would, so no row
        // reads or writes a file.
        window()->fileCommands().setFileDialog([&askedForAFile](QWidget *, FileDialogRequest &) {
            askedForAFile = true;
            return false;
        });
        // A snapshot of the HTML editor: showsThePage is compared with whether this text changed.
        const QString page = editor(DocumentKind::Html)->text();
        forgetStatus();
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(strip()->text(), notice);
        QCOMPARE(askedForAFile, asksForAFile);
        QCOMPARE(editor(DocumentKind::Html)->text() != page, showsThePage);
        // Whatever the key did, the XML text must equal kOrder with no undo step, and the pane
        // button must read ">".
        QCOMPARE(editor(DocumentKind::Xml)->text(), kOrder);
        QVERIFY(!editor(DocumentKind::Xml)->hasSomethingToUndo());
        QCOMPARE(control<QPushButton>("btn_XML")->text(), QStringLiteral(">"));
    }

    // The buttons beside the tabs start the commands of their keys: the search dialog (Ctrl+F)
    // and the print preview (Ctrl+P) of the XML document.
    void theButtonsStartTheirKeysCommands()
    {
        openWindow();
        goTo(DocumentKind::Xml);
        QString shown;
        WhenModalShows<QDialog>([&](QDialog *dialog) {
            shown = QString::fromLatin1(dialog->metaObject()->className());
            // The search dialog is closed by reject, while the preview further down is closed by
            // Escape, the way a user closes it.
            dialog->reject();
        });
        control<QToolButton>("btn_searchtext")->click();
        // The dialog is recognised by its class name, which is only known once the handler has run
        // inside the click.
        QTRY_COMPARE(shown, QStringLiteral("TTextSearchDialog"));
        shown.clear();
        WhenModalShows<QDialog>([&](QDialog *dialog) {
            shown = QString::fromLatin1(dialog->metaObject()->className());
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        control<QToolButton>("btn_preview")->click();
        QTRY_COMPARE(shown, QStringLiteral("TSynPrintPreviewForm"));
    }

    // A click on the upper tab that is in front already makes its editor the one the commands
    // act on, as a change of tab does.
    void aClickOnTheUpperTabInFrontTakesItsEditorBack()
    {
        openWindow();
        editor(DocumentKind::Xml)->setTextUnchanged(kOrder);
        goTo(DocumentKind::Xml);
        // Going to the HTML tab leaves tab 0 in front on the upper tab bar. Clicking that tab
        // again is then the only change, and it must give focus back to the XML editor.
        goTo(DocumentKind::Html);
        QCOMPARE(window()->focusWidget(), editor(DocumentKind::Html));
        QTabBar *upper = control<QTabWidget>("PCTop")->tabBar();
        QCOMPARE(upper->currentIndex(), 0);
        QTest::mouseClick(upper, Qt::LeftButton, {}, upper->tabRect(0).center());
        QTRY_COMPARE(window()->focusWidget(), editor(DocumentKind::Xml));
        forgetStatus();
        // F7's XML validation notice shows that the command found the XML document through the
        // editor the click restored.
        press(Qt::Key_F7);
        QCOMPARE(strip()->text(), QStringLiteral("XML - Validierung erfolgreich abgeschlossen."));
    }

    // The printer set-up button shows the system's printer dialog as a set-up: its own title
    // and German buttons that choose the printer without printing.
    void thePrinterSetUpButtonShowsThePrinterDialog()
    {
        openWindow();
        goTo(DocumentKind::Xml);
        QString title;
        QStringList buttons;
        WhenModalShows<QPrintDialog>([&](QPrintDialog *dialog) {
            title = dialog->windowTitle();
            if (auto *box = dialog->findChild<QDialogButtonBox *>())
                for (QDialogButtonBox::StandardButton which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
                    buttons << (box->button(which) ? box->button(which)->text() : QString());
            dialog->reject();
        });
        control<QToolButton>("btn_PrinterSetup")->click();
        QCOMPARE(title, QStringLiteral("Drucker-Setup"));
        QCOMPARE(buttons, QStringList({QStringLiteral("OK"), QStringLiteral("Abbruch")}));
        // After the dialog is rejected, focus must be back on the XML editor.
        QCOMPARE(window()->focusWidget(), editor(DocumentKind::Xml));
    }

    // F9 opens the main menu with its entries in their order: the tabs, the file commands,
    // the XML commands, the update and the mail, the settings, the end.
    void f9ShowsTheMainMenuInItsOrder()
    {
        openWindow();
        goTo(DocumentKind::Xml);
        press(Qt::Key_F9);
        QMenu *menu = nullptr;
        // The menu appears as a popup after F9 returns, so the test polls until the active popup
        // is a QMenu.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QStringList entries;
        // Separators become "-", submenus are named by their title and plain entries by their
        // object name.
        for (const QAction *entry : menu->actions())
            entries << (entry->isSeparator() ? QStringLiteral("-")
                        : entry->menu()      ? entry->menu()->title()
                                             : entry->objectName());
        // The menu is hidden before the comparison, because a failing QCOMPARE returns at once and
        // would leave the popup open.
        menu->hide();
        QCOMPARE(entries, QStringList({QStringLiteral("Gehe zu ..."), QStringLiteral("-"), QStringLiteral("actOpen"),
                                       QStringLiteral("actSaveAs"), QStringLiteral("-"), QStringLiteral("actFormatXML"),
                                       QStringLiteral("actValidate"), QStringLiteral("actTransform"),
                                       QStringLiteral("actValidateSchema"), QStringLiteral("actGetDoc"),
                                       QStringLiteral("actXPath"), QStringLiteral("-"),
                                       QStringLiteral("mInternetUpdate"),
                                       QStringLiteral("actSendMail"), QStringLiteral("-"),
                                       QStringLiteral("Einstellungen"), QStringLiteral("-"),
                                       QStringLiteral("actBeenden")}));
    }

    // F8 on an XML document and a stylesheet kept in another folder: the page's relative
    // addresses (a picture, a style sheet, a link) resolve in the XML document's folder.
    void theTransformedPageFindsItsFilesBesideTheXmlDocument()
    {
        QTemporaryDir folder;
        // The stylesheet goes into a subfolder while the picture, the CSS file and the linked page
        // sit beside the XML document. Addresses resolved against the stylesheet's folder would
        // then miss.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("stile")));
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(folder.filePath(QStringLiteral("img.png"))));
        WriteFile(folder.filePath(QStringLiteral("style.css")), "p { color: rgb(1, 2, 3); }");
        WriteFile(folder.filePath(QStringLiteral("other.html")), "<p>weiter</p>");
        const QString xml = folder.filePath(QStringLiteral("seite.xml"));
        // The attribute bild names the picture, and the stylesheet copies it into the img source
        // through {@bild}.
        WriteFile(xml, "<?xml version=\"1.0\"?>\r\n<seite bild=\"img.png\">Text</seite>\r\n");
        const QString xsl = folder.filePath(QStringLiteral("stile/seite.xsl"));
        WriteFile(xsl, "<?xml version=\"1.0\"?>\r\n"
                       "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r\n"
                       "<xsl:template match=\"/seite\"><html><head><link rel=\"stylesheet\" href=\"style.css\"/></head>"
                       "<body><p id=\"text\"><xsl:value-of select=\".\"/></p><img id=\"bild\" src=\"{@bild}\"/>"
                       "<a id=\"weiter\" href=\"other.html\">weiter</a></body></html></xsl:template>\r\n"
                       "</xsl:stylesheet>\r\n");
        openWindow();
        open(DocumentKind::Xml, xml);
        open(DocumentKind::Xsl, xsl);
        forgetStatus();
        press(Qt::Key_F8);
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(strip()->text(), QStringLiteral("Transformation erfolgreich durchgeführt."));
        auto *view = window()->findChild<TZerkWebBrowser *>();
        QVERIFY(view);
        // The page's resources must be loaded before scripts read the picture's size or the
        // computed style.
        QVERIFY(view->WaitUntilComplete());
        // runJavaScript answers through a callback, so the test waits up to 10 seconds while
        // events run. Without an answer it warns and returns an empty QVariant, and the
        // comparisons that follow fail.
        const auto js = [view](const QString &script) {
            QVariant result;
            bool done = false;
            view->page()->runJavaScript(script, [&](const QVariant &value) {
                result = value;
                done = true;
            });
            if (!QTest::qWaitFor([&] { return done; }, 10000))
                qWarning("script did not answer: %s", qPrintable(script));
            return result;
        };
        const QString folderPath = QFileInfo(xml).absolutePath();
        // Only the path of the link's absolute address is compared, which must be the XML
        // document's folder plus other.html.
        QCOMPARE(QUrl(js(QStringLiteral("document.getElementById('weiter').href")).toString()).path(),
                 folderPath + QStringLiteral("/other.html"));
        // Polled because the picture may finish loading after the page. A natural width of 4
        // matches the 4 by 3 picture written above.
        QTRY_COMPARE(js(QStringLiteral("document.getElementById('bild').naturalWidth")).toInt(), 4);
        // The computed colour can only be rgb(1, 2, 3) if style.css was found beside the XML
        // document.
        QCOMPARE(js(QStringLiteral("getComputedStyle(document.getElementById('text')).color")).toString(),
                 QStringLiteral("rgb(1, 2, 3)"));
    }

    // Ctrl+P on an opened file of several pages: page 1 and the last page carry their own
    // numbers, the file's name and the print date in their header and footer, and their own
    // part of the text.
    void thePreviewHeadsAndFootsEveryPageWithItsNumber()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("zeilen.xml"));
        QByteArray lines;
        for (int line = 1; line <= 160; ++line)
            lines += QByteArray("<line number=\"") + QByteArray::number(line) + "\">Text der Zeile "
                   + QByteArray::number(line) + " </line>\r\n";
        WriteFile(path, lines);
        openWindow();
        open(DocumentKind::Xml, path);
        int pageCount = 0;
        QStringList first;
        QStringList last;
        QStringList stillLast;
        WhenModalShows<TSynPrintPreviewForm>([&](TSynPrintPreviewForm *form) {
            // Pagination is finished first so that pageCount is final before the pages are walked.
            form->finishPagination();
            pageCount = form->pageCount();
            first = ShownPageTexts(form);
            QToolButton *next = form->findChild<QToolButton *>(QStringLiteral("btn_right"));
            // Starting on page 1, pageCount − 1 clicks reach the last page. One more click must
            // leave that page in place, which stillLast checks.
            for (int page = 1; page < pageCount; ++page)
                next->click();
            last = ShownPageTexts(form);
            next->click();
            stillLast = ShownPageTexts(form);
            QTest::keyClick(form, Qt::Key_Escape);
        });
        // Ctrl+P shows the preview modally, and the handler above runs inside it before this call
        // returns.
        press(Qt::Key_P, Qt::ControlModifier);
        // At least 3 pages, so the first and last pages are different pages with text between
        // them.
        QVERIFY2(pageCount >= 3, qPrintable(QString::number(pageCount)));
        const QString printDate =
            QStringLiteral("Druckdatum: %1. Zeit: ").arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        // Page 1 is checked with the first page's texts and page pageCount with the last page's.
        for (const auto &[page, texts] : {std::pair{1, first}, std::pair{pageCount, last}}) {
            const QString joined = texts.join(u'\n');
            for (const QString &expected : {QStringLiteral("Seite: %1 von %2").arg(page).arg(pageCount),
                                            QStringLiteral("%1/%2").arg(page).arg(pageCount), path,
                                            QStringLiteral("Printed by VareRAD")})
                QVERIFY2(texts.contains(expected), qPrintable(expected + QStringLiteral(" on page ") + joined));
            // The print date is searched in the joined text, because a time follows it in the same
            // header.
            QVERIFY2(joined.contains(printDate), qPrintable(joined));
        }
        QCOMPARE(stillLast, last);
        const auto onPage = [](const QStringList &texts, int line) {
            return texts.join(u'\n').contains(QStringLiteral("Text der Zeile %1 ").arg(line));
        };
        QVERIFY(onPage(first, 1) && !onPage(first, 160));
        QVERIFY(onPage(last, 160) && !onPage(last, 1));
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots. The moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(WindowCommandsTest)
#include "windowcommands_test.moc"

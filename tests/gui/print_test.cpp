// The print preview, its zoom and paging, the printer set-up and printing into a PDF file.
#include "modalanswer.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/print/editorprint.h"
#include "workbench/print/previewpaging.h"
#include "workbench/print/printcommands.h"
#include "workbench/print/printpreviewform.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/formlayout.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/applicationhint.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using Sci = QsciScintillaBase;

// Builds `count` lines of the form <line number="i"> tab "Text der Zeile i" </line>, joined by CR
// LF with no line end after the last; the tab is what the tab-width check in the PDF test looks
// for.
QString NumberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << u"<line number=\"%1\">\tText der Zeile %1</line>"_s.arg(i);
    return lines.join(u"\r\n"_s);
}

// Output of a tool of poppler-utils, which the set-up installs.
QString RunPdfTool(const QString &tool, const QString &pdf)
{
    QProcess process;
    // pdftotext gets -layout and "-" so it writes the text to standard output with its columns
    // kept; pdfinfo gets the file alone.
    process.start(tool, tool == u"pdftotext"_s ? QStringList{u"-layout"_s, pdf, u"-"_s} : QStringList{pdf});
    // A timeout after 30 s, a failed start or a non-zero exit returns "<tool> failed:" and the
    // error output, so a check that fails on the text also prints why.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return u"%1 failed: %2"_s.arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Holds what was read while the preview was open, so the checks can run after it has closed; the
// three flags are the negation of isHidden for the print, left and right buttons.
struct PreviewFacts
{
    QSize size;
    QString caption;
    int pageCount = 0;
    int zoom = 0;
    int page = 0;
    bool printShown = false;
    bool leftShown = false;
    bool rightShown = false;
    QString printHint;
};

} // namespace

class PrintTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    DocumentEditor *xml() const { return window()->editor(DocumentKind::Xml); }
    QToolButton *previewButton(TSynPrintPreviewForm *form, const char *name) const
    {
        return form->findChild<QToolButton *>(QLatin1String(name));
    }

    // Opens the preview with Ctrl+P, hands it to `inspect` and closes it with Escape.
    void withPreview(const std::function<void(TSynPrintPreviewForm *)> &inspect)
    {
        bool shown = false;
        // The handler is registered before the trigger and runs while the modal preview is open;
        // finishing the pagination first makes the page count final before `inspect` reads it.
        WhenModalShows<TSynPrintPreviewForm>([&](TSynPrintPreviewForm *form) {
            shown = true;
            form->finishPagination();
            inspect(form);
            // Escape closes the modal preview, so the trigger call below returns.
            QTest::keyClick(form, Qt::Key_Escape);
        });
        window()->actionList().action(ActionId::actPrintPreview)->trigger();
        QVERIFY(shown);
    }

    PreviewFacts factsOfPreview()
    {
        PreviewFacts facts;
        withPreview([&](TSynPrintPreviewForm *form) {
            facts.size = form->size();
            facts.caption = form->windowTitle();
            facts.pageCount = form->pageCount();
            facts.zoom = form->zoom();
            facts.page = form->currentPage();
            facts.printShown = !previewButton(form, "btn_print")->isHidden();
            facts.leftShown = !previewButton(form, "btn_left")->isHidden();
            facts.rightShown = !previewButton(form, "btn_right")->isHidden();
            facts.printHint = previewButton(form, "btn_print")->toolTip();
        });
        return facts;
    }

    // Chooses printing into `pdf` as the set-up dialog would.
    void choosePdfPrinter(const QString &pdf)
    {
        // Stands in for the set-up dialog: it sets PDF output into `pdf` and returns true, as an
        // accepted dialog would.
        window()->printCommands().setPrinterSetupForTests([pdf](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        window()->printCommands().btn_PrinterSetupClick();
    }

private Q_SLOTS:
    void cleanup()
    {
        // Runs after every test; std::exchange reads the flag and resets it to false, so a window
        // left open fails only the test that left it.
        QVERIFY2(!std::exchange(ModalLeftOpen(), false), "a modal window stayed open after it was answered");
    }

    void placeholders()
    {
        const QDateTime printed(QDate(2024, 3, 9), QTime(7, 5, 4));
        // The arguments after the template are the page, the page count, the title and the print
        // time.
        QCOMPARE(FillPlaceholders(u"Seite: $PAGENUM$ von $PAGECOUNT$"_s, 2, 7, u"t"_s, printed), u"Seite: 2 von 7"_s);
        // Day, month, hour, minute and second are padded to two digits: day 9 prints as 09, and
        // 7:05:04 as 07:05:04.
        QCOMPARE(FillPlaceholders(u"Druckdatum: $DATE$. Zeit: $TIME$"_s, 1, 1, u"t"_s, printed),
                 u"Druckdatum: 09.03.2024. Zeit: 07:05:04"_s);
        // The title is put in as it is and not scanned again, so a $PAGENUM$ inside a file name
        // stays literal.
        QCOMPARE(FillPlaceholders(u"$TITLE$"_s, 1, 1, u"/tmp/$PAGENUM$.xml"_s, printed), u"/tmp/$PAGENUM$.xml"_s);
    }

    void templatePreviewsOnePage()
    {
        fixture->createWindow();
        window()->resize(938, 602);
        const PreviewFacts facts = factsOfPreview();
        // The preview takes the main window's size; the template document fits on one page, so
        // both arrows stay hidden.
        QCOMPARE(facts.size, QSize(938, 602));
        QCOMPARE(facts.caption, u"Druckvorschau"_s);
        QCOMPARE(facts.pageCount, 1);
        QCOMPARE(facts.page, 1);
        QVERIFY(facts.printShown);
        QVERIFY(!facts.leftShown && !facts.rightShown);
        QVERIFY(facts.zoom > 0);
    }

    void pagingStaysWithinTheDocument()
    {
        fixture->createWindow();
        xml()->setText(NumberedLines(300));
        QList<int> pages;
        int pageCount = 0;
        withPreview([&](TSynPrintPreviewForm *form) {
            pageCount = form->pageCount();
            QVERIFY(!previewButton(form, "btn_left")->isHidden() && !previewButton(form, "btn_right")->isHidden());
            // Left on page 1 stays on page 1; pressing right pageCount times is more than enough
            // and must stop at the last page; one left from there gives the page before it.
            previewButton(form, "btn_left")->click();
            pages << form->currentPage();
            for (int i = 0; i < pageCount; ++i)
                previewButton(form, "btn_right")->click();
            pages << form->currentPage();
            previewButton(form, "btn_left")->click();
            pages << form->currentPage();
        });
        QVERIFY(pageCount > 2);
        QCOMPARE(pages, (QList<int>{1, pageCount, pageCount - 1}));
    }

    void clicksZoomThePage()
    {
        fixture->createWindow();
        QList<int> zooms;
        QList<int> expected;
        withPreview([&](TSynPrintPreviewForm *form) {
            auto *preview = form->findChild<SynEditPrintPreview *>(u"SynEditPrintPreview"_s);
            // The first zoom follows from the height of the page view through StartZoom.
            QCOMPARE(form->zoom(), StartZoom(preview->height()));
            QCOMPARE(preview->toolTip(), u"Klick rechts/links für Zoom"_s);
            QCOMPARE(preview->viewport()->cursor().shape(), Qt::PointingHandCursor);
            const int start = form->zoom();
            // A left click zooms in and both a right and a middle click zoom out, so the three
            // clicks give these three levels in turn.
            expected = {ZoomedIn(start), ZoomedOut(ZoomedIn(start)), ZoomedOut(ZoomedOut(ZoomedIn(start)))};
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
                QTest::mouseClick(preview->viewport(), button);
                zooms << form->zoom();
            }
        });
        QCOMPARE(zooms, expected);
    }

    // Two quick clicks zoom twice: the window system hands the second one over as a double
    // click, without a press of its own.
    void quickSecondClickZoomsToo()
    {
        fixture->createWindow();
        int start = 0;
        int zoomed = 0;
        withPreview([&](TSynPrintPreviewForm *form) {
            QWidget *page = form->findChild<SynEditPrintPreview *>(u"SynEditPrintPreview"_s)->viewport();
            start = form->zoom();
            const QPoint at = page->rect().center();
            QTest::mouseClick(page, Qt::LeftButton, {}, at);
            // The double-click event is sent with no press of its own, as the window system
            // delivers it, and the release after it ends the click; both clicks must zoom in.
            QMouseEvent second(QEvent::MouseButtonDblClick, at, page->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(page, &second);
            QTest::mouseRelease(page, Qt::LeftButton, {}, at);
            zoomed = form->zoom();
        });
        QCOMPARE(zoomed, ZoomedIn(ZoomedIn(start)));
    }

    // The preview lies over the main window's client area and leaves its title bar in view.
    void previewCoversTheClientAreaOnly()
    {
        fixture->createWindow();
        window()->setGeometry(120, 90, 938, 602);
        QRect preview;
        withPreview([&](TSynPrintPreviewForm *form) { preview = form->frameGeometry(); });
        // geometry() is the main window's client area without the frame; the preview's whole frame
        // must match it exactly.
        QCOMPARE(preview, window()->geometry());
        // The preview starts below the main window's frame top, so the main title bar stays
        // visible.
        QVERIFY(preview.top() > window()->frameGeometry().top());
    }

    void functionKeyTenCloses()
    {
        fixture->createWindow();
        bool closed = false;
        WhenModalShows<TSynPrintPreviewForm>([&closed](TSynPrintPreviewForm *form) {
            // The page view has the focus; the window sees the key first.
            QCOMPARE(form->focusWidget(), form->findChild<SynEditPrintPreview *>(u"SynEditPrintPreview"_s));
            // The key goes to the page view that has the focus; `closed` is read right after, so
            // F10 must close the preview at once.
            QTest::keyClick(form->focusWidget(), Qt::Key_F10);
            closed = !form->isVisible();
        });
        window()->actionList().action(ActionId::actPrintPreview)->trigger();
        QVERIFY(closed);
        // F10 closes only the preview, not the main window.
        QVERIFY(window()->isVisible());
    }

    void previewLeavesTheEditorAsItWas()
    {
        fixture->createWindow();
        xml()->setText(NumberedLines(100));
        // The events let the gutter widen for 100 lines before its width is read.
        QCoreApplication::processEvents();   // the gutter follows the line count
        // Tab width, gutter width and whitespace view are recorded before the preview and compared
        // after it, so anything changed for rendering pages must be restored.
        const long tabWidth = xml()->SendScintilla(Sci::SCI_GETTABWIDTH);
        const long gutter = xml()->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 0UL);
        const long blanks = xml()->SendScintilla(Sci::SCI_GETVIEWWS);
        factsOfPreview();
        QCOMPARE(xml()->SendScintilla(Sci::SCI_GETTABWIDTH), tabWidth);
        QCOMPARE(xml()->SendScintilla(Sci::SCI_GETMARGINWIDTHN, 0UL), gutter);
        QCOMPARE(xml()->SendScintilla(Sci::SCI_GETVIEWWS), blanks);
        QVERIFY(xml()->eolVisibility());
        // With a gutter present and whitespace shown, the comparison really checks that these
        // values come back.
        QVERIFY(gutter > 0 && blanks != 0);
    }

    void pagesAreCountedInSteps()
    {
        fixture->createWindow();
        xml()->setText(NumberedLines(400));
        const std::unique_ptr<PrintedEditor> pages =
            window()->printCommands().printer().pagesOf(*xml(), u"noname.xml"_s);
        // With 0 the pagination does not finish: it returns false, the count stays at 1 and the
        // pages are not marked paginated; with 60000 it finishes and 400 lines give more than
        // three pages.
        QVERIFY(!pages->paginate(0));
        QCOMPARE(pages->pageCount(), 1);
        QVERIFY(!pages->isPaginated());
        QVERIFY(pages->paginate(60000));
        QVERIFY(pages->pageCount() > 3);
    }

    void withoutPrinterNothingIsPrinted()
    {
        // The expected "Menü" tooltip and the empty output file name assume that no printer is
        // selected, which only holds on a machine without printers.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("this machine has printers installed");
        fixture->createWindow();
        QVERIFY(!IsPrinterSelected(window()->printCommands().printer()));
        withPreview([](TSynPrintPreviewForm *form) {
            QCOMPARE(form->findChild<QToolButton *>(u"btn_print"_s)->toolTip(), u"Menü"_s);
            form->btn_printClick();
            QCOMPARE(form->pageCount(), 1);
        });
        QVERIFY(window()->printCommands().printer().outputFileName().isEmpty());
    }

    void printerSetUpReturnsTheFocus()
    {
        fixture->createWindow();
        // The focus is put on the tab bar on purpose; after set-up it must go back to the editor
        // of the active XSL tab.
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsl);
        window()->controls().PCTop->tabBar()->setFocus();
        // Returning false acts like a cancelled set-up dialog, so no printer gets selected and the
        // button keeps its plain tooltip.
        window()->printCommands().setPrinterSetupForTests([](QPrinter &) { return false; });
        window()->printCommands().btn_PrinterSetupClick();
        QCOMPARE(window()->focusWidget(), window()->editor(DocumentKind::Xsl));
        QVERIFY(!IsPrinterSelected(window()->printCommands().printer()));
        QCOMPARE(window()->controls().btn_PrinterSetup->toolTip(), u"Drucker-Setup"_s);
    }

    void printsIntoTheChosenPdfFile()
    {
        // The temporary folder is removed with the PDF in it when the test ends.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"seiten.pdf"_s);
        fixture->createWindow();
        window()->tabs().GehZuRegisteClick(DocumentKind::Xml);
        xml()->setText(NumberedLines(160));
        xml()->setEolVisibility(true);
        choosePdfPrinter(pdf);
        QCOMPARE(window()->focusWidget(), xml());
        int pageCount = 0;
        QString statusHint;
        withPreview([&](TSynPrintPreviewForm *form) {
            QToolButton *print = previewButton(form, "btn_print");
            // The tooltip names only the file, not its folder.
            QCOMPARE(print->toolTip(), u"Druck (seiten.pdf)"_s);
            // The status-tip event is sent by hand, as hovering would send it, so the hint shown
            // by the main window can be read.
            QStatusTipEvent tip(print->statusTip());
            QCoreApplication::sendEvent(print, &tip);
            statusHint = window()->applicationHint().applicationHint();
            pageCount = form->pageCount();
            print->click();
            // Printing must not change the page count the preview showed.
            QCOMPARE(form->pageCount(), pageCount);
        });
        QCOMPARE(statusHint, u"Drucken auf seiten.pdf"_s);
        QVERIFY(pageCount >= 3);
        const QString info = RunPdfTool(u"pdfinfo"_s, pdf);
        // pdfinfo reports the page count on a "Pages:" line, which must match the preview.
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pageCount))), qPrintable(info));
        const QString text = RunPdfTool(u"pdftotext"_s, pdf);
        for (int page = 1; page <= pageCount; ++page) {
            // Every page carries its "Seite: n von m" line and an n/m mark.
            QVERIFY2(text.contains(u"Seite: %1 von %2"_s.arg(page).arg(pageCount)), qPrintable(text));
            QVERIFY2(text.contains(u"%1/%2"_s.arg(page).arg(pageCount)), qPrintable(text));
        }
        // The footer text and the document name appear once on each page.
        QCOMPARE(text.count(u"Printed by VareRAD"_s), pageCount);
        QCOMPARE(text.count(u"noname.xml"_s), pageCount);
        // Only the date is compared, since the time of printing cannot be known beforehand.
        QVERIFY(text.contains(u"Druckdatum: %1. Zeit: "_s.arg(QDate::currentDate().toString(u"dd.MM.yyyy"_s))));
        QVERIFY(text.contains(u"Text der Zeile 1</line>"_s));
        QVERIFY(text.contains(u"Text der Zeile 160</line>"_s));
        // The editor shows its line ends as marks; paper does not.
        QVERIFY(xml()->eolVisibility());
        QVERIFY2(!text.contains(u"CR LF"_s) && !text.contains(u"LF"_s), qPrintable(text));
        // Tabs print eight columns wide: the text starts well after the element name.
        QVERIFY2(text.contains(QRegularExpression(u"number=\"1\">\\s{3,}Text der Zeile 1<"_s)), qPrintable(text));
    }

    // Before the first page the browser tab holds only its placeholder: Ctrl+P there opens no
    // preview and starts no browser.
    void previewOnTheBrowserTabBeforeAnyPageDoesNothing()
    {
        fixture->createWindow();
        // Tab 0 of the lower page control holds the browser; clearing the remembered control
        // leaves the focus alone to decide what Ctrl+P previews.
        window()->tabs().setActiveTab(window()->controls().PCBottom, 0);
        window()->tabs().setRememberedControl(nullptr);
        auto *placeholder = window()->controls().tabEWB->findChild<QWidget *>(u"eWBPlaceholder"_s);
        QVERIFY(placeholder);
        placeholder->setFocus();
        QCOMPARE(window()->focusWidget(), placeholder);
        QString opened;
        WhenModalShows<QDialog>([&](QDialog *dialog) {
            opened = dialog->objectName();
            dialog->reject();
        }, 40);
        window()->actionList().action(ActionId::actPrintPreview)->trigger();
        // The wait gives any dialog time to appear; `opened` staying empty shows that none did,
        // and the browser was never created.
        QTest::qWait(300);
        QCOMPARE(opened, QString());
        QVERIFY(!window()->browserTab().browser());
    }

    void foreignEditorIsRefused()
    {
        fixture->createWindow();
        window()->controls().pan_info->setPauseForTests(0);
        // A QsciScintilla that belongs to no tab, owned by the main window; once it has the focus,
        // the preview must be refused with the info text below.
        auto *foreign = new QsciScintilla(window());
        foreign->show();
        window()->tabs().setRememberedControl(nullptr);
        foreign->setFocus();
        QCOMPARE(window()->focusWidget(), foreign);
        window()->actionList().action(ActionId::actPrintPreview)->trigger();
        QCOMPARE(window()->controls().pan_info->text(),
                 u"Für die Druckvorschau muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)."_s);
    }
};

// QTEST_MAIN creates the application and runs the test slots; the moc include is needed because
// PrintTest is declared in this .cpp file.
QTEST_MAIN(PrintTest)
#include "print_test.moc"

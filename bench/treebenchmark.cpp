// The tree pane on a large document, side by side with xmllint on the same bytes.
//
//   QT_QPA_PLATFORM=offscreen build/bin/tree_bench [--runs N] [--megabytes M] [--file FILE]
//
// Each run clicks the XML pane's button of a real main window holding the document in seXML
// and stops the clock once the expanded tree has been painted; then it closes the pane again.
// In turn with it, `xmllint --noout` parses the bytes the editor's text is saved as, timed as a
// whole process. Medians of both and their ratio are printed, and the memory the open tree
// holds (heap in use while the tree is shown, less the heap in use before the click) against
// the document's size; the peak is the rise of the resident set from the click to the paint.
#include "documents/documentbytes.h"
#include "inputgenerator.h"
#include "system/heaptuning.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/formlayout.h"
#include "workbench/shell/vareradform.h"
#include "workbench/tree/treepanes.h"
#include "workbench/tree/xmltreemodel.h"
#include "workbench/tree/xmltreeview.h"
#include "xmlengine/documentoutline.h"
#include "xmlengine/validation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <malloc.h>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

qint64 HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 StatusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Lets the peak resident set start again from the current one.
void ResetPeakResidentSet()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double Seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double TimeXmllint(const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "xmllint failed: %s\n", process.readAllStandardError().constData());
        std::exit(1);
    }
    return Seconds(timer);
}

struct PaneRun
{
    double seconds;
    qint64 heapBytes;
    qint64 peakBytes;
    int rows;
    double closeSeconds; // closing with the last node picked: the caret goes to its line
};

PaneRun TimePane(TVareRADForm &window)
{
    const FormControls &controls = window.controls();
    QPushButton *button = controls.treeButtons[size_t(DocumentKind::Xml)];
    XmlTreeView *view = controls.treeViews[size_t(DocumentKind::Xml)];
    malloc_trim(0);
    const qint64 heapBefore = HeapInUse();
    const qint64 residentBefore = StatusKilobytes("VmRSS");
    ResetPeakResidentSet();
    QElapsedTimer timer;
    timer.start();
    button->click();
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    const double seconds = Seconds(timer);
    PaneRun run{seconds, HeapInUse() - heapBefore, (StatusKilobytes("VmHWM") - residentBefore) * 1024,
                      view->treeModel()->rowCount(), 0};
    if (!window.treePanes().isOpen(DocumentKind::Xml) || run.rows < 2) {
        std::fprintf(stderr, "the tree pane did not open with the document\n");
        std::exit(1);
    }
    // Closing leads the caret to the picked node's line: pick the last one, deep in the text.
    view->setCurrentIndex(view->treeModel()->index(view->treeModel()->rowCount() - 1));
    QElapsedTimer closing;
    closing.start();
    button->click();
    QCoreApplication::processEvents();
    run.closeSeconds = Seconds(closing);
    return run;
}

QString ArgumentAfter(const QStringList &arguments, const QString &option, const QString &fallback)
{
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

} // namespace

int main(int argc, char *argv[])
{
    TuneHeapForLargeDocuments(); // as the program's main() does
    // The window's browser view shares OpenGL contexts; Qt wants that said before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int runs = ArgumentAfter(arguments, QStringLiteral("--runs"), QStringLiteral("5")).toInt();
    const qint64 megabytes = ArgumentAfter(arguments, QStringLiteral("--megabytes"), QStringLiteral("10")).toLongLong();
    const QString inputFile = ArgumentAfter(arguments, QStringLiteral("--file"), QString());

    QByteArray input;
    if (inputFile.isEmpty()) {
        input = CatalogueBytes(megabytes * 1024 * 1024);
    } else {
        QFile file(inputFile);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        input = file.readAll();
    }
    const DecodedDocument document = DecodeDocumentBytes(input, true);
    const QString text = QString::fromUtf8(document.utf8);
    QByteArray saved;
    QString refusal;
    if (!BytesAsSaved(document.utf8, true, document.form, saved, refusal))
        return 2;
    QTemporaryDir folder;
    const QString savedFile = folder.filePath(QStringLiteral("document.xml"));
    QFile out(savedFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(saved) != saved.size())
        return 2;
    out.close();

    TVareRADForm window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    window.editor(DocumentKind::Xml)->setText(text);
    window.documents().setFileForm(DocumentKind::Xml, document.form);
    QCoreApplication::processEvents();

    std::vector<double> ours, reference, validate, outline;
    std::vector<double> heap, peak, closing;
    int rows = 0;
    TimePane(window);
    TimeXmllint(savedFile);
    for (int run = 0; run < runs; ++run) {
        const PaneRun pane = TimePane(window);
        ours.push_back(pane.seconds);
        heap.push_back(double(pane.heapBytes));
        peak.push_back(double(pane.peakBytes));
        rows = pane.rows;
        closing.push_back(pane.closeSeconds);
        reference.push_back(TimeXmllint(savedFile));
        QElapsedTimer timer;
        timer.start();
        ValidateXmlText(saved);
        validate.push_back(Seconds(timer));
        timer.restart();
        const DocumentOutline parts = OutlineXmlText(saved);
        outline.push_back(Seconds(timer));
    }

    const double size = double(saved.size());
    const double ratio = Median(ours) / Median(reference);
    const double memoryRatio = Median(heap) / size;
    std::printf("Document: %.1f MiB as saved, %d rows in the tree; %d runs, medians\n", size / 1048576, rows, runs);
    std::printf("%-46s %9s %9s %7s   %s\n", "Operation", "ours", "xmllint", "ratio", "goal");
    std::printf("%-46s %9.3f %9.3f %7.2f   <= 4.00 %s\n", "tree pane: click to expanded tree painted (s)", Median(ours),
                Median(reference), ratio, ratio <= 4.0 ? "met" : "MISSED");
    std::printf("%-46s %9.1f %9s %7.2f   <= 10.00 %s\n", "memory held by the open tree (MiB, x size)",
                Median(heap) / 1048576, "", memoryRatio, memoryRatio <= 10.0 ? "met" : "MISSED");
    std::printf("%-46s %9.1f %9s %7.2f\n", "peak resident rise while opening (MiB, x size)", Median(peak) / 1048576, "",
                Median(peak) / size);
    std::printf("closing with the last node picked (caret to its line): %.3f s\n", Median(closing));
    std::printf("parts, in-process: ValidateXmlText %.3f s, OutlineXmlText %.3f s\n", Median(validate), Median(outline));
    return ratio <= 4.0 && memoryRatio <= 10.0 ? 0 : 1;
}

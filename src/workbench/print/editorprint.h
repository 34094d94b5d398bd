#pragma once

#include "workbench/editor/qsciheaders.h"

#include <Qsci/qsciprinter.h>

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// One header or footer text: its line (1 or 2), its side and whether it uses the small font.
struct PageLineItem
{
    bool header;
    int line;
    Qt::AlignmentFlag alignment;   // Qt::AlignLeft or Qt::AlignRight
    QString text;                  // with placeholders
    bool small;                    // the default font at 6 points
};

// The header and footer items in the order they are added to a page.
const std::vector<PageLineItem> &PageLineItems();

// The text of an item with $PAGENUM$, $PAGECOUNT$, $TITLE$, $DATE$ and $TIME$ filled in.
QString FillPlaceholders(const QString &text, int page, int pageCount, const QString &title, const QDateTime &printed);

// The header and footer font: "Arial" at 13 pixels of a 96-dpi screen, black; `small` gives
// the 6-point copy.
QFont PageLineFont(bool small);

// Whether printing has somewhere to go: a printer of the system, or a PDF file name.
bool IsPrinterSelected(const QPrinter &printer);
// The name shown for the selected printer: the system printer's name, or the PDF file.
QString SelectedPrinterName(const QPrinter &printer);
// The print button's hint for a printer: the tooltip part, "|", the long hint for the status bar.
QString PrintButtonHint(const QString &printerName);

// Sets the editor up for printing while it lives and restores it afterwards: tab width 8,
// colours on a white page, no line numbers, no marks for blanks, tabs and line ends, long
// lines wrapped at word boundaries.
class PrintViewScope
{
public:
    explicit PrintViewScope(QsciScintilla &editor);
    ~PrintViewScope();
    PrintViewScope(const PrintViewScope &) = delete;
    PrintViewScope &operator=(const PrintViewScope &) = delete;

private:
    QsciScintilla &m_editor;
    long m_tabWidth;
    long m_lineNumberWidth;
    long m_colourMode;
    long m_lineEndsShown;
    long m_blanksShown;
};

// The pages of an editor's text on paper of a given size and resolution: the margins, header
// and footer lines of the program's page layout around the editor's own text, font and
// highlighting. Pages are counted in steps so that a large document does not block the window.
class PrintedEditor
{
public:
    // `paper` is the page in device pixels at `resolution` dots per inch.
    PrintedEditor(QsciScintilla &editor, const QString &title, const QRect &paper, int resolution);

    // Counts further pages for about `milliseconds`; true once every page is counted.
    bool paginate(int milliseconds);
    bool isPaginated() const { return m_paginated; }
    // Pages counted so far; at least 1 once paginated.
    int pageCount() const { return int(m_pageStarts.size()); }

    // Draws page `page` (from 1) on a painter whose device has the resolution given above.
    void drawPage(QPainter &painter, int page) const;
    // Draws the header and footer of page `page` when `painter` is given, and returns the
    // area that takes the text.
    QRect decoratePage(QPainter *painter, int page) const;

    const QRect &paper() const { return m_paper; }
    int resolution() const { return m_resolution; }
    QString title() const { return m_title; }

private:
    struct LineGeometry
    {
        int top = 0;
        int height = 0;
        int ascent = 0;
    };

    void layOutHeaderAndFooter();
    int millimetres(double mm) const;

    QsciScintilla &m_editor;
    QString m_title;
    QRect m_paper;
    int m_resolution;
    QDateTime m_printed;
    QImage m_measureDevice;
    std::vector<long> m_pageStarts;
    long m_nextStart = 0;
    long m_length = 0;
    bool m_paginated = false;
    LineGeometry m_headerLines[2];
    LineGeometry m_footerLine;
    QRect m_textArea;
};

// The printer of the whole program run: QScintilla's printer with the page layout above, one
// copy, the page origin at the paper's corner.
class EditorPrinter : public QsciPrinter
{
public:
    EditorPrinter();

    // Prints every page of the editor under `title`; false when the printer could not start.
    bool printEditor(QsciScintilla &editor, const QString &title);
    // The pages of the editor on this printer's paper.
    std::unique_ptr<PrintedEditor> pagesOf(QsciScintilla &editor, const QString &title);

    void formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr) override;

private:
    const PrintedEditor *m_printing = nullptr;
};

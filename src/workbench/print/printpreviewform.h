#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <QImage>

#include <memory>

class EditorPrinter;
class GradientPanel;
class PrintedEditor;
class QPainter;
class QsciScintilla;
class QToolButton;

// One page of a printed editor at a zoom, on light blue; scroll bars appear when the page is
// larger than the view. 100 percent shows the page at its size on paper.
class SynEditPrintPreview : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit SynEditPrintPreview(QWidget *parent = nullptr);

    // The pages to show; null shows none.
    void setPages(const PrintedEditor *pages);
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    void setPage(int page);
    int page() const { return m_page; }
    // Draws the page anew, after its text changed or more pages were counted.
    void refresh();
    // The page's size on the screen at the current zoom.
    QSize pageSizeOnScreen() const;
    // Draws the shown page at the paper's own size; the view shows it scaled to the zoom.
    void drawShownPage(QPainter &painter) const;

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void updateScrollBars();
    const QImage &pageImage();

    const PrintedEditor *m_pages = nullptr;
    int m_zoom = 100;
    int m_page = 1;
    QImage m_pageImage;
    bool m_pageImageValid = false;
};

// The print preview of an editor: the pages with their header and footer, paging, zoom and
// printing to the printer of the program run. Large documents are counted in steps, so the
// window answers while the pages are counted.
class TSynPrintPreviewForm : public QDialog
{
    Q_OBJECT

public:
    TSynPrintPreviewForm(QWidget *mainWindow, EditorPrinter &printer, QsciScintilla &editor, const QString &title);
    ~TSynPrintPreviewForm() override;

    // Rebuilds the pages from the editor, shows page 1 and sets the start zoom.
    void RefreshPreview();
    void btn_printClick();
    void btn_rightClick();
    void btn_leftClick();
    void btn_endeClick();
    void SynEditPrintPreviewMouseDown(Qt::MouseButton button);

    int zoom() const;
    int currentPage() const;
    // Pages counted so far.
    int pageCount() const;
    bool isPaginated() const;
    // Counts every remaining page at once (tests and printing).
    void finishPagination();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void paginateStep();
    void paginationDone();
    void showPrinter();
    QToolButton *newButton(const QString &name, const QString &hint);

    EditorPrinter &m_printer;
    QsciScintilla &m_editor;
    QString m_title;
    std::unique_ptr<PrintedEditor> m_pages;
    QWidget *PanHaupt;
    GradientPanel *PanLeft;
    QToolButton *btn_ende;
    QToolButton *btn_print;
    QToolButton *btn_right;
    QToolButton *btn_left;
    SynEditPrintPreview *m_preview;
    QWidget *PanBottom;
    bool m_paginationQueued = false;
};

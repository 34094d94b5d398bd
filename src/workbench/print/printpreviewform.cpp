/*
 * Paints one page of a PrintedEditor into a scroll area and hosts it in a frameless dialog with a
 * strip of buttons for closing, printing and paging. The dialog builds the pages from the editor
 * through the EditorPrinter and counts them in 40-millisecond slices chained by zero-delay timers.
 * Between slices it repaints the view so the count so far shows, and it shows the print and paging
 * buttons again only once counting ends. The view caches the page as an image scaled to the zoom,
 * and each change of pages, zoom or page drops that cache through refresh. Clicks in the view come
 * back to the dialog as a signal, which changes the zoom.
 */
#include "workbench/print/printpreviewform.h"

#include "dialogs/lookwidgets.h"
#include "workbench/print/editorprint.h"
#include "workbench/print/previewpaging.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr int StripWidth = 25;
constexpr int BottomStripHeight = 21;
constexpr int FrameWidth = 2;
constexpr int ButtonSize = 21;
// Blank view pixels around the page on each side, used both for the scroll range and for the
// page's offset while scrolled.
constexpr int PageMargin = 8;
// Counting pages runs in slices of this length between the window's events.
constexpr int PaginationSliceMs = 40;

// A small printer: paper above a body with a slot.
QIcon PrinterIcon()
{
    // Drawn on a transparent 16 by 16 pixmap: the white sheet first, then the grey body over its
    // lower edge, then the white slot over the body.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 1, 7, 6);
    painter.setBrush(QColor(90, 90, 90));
    painter.drawRect(1, 6, 13, 6);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 10, 7, 4);
    return QIcon(pixmap);
}

} // namespace

// ---- the page view -------------------------------------------------------------------------

SynEditPrintPreview::SynEditPrintPreview(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("SynEditPrintPreview"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Klick rechts/links für Zoom"));
    viewport()->setCursor(Qt::PointingHandCursor);
    // The viewport, not the scroll area, fills its background, so the light blue shows around the
    // page and behind the count message.
    QPalette lightBlue = viewport()->palette();
    lightBlue.setColor(QPalette::Window, LookLightBlue());
    viewport()->setPalette(lightBlue);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
}

void SynEditPrintPreview::setPages(const PrintedEditor *pages)
{
    // New pages always start on page 1, and refresh drops the image drawn from the old ones.
    m_pages = pages;
    m_page = 1;
    refresh();
}

void SynEditPrintPreview::setZoom(int percent)
{
    // The value is not bounded here. A zoom that gives an empty page size, such as StartZoom of a
    // view under 12 pixels high, leaves the view without an image.
    m_zoom = percent;
    refresh();
}

void SynEditPrintPreview::setPage(int page)
{
    // The page is passed to drawPage as given; the dialog bounds it through NextPage and
    // PreviousPage.
    m_page = page;
    refresh();
}

void SynEditPrintPreview::refresh()
{
    // Marking the image stale first makes the next paint rebuild it from the current pages, zoom
    // and page.
    m_pageImageValid = false;
    updateScrollBars();
    viewport()->update();
}

QSize SynEditPrintPreview::pageSizeOnScreen() const
{
    if (!m_pages)
        return {};
    // Zoom times screen dpi over paper dpi. For example, at 100 percent, a 96-dpi screen and
    // 600-dpi paper 4960 pixels wide, the scale is 0.16 and the page shows 794 pixels wide, its
    // size on paper.
    const qreal scale = m_zoom / 100.0 * logicalDpiX() / m_pages->resolution();
    return (QSizeF(m_pages->paper().size()) * scale).toSize();
}

void SynEditPrintPreview::updateScrollBars()
{
    // The scrollable extent is the page plus a margin on each side; when that fits in the view the
    // range is 0 and there is nothing to scroll.
    const QSize page = pageSizeOnScreen() + QSize(2 * PageMargin, 2 * PageMargin);
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, page.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

const QImage &SynEditPrintPreview::pageImage()
{
    if (m_pageImageValid)
        return m_pageImage;
    // Marked valid before the checks, so an empty result is also kept until the next refresh
    // rather than retried on each paint.
    m_pageImageValid = true;
    const QSize size = pageSizeOnScreen();
    // No image while pages are still being counted or when the zoom gives an empty size;
    // paintEvent then shows the count message or nothing.
    if (!m_pages || !m_pages->isPaginated() || size.isEmpty()) {
        m_pageImage = QImage();
        return m_pageImage;
    }
    m_pageImage = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_pageImage.fill(Qt::white);
    QPainter painter(&m_pageImage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // One factor taken from the width maps paper pixels to image pixels, so drawPage can work in
    // paper coordinates; the height follows the same ratio because both sizes came from one scale.
    const qreal scale = qreal(size.width()) / m_pages->paper().width();
    painter.scale(scale, scale);
    drawShownPage(painter);
    return m_pageImage;
}

void SynEditPrintPreview::drawShownPage(QPainter &painter) const
{
    if (m_pages && m_pages->isPaginated())
        m_pages->drawPage(painter, m_page);
}

void SynEditPrintPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QImage &image = pageImage();
    // A null image while pages are unfinished means counting is under way; the number shown grows
    // as each step's refresh repaints.
    if (image.isNull()) {
        if (m_pages && !m_pages->isPaginated())
            painter.drawText(viewport()->rect(), Qt::AlignCenter,
                             QStringLiteral("Seiten werden gezählt: %1 ...").arg(m_pages->pageCount()));
        return;
    }
    const QSize view = viewport()->size();
    // A page that fits with its margins is centred; otherwise it starts one margin in and moves
    // against the scroll bar. For example, a 794-pixel image in a 600-pixel view starts at 8 minus
    // the bar's value, which ranges up to 794 + 16 - 600 = 210.
    const int left = image.width() + 2 * PageMargin < view.width() ? (view.width() - image.width()) / 2
                                                                   : PageMargin - horizontalScrollBar()->value();
    const int top = image.height() + 2 * PageMargin < view.height() ? (view.height() - image.height()) / 2
                                                                    : PageMargin - verticalScrollBar()->value();
    // The shadow, offset 3 pixels right and down, is filled first so the page covers all of it but
    // a strip along the lower and right edges.
    painter.fillRect(QRect(left + 3, top + 3, image.width(), image.height()), QColor(120, 140, 170));
    painter.drawImage(left, top, image);
    painter.setPen(Qt::darkGray);
    // The -1 adjustment keeps the outline on the image's own pixels, since a pen rectangle covers
    // one pixel more than its size.
    painter.drawRect(QRect(left, top, image.width(), image.height()).adjusted(0, 0, -1, -1));
}

void SynEditPrintPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport size, so they follow each resize; the cached image
    // keeps its size because only the zoom changes it.
    updateScrollBars();
}

void SynEditPrintPreview::mousePressEvent(QMouseEvent *event)
{
    // Each press of any button goes out as mouseDown, and the dialog decides what each button
    // does.
    Q_EMIT mouseDown(event->button());
}

void SynEditPrintPreview::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second of two quick clicks arrives as a double click only; it zooms once more.
    Q_EMIT mouseDown(event->button());
}

// ---- the window ----------------------------------------------------------------------------

TSynPrintPreviewForm::TSynPrintPreviewForm(QWidget *mainWindow, EditorPrinter &printer, QsciScintilla &editor,
                                           const QString &title)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint)
    , m_printer(printer)
    , m_editor(editor)
    , m_title(title)
    , PanHaupt(new QWidget(this))
    , PanLeft(new GradientPanel(PanHaupt))
    , btn_ende(newButton(QStringLiteral("btn_ende"), QStringLiteral("Vorschau beenden")))
    , btn_print(newButton(QStringLiteral("btn_print"), QStringLiteral("Menü")))
    , btn_right(newButton(QStringLiteral("btn_right"), QStringLiteral("nächste Seite")))
    , btn_left(newButton(QStringLiteral("btn_left"), QStringLiteral("vorherige Seite")))
    , m_preview(new SynEditPrintPreview(PanHaupt))
    , PanBottom(new QWidget(PanHaupt))
{
    setObjectName(QStringLiteral("TSynPrintPreviewForm"));
    setWindowTitle(QStringLiteral("Druckvorschau"));
    // Already sized to the main window here; showEvent then also matches its position.
    resize(mainWindow->size());

    PanHaupt->setObjectName(QStringLiteral("PanHaupt"));
    QPalette darkBlue = PanHaupt->palette();
    darkBlue.setColor(QPalette::Window, LookDarkBlue());
    PanHaupt->setPalette(darkBlue);
    PanHaupt->setAutoFillBackground(true);
    PanLeft->setObjectName(QStringLiteral("PanLeft"));
    PanLeft->setOrientation(Qt::Vertical);
    PanLeft->setColors(LookLightBlue(), LookDarkBlue());
    PanLeft->setFixedWidth(StripWidth);
    PanBottom->setObjectName(QStringLiteral("PanBottom"));
    PanBottom->setFixedHeight(BottomStripHeight);

    btn_ende->setText(QStringLiteral("✕"));
    btn_print->setIcon(PrinterIcon());
    btn_right->setText(QStringLiteral("▶"));
    btn_left->setText(QStringLiteral("◀"));
    auto *buttons = new QVBoxLayout(PanLeft);
    buttons->setContentsMargins(2, 4, 2, 4);
    buttons->setSpacing(4);
    // The buttons stack from top to bottom in this order, and the stretch below keeps them at the
    // top.
    for (QToolButton *button : {btn_ende, btn_print, btn_right, btn_left})
        buttons->addWidget(button);
    buttons->addStretch(1);
    connect(btn_ende, &QToolButton::clicked, this, &TSynPrintPreviewForm::btn_endeClick);
    connect(btn_print, &QToolButton::clicked, this, &TSynPrintPreviewForm::btn_printClick);
    connect(btn_right, &QToolButton::clicked, this, &TSynPrintPreviewForm::btn_rightClick);
    connect(btn_left, &QToolButton::clicked, this, &TSynPrintPreviewForm::btn_leftClick);
    connect(m_preview, &SynEditPrintPreview::mouseDown, this, &TSynPrintPreviewForm::SynEditPrintPreviewMouseDown);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(PanLeft);
    // The view takes all the width the strip leaves and the row takes all the height the bottom
    // strip leaves, with the dark blue frame showing around both.
    row->addWidget(m_preview, 1);
    auto *inner = new QVBoxLayout(PanHaupt);
    inner->setContentsMargins(FrameWidth, FrameWidth, FrameWidth, FrameWidth);
    inner->setSpacing(0);
    inner->addLayout(row, 1);
    inner->addWidget(PanBottom);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PanHaupt);
}

TSynPrintPreviewForm::~TSynPrintPreviewForm() = default;

QToolButton *TSynPrintPreviewForm::newButton(const QString &name, const QString &hint)
{
    // Buttons are children of the left strip and never take the focus, so the focus stays in the
    // preview.
    auto *button = new QToolButton(PanLeft);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setFixedSize(ButtonSize, ButtonSize);
    return button;
}

int TSynPrintPreviewForm::zoom() const
{
    return m_preview->zoom();
}

int TSynPrintPreviewForm::currentPage() const
{
    return m_preview->page();
}

int TSynPrintPreviewForm::pageCount() const
{
    // Zero before the first RefreshPreview, when no pages exist.
    return m_pages ? m_pages->pageCount() : 0;
}

bool TSynPrintPreviewForm::isPaginated() const
{
    return m_pages && m_pages->isPaginated();
}

void TSynPrintPreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show that the program asks for rebuilds the pages; a spontaneous show from the window
    // system does not.
    if (!event->spontaneous()) {
        // Over the main window's client area: centred on its frame, the preview would cover
        // half its title bar, which is taller than the frame's other edges.
        setGeometry(parentWidget()->geometry());
        FormShow();
    }
}

void TSynPrintPreviewForm::FormShow()
{
    RefreshPreview();
    showPrinter();
}

void TSynPrintPreviewForm::showPrinter()
{
    // Without a selected printer the print button keeps its plain hint.
    if (!IsPrinterSelected(m_printer))
        return;
    const QString hint = PrintButtonHint(SelectedPrinterName(m_printer));
    // The hint joins the tooltip and the status text with a bar. With no bar, indexOf gives -1, so
    // both left and mid(0) take the whole text.
    const qsizetype bar = hint.indexOf(u'|');
    btn_print->setToolTip(hint.left(bar));
    btn_print->setStatusTip(hint.mid(bar + 1));
}

void TSynPrintPreviewForm::RefreshPreview()
{
    // Replacing m_pages frees the previous pages, and the view gets the new pointer on the next
    // line, before any event could make it paint with the old one.
    m_pages = m_printer.pagesOf(m_editor, m_title);
    m_preview->setPages(m_pages.get());
    // The start zoom follows the preview's current height, so a taller window starts larger: 600
    // pixels give 50 percent.
    m_preview->setZoom(StartZoom(m_preview->height()));
    // These buttons stay hidden until paginationDone shows them for the final count.
    for (QToolButton *button : {btn_print, btn_right, btn_left})
        button->setVisible(false);
    m_preview->setFocus();
    // A step already queued goes on with the new pages.
    if (!m_paginationQueued)
        paginateStep();
}

void TSynPrintPreviewForm::paginateStep()
{
    // The flag is true only while a timer for the next step is pending, which keeps to one chain
    // of steps at a time.
    m_paginationQueued = false;
    if (!m_pages)
        return;
    if (m_pages->paginate(PaginationSliceMs)) {
        paginationDone();
        return;
    }
    // After each unfinished slice, the view repaints with the count so far, and the next slice
    // waits behind the events already queued.
    m_preview->refresh();
    m_paginationQueued = true;
    QTimer::singleShot(0, this, &TSynPrintPreviewForm::paginateStep);
}

void TSynPrintPreviewForm::finishPagination()
{
    // Does nothing once counting has ended, so paginationDone does not run twice from here.
    if (m_pages && !m_pages->isPaginated()) {
        // The largest possible slice counts everything that is left in one call.
        m_pages->paginate(std::numeric_limits<int>::max());
        paginationDone();
    }
}

void TSynPrintPreviewForm::paginationDone()
{
    // Back to page 1 of the final pages. The print button shows for at least one page, and the
    // paging buttons only when there is more than one.
    m_preview->setPage(1);
    btn_print->setVisible(pageCount() >= 1);
    btn_right->setVisible(pageCount() > 1);
    btn_left->setVisible(pageCount() > 1);
}

void TSynPrintPreviewForm::btn_printClick()
{
    if (!IsPrinterSelected(m_printer))
        return;
    // Whether or not the printer started, the preview is built again afterwards, back on page 1 at
    // the start zoom.
    m_printer.printEditor(m_editor, m_title);
    RefreshPreview();
}

void TSynPrintPreviewForm::btn_rightClick()
{
    // Paging waits for the final count, so NextPage knows which page is last.
    if (isPaginated())
        m_preview->setPage(NextPage(currentPage(), pageCount()));
}

void TSynPrintPreviewForm::btn_leftClick()
{
    if (isPaginated())
        m_preview->setPage(PreviousPage(currentPage()));
}

void TSynPrintPreviewForm::btn_endeClick()
{
    close();
}

void TSynPrintPreviewForm::SynEditPrintPreviewMouseDown(Qt::MouseButton button)
{
    // For example, a left click at 100 percent gives 200 and a right click gives 50; other buttons
    // leave the zoom as it is.
    if (button == Qt::LeftButton)
        m_preview->setZoom(ZoomedIn(zoom()));
    else if (button == Qt::RightButton || button == Qt::MiddleButton)
        m_preview->setZoom(ZoomedOut(zoom()));
}

void TSynPrintPreviewForm::keyPressEvent(QKeyEvent *event)
{
    // Escape and F10 both close the preview, and every other key goes on to QDialog's handling.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F10) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TSynPrintPreviewForm::event(QEvent *event)
{
    // The long hints belong in the main window's status bar.
    if (event->type() == QEvent::StatusTip && parentWidget()) {
        // A copy of the tip is sent to the parent so the main window shows it like its own hint,
        // and returning true stops the dialog from handling it further.
        QStatusTipEvent tip(static_cast<QStatusTipEvent *>(event)->tip());
        QCoreApplication::sendEvent(parentWidget(), &tip);
        return true;
    }
    return QDialog::event(event);
}

#include "scrollingtext.h"

#include "lookwidgets.h"
#include "texttrim.h"
#include "windowutils.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int DefaultInterval = 30;

const QString &LinkPrefix()
{
    static const QString prefix = QStringLiteral("http://");
    return prefix;
}

QFont LineFont(const ScrollLineLook &look)
{
    QFont font = LookDialogFont();
    font.setBold(look.bold);
    font.setUnderline(look.underlined);
    return font;
}
} // namespace

ScrollLineLook LookOfScrollLine(const QString &storedLine, bool hovered, const QColor &textColor)
{
    ScrollLineLook look;
    look.text = TrimBlanksAndControls(storedLine);
    look.color = textColor;
    if (look.text.startsWith(u'#')) {
        look.text.remove(0, 1);
        look.bold = true;
    }
    if (look.text.startsWith(LinkPrefix())) {
        look.link = true;
        look.underlined = hovered;
        look.color = hovered ? QColor(Qt::red) : QColor(Qt::blue);
    }
    return look;
}

bool IsScrollLink(const QStringList &lines, int index)
{
    return index >= 1 && index < lines.size() && lines.at(index).startsWith(LinkPrefix());
}

ScrollFrame ScrollFrameLines(int scrollOffset, int lineHeight, int visibleLines, int lineCount)
{
    ScrollFrame frame;
    frame.firstLine = scrollOffset >= 0 || lineHeight <= 0 ? 0 : -scrollOffset / lineHeight;
    frame.lastLine = std::min(frame.firstLine + visibleLines + 1, lineCount - 1);
    return frame;
}

TScrollingText::TScrollingText(QWidget *parent) : QWidget(parent), timer_(new QTimer(this))
{
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, &TScrollingText::Tick);
    setMouseTracking(true);
}

void TScrollingText::SetActive(bool active)
{
    active_ = active;
    if (active) {
        ResetPicture();
        timer_->start();
    } else {
        timer_->stop();
    }
    update();
}

void TScrollingText::SetLines(const QStringList &lines)
{
    lines_ = lines;
}

void TScrollingText::SetColor(const QColor &color)
{
    color_ = color;
}

void TScrollingText::SetTextColor(const QColor &color)
{
    textColor_ = color;
}

void TScrollingText::SetInterval(int milliseconds)
{
    interval_ = milliseconds > 0 ? milliseconds : DefaultInterval;
    timer_->setInterval(interval_);
}

int TScrollingText::MeasureWidestLine() const
{
    const QFontMetrics metrics(LookDialogFont());
    int widest = 0;
    for (const QString &line : lines_)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

void TScrollingText::DrawFrame(QPainter &painter)
{
    if (active_)
        painter.drawImage(0, 0, picture_);
}

void TScrollingText::ResetPicture()
{
    picture_ = QImage(size(), QImage::Format_RGB32);
    lineHeight_ = QFontMetrics(LookDialogFont()).size(Qt::TextSingleLine, QStringLiteral("X")).height();
    visibleLines_ = lineHeight_ > 0 ? picture_.height() / lineHeight_ : 0;
    if (scrollOffset_ == -1)
        scrollOffset_ = picture_.height();
    picture_.fill(Qt::white);
}

bool TScrollingText::OpenLink(const QString &text)
{
    return !text.isEmpty() && OpenUrlInDefaultBrowser(text);
}

void TScrollingText::MouseEntered()
{
    Q_EMIT OnMouseEnter();
}

void TScrollingText::MouseLeft()
{
    Q_EMIT OnMouseLeave();
}

void TScrollingText::Tick()
{
    if (!active_)
        return;
    scrollOffset_ -= step_;
    frame_ = ScrollFrameLines(scrollOffset_, lineHeight_, visibleLines_, int(lines_.size()));
    if (!picture_.isNull()) {
        QPainter painter(&picture_);
        painter.fillRect(picture_.rect(), color_);
        for (int index = frame_.lastLine; index >= frame_.firstLine; --index)
            drawLine(painter, index);
    }
    if (frame_.firstLine > lines_.size() - 1)
        scrollOffset_ = picture_.height();
    update();
}

void TScrollingText::drawLine(QPainter &painter, int index) const
{
    const ScrollLineLook look = LookOfScrollLine(lines_.at(index), index == hoveredLine_, textColor_);
    if (look.text.isEmpty())
        return;
    const QFont font = LineFont(look);
    const QFontMetrics metrics(font);
    const int left = (picture_.width() - metrics.horizontalAdvance(look.text)) / 2;
    const int top = index * lineHeight_ + scrollOffset_;
    painter.setFont(font);
    painter.setPen(look.color);
    painter.drawText(left, top + metrics.ascent(), look.text);
}

int TScrollingText::lineAt(int y) const
{
    return lineHeight_ > 0 ? (y - scrollOffset_) / lineHeight_ : -1;
}

void TScrollingText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawFrame(painter);
}

void TScrollingText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture must match the control, or the frame would be drawn cut off or stretched.
    if (active_)
        ResetPicture();
}

void TScrollingText::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (lineHeight_ <= 0)
        return;
    hoveredLine_ = lineAt(int(event->position().y()));
    if (IsScrollLink(lines_, hoveredLine_))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TScrollingText::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    const int line = lineAt(int(event->position().y()));
    if (IsScrollLink(lines_, line))
        OpenLink(lines_.at(line));
}

void TScrollingText::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    MouseEntered();
}

void TScrollingText::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    MouseLeft();
}

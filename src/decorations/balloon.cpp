/*
 * Builds and shows the speech-balloon pop-up. ShowAt fills the title and text labels, fits them to
 * a width taken from the primary screen, asks BalloonLayoutFor where they go and how large the
 * window is, then asks BalloonShapeFor where the window sits and what its outline is. m_shape is
 * shared by placement, the window mask and paintEvent, so all three use the same outline.
 * TBalloonControl holds the settings for one balloon and opens a new window on each ShowBalloon;
 * CloseAllBalloons finds open balloons among the application's top-level windows.
 */
#include "decorations/balloon.h"

#include "system/texttrim.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {

const QColor BalloonColor(58, 110, 165);
constexpr int IconSize = 16;

// A note wider than this share of the screen wraps, so that the balloon, which opens to one
// side of the figure in the middle of the screen, stays on the screen.
constexpr double WidestShareOfScreen = 0.45;

QStyle::StandardPixmap IconOf(TBalloonType type)
{
    // blnInfo leaves the switch and gets the information icon, as does any value outside the enum.
    switch (type) {
    case blnError:
        return QStyle::SP_MessageBoxCritical;
    case blnWarning:
        return QStyle::SP_MessageBoxWarning;
    case blnInfo:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

QLabel *WhiteLabel(QWidget *parent, bool bold)
{
    auto *label = new QLabel(parent);
    // Plain text format makes any markup in a note show literally.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// Sized to its text; wraps only when the text is wider than the widest allowed.
void FitLabel(QLabel *label, int widest)
{
    label->setWordWrap(false);
    QSize size = label->sizeHint();
    // Example: with widest 400 and a one-line hint 600 wide, the label becomes 400 wide and as
    // tall as its wrapped text needs.
    if (size.width() > widest) {
        label->setWordWrap(true);
        size = QSize(widest, label->heightForWidth(widest));
    }
    label->resize(size);
}

int WidestText()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Example: an available width of 1920 gives 864 pixels; 400 is used when there is no primary
    // screen.
    return screen ? int(screen->availableGeometry().width() * WidestShareOfScreen) : 400;
}

} // namespace

TBalloon::TBalloon()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_title(WhiteLabel(this, true))
    , m_text(WhiteLabel(this, false))
    , m_icon(new QLabel(this))
{
    setObjectName(QStringLiteral("TBalloon"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing deletes the window, so a QPointer to it in TBalloonControl turns null afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &QWidget::close);
}

void TBalloon::ShowAt(int x, int y, TBalloonPosition position, int duration, TBalloonType type, const QString &text,
                      const QString &title)
{
    QString shown = text;
    // CR LF pairs from the joined lines become single line breaks before the label gets the text.
    m_text->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_title->setText(title);
    // A title of only blanks counts as no title for the icon and the layout.
    const bool hasTitle = !IsBlankText(title);
    FitLabel(m_title, WidestText());
    FitLabel(m_text, WidestText());
    // An empty title adds zero width, so only TitleLeft competes with the text width when the
    // window is sized.
    const QSize titleSize = title.isEmpty() ? QSize(0, m_title->height()) : m_title->size();
    const BalloonLayout layout = BalloonLayoutFor(position, titleSize, m_text->size(), hasTitle);
    m_title->move(layout.titlePosition);
    m_text->move(layout.textPosition);
    m_icon->setVisible(hasTitle);
    if (hasTitle) {
        m_icon->setPixmap(style()->standardIcon(IconOf(type)).pixmap(IconSize, IconSize));
        m_icon->setGeometry(QRect(layout.iconPosition, QSize(IconSize, IconSize)));
    }
    m_shape = BalloonShapeFor(position, QPoint(x, y), layout.windowSize);
    setGeometry(QRect(m_shape.topLeft, layout.windowSize));
    // Without a compositor the translucent corners would show black; the mask cuts them off.
    setMask(QRegion(BalloonOutline(m_shape).toFillPolygon().toPolygon()));
    show();
    repaint();
    // Duration is in seconds; zero or less leaves the balloon open until something closes it.
    if (duration > 0)
        m_closeTimer.start(duration * 1000);
}

QString TBalloon::text() const
{
    return m_text->text();
}

QString TBalloon::title() const
{
    return m_title->text();
}

bool TBalloon::hasIcon() const
{
    return !m_icon->isHidden();
}

void TBalloon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = BalloonOutline(m_shape);
    painter.fillPath(outline, BalloonColor);
    // Half of the pen lies outside the window's mask: one white pixel remains along the edge.
    painter.setPen(QPen(Qt::white, 2));
    painter.drawPath(outline);
}

TBalloonControl::TBalloonControl(QObject *parent)
    : QObject(parent)
{
}

void TBalloonControl::ShowBalloon()
{
    // Each call makes a new window; an earlier balloon stays open, and m_shown tracks only the
    // latest.
    auto *balloon = new TBalloon;
    m_shown = balloon;
    balloon->ShowAt(PixelCoordinateX, PixelCoordinateY, Position, Duration, BalloonType,
                    TrimBlanksAndControls(Text.join(QStringLiteral("\r\n"))), Title);
}

int TBalloonControl::CloseAllBalloons()
{
    int closed = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *balloon = qobject_cast<TBalloon *>(window);
        // A balloon is counted only if it was visible and its close was accepted.
        if (balloon && balloon->isVisible() && balloon->close())
            ++closed;
    }
    return closed;
}

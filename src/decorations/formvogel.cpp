#include "decorations/formvogel.h"

#include "decorations/augen.h"
#include "decorations/balloon.h"
#include "dialogs/messages.h"
#include "system/texttrim.h"

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace {

const QString PictureResource = QStringLiteral(":/icons/varerad.svg");
constexpr QSize Picture(86, 86);
// The eyes lie on the bird's head as the picture draws them.
constexpr QRect EyesPlace(31, 14, 25, 17);
const QColor PupilColour(58, 110, 165);

QRect PrimaryScreenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

} // namespace

QImage RenderFigurePicture(const QSize &size, qreal devicePixelRatio)
{
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(PictureResource);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QSize TForm_Vogel::PictureSize()
{
    return Picture;
}

TForm_Vogel::TForm_Vogel(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_augen(new TAugen(this))
    , m_balloon(new TBalloonControl(this))
    , m_playSound([this] { return m_sound.play(); })
{
    setObjectName(QStringLiteral("TForm_Vogel"));
    // The figure must never take the keyboard from what the user is doing meanwhile.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    const qreal pixelRatio = devicePixelRatioF();
    const QImage picture = RenderFigurePicture(Picture, pixelRatio);
    m_picture = QPixmap::fromImage(picture);
    setFixedSize(Picture);
    // Without a compositor a translucent window shows black where it is transparent; the
    // mask leaves only the bird's pixels on the screen. It is cut in the window's own units,
    // so a screen with more pixels per unit needs the outline drawn once more.
    const QImage outline = pixelRatio == 1.0 ? picture : RenderFigurePicture(Picture);
    setMask(QBitmap::fromImage(outline.createAlphaMask(Qt::ThresholdAlphaDither)));
    m_augen->setGeometry(EyesPlace);
    m_augen->setPupilColor(PupilColour);
    m_augen->setEyeColor(Qt::white);
    m_augen->setCursor(Qt::PointingHandCursor);
    m_balloon->Text = {QStringLiteral("Hallo!")};
    m_balloon->Duration = 0;
    m_balloon->BalloonType = blnInfo;
    m_balloon->Position = blnArrowTopLeft;
    const QRect screen = PrimaryScreenArea();
    move(screen.x() + screen.width() / 2, screen.y() + screen.height() / 2);
    // Watches the whole application for windows that open while the bird is up.
    qApp->installEventFilter(this);
}

TForm_Vogel::~TForm_Vogel()
{
    CloseAllBalloons();
}

int TForm_Vogel::CloseAllBalloons()
{
    return TBalloonControl::CloseAllBalloons();
}

void TForm_Vogel::SayText(const QString &text, bool withSound)
{
    if (!isVisible() || !isEnabled())
        return;
    CloseAllBalloons();
    if (IsBlankText(text))
        return;
    const BalloonAnchor anchor = FigureBalloonAnchor(pos(), Picture.width(), PrimaryScreenArea());
    m_balloon->Title = text.startsWith(QLatin1String("Tipp")) ? QStringLiteral("Info") : QString();
    m_balloon->PixelCoordinateX = anchor.pointedAt.x();
    m_balloon->PixelCoordinateY = anchor.pointedAt.y();
    m_balloon->Position = anchor.position;
    m_balloon->Text = {text};
    m_balloon->ShowBalloon();
    raise();
    repaint();
    if (withSound)
        PlayGreeting();
}

// No audio output means silence; only an output that fails to play is reported.
void TForm_Vogel::PlayGreeting()
{
    try {
        if (m_playSound() == GreetingSound::Outcome::Failed)
            ShowErrorMessage(QStringLiteral("Ressourcenfehler!"));
    } catch (const std::exception &) {
    }
}

void TForm_Vogel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, m_picture);
}

// A modal window waits for an answer, and the bird and its balloon, staying on top, would
// hide it: the user would see "Bitte warten!" for good and a program that seems hung.
bool TForm_Vogel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto *shown = static_cast<QWidget *>(watched);
        if (shown->isWindow() && shown->isModal() && isVisible()) {
            CloseAllBalloons();
            hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

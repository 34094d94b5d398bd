// The figure on a real X server (Xvfb, no compositor, no window manager): over a plain green
// screen only the bird and its balloon may show; around them the green must stay.
#include "decorations/augen.h"
#include "decorations/balloon.h"
#include "decorations/formvogel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QTest>

namespace {

const QColor Background(0, 255, 0);

bool IsBackground(QRgb pixel)
{
    return qRed(pixel) < 40 && qGreen(pixel) > 215 && qBlue(pixel) < 40;
}

QImage GrabScreen()
{
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

} // namespace

class FigureScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onlyTheBirdShows();
    void onlyTheBalloonShowsBesideIt();

private:
    std::unique_ptr<QWidget> m_background;
};

void FigureScreenTest::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server (run under xvfb-run)");
    m_background = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    QPalette palette = m_background->palette();
    palette.setColor(QPalette::Window, Background);
    m_background->setPalette(palette);
    m_background->setAutoFillBackground(true);
    m_background->setGeometry(QGuiApplication::primaryScreen()->geometry());
    m_background->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_background.get()));
    QTest::qWait(200);
    QVERIFY(IsBackground(GrabScreen().pixel(5, 5)));
}

// Every pixel of the figure's square is either the bird's (where its picture is opaque) or
// the green behind it (where the picture is transparent): no frame, no fill, no black.
void FigureScreenTest::onlyTheBirdShows()
{
    TForm_Vogel figure;
    figure.show();
    QVERIFY(QTest::qWaitForWindowExposed(&figure));
    QTest::qWait(300);
    const QImage screen = GrabScreen();
    const QImage picture = RenderFigurePicture(TForm_Vogel::PictureSize());
    int birdPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb shown = screen.pixel(figure.x() + x, figure.y() + y);
            const int alpha = qAlpha(picture.pixel(x, y));
            if (alpha == 0)
                QVERIFY2(IsBackground(shown), qPrintable(QStringLiteral("not green at %1, %2").arg(x).arg(y)));
            if (alpha == 255) {
                QVERIFY2(!IsBackground(shown), qPrintable(QStringLiteral("no bird at %1, %2").arg(x).arg(y)));
                ++birdPixels;
            }
        }
    }
    QVERIFY(birdPixels > 2000);
    // The moving eyes lie on the bird: white around their pupils.
    const QPoint eyeTop = figure.pos() + figure.Augen()->geometry().topLeft() + QPoint(6, 2);
    QCOMPARE(QColor(screen.pixel(eyeTop)), QColor(Qt::white));
}

void FigureScreenTest::onlyTheBalloonShowsBesideIt()
{
    TForm_Vogel figure;
    figure.show();
    QVERIFY(QTest::qWaitForWindowExposed(&figure));
    figure.SayText(QStringLiteral("Hallo"), false);
    TBalloon *balloon = figure.balloonControl()->shownBalloon();
    QVERIFY(balloon);
    QVERIFY(QTest::qWaitForWindowExposed(balloon));
    QTest::qWait(300);
    const QImage screen = GrabScreen();
    const QRect frame = balloon->geometry();
    const BalloonShape &shape = balloon->shape();
    // Inside the body: the balloon's blue; beside the arrow, below the body: green.
    QCOMPARE(QColor(screen.pixel(frame.topLeft() + QPoint(shape.body.width() - 8, shape.body.height() / 2))),
             QColor(58, 110, 165));
    QVERIFY(IsBackground(screen.pixel(frame.left() + 2, frame.bottom() - 2)));
    QVERIFY(IsBackground(screen.pixel(frame.right() - 2, frame.bottom() - 2)));
    QVERIFY(!IsBackground(screen.pixel(frame.topLeft() + shape.arrow.at(1) + QPoint(-3, -6)))); // in the arrow
    // The frame along the top edge is white.
    QCOMPARE(QColor(screen.pixel(frame.left() + shape.body.width() / 2, frame.top())), QColor(Qt::white));
}

QTEST_MAIN(FigureScreenTest)
#include "figure_screen_test.moc"

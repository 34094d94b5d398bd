// The start-up figure: eye and balloon geometry as plain functions, the figure's balloon, its
// eyes and its greeting sound.
#include "decorations/augen.h"
#include "decorations/balloon.h"
#include "decorations/balloongeometry.h"
#include "decorations/eyegeometry.h"
#include "decorations/formvogel.h"
#include "decorations/greetingsound.h"
#include "dialogs/messagewindow.h"

#include <QApplication>
#include <QAudioDevice>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <cmath>

namespace {

// Collects the balloons now on screen by scanning every top-level widget; hidden ones are left
// out, so a balloon that was closed but not yet deleted does not count. The slots use the count to
// check that a new text replaces a balloon instead of adding one.
QList<TBalloon *> OpenBalloons()
{
    QList<TBalloon *> balloons;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // qobject_cast yields null for every top-level widget that is not a TBalloon, the figure
        // itself included, so only balloons pass.
        if (auto *balloon = qobject_cast<TBalloon *>(window); balloon && balloon->isVisible())
            balloons << balloon;
    }
    return balloons;
}

// Messages the message window would have shown.
struct MessageRecorder
{
    // Texts in the order the hook received them.
    QStringList shown;
    MessageRecorder()
    {
        // Only the text is kept; the number and the second string handed to the hook are ignored,
        // and every call returns false.
        SetMessageWindowHookForTests([this](const QString &text, int, const QString &) {
            shown << text;
            return false;
        });
    }
    // The installed hook captures this, so it is replaced by an empty one before the recorder goes
    // away; a recorder on the stack thus records for one slot only.
    ~MessageRecorder() { SetMessageWindowHookForTests({}); }
};

// The handler that was active before initTestCase, kept so that every message not filtered out
// still reaches it.
QtMessageHandler PreviousHandler = nullptr;

// The offscreen platform cannot shape or raise windows and says so each time.
void QuietAboutOffscreenLimits(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only messages with this prefix are dropped; everything else, warnings of the code under test
    // included, is passed on unchanged.
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        PreviousHandler(type, context, message);
}

} // namespace

// The geometry slots call plain functions without any window; the others build their own figure,
// balloon control or eyes, and cleanup runs after each slot so no balloon outlives the slot that
// opened it.
class FigureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Installed once for the whole run and never removed, so the filter also covers the windows of
    // the last slot.
    void initTestCase() { PreviousHandler = qInstallMessageHandler(QuietAboutOffscreenLimits); }
    void cleanup();

    void eyeGeometryFollowsTheSize_data();
    void eyeGeometryFollowsTheSize();
    void pupilFollowsThePointerWithinTheInnerEllipse_data();
    void pupilFollowsThePointerWithinTheInnerEllipse();
    void pupilOutsideStaysOnTheInnerEllipse_data();
    void pupilOutsideStaysOnTheInnerEllipse();

    void balloonShapeForEachPosition_data();
    void balloonShapeForEachPosition();
    void balloonLayoutAroundTitleAndText_data();
    void balloonLayoutAroundTitleAndText();
    void balloonOpensTowardsTheMiddleOfTheScreen_data();
    void balloonOpensTowardsTheMiddleOfTheScreen();

    void figureStandsOnTheMiddleOfTheScreenAndShowsOnlyTheBird();
    void sayTextShowsOneBalloonAtTheFigure_data();
    void sayTextShowsOneBalloonAtTheFigure();
    void blankTextOnlyClosesTheBalloon();
    void hiddenFigureSaysNothing();
    void balloonsGoWithTheFigure();
    void balloonNeverTakesTheFocus();
    void balloonClosesAfterItsDuration();

    void eyesLookOnlyWhenThePointerMoved();
    void eyesAreNeverTallerThanWide();

    void greetingSoundIsShortAndClean();
    void greetingSoundOnlyComplainsWhenPlayingFails_data();
    void greetingSoundOnlyComplainsWhenPlayingFails();
    void withoutAudioOutputTheGreetingIsSilent();
};

// Closes whatever balloon a slot left open, then runs the deletions queued by deleteLater, so
// OpenBalloons in the next slot starts from an empty screen.
void FigureTest::cleanup()
{
    TBalloonControl::CloseAllBalloons();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FigureTest::eyeGeometryFollowsTheSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QPoint>("leftCentre");
    QTest::addColumn<QPoint>("rightCentre");
    QTest::addColumn<double>("semiAxisX");
    QTest::addColumn<double>("semiAxisY");
    // The rows fit centre x = eye's left + (eye width + 1) / 2 and centre y = height / 2: for 100
    // x 100 the right eye starts at 51 and is 49 wide, so 51 + 25 = 76. They also fit semiAxisX =
    // width / 4 − margin − 0.5 and semiAxisY = height / 2 − margin, e.g. 25 − 12 − 0.5 = 12.5 and
    // 50 − 12 = 38.
    QTest::newRow("the figure's eyes") << QSize(25, 17) << 2 << 2 << QPoint(6, 8) << QPoint(19, 8) << 3.75 << 6.5;
    QTest::newRow("default size") << QSize(100, 100) << 10 << 12 << QPoint(25, 50) << QPoint(76, 50) << 12.5 << 38.0;
    QTest::newRow("narrower than 11") << QSize(10, 40) << 1 << 1 << QPoint(2, 20) << QPoint(8, 20) << 1.0 << 19.0;
    QTest::newRow("lower than 11") << QSize(60, 10) << 1 << 1 << QPoint(15, 5) << QPoint(46, 5) << 13.5 << 4.0;
}

void FigureTest::eyeGeometryFollowsTheSize()
{
    QFETCH(QSize, size);
    const EyeGeometry eyes = EyeGeometryFor(size);
    QTEST(eyes.pupilRadius, "radius");
    QTEST(eyes.pupilMargin, "margin");
    QTEST(eyes.leftCentre, "leftCentre");
    QTEST(eyes.rightCentre, "rightCentre");
    QTEST(eyes.semiAxisX, "semiAxisX");
    QTEST(eyes.semiAxisY, "semiAxisY");
    // The left eye ends two pixels before the right one starts: for width 100 it covers x 0 to 48,
    // the right eye 51 to 99, leaving 49 and 50 between them.
    QCOMPARE(eyes.leftEye, QRect(0, 0, size.width() / 2 - 1, size.height()));
    QCOMPARE(eyes.rightEye.left(), size.width() / 2 + 1);
    QCOMPARE(eyes.rightEye.right() + 1, size.width());
}

void FigureTest::pupilFollowsThePointerWithinTheInnerEllipse_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPointF>("pupil");
    // Centre (10, 10), semi-axes 4 and 2.
    QTest::newRow("inside") << QPointF(12, 11) << QPointF(12, 11);
    // The y offset of 0.0001 puts the point a hair outside the ellipse, so any pull back is far
    // below the 1e-6 tolerance and the row holds either way.
    QTest::newRow("on the ellipse") << QPointF(14, 10.0001) << QPointF(14, 10.0001);
    // Far to the right the pupil stops at centre + a = 14; in the row below, far above, at centre
    // − b = 8.
    QTest::newRow("straight right, far") << QPointF(50, 10) << QPointF(14, 10);
    QTest::newRow("straight right, near") << QPointF(11, 10) << QPointF(11, 10);
    QTest::newRow("straight above, far") << QPointF(10, -30) << QPointF(10, 8);
    QTest::newRow("straight below, near") << QPointF(10, 11.5) << QPointF(10, 11.5);
    // With no offset there is no direction, and the pupil must stay at the centre.
    QTest::newRow("at the centre") << QPointF(10, 10) << QPointF(10, 10);
}

void FigureTest::pupilFollowsThePointerWithinTheInnerEllipse()
{
    QFETCH(QPointF, pointer);
    QFETCH(QPointF, pupil);
    const QPointF position = PupilPosition({10, 10}, 4, 2, pointer);
    // Compared within 1e-6; a failure prints the position actually returned.
    QVERIFY2(std::abs(position.x() - pupil.x()) < 1e-6 && std::abs(position.y() - pupil.y()) < 1e-6,
             qPrintable(QStringLiteral("%1, %2").arg(position.x()).arg(position.y())));
}

void FigureTest::pupilOutsideStaysOnTheInnerEllipse_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::newRow("upper left") << QPointF(-100, -40);
    QTest::newRow("lower right, steep") << QPointF(11, 300);
    QTest::newRow("right, flat") << QPointF(400, 11);
    // (3.5 / 4)² + (1.5 / 2)² = 0.766 + 0.563 = 1.33, just beyond the ellipse.
    QTest::newRow("just outside") << QPointF(13.5, 11.5);
}

// Out of reach, the pupil lies on the inner ellipse and in the pointer's direction.
void FigureTest::pupilOutsideStaysOnTheInnerEllipse()
{
    QFETCH(QPointF, pointer);
    const QPointF centre(10, 10);
    const double a = 4;
    const double b = 2;
    const QPointF pupil = PupilPosition(centre, a, b, pointer);
    const QPointF fromCentre = pupil - centre;
    const QPointF towardsPointer = pointer - centre;
    // (dx / a)² + (dy / b)² = 1 places the pupil on the ellipse itself, not inside it.
    QVERIFY(std::abs(std::pow(fromCentre.x() / a, 2) + std::pow(fromCentre.y() / b, 2) - 1) < 1e-9);
    // Equal angles mean the pupil moves along the ray towards the pointer, not to the ellipse
    // point nearest the pointer.
    QVERIFY(std::abs(std::atan2(fromCentre.y(), fromCentre.x()) - std::atan2(towardsPointer.y(), towardsPointer.x())) < 1e-9);
}

// A balloon above the point has its body in rows 0 to 81 and the arrow below with its tip at y
// 100, so topLeft.y = 400 − 100 = 300; one below the point has its tip at y 2, giving 400 − 2 =
// 398, and the body starts at 22. A left balloon has its tip 180 from its left edge (500 − 180 =
// 320), a right one 20 (480).
void FigureTest::balloonShapeForEachPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QRect>("body");
    QTest::addColumn<QPolygon>("arrow");
    // Pointing at (500, 400), window 200 x 100.
    QTest::newRow("above, to the left") << int(blnArrowTopLeft) << QPoint(320, 300) << QRect(0, 0, 200, 82)
                                        << QPolygon({{160, 80}, {180, 100}, {180, 80}});
    QTest::newRow("above, to the right") << int(blnArrowTopRight) << QPoint(480, 300) << QRect(0, 0, 200, 82)
                                         << QPolygon({{20, 80}, {20, 100}, {40, 80}});
    QTest::newRow("below, to the left") << int(blnArrowBottomLeft) << QPoint(320, 398) << QRect(0, 22, 200, 78)
                                        << QPolygon({{180, 2}, {180, 22}, {160, 22}});
    QTest::newRow("below, to the right") << int(blnArrowBottomRight) << QPoint(480, 398) << QRect(0, 22, 200, 78)
                                         << QPolygon({{20, 2}, {20, 22}, {40, 22}});
}

void FigureTest::balloonShapeForEachPosition()
{
    QFETCH(int, position);
    const BalloonShape shape = BalloonShapeFor(TBalloonPosition(position), {500, 400}, {200, 100});
    QTEST(shape.topLeft, "topLeft");
    QTEST(shape.body, "body");
    QTEST(shape.arrow, "arrow");
    // The arrow's tip is the point the balloon points at.
    const QPoint tip = shape.arrow.at(HasArrowAtTop(TBalloonPosition(position)) ? 0 : 1);
    // The tip is the arrow's second corner when the balloon lies above the point and its first
    // when it lies below: for the first row (320, 300) + (180, 100) = (500, 400).
    QCOMPARE(shape.topLeft + tip, QPoint(500, 400));
}

// Width 10 + 150 + 10 = 170. With the arrow below, the title sits at y 12, the text 8 rows under
// it at 34, and 30 rows follow the text; with the arrow above, everything moves down 20 and only
// 10 rows follow. Without a title the text takes the title's place.
void FigureTest::balloonLayoutAroundTitleAndText_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("hasTitle");
    QTest::addColumn<QPoint>("titlePosition");
    QTest::addColumn<QPoint>("textPosition");
    QTest::addColumn<QSize>("windowSize");
    // Title 60 x 14, text 150 x 40.
    QTest::newRow("titled, arrow below") << int(blnArrowTopLeft) << true << QPoint(34, 12) << QPoint(10, 34)
                                         << QSize(170, 34 + 40 + 30);
    QTest::newRow("untitled, arrow below") << int(blnArrowTopRight) << false << QPoint(34, 12) << QPoint(10, 12)
                                           << QSize(170, 12 + 40 + 30);
    QTest::newRow("titled, arrow above") << int(blnArrowBottomLeft) << true << QPoint(34, 32) << QPoint(10, 54)
                                         << QSize(170, 54 + 40 + 10);
    QTest::newRow("untitled, arrow above") << int(blnArrowBottomRight) << false << QPoint(34, 32) << QPoint(10, 32)
                                           << QSize(170, 32 + 40 + 10);
}

void FigureTest::balloonLayoutAroundTitleAndText()
{
    QFETCH(int, position);
    QFETCH(bool, hasTitle);
    const BalloonLayout layout = BalloonLayoutFor(TBalloonPosition(position), {60, 14}, {150, 40}, hasTitle);
    QTEST(layout.titlePosition, "titlePosition");
    QTEST(layout.textPosition, "textPosition");
    QTEST(layout.windowSize, "windowSize");
    // The icon sits at x 10, two pixels above the title's top, in every row.
    QCOMPARE(layout.iconPosition, QPoint(10, layout.titlePosition.y() - 2));
    // A long title sets the width.
    QCOMPARE(BalloonLayoutFor(TBalloonPosition(position), {300, 14}, {150, 40}, true).windowSize.width(), 34 + 300 + 10);
}

// The rows fit this: with the figure in the left half the point lies 10 right of the picture's
// middle (100 + 43 + 10 = 153) and the position is blnArrowTopRight; from the middle on it lies 10
// left of it (500 + 43 − 10 = 533). The rows for x 499 and 500 put the switch between them.
void FigureTest::balloonOpensTowardsTheMiddleOfTheScreen_data()
{
    QTest::addColumn<QPoint>("figure");
    QTest::addColumn<QPoint>("pointedAt");
    QTest::addColumn<int>("position");
    // Screen 1000 x 800 at (0, 0), picture 86 wide.
    QTest::newRow("left half") << QPoint(100, 300) << QPoint(153, 300) << int(blnArrowTopRight);
    QTest::newRow("just left of the middle") << QPoint(499, 300) << QPoint(552, 300) << int(blnArrowTopRight);
    QTest::newRow("at the middle") << QPoint(500, 400) << QPoint(533, 400) << int(blnArrowTopLeft);
    QTest::newRow("right half") << QPoint(800, 50) << QPoint(833, 50) << int(blnArrowTopLeft);
}

void FigureTest::balloonOpensTowardsTheMiddleOfTheScreen()
{
    QFETCH(QPoint, figure);
    const BalloonAnchor anchor = FigureBalloonAnchor(figure, 86, QRect(0, 0, 1000, 800));
    QTEST(anchor.pointedAt, "pointedAt");
    QTEST(int(anchor.position), "position");
}

void FigureTest::figureStandsOnTheMiddleOfTheScreenAndShowsOnlyTheBird()
{
    TForm_Vogel figure;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The figure's top left corner, not its centre, is placed at the middle of the screen.
    QCOMPARE(figure.pos(), QPoint(screen.width() / 2, screen.height() / 2));
    QCOMPARE(figure.size(), TForm_Vogel::PictureSize());
    QVERIFY(figure.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(figure.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(figure.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(figure.testAttribute(Qt::WA_ShowWithoutActivating));
    // The mask is the bird: the corners are cut away, the eyes belong to it.
    const QRegion mask = figure.mask();
    // The picture is 86 wide, so (85, 0) is its top right corner.
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(85, 0)));
    QVERIFY(mask.contains(figure.Augen()->geometry().center()));
    QVERIFY(mask.contains(QPoint(43, 56))); // the body
    // 25 x 17, the size in the first row of eyeGeometryFollowsTheSize.
    QCOMPARE(figure.Augen()->geometry(), QRect(31, 14, 25, 17));
}

void FigureTest::sayTextShowsOneBalloonAtTheFigure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // An empty title shows no title and, as the slot checks, no icon; CR LF line ends are shown as
    // LF alone.
    QTest::newRow("hallo") << "Hallo" << "" << "Hallo";
    QTest::newRow("tip") << "Tipp: F9 zeigt das Hauptmenü" << "Info" << "Tipp: F9 zeigt das Hauptmenü";
    QTest::newRow("tip in lower case") << "tipp: klein" << "" << "tipp: klein";
    QTest::newRow("lines end in CR LF") << "varerad Version 1.4.0.0\r\n\r\nBitte warten!" << ""
                                        << "varerad Version 1.4.0.0\n\nBitte warten!";
}

void FigureTest::sayTextShowsOneBalloonAtTheFigure()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    TForm_Vogel figure;
    figure.show();
    QVERIFY(QTest::qWaitForWindowExposed(&figure));
    // A first balloon is already open, so finding a single balloon afterwards shows that the
    // second text replaced it.
    figure.SayText(QStringLiteral("Hallo"), false);
    figure.SayText(text, false);
    const QList<TBalloon *> balloons = OpenBalloons();
    QCOMPARE(balloons.size(), 1);
    TBalloon *balloon = balloons.first();
    QCOMPARE(balloon->text(), shown);
    QCOMPARE(balloon->title(), title);
    QCOMPARE(balloon->hasIcon(), !title.isEmpty());
    // At the middle of the screen the balloon opens to the upper left, its arrow on the
    // figure's top edge.
    const QPoint tip = balloon->pos() + balloon->shape().arrow.at(1);
    // The figure stands at the middle, which counts as the right half (row "at the middle" of
    // balloonOpensTowardsTheMiddleOfTheScreen), so the tip lies 10 left of the picture's middle on
    // the figure's top edge.
    QCOMPARE(tip, QPoint(figure.x() + TForm_Vogel::PictureSize().width() / 2 - 10, figure.y()));
    QVERIFY(balloon->geometry().bottom() < figure.y());
    QVERIFY(balloon->geometry().right() < figure.geometry().right());
    QVERIFY(balloon->mask().contains(balloon->shape().body.center()));
    // The bottom right pixel lies beside the arrow, outside the body, and the mask cuts it away.
    QVERIFY(!balloon->mask().contains(QPoint(balloon->width() - 1, balloon->height() - 1)));
}

void FigureTest::blankTextOnlyClosesTheBalloon()
{
    TForm_Vogel figure;
    figure.show();
    figure.SayText(QStringLiteral("Hallo"), false);
    QCOMPARE(OpenBalloons().size(), 1);
    // Text of blanks, CR, LF and tab only closes the open balloon and shows none.
    figure.SayText(QStringLiteral(" \r\n\t"), false);
    QVERIFY(OpenBalloons().isEmpty());
}

void FigureTest::hiddenFigureSaysNothing()
{
    TForm_Vogel figure;
    // Not yet shown: no balloon; shown but disabled, below: still none.
    figure.SayText(QStringLiteral("Hallo"), false);
    QVERIFY(OpenBalloons().isEmpty());
    figure.show();
    figure.setEnabled(false);
    figure.SayText(QStringLiteral("Hallo"), false);
    QVERIFY(OpenBalloons().isEmpty());
}

void FigureTest::balloonsGoWithTheFigure()
{
    // Held in a unique_ptr so it can be destroyed in the middle of the slot.
    auto figure = std::make_unique<TForm_Vogel>();
    figure->show();
    figure->SayText(QStringLiteral("Hallo"), false);
    QPointer<TBalloon> balloon = OpenBalloons().value(0);
    QVERIFY(balloon);
    // Destroying the figure hides its balloon at once; only after the queued deletions run does
    // the QPointer become null.
    figure.reset();
    QVERIFY(OpenBalloons().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!balloon); // released, not only hidden
    // The balloon is gone, so there is nothing left to close and the count is 0.
    QCOMPARE(TBalloonControl::CloseAllBalloons(), 0);
}

void FigureTest::balloonNeverTakesTheFocus()
{
    TForm_Vogel figure;
    figure.show();
    QWidget workbench;
    workbench.show();
    // The workbench stands for an active window that the balloon must not take the activation
    // from.
    workbench.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&workbench));
    figure.SayText(QStringLiteral("Hallo"), false);
    // Lets the balloon's show and activation events be handled before the active window is
    // checked.
    QCoreApplication::processEvents();
    TBalloon *balloon = OpenBalloons().value(0);
    QVERIFY(balloon);
    QVERIFY(balloon->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(balloon->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(QApplication::activeWindow(), &workbench);
}

void FigureTest::balloonClosesAfterItsDuration()
{
    // A balloon control on its own, without a figure.
    TBalloonControl control;
    // A leading and a trailing blank plus an empty second line, to be joined and trimmed.
    control.Text = {QStringLiteral(" kurz "), QString()};
    control.Duration = 1;
    control.ShowBalloon();
    QPointer<TBalloon> balloon = control.shownBalloon();
    QVERIFY(balloon);
    QCOMPARE(balloon->text(), QStringLiteral("kurz")); // lines joined and trimmed
    QVERIFY(balloon->isVisible());
    // QPointer becomes null only once the balloon is deleted, so hiding alone does not pass; a
    // Duration of 1 must end within the 3000 ms QTRY waits.
    QTRY_VERIFY_WITH_TIMEOUT(!balloon, 3000);
}

void FigureTest::eyesLookOnlyWhenThePointerMoved()
{
    TAugen eyes;
    eyes.show();
    // Shown eyes are active without being told.
    QVERIFY(eyes.Active());
    QCursor::setPos(eyes.mapToGlobal(QPoint(3, 3)));
    // followPointer reports whether the pointer moved since the last call; the first call after a
    // move answers true and records the position.
    QVERIFY(eyes.followPointer());
    QCOMPARE(eyes.lookedAt(), QCursor::pos());
    QVERIFY(!eyes.followPointer()); // a still pointer costs no painting
    QCursor::setPos(eyes.mapToGlobal(QPoint(80, 90)));
    QVERIFY(eyes.followPointer());
    eyes.setActive(false);
    QVERIFY(!eyes.Active());
}

void FigureTest::eyesAreNeverTallerThanWide()
{
    TAugen eyes;
    // A fresh TAugen is 100 x 100, the size in the second row of eyeGeometryFollowsTheSize.
    QCOMPARE(eyes.size(), QSize(100, 100));
    eyes.show();
    eyes.resize(20, 40);
    // Taller than wide is cut down to a square; wider than tall is kept as asked.
    QCOMPARE(eyes.size(), QSize(20, 20));
    eyes.resize(40, 20);
    QCOMPARE(eyes.size(), QSize(40, 20));
}

void FigureTest::greetingSoundIsShortAndClean()
{
    const int rate = 44100;
    const QByteArray mono = GreetingSoundSamples(rate, 1);
    const auto *samples = reinterpret_cast<const qint16 *>(mono.constData());
    // 16-bit samples take two bytes each, so count = bytes / 2; at 44100 Hz, 13230 samples would
    // make 300 ms.
    const qsizetype count = mono.size() / 2;
    const double milliseconds = count * 1000.0 / rate;
    QVERIFY(milliseconds >= 200 && milliseconds <= 600);
    // GreetingSoundMilliseconds must agree with the generated length, rounded to whole
    // milliseconds.
    QCOMPARE(qRound(milliseconds), GreetingSoundMilliseconds());
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    QVERIFY(peak > 8000);   // audible
    QVERIFY(peak < 32767);  // not clipped
    // The first and last samples stay below 200 in magnitude, so the sound starts and ends near
    // silence.
    QVERIFY(std::abs(samples[0]) < 200 && std::abs(samples[count - 1]) < 200); // no click at either end
    // Two channels carry the same samples side by side.
    const QByteArray stereo = GreetingSoundSamples(rate, 2);
    // Stereo interleaves left and right: twice the bytes, mono sample i at positions 2i and 2i +
    // 1.
    QCOMPARE(stereo.size(), mono.size() * 2);
    const auto *pairs = reinterpret_cast<const qint16 *>(stereo.constData());
    // A spot check of every 997th sample rather than all of them.
    for (qsizetype i = 0; i < count; i += 997) {
        QCOMPARE(pairs[2 * i], samples[i]);
        QCOMPARE(pairs[2 * i + 1], samples[i]);
    }
}

void FigureTest::greetingSoundOnlyComplainsWhenPlayingFails_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("messages");
    // Only a failed play shows a message; finding no output device is not reported.
    QTest::newRow("plays") << int(GreetingSound::Outcome::Playing) << QStringList();
    QTest::newRow("no output") << int(GreetingSound::Outcome::NoOutput) << QStringList();
    QTest::newRow("fails") << int(GreetingSound::Outcome::Failed) << QStringList{"Ressourcenfehler!"};
}

void FigureTest::greetingSoundOnlyComplainsWhenPlayingFails()
{
    QFETCH(int, outcome);
    MessageRecorder recorder;
    TForm_Vogel figure;
    int played = 0;
    // Replaces the real player for this figure; each call is counted and answers with the row's
    // outcome.
    figure.setSoundPlayerForTests([&] {
        ++played;
        return GreetingSound::Outcome(outcome);
    });
    figure.show();
    figure.SayText(QStringLiteral("Hallo"), false);
    // SayText with false plays nothing; with true it plays once.
    QCOMPARE(played, 0);
    figure.SayText(QStringLiteral("Hallo"), true);
    QCOMPARE(played, 1);
    QTEST(recorder.shown, "messages");
}

// The test machine has no sound card: the real player finds no output and says nothing.
void FigureTest::withoutAudioOutputTheGreetingIsSilent()
{
    // On a machine with an audio output the real player would play, so the slot runs only without
    // one.
    if (!QMediaDevices::audioOutputs().isEmpty())
        QSKIP("this machine has an audio output");
    MessageRecorder recorder;
    GreetingSound sound;
    // The real player finds no device and reports NoOutput instead of failing.
    QCOMPARE(sound.play(), GreetingSound::Outcome::NoOutput);
    TForm_Vogel figure;
    figure.show();
    figure.SayText(QStringLiteral("Hallo"), true);
    QVERIFY(recorder.shown.isEmpty());
}

QTEST_MAIN(FigureTest)
#include "figure_test.moc"

#pragma once

#include "decorations/greetingsound.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class TAugen;
class TBalloonControl;

// The start-up figure: a bird that stands on the screen's middle above all windows while the
// workbench is built, follows the pointer with its eyes and says its notes in a balloon. Only
// the bird shows: the window is frameless and translucent, and its mask is the bird's outline.
// It never takes the keyboard, and it gives way (hides, with its balloon) when a modal window
// opens meanwhile, such as a message raised while the workbench is built: that window then
// stands in front, not under the bird.
class TForm_Vogel : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_Vogel(QWidget *parent = nullptr);
    ~TForm_Vogel() override;

    // Shows the text in a balloon beside the bird (a text beginning "Tipp" gets the title
    // "Info" and its icon; a blank text only closes the balloon), and with `withSound` plays
    // the greeting. Does nothing while the window is hidden or disabled.
    void SayText(const QString &text, bool withSound);
    // Closes every open balloon; returns how many were closed.
    int CloseAllBalloons();

    TAugen *Augen() const { return m_augen; }
    TBalloonControl *balloonControl() const { return m_balloon; }

    // Size of the bird picture; the window has the same size.
    static QSize PictureSize();

    // Tests play the greeting through their own player.
    using SoundPlayer = std::function<GreetingSound::Outcome()>;
    void setSoundPlayerForTests(SoundPlayer player) { m_playSound = std::move(player); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlayGreeting();

    QPixmap m_picture;
    TAugen *m_augen;
    TBalloonControl *m_balloon;
    GreetingSound m_sound;
    SoundPlayer m_playSound;
};

// The bird as drawn for the figure window and the program's icon, at the given size.
QImage RenderFigurePicture(const QSize &size, qreal devicePixelRatio = 1.0);

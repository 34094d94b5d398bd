#pragma once

#include "dialogs/borderlessdialog.h"

#include <QSize>

#include <functional>

class GlassButton;
class GradientPanel;
class TScrollingText;

// Size of the information window: the main window's height minus 80 when it is at least 350
// high, otherwise the designed height (also without a main window); the widest line plus 20
// wide, or the screen width minus 20 when that is wider than the screen.
QSize InformationWindowSize(int widestLine, const QSize &designedSize,
                            const QSize &mainWindowSize, int screenWidth);

// The information window: a longer text as credits-style scrolling lines over a
// "&Schließen" button.
class TForm_Ueber : public BorderlessDialog
{
    Q_OBJECT

public:
    explicit TForm_Ueber(QWidget *parent = nullptr);

    // Puts the text's lines (untrimmed) into the scrolling text, sizes the window to them and
    // centres the button.
    void SetText(const QString &text);

    // Size before the text and the main window are taken into account.
    static constexpr QSize DesignedSize{480, 400};
    // Width of the "&Schließen" button.
    static constexpr int ButtonWidth = 99;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void btn_endeClick();

private:
    void startScrolling();

    TScrollingText *ScrollingText;
    GradientPanel *PanBottom;
    GlassButton *btn_ende;
};

// Shows the text in a new information window and returns once the user has closed it; a text
// that is blank after trimming shows nothing. The test hook, when set, receives the text
// instead of a window.
void ShowScrollingTextWindow(const QString &text);

// Stands in for the information window in tests.
using ScrollingTextHook = std::function<void(const QString &text)>;

// When set, ShowScrollingTextWindow passes non-blank texts to the hook instead of showing a
// window; an empty hook restores the window.
void SetScrollingTextHookForTests(ScrollingTextHook hook);

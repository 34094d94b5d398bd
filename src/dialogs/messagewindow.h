#pragma once

#include "dialogs/borderlessdialog.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>
#include <limits>

class GlassButton;
class GradientPanel;
class QFontMetrics;
class QLabel;

// Button bits of a message window's kind.
enum MessageButton { MessageButtonYes = 1, MessageButtonNo = 2, MessageButtonClose = 4, MessageButtonCancel = 8 };

// Where the buttons of a message window stand in its bottom panel (left edges, in pixels).
struct MessageButtonLayout
{
    bool yesVisible = false;
    bool noVisible = false;
    bool okVisible = false;
    bool cancelVisible = false;
    int yesLeft = 0;
    int noLeft = 0;
    int okLeft = 0;
    int cancelLeft = 0;
};

// The lines a message window shows: an empty first line, then the trimmed message split at
// CR, LF or CR LF (blank lines inside the message stay).
QStringList MessageWindowLines(const QString &message);

// The regular 8-point dialog font the window measures its lines with (it shows them bold).
QFontMetrics MessageMeasureMetrics();

// The bold font the window shows its text in.
QFont MessageShownFont();

// A line broken into lines no wider than `width` in `metrics`: at blanks, inside a word only
// where the word alone is wider; one word is never left alone on the last line when the word
// before it fits beside it. Stops as soon as it has more than `mostLines` lines.
QStringList WrapMessageLine(const QString &line, const QFontMetrics &metrics, int width,
                            qsizetype mostLines = std::numeric_limits<qsizetype>::max());

// The largest a message window may be on a screen with this work area: the area less a gap at
// each edge, at least as wide as the narrowest message window.
QRect MessageWindowArea(const QRect &screenArea);

// The lines a message window shows and its size.
struct MessageTextLayout
{
    QStringList lines;
    QSize windowSize;
};

// The message's lines (MessageWindowLines) broken to fit the window area of the screen in the
// shown font, cut to its height with a last line "…"; the size as MessageWindowSize gives it
// for those lines, widened where the bold lines need more room.
MessageTextLayout LayOutMessageText(const QString &message, const QFontMetrics &measured,
                                    const QFontMetrics &shown, const QRect &screenArea);

// Window size for the lines: the widest line plus 80, at least 290, wide; the height of "Ö,y"
// times the number of lines, plus 60, high.
QSize MessageWindowSize(const QStringList &lines, const QFontMetrics &metrics);

// Visible buttons and their left edges for a kind: "&Nein" outermost right, "&Ja" left of it,
// "&Schließen" at the left, or centred on the window when it is the only button asked for.
// "&Abbrechen", `cancelWidth` wide (0: as the others), takes the outermost place on the right
// and moves the other two one place left.
MessageButtonLayout LayOutMessageButtons(int kind, int windowWidth, int panelWidth,
                                         int buttonWidth, int cancelWidth = 0);

// The width a message window needs for the buttons of `kind`, with the gaps between them and
// beside them, inside its frame.
int MessageButtonsWidth(int kind, int buttonWidth, int cancelWidth);

// The program's own modal message box: the text over a row of buttons; the answer is true only
// after "&Ja" or "&Schließen".
class TForm_Message : public BorderlessDialog
{
    Q_OBJECT

public:
    explicit TForm_Message(QWidget *parent = nullptr);

    // Shows the trimmed message, sizes the window to it within the screen and the buttons of
    // `kind` (MessageButton bits); a blank caption keeps the default title.
    void SetMessage(const QString &message, int kind, const QString &caption);
    // True when "&Ja" or "&Schließen" closed the window.
    bool Answer() const { return m_pressed == MessageButtonYes || m_pressed == MessageButtonClose; }
    // The MessageButton that closed the window; 0 after Escape, Enter or the context menu.
    int PressedButton() const { return m_pressed; }

    // Width of each button, but "&Abbrechen" where its caption needs more.
    static constexpr int ButtonWidth = 80;
    // Room beside a caption inside its button.
    static constexpr int CaptionPadding = 8;

protected:
    // Enter closes the window without pressing a button: the answer stays false.
    void EnterPressed() override;

private Q_SLOTS:
    void btn_yesClick();
    void btn_noClick();
    void btn_okClick();
    void btn_cancelClick();

private:
    void closeWithButton(int pressed, int result);

    QLabel *StaticText1;
    GradientPanel *PanBottom;
    GlassButton *btn_ok;
    GlassButton *btn_yes;
    GlassButton *btn_no;
    GlassButton *btn_cancel;
    int m_pressed = 0;
};

// Shows a message window modally and returns the MessageButton that closed it, 0 when Escape,
// Enter or the context menu closed it; the test hook, when set, answers instead (messages.h).
int ShowMessageWindowChoice(const QString &text, int kind, const QString &caption);

// Shows a message window modally; true when "&Ja" or "&Schließen" closed it.
bool ShowMessageWindow(const QString &text, int kind, const QString &caption);

// How a test answers a message window: the button it presses (a MessageButton bit), or 0 for closing the window without one, as Escape does. A bool answers
// a question: true presses "&Ja", false "&Nein".
struct MessageHookAnswer
{
    MessageHookAnswer(bool yes) : button(yes ? 1 : 2) {}
    MessageHookAnswer(int pressed) : button(pressed) {}
    int button;
};

// Stands in for the message window in tests: receives text, kind and caption as given to
// ShowMessageWindow and returns the answer.
using MessageWindowHook = std::function<MessageHookAnswer(const QString &text, int kind, const QString &caption)>;

// When set, ShowMessageWindow calls the hook instead of showing a window; an empty hook
// restores the window.
void SetMessageWindowHookForTests(MessageWindowHook hook);

// The hook set for tests, empty in the program.
const MessageWindowHook &CurrentMessageWindowHook();

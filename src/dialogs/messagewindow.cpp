#include "messagewindow.h"

#include "lookwidgets.h"
#include "messages.h"
#include "texttrim.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace {
constexpr int MinimumWidth = 290;
constexpr int WidthMargin = 80;
constexpr int HeightMargin = 60;
constexpr int ButtonGap = 10;
constexpr int WindowAlpha = 240;

QLabel *CreateMessageLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("StaticText1"));
    // Messages quote XML; they must never be taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QFont font = LookDialogFont();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, LookTextBackground());
    palette.setColor(QPalette::WindowText, LookNavy());
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}
} // namespace

QStringList MessageWindowLines(const QString &message)
{
    QStringList lines = SplitLines(TrimBlanksAndControls(message));
    lines.prepend(QString());
    return lines;
}

QFontMetrics MessageMeasureMetrics()
{
    return QFontMetrics(LookDialogFont());
}

QSize MessageWindowSize(const QStringList &lines, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.size(Qt::TextSingleLine, QStringLiteral("Ö,y")).height();
    return {std::max(MinimumWidth, widest + WidthMargin),
            lineHeight * int(lines.size()) + HeightMargin};
}

MessageButtonLayout LayOutMessageButtons(int kind, int windowWidth, int panelWidth,
                                         int buttonWidth, int cancelWidth)
{
    if (cancelWidth <= 0)
        cancelWidth = buttonWidth;
    MessageButtonLayout layout;
    layout.okVisible = kind & MessageButtonClose;
    layout.noVisible = kind & MessageButtonNo;
    layout.yesVisible = kind & MessageButtonYes;
    layout.cancelVisible = kind & MessageButtonCancel;
    const int place = buttonWidth + ButtonGap;
    const int right = layout.cancelVisible ? panelWidth - cancelWidth - ButtonGap : panelWidth;
    if (layout.cancelVisible)
        layout.cancelLeft = right;
    if (layout.noVisible)
        layout.noLeft = right - place;
    if (layout.okVisible)
        layout.okLeft = kind == MessageButtonClose ? (windowWidth - buttonWidth) / 2 : ButtonGap;
    if (layout.yesVisible)
        layout.yesLeft = right - 2 * place;
    return layout;
}

int MessageButtonsWidth(int kind, int buttonWidth, int cancelWidth)
{
    int width = ButtonGap;
    for (const int button : {MessageButtonYes, MessageButtonNo, MessageButtonClose})
        if (kind & button)
            width += buttonWidth + ButtonGap;
    if (kind & MessageButtonCancel)
        width += cancelWidth + ButtonGap;
    return width + 2 * BorderlessDialog::FrameWidth;
}

TForm_Message::TForm_Message(QWidget *parent)
    : BorderlessDialog(WindowAlpha, parent)
    , StaticText1(CreateMessageLabel(this))
    , PanBottom(createBottomPanel(StaticText1))
    , btn_ok(createPanelButton(PanBottom, QStringLiteral("btn_ok"),
                               QStringLiteral("&Schließen"), ButtonWidth))
    , btn_yes(createPanelButton(PanBottom, QStringLiteral("btn_yes"), QStringLiteral("&Ja"),
                                ButtonWidth))
    , btn_no(createPanelButton(PanBottom, QStringLiteral("btn_no"), QStringLiteral("&Nein"),
                               ButtonWidth))
    , btn_cancel(createPanelButton(PanBottom, QStringLiteral("btn_cancel"), QStringLiteral("&Abbrechen"),
                                   ButtonWidth))
{
    connect(btn_ok, &QPushButton::clicked, this, &TForm_Message::btn_okClick);
    connect(btn_yes, &QPushButton::clicked, this, &TForm_Message::btn_yesClick);
    connect(btn_no, &QPushButton::clicked, this, &TForm_Message::btn_noClick);
    connect(btn_cancel, &QPushButton::clicked, this, &TForm_Message::btn_cancelClick);
    // "Abbrechen" is the longest caption; its button grows to hold it.
    const int captionWidth = btn_cancel->fontMetrics().horizontalAdvance(QStringLiteral("Abbrechen"));
    btn_cancel->resize(std::max(ButtonWidth, captionWidth + 2 * CaptionPadding), ButtonHeight);
}

void TForm_Message::SetMessage(const QString &text, int kind, const QString &caption)
{
    if (!IsBlankText(caption))
        setWindowTitle(caption);
    const QStringList lines = MessageWindowLines(text);
    StaticText1->setText(lines.join(u'\n'));
    QSize size = MessageWindowSize(lines, MessageMeasureMetrics());
    size.setWidth(std::max(size.width(), MessageButtonsWidth(kind, ButtonWidth, btn_cancel->width())));
    setFixedSize(size);
    const MessageButtonLayout layout = LayOutMessageButtons(kind, size.width(), size.width() - 2 * FrameWidth,
                                                            ButtonWidth, btn_cancel->width());
    btn_ok->setVisible(layout.okVisible);
    btn_no->setVisible(layout.noVisible);
    btn_yes->setVisible(layout.yesVisible);
    btn_cancel->setVisible(layout.cancelVisible);
    btn_ok->move(layout.okLeft, ButtonTop);
    btn_no->move(layout.noLeft, ButtonTop);
    btn_yes->move(layout.yesLeft, ButtonTop);
    btn_cancel->move(layout.cancelLeft, ButtonTop);
}

// Enter presses no button: a question then stays unanswered, which is the safe answer.
void TForm_Message::EnterPressed()
{
    closeWithButton(0, QDialog::Accepted);
}

void TForm_Message::btn_yesClick()
{
    closeWithButton(MessageButtonYes, QDialog::Accepted);
}

void TForm_Message::btn_noClick()
{
    closeWithButton(MessageButtonNo, QDialog::Rejected);
}

void TForm_Message::btn_okClick()
{
    closeWithButton(MessageButtonClose, QDialog::Accepted);
}

void TForm_Message::btn_cancelClick()
{
    closeWithButton(MessageButtonCancel, QDialog::Rejected);
}

void TForm_Message::closeWithButton(int pressed, int result)
{
    // A click that arrives while the window fades out must not change the answer given.
    if (isClosing())
        return;
    m_pressed = pressed;
    done(result);
}

int ShowMessageWindowChoice(const QString &text, int kind, const QString &caption)
{
    if (const MessageWindowHook &hook = CurrentMessageWindowHook())
        return hook(text, kind, caption).button;
    TForm_Message form;
    form.SetMessage(text, kind, caption);
    form.exec();
    return form.PressedButton();
}

bool ShowMessageWindow(const QString &text, int kind, const QString &caption)
{
    const int pressed = ShowMessageWindowChoice(text, kind, caption);
    return pressed == MessageButtonYes || pressed == MessageButtonClose;
}

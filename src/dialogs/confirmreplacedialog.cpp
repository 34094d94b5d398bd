/*
 * Builds the replace-confirmation question and places its fixed-size dialog near the match.
 * ConfirmReplacePosition depends only on rectangles and coordinates, so the placement can be
 * computed and checked without a window. PlaceNearMatch sets the question text and then feeds it
 * the dialog's frame size. Each button closes the dialog with its own Answer code, which exec()
 * returns.
 */
#include "dialogs/confirmreplacedialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int LineGap = 4;
const QSize DialogSize(360, 120);
} // namespace

QString ConfirmReplaceQuestion(const QString &searchText)
{
    return QStringLiteral("Replace this occurence of \"%1\"?").arg(searchText);
}

QPoint ConfirmReplacePosition(const QRect &windowRect, const QSize &dialog, int x, int lineTop, int lineBottom)
{
    const int windowWidth = windowRect.width();
    const int windowRight = windowRect.left() + windowWidth;
    int left = x;
    // With window left 0, width 300 and dialog width 360, left = 0 - 60 / 2 = -30, centred over
    // the window. With width 800 and x at 600, 600 + 360 > 800, so left = 800 - 360 = 440.
    if (windowWidth <= dialog.width())
        left = windowRect.left() - (dialog.width() - windowWidth) / 2;
    else if (x + dialog.width() > windowRight)
        left = windowRight - dialog.width();
    // Two thirds of the height, rounded to the nearest pixel.
    const int lowerThird = windowRect.top() + (2 * windowRect.height() + 1) / 3;
    // Take window top 100 and height 300: lowerThird = 100 + 601 / 3 = 300. A line from 310 to 326
    // ends below it, so a 120-high dialog goes to 310 - 120 - 4 = 186. A line from 200 to 216 puts
    // it at 220, just below the line.
    const int top = lineBottom > lowerThird ? lineTop - dialog.height() - LineGap : lineBottom + LineGap;
    return {left, top};
}

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget *parent)
    : QDialog(parent)
    , Image1(new QLabel(this))
    , lblConfirmation(new QLabel(this))
    , btnReplace(new QPushButton(QStringLiteral("&Ja"), this))
    , btnSkip(new QPushButton(QStringLiteral("&Nein"), this))
    , btnCancel(new QPushButton(QStringLiteral("Abbruch"), this))
    , btnReplaceAll(new QPushButton(QStringLiteral("Ja &alle"), this))
{
    setObjectName(QStringLiteral("TConfirmReplaceDialog"));
    setWindowTitle(QStringLiteral("Confirm replace"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
    lblConfirmation->setWordWrap(true);
    lblConfirmation->setTextFormat(Qt::PlainText);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    btnSkip->setObjectName(QStringLiteral("btnSkip"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
    btnReplace->setDefault(true);
    // Skip and ReplaceAll follow Accepted in the enum, so each button gives a distinct code.
    // Cancel equals Rejected, the same code that Escape produces.
    connect(btnReplace, &QPushButton::clicked, this, [this] { done(Replace); });
    connect(btnSkip, &QPushButton::clicked, this, [this] { done(Skip); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(Cancel); });
    connect(btnReplaceAll, &QPushButton::clicked, this, [this] { done(ReplaceAll); });

    auto *question = new QHBoxLayout;
    question->addWidget(Image1, 0, Qt::AlignTop);
    question->addWidget(lblConfirmation, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnReplace, btnSkip, btnCancel, btnReplaceAll})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(question, 1);
    layout->addLayout(buttons);
    // The size is fixed, and that same size reaches ConfirmReplacePosition through the frame
    // geometry.
    setFixedSize(DialogSize);
}

void TConfirmReplaceDialog::PlaceNearMatch(const QRect &windowRect, int x, int lineTop, int lineBottom,
                                           const QString &searchText)
{
    lblConfirmation->setText(ConfirmReplaceQuestion(searchText));
    // The frame geometry's size is used, so any window decoration counts in the placement as well
    // as the client area.
    move(ConfirmReplacePosition(windowRect, frameGeometry().size(), x, lineTop, lineBottom));
}

QString TConfirmReplaceDialog::question() const
{
    return lblConfirmation->text();
}

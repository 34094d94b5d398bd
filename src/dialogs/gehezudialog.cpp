/*
 * A go-to-line dialog: a masked ten-digit field with OK and Cancel inside StripDialog's content
 * area. ParseLineNumber turns the field's text into a number. The dialog filters the field's own
 * keys, so Enter and Escape are decided before QDialog sees them.
 */
#include "dialogs/gehezudialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

qint64 ParseLineNumber(const QString &text)
{
    bool isNumber = false;
    const qint64 number = text.trimmed().toLongLong(&isNumber, 10);
    // Mask blanks are trimmed first, so "42" followed by blanks gives 42. Text that does not parse
    // as a number, such as blank text, gives 0.
    return isNumber ? number : 0;
}

TGeheZuDialog::TGeheZuDialog(QWidget *parent)
    : StripDialog(QStringLiteral("Gehe zu Zeilennummer"), parent)
    , Label1(new QLabel(QStringLiteral("&Gehe zu Zeilennummer:"), content()))
    , edNummer(new QLineEdit(content()))
    , btnOk(new QPushButton(QStringLiteral("OK"), content()))
    , btnCancel(new QPushButton(QStringLiteral("Abbruch"), content()))
{
    setObjectName(QStringLiteral("TGeheZuDialog"));
    Label1->setObjectName(QStringLiteral("Label1"));
    edNummer->setObjectName(QStringLiteral("edNummer"));
    // Ten digit positions; the ones not typed show as blanks.
    edNummer->setInputMask(QStringLiteral("9999999999; "));
    edNummer->installEventFilter(this);
    Label1->setBuddy(edNummer);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Neither button is auto-default, so Enter in the field is left to the filter instead of
    // pressing a button.
    for (QPushButton *button : {btnOk, btnCancel})
        button->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(content());
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edNummer, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 1, 0, 1, 2);
    edNummer->setFocus();
}

QString TGeheZuDialog::Nummer() const
{
    return edNummer->text();
}

void TGeheZuDialog::setNummer(const QString &text)
{
    edNummer->setText(text);
    // Selecting all lets the first typed digit replace the preset number.
    edNummer->selectAll();
}

bool TGeheZuDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edNummer && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on a blank field is swallowed without closing, so the dialog never accepts
            // without a number. Escape rejects at once.
            if (!edNummer->text().trimmed().isEmpty())
                accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return StripDialog::eventFilter(watched, event);
}

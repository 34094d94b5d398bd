/*
 * Builds the XPath prompt on StripDialog's content area: an editable combo box filled with the
 * history, a note line shown only when there is a note, and OK and Abbruch buttons. Every way of
 * accepting (Enter in the field, OK, and StripDialog's EnterPressed) goes through
 * acceptUnlessEmpty, so a blank or all-space expression keeps the dialog open.
 */
#include "workbench/xpath/xpathdialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TXPathDialog::TXPathDialog(const QStringList &history, const QString &namespaceNote, QWidget *parent)
    : StripDialog(QStringLiteral("XPath auswerten"), parent)
    , lblAusdruck(new QLabel(QStringLiteral("XPath-&Ausdruck:"), content()))
    , cbAusdruck(new QComboBox(content()))
    , lblNamensraum(new QLabel(namespaceNote, content()))
    , btnOk(new QPushButton(QStringLiteral("OK"), content()))
    , btnCancel(new QPushButton(QStringLiteral("Abbruch"), content()))
{
    setObjectName(QStringLiteral("TXPathDialog"));
    lblAusdruck->setObjectName(QStringLiteral("lblAusdruck"));
    cbAusdruck->setObjectName(QStringLiteral("cbAusdruck"));
    // Editable, so a new expression can be typed as well as one picked from the history.
    cbAusdruck->setEditable(true);
    // The list is the history of the run; what is typed goes in only when it is evaluated.
    cbAusdruck->setInsertPolicy(QComboBox::NoInsert);
    cbAusdruck->addItems(history);
    // Wide enough for about 40 characters whatever the history holds.
    cbAusdruck->setMinimumContentsLength(40);
    cbAusdruck->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Enter in the field reaches the combo box first, which hands it to its field directly.
    connect(cbAusdruck->lineEdit(), &QLineEdit::returnPressed, this, &TXPathDialog::acceptUnlessEmpty);
    lblAusdruck->setBuddy(cbAusdruck);
    lblNamensraum->setObjectName(QStringLiteral("lblNamensraum"));
    // Hidden when the document declares no default namespace; the grid then gives its row no
    // height.
    lblNamensraum->setVisible(!namespaceNote.isEmpty());
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // No button takes Enter on its own; Enter is handled by the field's returnPressed and by
    // EnterPressed, both of which refuse an empty expression.
    for (QPushButton *button : {btnOk, btnCancel})
        button->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TXPathDialog::acceptUnlessEmpty);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(content());
    grid->addWidget(lblAusdruck, 0, 0);
    grid->addWidget(cbAusdruck, 0, 1);
    grid->addWidget(lblNamensraum, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    // The buttons span both columns of the third row, pushed to the right by the stretch.
    grid->addLayout(buttons, 2, 0, 1, 2);
    cbAusdruck->setFocus();
    // The preset text is selected, so typing replaces it.
    cbAusdruck->lineEdit()->selectAll();
}

QString TXPathDialog::expression() const
{
    // The edited text of the combo box, untrimmed; it is what gets evaluated and remembered.
    return cbAusdruck->currentText();
}

void TXPathDialog::setExpression(const QString &expression)
{
    cbAusdruck->setEditText(expression);
    cbAusdruck->lineEdit()->selectAll();
}

void TXPathDialog::acceptUnlessEmpty()
{
    // Only the check trims: "  //a " is accepted and returned with its spaces.
    if (!expression().trimmed().isEmpty())
        accept();
}

void TXPathDialog::EnterPressed()
{
    acceptUnlessEmpty();
}

#pragma once

#include "dialogs/stripdialog.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The dialog that asks for an XPath expression: an editable list of the expressions of the run,
// and a note naming the prefix of the document's default namespace.
class TXPathDialog : public StripDialog
{
    Q_OBJECT

public:
    TXPathDialog(const QStringList &history, const QString &namespaceNote, QWidget *parent = nullptr);

    QString expression() const;
    void setExpression(const QString &expression);

protected:
    void EnterPressed() override;

private:
    void acceptUnlessEmpty();

    QLabel *lblAusdruck;
    QComboBox *cbAusdruck;
    QLabel *lblNamensraum;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

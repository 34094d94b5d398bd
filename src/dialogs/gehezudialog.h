#pragma once

#include "dialogs/stripdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The line number a go-to field's text asks for: the trimmed text read as a decimal number,
// 0 for a text that is no number.
qint64 ParseLineNumber(const QString &text);

// The go-to-line dialog: a field of up to ten digits.
class TGeheZuDialog : public StripDialog
{
    Q_OBJECT

public:
    explicit TGeheZuDialog(QWidget *parent = nullptr);

    // The field's text; setting it selects it, so typing replaces it.
    QString Nummer() const;
    void setNummer(const QString &text);

    // Longest number the field takes.
    static constexpr int MaximumDigits = 10;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *Label1;
    QLineEdit *edNummer;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

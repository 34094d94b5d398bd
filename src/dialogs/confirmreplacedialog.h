#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;

// The question before one replacement: "Replace this occurence of "<search text>"?".
QString ConfirmReplaceQuestion(const QString &searchText);

// Where the confirmation dialog of size `dialog` goes near a match at `x` on a line from
// `lineTop` to `lineBottom`, all in screen coordinates, over the window's client rectangle:
// centred on a rectangle that is not wider than the dialog, else at the match, kept inside on
// the right; above the line when the line lies in the lower third, else below it.
QPoint ConfirmReplacePosition(const QRect &windowRect, const QSize &dialog, int x, int lineTop, int lineBottom);

// The question before each single replacement, with four answers.
class TConfirmReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    // The answers; exec() returns one of them. Escape and closing the window cancel.
    enum Answer { Cancel = QDialog::Rejected, Replace = QDialog::Accepted, Skip, ReplaceAll };

    explicit TConfirmReplaceDialog(QWidget *parent = nullptr);

    // Sets the question for the search text and moves the dialog near the match.
    void PlaceNearMatch(const QRect &windowRect, int x, int lineTop, int lineBottom, const QString &searchText);
    QString question() const;

private:
    QLabel *Image1;
    QLabel *lblConfirmation;
    QPushButton *btnReplace;
    QPushButton *btnSkip;
    QPushButton *btnCancel;
    QPushButton *btnReplaceAll;
};

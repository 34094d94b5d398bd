#pragma once

#include <QDialog>

class GradientPanel;
class QButtonGroup;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The small search dialog of the browser view: the text to look for and the direction.
// Enter with a text that is not blank is OK, Escape closes; either mouse button drags the
// window by its background or its left panel.
class TEWBSearchText : public QDialog
{
    Q_OBJECT

public:
    explicit TEWBSearchText(QWidget *parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString &text);
    // True while "&Rückwärts" is chosen.
    bool searchesBackward() const;

    QFrame *Panel1;
    GradientPanel *PanLeft;
    QToolButton *btn_ende;
    QLineEdit *edSearchText;
    QRadioButton *forwardButton;
    QRadioButton *backwardButton;
    QPushButton *btnOk;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

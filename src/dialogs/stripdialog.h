#pragma once

#include <QDialog>

class GradientPanel;
class QToolButton;

// The frame of the program's small dialogs (search, replace, go to line, search wait): no
// title bar, a one-pixel frame, a light-blue background, a strip at the left edge with a
// small close button, centred on the main window when shown. The left or the right mouse
// button moves the dialog by its background, its inner panel or its strip.
class StripDialog : public QDialog
{
    Q_OBJECT

public:
    StripDialog(const QString &caption, QWidget *parent);

    // Width of the strip at the left edge.
    static constexpr int StripWidth = 17;

protected:
    // The inner panel that takes the dialog's controls.
    QWidget *content() const { return m_content; }
    // Enter while no control takes it: a dialog confirms here when its input allows it.
    virtual void EnterPressed() {}

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

    GradientPanel *PanLeft;
    QToolButton *btn_ende;

private:
    QWidget *m_content;
};

#pragma once

#include <QWidget>

class QLabel;

// The small borderless window that greets the user while the workbench is being built:
// a text note on the program's light blue, centred on the primary screen.
class GreetingWindow : public QWidget
{
    Q_OBJECT

public:
    explicit GreetingWindow(QWidget *parent = nullptr);

    // Shows the text as the note (CR LF breaks lines) and fits the window around it. The
    // program has no sound output, so `withSound` changes nothing yet.
    void SayText(const QString &text, bool withSound);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void FitToNote();

    QLabel *note_;
};

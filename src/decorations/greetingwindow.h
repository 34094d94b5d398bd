#pragma once

#include <QWidget>

class QLabel;

// The small borderless window that greets the user while the workbench is being built:
// a text note on the program's light blue, centred on the primary screen. It stays on top of
// other windows, and gives way (hides) when a modal window opens meanwhile, such as a message
// raised while the main window is built: that window then stands in front, not under it.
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitToNote();

    QLabel *m_note;
};

#pragma once

#include <QLabel>

class QTimer;

// A small note above the lower edge of a window that says what runs and how to stop it. It
// shows only once the operation has taken a while, so quick ones do not make it flicker.
class ProgressNote : public QLabel
{
    Q_OBJECT

public:
    explicit ProgressNote(QWidget *window);

    // Shows the text once the delay has passed, unless stop() comes first.
    void start(const QString &text);
    // Hides the note at once.
    void stop();

private:
    void place();

    QTimer *m_delay;
};

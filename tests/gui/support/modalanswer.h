#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Set when a modal window was still open long after it had been answered; a test's cleanup
// fails then, instead of the test hanging in the modal loop.
inline bool &ModalLeftOpen()
{
    static bool leftOpen = false;
    return leftOpen;
}

// Runs `action` on the modal window of type Dialog as soon as it is shown; modal windows
// are answered this way so that no test waits for a human.
template <typename Dialog>
void WhenModalShows(std::function<void(Dialog *)> action, int triesLeft = 500)
{
    QTimer::singleShot(5, [action, triesLeft] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                WhenModalShows<Dialog>(action, triesLeft - 1);
            return;
        }
        const QPointer<Dialog> answered(dialog);
        action(dialog);
        QTimer::singleShot(5000, [answered] {
            if (answered && answered->isVisible()) {
                ModalLeftOpen() = true;
                answered->reject();
            }
        });
    });
}

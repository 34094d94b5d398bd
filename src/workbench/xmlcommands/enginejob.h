#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class EngineCancellation;
class ProgressNote;
class QLabel;
class QThread;

// Runs one engine operation at a time on a worker thread. Meanwhile the window keeps
// painting and the editors stay editable (the operation works on the texts it was given at
// its start), but the window's shortcuts do not fire: the busy cursor shows, after a second a
// small note says what runs, and Escape stops the operation. The worker may touch only what its function
// owns; nothing of the window.
class EngineJob : public QObject
{
    Q_OBJECT

public:
    explicit EngineJob(QWidget *window);
    // Stops a running operation and waits for its thread.
    ~EngineJob() override;

    // Runs `work` on a worker thread; afterwards `finished` runs on the window thread. When
    // Escape stops the operation first, `stopped` runs at once instead and the worker's
    // outcome is dropped. `note` is the text of the progress note.
    void start(const QString &note, std::function<void(const EngineCancellation &)> work,
               std::function<void()> finished, std::function<void()> stopped);
    // What Escape does.
    void cancel();
    // True from start() until `finished` or `stopped` has been called.
    bool isRunning() const { return m_running != nullptr; }
    // True while a worker thread exists, also one that was stopped and has not ended yet.
    bool hasWorker() const { return !m_thread.isNull(); }

    // The progress note; hidden while nothing runs or during the first second.
    QLabel *progressNote() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Run;

    void launch(const std::shared_ptr<Run> &run);
    void workerEnded(QThread *thread, const std::shared_ptr<Run> &run);
    void beginBusy(const QString &note);
    void endBusy();

    QWidget *m_window;
    ProgressNote *m_note;
    std::shared_ptr<Run> m_running;  // the operation the window waits for
    std::shared_ptr<Run> m_waiting;  // started while a stopped one still ends
    QPointer<QThread> m_thread;      // the worker that has not ended yet
    bool m_busy = false;             // cursor and input filter are in place
};

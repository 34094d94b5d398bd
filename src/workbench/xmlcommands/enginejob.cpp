#include "workbench/xmlcommands/enginejob.h"

#include "dialogs/progressnote.h"
#include "system/workerroad.h"
#include "workbench/editor/documenteditor.h"
#include "xmlengine/enginecancellation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>

#include <exception>

namespace {

bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// The text of an editor, with its scroll bars and margins.
bool IsInsideEditor(const QWidget *widget)
{
    for (; widget != nullptr; widget = widget->parentWidget())
        if (qobject_cast<const DocumentEditor *>(widget))
            return true;
    return false;
}

} // namespace

struct EngineJob::Run
{
    std::function<void(const EngineCancellation &)> work;
    std::function<void()> finished;
    std::function<void()> stopped;
    EngineCancellation cancellation;
    std::exception_ptr failure; // an exception the work let escape, raised again on the window thread
};

EngineJob::EngineJob(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_note(new ProgressNote(window))
{
}

EngineJob::~EngineJob()
{
    if (m_running)
        m_running->cancellation.cancel();
    endBusy();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

QLabel *EngineJob::progressNote() const
{
    return m_note;
}

void EngineJob::start(const QString &note, std::function<void(const EngineCancellation &)> work,
                      std::function<void()> finished, std::function<void()> stopped)
{
    auto run = std::make_shared<Run>();
    run->work = std::move(work);
    run->finished = std::move(finished);
    run->stopped = std::move(stopped);
    m_running = run;
    beginBusy(note);
    // A stopped operation may still be ending; the engine runs one at a time.
    if (m_thread)
        m_waiting = run;
    else
        launch(run);
}

void EngineJob::launch(const std::shared_ptr<Run> &run)
{
    QThread *thread = CreateWorker([run] {
        const CancellationScope scope(run->cancellation);
        run->work(run->cancellation);
    }, run->failure);
    m_thread = thread;
    connect(thread, &QThread::finished, this, [this, thread, run] { workerEnded(thread, run); });
    thread->start();
}

void EngineJob::workerEnded(QThread *thread, const std::shared_ptr<Run> &run)
{
    thread->deleteLater();
    if (m_thread == thread)
        m_thread = nullptr;
    if (run != m_running) { // stopped by Escape: its outcome is dropped
        if (std::shared_ptr<Run> next = std::exchange(m_waiting, nullptr))
            launch(next);
        return;
    }
    m_running.reset();
    endBusy();
    if (run->failure)
        std::rethrow_exception(run->failure);
    run->finished();
}

void EngineJob::cancel()
{
    std::shared_ptr<Run> run = std::exchange(m_running, nullptr);
    if (!run)
        return;
    run->cancellation.cancel();
    if (m_waiting == run)
        m_waiting.reset();
    endBusy();
    run->stopped();
}

void EngineJob::beginBusy(const QString &note)
{
    m_note->start(note);
    if (m_busy)
        return;
    m_busy = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    qApp->installEventFilter(this);
}

void EngineJob::endBusy()
{
    m_note->stop();
    if (!m_busy)
        return;
    m_busy = false;
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
}

// While an operation runs, Escape stops it and the window's shortcuts do not fire, but typing
// goes on: keys reach the focused control, and the mouse reaches the editors only.
bool EngineJob::eventFilter(QObject *watched, QEvent *event)
{
    if (!IsInputEvent(event->type()))
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    const auto *window = qobject_cast<QWindow *>(watched);
    const bool ours = (widget != nullptr && widget->window() == m_window)
                   || (window != nullptr && window == m_window->windowHandle());
    if (!ours)
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    // The native window hands each event on to the widget it is for, where it is judged.
    if (widget == nullptr)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken by the focused control: the key arrives there as a key press, not as a command.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return false;
    case QEvent::ContextMenu:
        return true;
    default:
        return !IsInsideEditor(widget);
    }
}

#include "system/windowutils.h"

#include "system/windowdraghandle.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {
// Long enough for the compositor to show each alpha, short enough that 63 steps stay well
// below a fifth of a second.
constexpr int FadeStepMilliseconds = 2;

QPointer<QWidget> &MainWindowSlot()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

// Swallows key events while installed on the application and counts them. A shortcut override
// is accepted so that the shortcut map lets the key through to the filter instead of firing
// an action of the window below.
class KeyEventSwallower : public QObject
{
public:
    int swallowed = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            ++swallowed;
            event->accept();
            return true;
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        default:
            return false;
        }
    }
};

QString PatternsForNameFilter(const QString &windowsPatterns)
{
    return windowsPatterns.split(u';', Qt::SkipEmptyParts).join(u' ');
}
} // namespace

int EffectiveWaitMilliseconds(int milliseconds)
{
    int seconds = milliseconds / 1000;
    const int rest = milliseconds - seconds * 1000;
    int minutes = 0;
    if (seconds >= 60) {
        minutes = (seconds / 60) % 60;
        seconds %= 60;
    }
    return (minutes * 60 + seconds) * 1000 + rest;
}

void WaitProcessingMessages(int milliseconds)
{
    const int duration = EffectiveWaitMilliseconds(milliseconds);
    if (duration <= 0 || !QCoreApplication::instance())
        return;
    // A local loop sleeps between events instead of spinning, and returns once the timer has
    // fired even when a nested wait inside it outlasts this one.
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QList<int> FadeOutAlphaSteps(int step, int startAlpha)
{
    QList<int> alphas;
    int counter = 1;
    for (int alpha = startAlpha; alpha >= 1; --alpha) {
        if (counter == step) {
            alphas.append(alpha);
            counter = 1;
        }
        ++counter;
    }
    return alphas;
}

void FadeOutWindow(QWidget *window, int step, int startAlpha)
{
    const QPointer<QWidget> guard(window);
    if (!guard || !guard->isVisible())
        return;
    for (int alpha : FadeOutAlphaSteps(step, startAlpha)) {
        guard->setWindowOpacity(alpha / 255.0);
        WaitProcessingMessages(FadeStepMilliseconds);
        if (!guard) // closed and destroyed by an event handled during the wait
            return;
    }
}

int FlushKeyboardMessages()
{
    if (!QCoreApplication::instance())
        return 0;
    // Qt keeps no key queue to peek into: the pending events are delivered once, with every
    // key event caught on its way. Timers stay out so that no command starts meanwhile.
    KeyEventSwallower swallower;
    QCoreApplication::instance()->installEventFilter(&swallower);
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    QCoreApplication::instance()->removeEventFilter(&swallower);
    return swallower.swallowed;
}

bool ShowFileDialog(QWidget *owner, const QString &defaultExtension, const QString &filter,
                    const QString &startFolder, const QString &title, QString &fileName,
                    bool openMode)
{
    QFileDialog dialog(owner, title, startFolder);
    dialog.setAcceptMode(openMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Callers check for existing files and ask before overwriting themselves.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (const QStringList nameFilters = FileDialogNameFilters(filter); !nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    QString suffix = defaultExtension;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    fileName = chosen.first();
    return true;
}

QStringList FileDialogNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = PatternsForNameFilter(parts.at(i + 1));
        if (parts.at(i).isEmpty() && patterns.isEmpty())
            continue;
        nameFilters.append(QStringLiteral("%1 (%2)").arg(parts.at(i), patterns));
    }
    return nameFilters;
}

void SetApplicationMainWindow(QWidget *window)
{
    MainWindowSlot() = window;
}

QWidget *ApplicationMainWindow()
{
    return MainWindowSlot().data();
}

QPoint CentredTopLeft(const QSize &windowSize, const QRect &area)
{
    return {area.left() + (area.width() - windowSize.width()) / 2,
            area.top() + (area.height() - windowSize.height()) / 2};
}

QPoint TopLeftInside(const QRect &window, const QRect &area)
{
    const int left = std::max(area.left(), std::min(window.left(), area.right() + 1 - window.width()));
    const int top = std::max(area.top(), std::min(window.top(), area.bottom() + 1 - window.height()));
    return {left, top};
}

QRect DialogScreenArea()
{
    const QWidget *mainWindow = ApplicationMainWindow();
    const QScreen *screen = mainWindow && mainWindow->isVisible() ? mainWindow->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void CentreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(CentredTopLeft(window->size(), screen->availableGeometry()));
}

void CentreOnMainWindowOrScreen(QWidget *window)
{
    const QWidget *mainWindow = ApplicationMainWindow();
    if (!mainWindow || mainWindow == window || !mainWindow->isVisible()) {
        CentreOnScreen(window);
        return;
    }
    // A window wider than the main window, or a main window near the screen's edge, would put
    // part of the dialog beyond the screen.
    const QPoint centred = CentredTopLeft(window->size(), mainWindow->frameGeometry());
    const QRect area = DialogScreenArea();
    window->move(area.isEmpty() ? centred : TopLeftInside(QRect(centred, window->size()), area));
}

void InstallWindowDragHandle(QWidget *handle, Qt::MouseButtons buttons)
{
    if (handle)
        new WindowDragHandle(handle, buttons);
}

bool OpenUrlInDefaultBrowser(const QString &url)
{
    if (url.isEmpty())
        return false;
    const QUrl address(url, QUrl::TolerantMode);
    return address.isValid() && QDesktopServices::openUrl(address);
}

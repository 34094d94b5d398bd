#include "browser/zerkwebbrowser.h"

#include "browser/pagescheme.h"
#include "dialogs/progressnote.h"
#include "system/fileaccess.h"
#include "system/textcodec.h"
#include "system/windowutils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWindow>

#include <memory>
#include <unistd.h>

namespace {

// How long a print may take before it counts as failed.
constexpr int kPrintWaitMs = 120000;
// The engine prints onto a printer as pictures of the pages (a PDF file keeps its text); this
// sharpness reads well and keeps a page's picture small enough to be quick.
constexpr int kPrintDotsPerInch = 300;

bool IsExternalAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

// A page opened for a link that wants a new window: its address goes to the desktop, and the
// page goes away.
class ExternalLinkPage : public QWebEnginePage
{
public:
    ExternalLinkPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (IsExternalAddress(url))
            QDesktopServices::openUrl(url);
        deleteLater();
        return false;
    }
};

// The view's page: a link to the web or to a mail address opens in the desktop's program;
// nothing else takes the view to such an address.
class BrowserPage : public QWebEnginePage
{
public:
    BrowserPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame || !IsExternalAddress(url))
            return true;
        if (type == NavigationTypeLinkClicked)
            QDesktopServices::openUrl(url);
        return false;
    }

    QWebEnginePage *createWindow(WebWindowType) override { return new ExternalLinkPage(profile(), this); }
};

// Handles events until `done` holds, the time is up or the sender goes away; true when `done`
// holds. The sender's signal is when `done` is looked at again.
template <typename Sender, typename Signal>
bool WaitForSignal(Sender *sender, Signal signal, const std::function<bool()> &done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    const QPointer<QObject> alive(sender);
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&loop] { loop.quit(); });
    QObject::connect(sender, &QObject::destroyed, &loop, &QEventLoop::quit);
    while (alive && !done() && !deadline.hasExpired()) {
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// A wait of the window for the page or for a script's answer: the window keeps handling
// events, the busy cursor shows, after a second a note says that Escape ends the wait, and
// Escape typed into the window (not into a dialog above it) ends it.
class PageWaitLoop : public QObject
{
public:
    PageWaitLoop(QWidget *window, QString note) : m_window(window), m_note(std::move(note)) {}

    // Handles events until `done` holds, the time is up or Escape was pressed; `done` is looked
    // at again whenever wake() is called.
    PageWait run(const std::function<bool()> &done, int milliseconds)
    {
        if (done())
            return PageWait::Complete;
        const QDeadlineTimer deadline(milliseconds);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        qApp->installEventFilter(this);
        ProgressNote note(m_window);
        note.start(m_note);
        while (!done() && !m_cancelled && !deadline.hasExpired()) {
            QTimer::singleShot(deadline.remainingTime(), &m_loop, &QEventLoop::quit);
            m_loop.exec();
        }
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
        if (done())
            return PageWait::Complete;
        return m_cancelled ? PageWait::Cancelled : PageWait::NotComplete;
    }

    void wake() { m_loop.quit(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape || QApplication::activeModalWidget() != nullptr)
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        const auto *window = qobject_cast<QWindow *>(watched);
        if ((widget == nullptr || widget->window() != m_window) && (window == nullptr || window != m_window->windowHandle()))
            return false;
        if (type == QEvent::KeyPress) {
            m_cancelled = true;
            m_loop.quit();
        }
        event->accept(); // a ShortcutOverride taken here keeps the key from the window's shortcuts
        return true;
    }

private:
    QWidget *m_window;
    QString m_note;
    QEventLoop m_loop;
    bool m_cancelled = false;
};

const QString kPageWaitNote = QStringLiteral("Die Seite wird geladen … (Esc bricht ab)");
const QString kScriptWaitNote = QStringLiteral("Die Seite wird gelesen … (Esc bricht ab)");

QString WithCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return text.replace(u'\n', QLatin1String("\r\n"));
}

// The encoding the page's source declares, in lower case; empty when it declares none.
QString DeclaredCharset(const QString &html)
{
    static const QRegularExpression charset(QStringLiteral(R"(<meta\b[^>]*\bcharset\s*=\s*["']?\s*([A-Za-z0-9._:-]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const qsizetype headEnd = html.indexOf(QLatin1String("</head"), 0, Qt::CaseInsensitive);
    const QRegularExpressionMatch match = charset.match(headEnd < 0 ? html : html.left(headEnd));
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

} // namespace

bool BrowserEngineCanStart()
{
    if (geteuid() != 0)
        return true;
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

QString BrowserEngineRefusalText()
{
    return QStringLiteral(
        "Die Browseransicht steht unter dem Benutzerkonto root nicht zur Verfügung: "
        "Der Browser startet dort nur ohne seine Schutzumgebung (Sandbox), und das Programm schaltet sie "
        "nicht von sich aus ab.\r\n\r\n"
        "Starten Sie das Programm bitte unter Ihrem eigenen Benutzerkonto, oder schalten Sie die "
        "Schutzumgebung bewusst ab, indem Sie es mit der Umgebungsvariablen\r\n"
        "QTWEBENGINE_DISABLE_SANDBOX=1\r\n"
        "starten (zum Beispiel: QTWEBENGINE_DISABLE_SANDBOX=1 varerad).\r\n\r\n"
        "Alle anderen Funktionen stehen auch ohne die Browseransicht zur Verfügung.");
}

void ShowPrintOutcome(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigung"), text, QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setObjectName(QStringLiteral("printOutcome"));
    QTimer::singleShot(0, &box, [&box] { CentreOnScreen(&box); });
    box.exec();
}

TZerkWebBrowser::TZerkWebBrowser(QWidget *parent)
    : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("eWB"));
    setFocusPolicy(Qt::ClickFocus);
    // The page is drawn into the window's own picture, not handed over as an OpenGL texture
    // (the engine draws into a Qt Quick scene, made when the first page comes). The first
    // texture in a window makes Qt create the whole window anew for OpenGL, and it stayed black
    // while the engine started; after that every repaint of the window, each keystroke in an
    // editor too, went through OpenGL, some 20 ms where OpenGL runs in software. The choice
    // holds for the scenes made after it.
    static const bool drawnBySoftware = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(drawnBySoftware);
    setPage(new BrowserPage(PageScheme::browserProfile(), this));
    connect(page(), &QWebEnginePage::loadingChanged, this, &TZerkWebBrowser::followLoading);
    connect(page(), &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_rendererGone = true;
        if (m_pageState == PageState::Loading)
            m_pageState = PageState::Failed;
    });
    connect(page(), &QWebEnginePage::loadFinished, this, &TZerkWebBrowser::notePageDrawn);
    // The engine reports a page's size along with the first frame it draws of it.
    connect(page(), &QWebEnginePage::contentsSizeChanged, this, &TZerkWebBrowser::notePageDrawn);
    QCoreApplication::instance()->installEventFilter(this);
    // A page script's window.close() arrives as windowCloseRequested, which is left unanswered:
    // the view stays where it is.
}

// The end of an earlier page's load (one that the next page cut short) says nothing about the
// current page; only the current page's own end counts.
void TZerkWebBrowser::followLoading(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        m_rendererGone = false; // a new page gets a renderer of its own
    if (info.url() == m_pageUrl) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            m_pageState = PageState::Loading;
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_pageState = PageState::Complete;
            break;
        default:
            m_pageState = PageState::Failed;
            break;
        }
    } else if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus && m_pageState != PageState::Loading) {
        m_pageUrl = info.url();
        m_pageState = PageState::Loading;
    }
}

PageWait TZerkWebBrowser::WaitForCompletePage()
{
    const QPointer<QWebEnginePage> alive(page());
    PageWaitLoop waiter(window(), kPageWaitNote);
    const auto ended = [this, &alive] { return !alive || m_pageState != PageState::Loading; };
    // Connected after followLoading, so the state is new when the wait looks at it.
    connect(page(), &QWebEnginePage::loadingChanged, &waiter, [&waiter] { waiter.wake(); });
    connect(page(), &QWebEnginePage::renderProcessTerminated, &waiter, [&waiter] { waiter.wake(); });
    connect(page(), &QObject::destroyed, &waiter, [&waiter] { waiter.wake(); });
    const PageWait wait = waiter.run(ended, m_completionWaitMs);
    if (wait == PageWait::Complete && (!alive || m_pageState != PageState::Complete))
        return PageWait::NotComplete;
    return wait;
}

void TZerkWebBrowser::notePageDrawn()
{
    if (m_hasDrawnAPage)
        return;
    m_hasDrawnAPage = true;
    Q_EMIT firstPageDrawn();
}

bool TZerkWebBrowser::WaitUntilComplete()
{
    return WaitForCompletePage() == PageWait::Complete;
}

void TZerkWebBrowser::WriteDocumentText(const QString &html)
{
    m_hasDocument = true;
    m_pageUrl = PageScheme::instance()->publish(html, m_documentFolder);
    m_pageState = PageState::Loading;
    setUrl(m_pageUrl);
}

int TZerkWebBrowser::LoadDocumentFromLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    WriteDocumentText(text);
    return 0;
}

QVariant TZerkWebBrowser::runScript(const QString &script, PageWait *how)
{
    // The answer may come after the wait gave up; it then finds no wait to end.
    struct Answer
    {
        bool arrived = false;
        QVariant value;
        QPointer<PageWaitLoop> waiter;
    };
    const auto answer = std::make_shared<Answer>();
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &value) {
        answer->arrived = true;
        answer->value = value;
        if (answer->waiter)
            answer->waiter->wake();
    });
    PageWaitLoop waiter(window(), kScriptWaitNote);
    answer->waiter = &waiter;
    // A page whose renderer has gone, or that is gone itself, never answers.
    const QPointer<QWebEnginePage> alive(page());
    connect(page(), &QWebEnginePage::renderProcessTerminated, &waiter, [&waiter] { waiter.wake(); });
    connect(page(), &QObject::destroyed, &waiter, [&waiter] { waiter.wake(); });
    const PageWait wait =
        waiter.run([&] { return answer->arrived || !alive || m_rendererGone; }, m_completionWaitMs);
    if (how)
        *how = answer->arrived || wait != PageWait::Complete ? wait : PageWait::NotComplete;
    return answer->arrived ? answer->value : QVariant();
}

QVariant TZerkWebBrowser::serialisedDocument(PageWait *how)
{
    return runScript(QStringLiteral(R"((function () {
        var d = document, t = d.doctype, s = '';
        if (t) {
            s = '<!DOCTYPE ' + t.name;
            if (t.publicId) s += ' PUBLIC "' + t.publicId + '"';
            else if (t.systemId) s += ' SYSTEM';
            if (t.systemId) s += ' "' + t.systemId + '"';
            s += '>\n';
        }
        return d.documentElement ? s + d.documentElement.outerHTML : s;
    })())"), how);
}

int TZerkWebBrowser::SaveDocumentToLines(QStringList &lines)
{
    QString source;
    if (!m_hasDocument || GetCompleteDocumentSource(source) != PageWait::Complete)
        return 1;
    lines = source.split(QLatin1String("\r\n"));
    return 0;
}

PageWait TZerkWebBrowser::GetCompleteDocumentSource(QString &source)
{
    source.clear();
    if (!m_hasDocument)
        return PageWait::NotComplete;
    PageWait wait = WaitForCompletePage();
    if (wait != PageWait::Complete)
        return wait;
    const QVariant serialised = serialisedDocument(&wait);
    if (serialised.isNull())
        return wait == PageWait::Cancelled ? PageWait::Cancelled : PageWait::NotComplete;
    source = WithCrLf(serialised.toString());
    return PageWait::Complete;
}

QString TZerkWebBrowser::GetDocumentSource()
{
    QString source;
    GetCompleteDocumentSource(source);
    return source;
}

QString TZerkWebBrowser::GetPageText()
{
    WaitUntilComplete();
    if (!m_hasDocument)
        return QString();
    const QVariant text = runScript(QStringLiteral("document.documentElement ? document.documentElement.innerText : ''"));
    return text.isNull() ? QString() : WithCrLf(text.toString()) + QLatin1String("\r\n");
}

int TZerkWebBrowser::SaveDocumentToFile(const QString &fileName, QString *reason)
{
    if (!m_hasDocument)
        return 1;
    QString source;
    const PageWait wait = GetCompleteDocumentSource(source);
    if (wait != PageWait::Complete) {
        if (reason)
            *reason = wait == PageWait::Cancelled ? QStringLiteral("Das Warten auf die Seite wurde abgebrochen")
                                                  : QStringLiteral("Die Seite wurde nicht vollständig geladen");
        return 1;
    }
    const QByteArray bytes = DeclaredCharset(source) == u"utf-8" ? source.toUtf8() : EncodeWindows1252(source);
    QString failure;
    const bool written = ReplaceFileContent(fileName, [&bytes](const ByteWriter &write) { return write(bytes); }, failure);
    if (!written && reason)
        *reason = failure;
    return written ? 0 : 1;
}

bool TZerkWebBrowser::FindText(const QString &text, bool forward)
{
    WaitUntilComplete();
    if (!m_hasDocument || text.isEmpty())
        return false;
    // The text travels as a JSON string, so no character of it can end the script early.
    const QString argument = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    const QVariant found = runScript(QStringLiteral(R"((function (t, forward) {
        if (!window.find(t, false, !forward, false, false, false, false)) return false;
        var s = window.getSelection();
        if (s.rangeCount) {
            var top = s.getRangeAt(0).getBoundingClientRect().top;
            window.scrollBy(0, Math.trunc(top - window.innerHeight / 2));
        }
        return true;
    })(%1[0], %2))").arg(argument, forward ? QStringLiteral("true") : QStringLiteral("false")));
    return found.toBool();
}

bool TZerkWebBrowser::printOnto(QPrinter &printer)
{
    bool finished = false;
    bool success = false;
    const auto onFinished = [&](bool ok) {
        finished = true;
        success = ok;
    };
    QMetaObject::Connection connection;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        connection = connect(page(), &QWebEnginePage::pdfPrintingFinished, this,
                             [&](const QString &, bool ok) { onFinished(ok); });
        page()->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
        WaitForSignal(page(), &QWebEnginePage::pdfPrintingFinished, [&] { return finished; }, kPrintWaitMs);
    } else {
        connection = connect(this, &QWebEngineView::printFinished, this, onFinished);
        print(&printer);
        WaitForSignal(this, &QWebEngineView::printFinished, [&] { return finished; }, kPrintWaitMs);
    }
    disconnect(connection);
    return finished && success;
}

void TZerkWebBrowser::reportPrintOutcome(const QString &text)
{
    if (m_printOutcome)
        m_printOutcome(text);
    else
        ShowPrintOutcome(text);
}

void TZerkWebBrowser::PrintDocument()
{
    if (!m_hasDocument)
        return;
    if (!WaitUntilComplete()) {
        reportPrintOutcome(printImpossibleText());
        return;
    }
    QPrinter printer;
    printer.setResolution(kPrintDotsPerInch);
    const bool confirmed = m_printDialog ? m_printDialog(printer) : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (!confirmed)
        reportPrintOutcome(printCancelledText());
    else if (!printOnto(printer))
        reportPrintOutcome(printFailedText());
}

void TZerkWebBrowser::ShowPrintPreview(int showState)
{
    if (!m_hasDocument)
        return;
    WaitUntilComplete();
    QPrinter printer;
    printer.setResolution(kPrintDotsPerInch);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("ewbPrintPreview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) { printOnto(*target); });
    if (showState == 3)
        preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

void TZerkWebBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    if (ContextMenue) {
        QWebEngineView::contextMenuEvent(event);
        return;
    }
    if (m_popupMenu && !m_popupMenu->actions().isEmpty())
        m_popupMenu->popup(event->globalPos());
    event->accept();
}

// The page draws into a child widget the engine creates; its mouse presses are watched there.
void TZerkWebBrowser::childEvent(QChildEvent *event)
{
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool TZerkWebBrowser::isSwallowedKey(const QKeyEvent *event) const
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    return (DisableCtrlN && event->key() == Qt::Key_N) || (DisableCtrlF && event->key() == Qt::Key_F);
}

bool TZerkWebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->parentWidget() == this)
            Q_EMIT pagePressed();
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The page's surface hands its keys to an item of its own scene, so they are watched
        // application-wide while the surface has the focus.
        const QWidget *surface = focusProxy();
        if (!surface || !surface->hasFocus())
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrlF = (key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::ShiftModifier)
                        && key->key() == Qt::Key_F;
        if (event->type() == QEvent::ShortcutOverride && (isSwallowedKey(key) || ctrlF)) {
            // Taking the override keeps the window's shortcuts off the key: a swallowed key
            // then goes nowhere, and Ctrl+F goes to the page.
            event->accept();
            return true;
        }
        if (event->type() != QEvent::ShortcutOverride && isSwallowedKey(key))
            return true;
        break;
    }
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

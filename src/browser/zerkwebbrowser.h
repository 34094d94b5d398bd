#pragma once

#include <QStringList>
#include <QWebEngineView>

#include <functional>

class QMenu;
class QPrinter;
class QWebEngineLoadingInfo;

// How a wait for the page ended: the page is complete (its load ended well), it is not (its
// load failed, or it did not end in time), or the user called the wait off with Escape.
enum class PageWait { Complete, NotComplete, Cancelled };

// False when the browser engine would refuse to start: under the root account its sandbox
// cannot run, and the program never switches the sandbox off by itself.
bool BrowserEngineCanStart();

// Why the browser view is missing when the engine cannot start, and what the user can do.
QString BrowserEngineRefusalText();

// The browser view eWB: a page viewer fed from the editors rather than from the web. Pages
// come from memory through the program's own scheme; links to the web and to mail addresses
// open in the desktop's programs. The view answers the page as its host: a right click shows
// the view's menu, Ctrl+N does nothing, and a page script cannot close the view.
//
// Operations that need the finished page wait for it while the window keeps handling events:
// the busy cursor shows, after a second a note says that Escape ends the wait, and it ends
// after kCompletionWaitMs at most. What is copied or saved from the page is taken only from a
// complete page, never from one that is still loading. Status results are 0 for success and 1
// when nothing was done.
class TZerkWebBrowser : public QWebEngineView
{
    Q_OBJECT

public:
    // How long an operation waits for the page to become complete (or a script of the
    // program for its answer). A page of many megabytes takes half a minute to load.
    static constexpr int kCompletionWaitMs = 300000;

    explicit TZerkWebBrowser(QWidget *parent = nullptr);

    // Swallow Ctrl+N inside the page (default true) and Ctrl+F (default false).
    bool DisableCtrlN = true;
    bool DisableCtrlF = false;
    // True: a right click shows the engine's own menu instead of the view's.
    bool ContextMenue = false;

    // The menu shown on a right click instead of the browser's own.
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // True once a page was given to the view (its document exists).
    bool hasDocument() const { return m_hasDocument; }
    // True once the engine has drawn a frame of a page (or given up on loading one); until then
    // the view has nothing to show.
    bool hasDrawnAPage() const { return m_hasDrawnAPage; }
    // True while the current page has not finished loading.
    bool isLoading() const { return m_pageState == PageState::Loading; }
    // The folder in which relative references of the pages given next resolve; empty for none.
    void setDocumentFolder(const QString &folder) { m_documentFolder = folder; }

    // Shows the HTML text as the current page.
    void WriteDocumentText(const QString &html);
    // Shows the lines, each ended by CR LF, as the current page; status.
    int LoadDocumentFromLines(const QStringList &lines);
    // The page as the browser writes it (its document, serialised), split into lines; status.
    int SaveDocumentToLines(QStringList &lines);
    // The visible text of the page followed by CR LF; empty without a document.
    QString GetPageText();
    // The page as the browser writes it, lines joined with CR LF, once the page is complete;
    // how the wait for it ended (the source is empty unless the page is complete).
    PageWait GetCompleteDocumentSource(QString &source);
    // The same without the way the wait ended; empty without a complete page.
    QString GetDocumentSource();
    // Writes the page as the browser writes it to the file, in the encoding the page declares
    // (UTF-8, or Windows-1252 with character references); status, and the reason on failure.
    // A page that is not complete is not written.
    int SaveDocumentToFile(const QString &fileName, QString *reason = nullptr);
    // Selects the next (or, backward, the previous) occurrence of the text after the current
    // selection, without regard to letter case, and scrolls it to the middle of the view.
    bool FindText(const QString &text, bool forward);
    // Asks for a printer with the system's print dialog and prints the page.
    void PrintDocument();
    // Opens the print preview of the page; show state 3 maximises it.
    void ShowPrintPreview(int showState);
    // Waits until the page is complete, at most kCompletionWaitMs, or until Escape.
    PageWait WaitForCompletePage();
    // The same; true when the page is complete.
    bool WaitUntilComplete();

    // The outcomes of printing, each shown in a box captioned "Bestätigung".
    static QString printImpossibleText() { return QStringLiteral("Druck nicht möglich!"); }
    static QString printCancelledText() { return QStringLiteral("Abbruch durch Benutzer."); }
    static QString printFailedText() { return QStringLiteral("Fehler!!!"); }

    // Tests shorten the wait for a page that never completes, and for a script's answer.
    void setCompletionWaitForTests(int milliseconds) { m_completionWaitMs = milliseconds; }
    // Tests answer the print dialog and take the outcome's text instead of the box.
    void setPrintDialogForTests(std::function<bool(QPrinter &)> dialog) { m_printDialog = std::move(dialog); }
    void setPrintOutcomeForTests(std::function<void(const QString &)> outcome) { m_printOutcome = std::move(outcome); }

Q_SIGNALS:
    // A mouse button was pressed inside the page.
    void pagePressed();
    // The engine drew its first frame of a page (hasDrawnAPage became true).
    void firstPageDrawn();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    enum class PageState { Loading, Complete, Failed };

    // Follows the loads of the view: the page given last, or one a link or script of a
    // complete page went to.
    void followLoading(const QWebEngineLoadingInfo &info);
    // Runs the script in the program's own script world and waits for its result; an invalid
    // QVariant when the page did not answer in time or the wait was called off (`how` says
    // which).
    QVariant runScript(const QString &script, PageWait *how = nullptr);
    QVariant serialisedDocument(PageWait *how = nullptr);
    // Prints onto the printer (a PDF file directly, to keep its text); true on success.
    bool printOnto(QPrinter &printer);
    bool isSwallowedKey(const QKeyEvent *event) const;
    void reportPrintOutcome(const QString &text);
    void notePageDrawn();

    int m_completionWaitMs = kCompletionWaitMs;
    bool m_hasDocument = false;
    QUrl m_pageUrl;
    PageState m_pageState = PageState::Complete;
    bool m_rendererGone = false; // the page's renderer ended; nothing in the page answers
    bool m_hasDrawnAPage = false;
    QString m_documentFolder;
    QMenu *m_popupMenu = nullptr;
    std::function<bool(QPrinter &)> m_printDialog;
    std::function<void(const QString &)> m_printOutcome;
};

// Shows a print outcome in the confirmation box: caption "Bestätigung", one "OK" button,
// centred on the screen.
void ShowPrintOutcome(const QString &text);

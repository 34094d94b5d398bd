#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QToolButton;
class QWidget;
class TZerkWebBrowser;

// What the browser commands may touch: the view (none before it first shows a page), their
// actions and buttons, and where a notice goes.
struct BrowserCommandsContext
{
    QWidget *dialogParent;
    std::function<TZerkWebBrowser *()> browser;
    QAction *actEWBPreview;
    QAction *actEWBFindText;
    QAction *actEWBPrint;
    QToolButton *btn_eWBPreview;
    QToolButton *btn_eWBFindText;
    std::function<void(const QString &text, int kind)> showStatusMessage;
};

// The three commands of the browser view: print preview, search in the page and print.
// Preview and search act only while their buttons are shown (the browser tab is in front and
// holds a page), which also covers their keys.
class BrowserCommands : public QObject
{
    Q_OBJECT

public:
    explicit BrowserCommands(BrowserCommandsContext context);

    void actEWBPreviewExecute();
    void actEWBFindTextExecute();
    void actEWBPrintExecute();

    // The last text found, offered again at the next search.
    QString lastFoundText() const { return m_lastFound; }

    // Tests answer the search dialog: they get the offered text and set the text and direction.
    using SearchQuestion = std::function<bool(QString &text, bool &backward)>;
    void setSearchQuestionForTests(SearchQuestion question) { m_searchQuestion = std::move(question); }

private:
    bool askForSearch(QString &text, bool &backward);

    BrowserCommandsContext m_context;
    QString m_lastFound;
    SearchQuestion m_searchQuestion;
};

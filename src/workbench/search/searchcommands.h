#pragma once

#include "workbench/search/editorsearch.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DocumentEditor;
class DocumentTabs;
class MessageSink;
class QToolButton;
class QWidget;
class TConfirmReplaceDialog;
class WorkbenchActions;
class WorkbenchDocuments;

// What search, replace and go to line remember between runs: one set for the whole program
// run, shared by both dialogs and all four editors, never stored.
struct SearchState
{
    bool backwards = false;
    bool caseSensitive = false;
    bool fromCaret = false;
    bool selectionOnly = false;
    bool wholeWords = false;
    bool regularExpression = false;
    QString searchText;
    QString searchHistory;   // up to ten texts, most recent first, CR LF between them
    QString replaceText;
    QString replaceHistory;
    // Whether the next run starts at the caret (true) or covers the whole text (false).
    bool continueFromCaret = false;
};

// The options a run with the stored state hands to the editor's operation: replacing always
// goes through all matches and asks before each.
EditorSearchOptions SearchOptionsFor(const SearchState &state, bool replace, bool backwards);

// What the search box proposes: the selection when it begins and ends on one line, otherwise
// the word at the caret (empty when the caret is not at a word).
QString SearchStartText(const QsciScintilla &editor);

// Puts the caret at the start of line `line` (counted from 1) without a selection; scrolls
// only when the line is out of view, and then so that it stands in the middle.
void GoToLine(QsciScintilla &editor, int line);

// Everything search, replace and go to line may touch.
struct SearchCommandsContext
{
    QWidget *window;   // the focus, the dialogs' parent, the area the question keeps clear of
    WorkbenchDocuments &documents;
    DocumentTabs &tabs;
    WorkbenchActions &actions;
    MessageSink &messages;
    // Brings the function-key captions up to date.
    std::function<void()> refreshFunctionKeys;
    QToolButton *searchButton;   // btn_searchtext, which carries actSearch
};

// Search, search and replace, and go to line in the remembered editor, with the dialogs that
// ask for the details and the search state that lives for the whole run.
class SearchCommands : public QObject
{
    Q_OBJECT

public:
    explicit SearchCommands(SearchCommandsContext context);
    ~SearchCommands() override;

    void actSearchExecute();
    void actSearchReplaceExecute();
    // Enables actSearch while the focused editor has text, actSearchRepleace while it also
    // is writable; another focused control leaves both as they are.
    void actSearchUpdate();
    void ShowSearchDialog(bool replace, bool startFromCaret);
    void ExecuteSearch(bool replace, bool backwards);
    // The question before one replacement.
    ReplaceAnswer SynEditorReplaceText(const QString &searchText, const QString &replaceText, int line, int index);
    void actGeheZuExecute();

    const SearchState &state() const { return m_state; }

    // The not-found sound is the desktop's beep; tests count it instead.
    void setBeepForTests(std::function<void()> beep) { m_beep = std::move(beep); }
    // A regular-expression search ends as too complex after this long; only tests shorten it.
    void setSearchTimeLimitForTests(int milliseconds) { m_searchTimeLimitMs = milliseconds; }

private:
    DocumentEditor *findEditor();
    void runLongSearch(const std::function<void(SearchControl &)> &work);
    void reportOutcome(DocumentEditor *editor, const EditorSearchResult &result, bool backwards);

    SearchCommandsContext m_context;
    SearchState m_state;
    std::unique_ptr<TConfirmReplaceDialog> m_confirmDialog;
    std::function<void()> m_beep;
    int m_searchTimeLimitMs;
};

/*
 * Connects the search, replace and go-to actions to their dialogs and to SearchReplace. m_state
 * carries the dialogs' settings, texts and histories from one command to the next.
 * ShowSearchDialog fills a dialog from it, stores the accepted values back and calls
 * ExecuteSearch. ExecuteSearch turns the state into options, supplies the confirm question and the
 * long-search runner, and reports the result as a status or error message. Each command first
 * settles on the remembered editor through findEditor. The enabled states of search and replace
 * are recomputed whenever the event loop is about to block.
 */
#include "workbench/search/searchcommands.h"

#include "dialogs/confirmreplacedialog.h"
#include "dialogs/gehezudialog.h"
#include "dialogs/messagesink.h"
#include "dialogs/searchwaitwindow.h"
#include "dialogs/textsearchdialog.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/workbenchactions.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QThread>
#include <QToolButton>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// A regular-expression search that takes longer than this shows its wait window.
constexpr int SearchPatienceMs = 300;
// A regular-expression search still running after this long is stopped as too complex.
constexpr int SearchTimeLimitMs = 60 * 1000;

} // namespace

// A replace always means replace all, with a prompt for each match; a plain search gets none of
// the three. continueFromCaret chooses between starting at the caret and searching the entire
// scope.
EditorSearchOptions SearchOptionsFor(const SearchState &state, bool replace, bool backwards)
{
    EditorSearchOptions options;
    options.replace = replace;
    options.replaceAll = replace;
    options.prompt = replace;
    options.backwards = backwards;
    options.matchCase = state.caseSensitive;
    options.entireScope = !state.continueFromCaret;
    options.selectedOnly = state.selectionOnly;
    options.wholeWord = state.wholeWords;
    options.regularExpression = state.regularExpression;
    return options;
}

QString SearchStartText(const QsciScintilla &editor)
{
    // A selection within one line becomes the proposed search text. Otherwise the word at the
    // caret is used, which is empty when the caret touches no word characters.
    const long selectionStart = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selectionEnd = editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (selectionStart != selectionEnd
        && editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, selectionStart)
               == editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, selectionEnd))
        return editor.selectedText();
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long wordStart = editor.SendScintilla(Sci::SCI_WORDSTARTPOSITION, caret, 1L);
    const long wordEnd = editor.SendScintilla(Sci::SCI_WORDENDPOSITION, caret, 1L);
    return editor.text(int(wordStart), int(wordEnd));
}

void GoToLine(QsciScintilla &editor, int line)
{
    // Lines count from 1 here and from 0 in Scintilla. The visible line accounts for lines that
    // folding hides.
    const long documentLine = line - 1;
    const long shownLine = editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, documentLine);
    const long firstShown = editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long linesOnScreen = editor.SendScintilla(Sci::SCI_LINESONSCREEN);
    if (shownLine < firstShown || shownLine >= firstShown + linesOnScreen)
        editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, std::max(0L, shownLine - linesOnScreen / 2));
    editor.SendScintilla(Sci::SCI_GOTOPOS, editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, documentLine));
}

SearchCommands::SearchCommands(SearchCommandsContext context)
    : QObject(context.window)
    , m_context(context)
    , m_beep([] { QApplication::beep(); })
    , m_searchTimeLimitMs(SearchTimeLimitMs)
{
    WorkbenchActions &actions = m_context.actions;
    QAction *search = actions.action(ActionId::actSearch);
    search->setStatusTip(QStringLiteral("Suche nach ..."));
    search->setToolTip(QStringLiteral("Suche nach ..."));
    m_context.searchButton->setToolTip(search->toolTip());
    m_context.searchButton->setStatusTip(search->statusTip());
    connect(search, &QAction::triggered, this, &SearchCommands::actSearchExecute);
    // The tool button follows the action's enabled state every time the action changes.
    connect(search, &QAction::changed, this, [this, search] { m_context.searchButton->setEnabled(search->isEnabled()); });
    connect(actions.action(ActionId::actSearchRepleace), &QAction::triggered, this,
            &SearchCommands::actSearchReplaceExecute);
    connect(actions.action(ActionId::actGeheZu), &QAction::triggered, this, &SearchCommands::actGeheZuExecute);
    // The enabled states follow the focused editor whenever the window has nothing else to do.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &SearchCommands::actSearchUpdate);
}

SearchCommands::~SearchCommands() = default;

void SearchCommands::actSearchExecute()
{
    m_context.refreshFunctionKeys();
    ShowSearchDialog(false, true);
    m_context.tabs.GetActiveControl();
}

void SearchCommands::actSearchReplaceExecute()
{
    m_context.refreshFunctionKeys();
    ShowSearchDialog(true, true);
}

void SearchCommands::actSearchUpdate()
{
    const DocumentEditor *editor = m_context.tabs.commandTarget(TargetControl::Focused).editor;
    // With no focused editor, both actions keep their last state.
    if (!editor)
        return;
    const bool hasText = editor->length() > 0;
    m_context.actions.action(ActionId::actSearch)->setEnabled(hasText);
    // Replace also needs an editor that is not read-only.
    m_context.actions.action(ActionId::actSearchRepleace)->setEnabled(hasText && !editor->isReadOnly());
}

DocumentEditor *SearchCommands::findEditor()
{
    DocumentTabs &tabs = m_context.tabs;
    // When an editor is remembered, GetActiveControl is called. Otherwise the focused editor is
    // remembered first. The result can still be null, and every caller returns in that case.
    if (tabs.commandTarget(TargetControl::Remembered).editor)
        tabs.GetActiveControl();
    else
        tabs.rememberFocusedEditor();
    return tabs.commandTarget(TargetControl::Remembered).editor;
}

void SearchCommands::ShowSearchDialog(bool replace, bool startFromCaret)
{
    DocumentEditor *editor = findEditor();
    if (!editor)
        return;
    // The command's startFromCaret decides the proposed text: the text at the caret rather than
    // the last searched text.
    m_state.fromCaret = startFromCaret;
    std::unique_ptr<TTextSearchDialog> dialog = replace ? std::make_unique<TTextReplaceDialog>(m_context.window)
                                                        : std::make_unique<TTextSearchDialog>(m_context.window);
    dialog->setSearchBackwards(m_state.backwards);
    dialog->setSearchCaseSensitive(m_state.caseSensitive);
    dialog->setSearchFromCursor(m_state.fromCaret);
    dialog->setSearchInSelectionOnly(m_state.selectionOnly);
    dialog->setSearchText(m_state.fromCaret ? SearchStartText(*editor) : m_state.searchText);
    dialog->setSearchTextHistory(m_state.searchHistory);
    // The cast finds the replace fields only when a TTextReplaceDialog was made.
    auto *replaceDialog = qobject_cast<TTextReplaceDialog *>(dialog.get());
    if (replaceDialog) {
        replaceDialog->setReplaceText(m_state.replaceText);
        replaceDialog->setReplaceTextHistory(m_state.replaceHistory);
    }
    dialog->setSearchWholeWords(m_state.wholeWords);
    if (dialog->exec() != QDialog::Accepted)
        return;
    m_state.backwards = dialog->SearchBackwards();
    m_state.caseSensitive = dialog->SearchCaseSensitive();
    m_state.fromCaret = dialog->SearchFromCursor();
    m_state.selectionOnly = dialog->SearchInSelectionOnly();
    m_state.wholeWords = dialog->SearchWholeWords();
    m_state.regularExpression = dialog->SearchRegularExpression();
    m_state.searchText = dialog->SearchText();
    m_state.searchHistory = dialog->SearchTextHistory();
    if (replaceDialog) {
        m_state.replaceText = replaceDialog->ReplaceText();
        m_state.replaceHistory = replaceDialog->ReplaceTextHistory();
    }
    // The dialog is destroyed before the search starts, so the confirm dialog and the wait window
    // open without it.
    dialog.reset();
    // The first run follows the dialog's from-caret choice. Afterwards continueFromCaret stays
    // true, so a repeated search goes on from the caret instead of starting over.
    m_state.continueFromCaret = m_state.fromCaret;
    // An empty search text keeps the settings but searches nothing.
    if (m_state.searchText.isEmpty())
        return;
    ExecuteSearch(replace, m_state.backwards);
    m_state.continueFromCaret = true;
}

void SearchCommands::ExecuteSearch(bool replace, bool backwards)
{
    DocumentEditor *editor = findEditor();
    if (!editor)
        return;
    const EditorSearchResult result = SearchReplace(
        *editor, m_state.searchText, m_state.replaceText, SearchOptionsFor(m_state, replace, backwards),
        [this](const QString &searchText, const QString &replaceText, int line, int index) {
            return SynEditorReplaceText(searchText, replaceText, line, index);
        },
        [this](const std::function<void(SearchControl &)> &work) { runLongSearch(work); });
    // The confirm dialog made while prompting lives only until the run ends, so each run creates a
    // fresh one.
    m_confirmDialog.reset();
    reportOutcome(editor, result, backwards);
}

void SearchCommands::reportOutcome(DocumentEditor *editor, const EditorSearchResult &result, bool backwards)
{
    MessageSink &messages = m_context.messages;
    // The cases are checked in order: compile error, cancelled, too complex, then nothing found. A
    // run that found something shows it only through its selection.
    if (!result.error.isEmpty()) {
        messages.ShowErrorMessage(result.error);
        return;
    }
    if (result.stopped == SearchStopReason::Cancelled) {
        messages.ShowStatusMessage(QStringLiteral("Die Suche nach \"%1\" wurde abgebrochen.").arg(m_state.searchText), 1);
        return;
    }
    if (result.stopped == SearchStopReason::TooComplex) {
        messages.ShowErrorMessage(QStringLiteral("Die Suche nach dem regulären Ausdruck \"%1\" wurde abgebrochen: "
                                                 "Der Ausdruck ist für diesen Text zu aufwendig.")
                                      .arg(m_state.searchText));
        return;
    }
    if (result.found > 0)
        return;
    m_beep();
    // The selection collapses towards the direction of the search before the notice slides in.
    const long edge = editor->SendScintilla(backwards ? Sci::SCI_GETSELECTIONSTART : Sci::SCI_GETSELECTIONEND);
    editor->SendScintilla(Sci::SCI_SETEMPTYSELECTION, edge);
    messages.ShowStatusMessage(QStringLiteral("Text \"%1\" nicht gefunden.").arg(m_state.searchText), 1);
}

void SearchCommands::runLongSearch(const std::function<void(SearchControl &)> &work)
{
    SearchControl control;
    // Each long step gets its own control, with a time limit of 60 000 ms. After 300 ms the wait
    // window opens.
    control.limitTime(m_searchTimeLimitMs);
    RunSearchOnDeepStack(work, control, SearchPatienceMs, [this, &control](QThread &thread) {
        SearchWaitWindow wait(m_context.window);
        connect(&thread, &QThread::finished, &wait, &QDialog::accept);
        // The thread may finish before the connection is made, and then no window opens. Checking
        // after connecting leaves no gap in between.
        if (thread.isFinished())
            return;
        // Closing the window any other way than through the thread's end sets cancel, which stops
        // the search.
        if (wait.exec() != QDialog::Accepted)
            control.cancel = true;
    });
}

ReplaceAnswer SearchCommands::SynEditorReplaceText(const QString &searchText, const QString &replaceText, int line,
                                                   int index)
{
    m_context.tabs.GetActiveControl();
    // Identical texts never change the document, so each match is skipped without asking.
    if (searchText == replaceText)
        return ReplaceAnswer::Skip;
    DocumentEditor *editor = m_context.tabs.commandTarget(TargetControl::Focused).editor;
    if (!editor)
        return ReplaceAnswer::Cancel;
    // Turns the line and byte index back into a position, then into screen coordinates, so the
    // dialog can be placed near the match while knowing where the line lies.
    const long position = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(line)) + index;
    const QPoint match(int(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position)),
                       int(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position)));
    const QPoint screenMatch = editor->viewport()->mapToGlobal(match);
    const int lineHeight = int(editor->SendScintilla(Sci::SCI_TEXTHEIGHT, long(line)));
    QWidget *window = m_context.window;
    const QRect windowRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    // Made once per run and reused for every question of that run.
    if (!m_confirmDialog)
        m_confirmDialog = std::make_unique<TConfirmReplaceDialog>(window);
    m_confirmDialog->PlaceNearMatch(windowRect, screenMatch.x(), screenMatch.y(), screenMatch.y() + lineHeight,
                                    searchText);
    switch (m_confirmDialog->exec()) {
    case TConfirmReplaceDialog::Replace:
        return ReplaceAnswer::Replace;
    case TConfirmReplaceDialog::Skip:
        return ReplaceAnswer::Skip;
    case TConfirmReplaceDialog::ReplaceAll:
        return ReplaceAnswer::ReplaceAll;
    // Any other result, such as closing the dialog, cancels the run.
    default:
        return ReplaceAnswer::Cancel;
    }
}

void SearchCommands::actGeheZuExecute()
{
    DocumentEditor *editor = findEditor();
    if (!editor)
        return;
    TGeheZuDialog dialog(m_context.window);
    dialog.setNummer(QString::number(editor->caretLine()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only a line from 1 to the editor's line count moves the caret; any other value is ignored.
    const qint64 line = ParseLineNumber(dialog.Nummer());
    if (line > 0 && line <= editor->lineCount())
        GoToLine(*editor, int(line));
}

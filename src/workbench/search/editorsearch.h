#pragma once

#include "workbench/search/textfinder.h"

#include <QString>

#include <functional>
#include <optional>

class QThread;
class QsciScintilla;

// The options of one search-and-replace run in an editor.
struct EditorSearchOptions
{
    bool matchCase = false;
    bool wholeWord = false;
    bool backwards = false;
    // Search the whole text (from its end when backwards) instead of from the caret.
    bool entireScope = false;
    // Search only within the selection; ignored when nothing is selected.
    bool selectedOnly = false;
    bool replace = false;
    // Go on after the first match.
    bool replaceAll = false;
    // Ask before each replacement.
    bool prompt = false;
    bool regularExpression = false;

    bool operator==(const EditorSearchOptions &) const = default;
};

// The answers to the question before one replacement.
enum class ReplaceAnswer { Replace, Skip, Cancel, ReplaceAll };

// Asked before each replacement while prompting; the match is selected and in view. Line and
// index (bytes into the line) are where the match starts, both counted from 0.
using ReplaceQuestion = std::function<ReplaceAnswer(const QString &searchText, const QString &replaceText,
                                                     int line, int index)>;

// Runs a search that may take long (regular expressions) and returns when it is done; it
// hands the work a control to stop it with. Exceptions of the work reach the caller.
using SearchRunner = std::function<void(const std::function<void(SearchControl &)> &work)>;

// What one run found.
struct EditorSearchResult
{
    int found = 0;
    // Why nothing was searched: the regular expression does not compile. German.
    QString error;
    // Set when the run was stopped; replacements made before stay.
    std::optional<SearchStopReason> stopped;
};

// The editor's search-and-replace operation. A plain search selects the first match (the
// caret at its end, or at its start when backwards); replacing goes from match to match, asks
// `question` while prompting, and all replacements of one run are one undo step. Replacing
// without a question (also after "replace all") changes the rest of the range in one edit.
EditorSearchResult SearchReplace(QsciScintilla &editor, const QString &searchText, const QString &replaceText,
                                 const EditorSearchOptions &options, const ReplaceQuestion &question = {},
                                 const SearchRunner &runner = {});

// Runs `work` on a thread of its own whose stack allows deep recursion, and waits; while it runs
// longer than `patienceMs`, `whileWaiting` is called once with the thread (for a wait window
// that closes when the thread finishes) and returns when the work is done or `control.cancel`
// is set. Exceptions of the work are
// thrown again here.
void RunSearchOnDeepStack(const std::function<void(SearchControl &)> &work, SearchControl &control,
                          int patienceMs = -1, const std::function<void(QThread &)> &whileWaiting = {});

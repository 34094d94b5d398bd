// Search, replace and go to line: the finder on its deep stack, the editor's operation, the
// dialogs' rules and the commands in the window (the finder itself: tests/core/textfinder_test.cpp).
#include "dialogs/confirmreplacedialog.h"
#include "dialogs/gehezudialog.h"
#include "dialogs/searchwaitwindow.h"
#include "dialogs/textsearchdialog.h"
#include "modalanswer.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/search/editorsearch.h"
#include "workbench/search/searchcommands.h"
#include "workbench/search/textfinder.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <string>
#include <utility>

using namespace Qt::StringLiterals;

// Registering these types with the meta-type system lets them serve as QTest data columns, which
// QTest::addColumn and QFETCH need for user types.
Q_DECLARE_METATYPE(ReplaceAnswer)
Q_DECLARE_METATYPE(SearchState)
Q_DECLARE_METATYPE(EditorSearchOptions)

namespace {

using Sci = QsciScintillaBase;

// Letters, digits and underscore, handed to the finder in the deep-stack test as its word
// characters.
const QByteArray EditorWordCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

// The match as "start-end", or "none".
QString Found(const std::optional<TextMatch> &match)
{
    // A missing match prints "none", and a match prints its offsets, so a match over 200000 'a'
    // plus 'x' gives "0-200001". A failing QCOMPARE then shows both offsets as text.
    return match ? u"%1-%2"_s.arg(match->start).arg(match->end) : u"none"_s;
}

// SendScintilla takes its wParam as unsigned long, so the cast happens here once. The result stays
// long so tests can compare it with literals such as 6L.
long Send(const QsciScintilla &editor, unsigned int message, long wParam = 0, long lParam = 0)
{
    return editor.SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

// An editor of its own with text and a selection (anchor, caret), for the operation alone.
std::unique_ptr<DocumentEditor> EditorWith(const QString &text, long anchor = 0, long caret = 0)
{
    // The editor is created with the XML highlighter. Each call builds a new editor, so the
    // operation tests share no state with the window or with one another.
    auto editor = std::make_unique<DocumentEditor>(EditorHighlighter::Xml);
    editor->setText(text);
    // Emptying the undo buffer after setText means hasSomethingToUndo reports only what
    // SearchReplace did, not the loading of the text.
    Send(*editor, Sci::SCI_EMPTYUNDOBUFFER);
    // SCI_SETSEL takes the anchor first and the caret second. A caret before the anchor gives a
    // selection that was made backwards.
    Send(*editor, Sci::SCI_SETSEL, anchor, caret);
    return editor;
}

// Replace-all over the whole text is the starting point for the replacing tests, which then add an
// expression, a direction or prompting.
EditorSearchOptions ReplaceEverything()
{
    EditorSearchOptions options;
    options.replace = options.replaceAll = true;
    options.entireScope = true;
    return options;
}

// Answers the confirmation questions in turn and counts them.
struct ScriptedAnswers
{
    // These are the answers still to give, taken from the front one per question.
    QList<ReplaceAnswer> answers;
    // Counts every question, including those answered with Cancel after the script has run out.
    int asked = 0;
    ReplaceQuestion question()
    {
        // The lambda captures this, so the ScriptedAnswers object must outlive the SearchReplace
        // call it is passed to. The text and number arguments are ignored.
        return [this](const QString &, const QString &, int, int) {
            ++asked;
            // An empty script answers Cancel. An operation that asks more often than scripted
            // therefore stops instead of going on.
            return answers.isEmpty() ? ReplaceAnswer::Cancel : answers.takeFirst();
        };
    }
};

// Counts how often a window of type Window is shown while it lives.
template <typename Window>
class ShowCounter : public QObject
{
public:
    // The filter sits on the application object, so it sees the Show event of every widget,
    // including modal dialogs opened deep inside a command.
    ShowCounter() { qApp->installEventFilter(this); }
    ~ShowCounter() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // qobject_cast picks out only objects of type Window, so other windows shown meanwhile are
        // not counted.
        if (event->type() == QEvent::Show && qobject_cast<Window *>(watched))
            ++shown;
        // Returning false lets the event continue, so the counted window still shows normally.
        return false;
    }
};

// A line of 4000 'a' and no 'b'. The pattern "(a*)*b" backtracks over it without end in sight, so
// these tests rely on the time limit or on the wait window.
QString CatastrophicLine()
{
    return QString(4000, u'a');
}

} // namespace

class SearchTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    // The XML editor of the current fixture window. It only exists after openWindowWith has
    // created the window.
    DocumentEditor *xml() const { return window()->editor(DocumentKind::Xml); }
    SearchCommands &commands() const { return window()->searchCommands(); }
    // The status strip whose text the tests read for the notices.
    StatusMessageStrip *strip() const { return window()->controls().pan_info; }

    // A window with `text` in the XML editor, the notices without their pause.
    void openWindowWith(const QString &text)
    {
        fixture->createWindow();
        // With the pause set to zero, notices appear at once and the strip's text can be checked
        // right after a command.
        strip()->setPauseForTests(0);
        xml()->setText(text);
        xml()->setFocus();
    }

    // Opens the search (or replace) dialog with Ctrl+F (Ctrl+H), lets `fill` set it up and
    // confirms it with OK.
    void searchWith(bool replace, const std::function<void(TTextSearchDialog *)> &fill)
    {
        // The handler must be registered before the action is triggered. The dialog is modal, so
        // trigger returns only after the handler has closed it.
        WhenModalShows<TTextSearchDialog>([fill](TTextSearchDialog *dialog) {
            fill(dialog);
            dialog->findChild<QPushButton *>(u"btnOk"_s)->click();
        });
        // The replace action takes the replace dialog, which the handler still receives as a
        // TTextSearchDialog.
        window()->actionList().action(replace ? ActionId::actSearchRepleace : ActionId::actSearch)->trigger();
    }

    // The text the search box proposes when the dialog opens (the dialog is then cancelled).
    QString proposedSearchText()
    {
        QString proposed;
        // The dialog is rejected after reading its text, so no search runs and the editor stays as
        // it was.
        WhenModalShows<TTextSearchDialog>([&proposed](TTextSearchDialog *dialog) {
            proposed = dialog->SearchText();
            dialog->reject();
        });
        window()->actionList().action(ActionId::actSearch)->trigger();
        return proposed;
    }

    // The dialog opens with the current line number in the field. It is cleared first so that
    // typed replaces the number instead of being appended to it.
    void goToLine(const QString &typed)
    {
        WhenModalShows<TGeheZuDialog>([typed](TGeheZuDialog *dialog) {
            auto *field = dialog->findChild<QLineEdit *>(u"edNummer"_s);
            field->clear();
            QTest::keyClicks(field, typed);
            dialog->findChild<QPushButton *>(u"btnOk"_s)->click();
        });
        window()->actionList().action(ActionId::actGeheZu)->trigger();
    }

private Q_SLOTS:
    void cleanup()
    {
        // std::exchange reads the flag and resets it to false in one step. A modal left open in
        // one test thus fails only that test, not every test after it.
        QVERIFY2(!std::exchange(ModalLeftOpen(), false), "a modal window stayed open after it was answered");
    }

    // ---------------------------------------------------------------- the finder on the deep stack

    void longLinesNeedTheDeepStack()
    {
        // A greedy repetition recurses once per character: on the window thread's stack a line
        // this long ends as too complex, on the search thread it is found.
        const QByteArray line = QByteArray(200000, 'a') + "x";
        // The view covers the bytes without a terminating zero, and the end passed to find is the
        // full size.
        const std::string_view view(line.constData(), size_t(line.size()));
        const TextFinder finder(u".*x"_s, {false, false, true}, EditorWordCharacters);
        SearchControl shallow;
        char here = 0;
        // The stack grows downwards, so this limit lies 512 KiB below a local variable of this
        // frame. That mimics a shallow stack, and the finder stops with SearchStopped once its
        // recursion goes past the limit.
        shallow.stackLimit = reinterpret_cast<std::uintptr_t>(&here) - 512 * 1024;
        QVERIFY_THROWS_EXCEPTION(SearchStopped, finder.find(view, 0, line.size(), false, &shallow));
        std::optional<TextMatch> match;
        SearchControl deep;
        // RunSearchOnDeepStack runs the lambda with its own SearchControl on the search thread,
        // whose stack is deep enough for the recursion that failed above.
        RunSearchOnDeepStack([&](SearchControl &control) { match = finder.find(view, 0, line.size(), false, &control); },
                             deep);
        // The greedy ".*" takes all 200000 'a' and then the 'x', so the match runs from 0 to
        // 200001.
        QCOMPARE(Found(match), u"0-200001"_s);
    }

    // ---------------------------------------------------------------- the editor's operation

    void searchSelectsTheMatch_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<bool>("entireScope");
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<long>("anchor");
        QTest::addColumn<long>("caret");
        QTest::addColumn<long>("selectionAnchor");
        QTest::addColumn<long>("selectionCaret");
        // "ab ab ab ab": matches at 0, 3, 6, 9.
        QTest::newRow("from the caret") << false << false << false << 4L << 4L << 6L << 8L;
        QTest::newRow("whole text from its start") << false << true << false << 4L << 4L << 0L << 2L;
        // A caret at 7 lies inside the match 6-8, which does not end before the caret, so the
        // search going backwards takes 3-5. The anchor stays at 5 and the caret at 3.
        QTest::newRow("backwards from the caret, caret at the start") << true << false << false << 7L << 7L << 5L << 3L;
        // Searching backwards over the whole text begins at its end, so the last match, 9-11, is
        // found, with the caret at its start.
        QTest::newRow("backwards over the whole text") << true << true << false << 4L << 4L << 11L << 9L;
        // The selection 2-8 limits the search, and its first full match is 3-5.
        QTest::newRow("within the selection only") << false << false << true << 2L << 8L << 3L << 5L;
        // With no selection, the selection-only option falls back to a search from the caret,
        // giving the same 6-8 as the first row.
        QTest::newRow("selection only without a selection") << false << false << true << 4L << 4L << 6L << 8L;
    }
    void searchSelectsTheMatch()
    {
        QFETCH(bool, backwards);
        QFETCH(bool, entireScope);
        QFETCH(bool, selectedOnly);
        QFETCH(long, anchor);
        QFETCH(long, caret);
        QFETCH(long, selectionAnchor);
        QFETCH(long, selectionCaret);
        const auto editor = EditorWith(u"ab ab ab ab"_s, anchor, caret);
        EditorSearchOptions options;
        options.backwards = backwards;
        options.entireScope = entireScope;
        options.selectedOnly = selectedOnly;
        const EditorSearchResult result = SearchReplace(*editor, u"ab"_s, {}, options);
        QCOMPARE(result.found, 1);
        QCOMPARE(Send(*editor, Sci::SCI_GETANCHOR), selectionAnchor);
        QCOMPARE(Send(*editor, Sci::SCI_GETCURRENTPOS), selectionCaret);
        // Finding and selecting changes no text, so nothing may go onto the undo stack.
        QVERIFY(!editor->hasSomethingToUndo());
    }

    void replaceAllIsOneUndoStep()
    {
        const QString original = u"<a>x</a>\r\n<a>y</a>\r\n<b>a</b>"_s;
        const auto editor = EditorWith(original);
        const EditorSearchResult result = SearchReplace(*editor, u"a"_s, u"item"_s, ReplaceEverything());
        // "a" occurs twice in each of the first two lines and once in "<b>a</b>", making 5.
        QCOMPARE(result.found, 5);
        QCOMPARE(editor->text(), u"<item>x</item>\r\n<item>y</item>\r\n<b>item</b>"_s);
        editor->undo();
        // One undo brings back the whole original text, and afterwards nothing is left to undo.
        // All five replacements are therefore one undo step.
        QCOMPARE(editor->text(), original);
        QVERIFY(!editor->hasSomethingToUndo());
    }

    void promptAnswers_data()
    {
        QTest::addColumn<QList<ReplaceAnswer>>("answers");
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<int>("asked");
        using A = ReplaceAnswer;
        // Trace: the first 'a' is replaced, the second skipped, and Cancel at the third ends the
        // run. The fourth is never asked about, so there are 3 questions.
        QTest::newRow("yes, no, cancel") << QList<A>{A::Replace, A::Skip, A::Cancel} << u"b a a a"_s << 3;
        // ReplaceAll at the second question replaces it and every later match without asking
        // again, so only 2 questions are counted.
        QTest::newRow("no, then yes to all asks no more") << QList<A>{A::Skip, A::ReplaceAll} << u"a b b b"_s << 2;
        QTest::newRow("cancel at once") << QList<A>{A::Cancel} << u"a a a a"_s << 1;
        QTest::newRow("yes to every question") << QList<A>{A::Replace, A::Replace, A::Replace, A::Replace} << u"b b b b"_s << 4;
    }
    void promptAnswers()
    {
        QFETCH(QList<ReplaceAnswer>, answers);
        QFETCH(QString, replaced);
        QFETCH(int, asked);
        const auto editor = EditorWith(u"a a a a"_s);
        EditorSearchOptions options = ReplaceEverything();
        options.prompt = true;
        ScriptedAnswers script{answers};
        SearchReplace(*editor, u"a"_s, u"b"_s, options, script.question());
        QCOMPARE(editor->text(), replaced);
        QCOMPARE(script.asked, asked);
        // Undo restores the original text whether the run was cancelled part-way or replaced
        // everything.
        editor->undo();
        QCOMPARE(editor->text(), u"a a a a"_s);
    }

    void replacementsNeverRunForEver_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("regularExpression");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("replaced");
        // The search must go on after the inserted text, or the "a" inside each "aa" would be
        // found and replaced again without end. Each original "a" is replaced exactly once.
        QTest::newRow("replacement holds the search text") << u"a a"_s << u"a"_s << u"aa"_s << false << false << u"aa aa"_s;
        QTest::newRow("backwards, replacement holds the search text") << u"a a"_s << u"a"_s << u"aa"_s << false << true << u"aa aa"_s;
        // "x*" matches the empty string before 'a', before 'b' and at the end, so each position
        // takes one "-" and the search still moves past it.
        QTest::newRow("empty matches") << u"ab"_s << u"x*"_s << u"-"_s << true << false << u"-a-b-"_s;
        QTest::newRow("empty matches backwards") << u"ab"_s << u"x*"_s << u"-"_s << true << true << u"-a-b-"_s;
        // "^" matches at both line starts, the second after the CRLF pair.
        QTest::newRow("line starts") << u"a\r\nb"_s << u"^"_s << u"> "_s << true << false << u"> a\r\n> b"_s;
        // Backreferences swap the two groups, so "x=1" becomes "1:x".
        QTest::newRow("groups") << u"x=1, y=2"_s << u"(\\w)=(\\d)"_s << u"\\2:\\1"_s << true << false << u"1:x, 2:y"_s;
        // A null replacement deletes each match.
        QTest::newRow("replaced by nothing") << u"a-b-c"_s << u"-"_s << QString() << false << false << u"abc"_s;
    }
    void replacementsNeverRunForEver()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(bool, regularExpression);
        QFETCH(bool, backwards);
        QFETCH(QString, replaced);
        // Each row runs both without and with prompting, and every question is answered with yes.
        for (const bool prompt : {false, true}) {
            const auto editor = EditorWith(text);
            EditorSearchOptions options = ReplaceEverything();
            options.regularExpression = regularExpression;
            options.backwards = backwards;
            options.prompt = prompt;
            // Twenty yes answers are more than any row has matches. A run that asked more often
            // would get Cancel and leave a text that fails the comparison.
            ScriptedAnswers yes{QList<ReplaceAnswer>(20, ReplaceAnswer::Replace)};
            SearchReplace(*editor, search, replacement, options, yes.question());
            QCOMPARE(editor->text(), replaced);
        }
    }

    void badSearchTextsLeaveTheTextAlone_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("regularExpression");
        QTest::addColumn<bool>("hasError");
        // An empty search text finds nothing and reports no error.
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("ten thousand characters") << QString(10000, u'x') << false << false;
        // Ten thousand 'x' do not occur in the text, so the search fails as a plain text and as an
        // expression, without an error.
        QTest::newRow("ten thousand characters as an expression") << QString(10000, u'x') << true << false;
        // Only an expression that fails to compile fills result.error.
        QTest::newRow("expression that does not compile") << u"(a"_s << true << true;
    }
    void badSearchTextsLeaveTheTextAlone()
    {
        QFETCH(QString, search);
        QFETCH(bool, regularExpression);
        QFETCH(bool, hasError);
        const QString original = u"abc xxx\r\n"_s;
        const auto editor = EditorWith(original);
        EditorSearchOptions options = ReplaceEverything();
        options.regularExpression = regularExpression;
        const EditorSearchResult result = SearchReplace(*editor, search, u"y"_s, options);
        QCOMPARE(result.found, 0);
        QCOMPARE(!result.error.isEmpty(), hasError);
        QCOMPARE(editor->text(), original);
        // No search in this table may change the text or leave an undo step.
        QVERIFY(!editor->hasSomethingToUndo());
    }

    void tenThousandCharactersAreFound()
    {
        // The needle is 10000 characters long, so the match runs from 3, after "aa ", to 3 + 10000
        // = 10003.
        const QString needle = QString(9999, u'x') + u'y';
        const auto editor = EditorWith(u"aa "_s + needle + u" bb"_s);
        QCOMPARE(SearchReplace(*editor, needle, {}, EditorSearchOptions{}).found, 1);
        QCOMPARE(Send(*editor, Sci::SCI_GETSELECTIONSTART), 3L);
        QCOMPARE(Send(*editor, Sci::SCI_GETSELECTIONEND), 10003L);
    }

    // ---------------------------------------------------------------- rules of the dialogs

    void historyRules_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        // HistoryWithText puts a new text at the top and keeps the older entries below it in their
        // order.
        QTest::newRow("new text on top") << QStringList{u"b"_s, u"c"_s} << u"a"_s << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("known text moves up") << QStringList{u"b"_s, u"a"_s} << u"a"_s << QStringList{u"a"_s, u"b"_s};
        // "Foo" matches "foo" regardless of case. The entry is replaced by the new spelling and
        // moved to the top.
        QTest::newRow("other letter case replaces the entry") << QStringList{u"x"_s, u"foo"_s} << u"Foo"_s << QStringList{u"Foo"_s, u"x"_s};
        QTest::newRow("empty text changes nothing") << QStringList{u"b"_s} << QString() << QStringList{u"b"_s};
    }
    void historyRules()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        QCOMPARE(HistoryWithText(entries, text), after);
    }

    // Eleven texts go into the history and only ten are kept: the oldest, "1", is dropped.
    void historyKeepsTenEntries()
    {
        QStringList entries;
        for (int i = 1; i <= 11; ++i)
            entries = HistoryWithText(entries, QString::number(i));
        const QString kept = HistoryText(entries);
        QCOMPARE(HistoryEntries(kept), (QStringList{u"11"_s, u"10"_s, u"9"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s, u"4"_s, u"3"_s, u"2"_s}));
        // HistoryText joins the ten entries with CRLF, which makes nine separators.
        QCOMPARE(kept.count(u"\r\n"_s), 9);
    }

    void optionMapping_data()
    {
        QTest::addColumn<SearchState>("state");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<EditorSearchOptions>("options");
        SearchState fresh;
        // With continueFromCaret unset, the search covers the whole text, so a fresh state maps to
        // entireScope alone.
        QTest::newRow("fresh search") << fresh << false << false << EditorSearchOptions{.entireScope = true};
        SearchState every;
        every.caseSensitive = every.wholeWords = every.selectionOnly = every.regularExpression = true;
        every.continueFromCaret = true;
        QTest::newRow("every option, replacing backwards")
            << every << true << true
            << EditorSearchOptions{true, true, true, false, true, true, true, true, true};
        SearchState fromCaret;
        fromCaret.continueFromCaret = true;
        fromCaret.backwards = true;
        // The state says backwards, but the run's own argument decides the direction.
        // continueFromCaret clears the whole-text scope, so the options come out as defaults.
        QTest::newRow("the stored direction is not the run's") << fromCaret << false << false << EditorSearchOptions{};
    }
    void optionMapping()
    {
        QFETCH(SearchState, state);
        QFETCH(bool, replace);
        QFETCH(bool, backwards);
        QFETCH(EditorSearchOptions, options);
        QVERIFY(SearchOptionsFor(state, replace, backwards) == options);
    }

    void confirmationPlacement_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("lineTop");
        QTest::addColumn<int>("lineBottom");
        QTest::addColumn<QPoint>("topLeft");
        // Two thirds of 602 is 401.33, rounded to 401, so the mark lies at 50 + 401 = 451. The
        // dialog is always 360 by 120.
        const QRect wide(100, 50, 938, 602);   // two thirds end at 50 + 401
        // The dialog is placed at the match's x and 4 pixels below the line: 216 + 4 = 220.
        QTest::newRow("at the match, below the line") << wide << 300 << 200 << 216 << QPoint(300, 220);
        // At x 900 the dialog would reach 1260, past the window's right edge at 1038, so it moves
        // left to 1038 - 360 = 678.
        QTest::newRow("kept inside on the right") << wide << 900 << 200 << 216 << QPoint(100 + 938 - 360, 220);
        QTest::newRow("line ends on the two-thirds mark: below") << wide << 300 << 435 << 451 << QPoint(300, 455);
        // A line ending at 452 lies below the mark at 451, so the dialog goes above the line: 436
        // - 120 - 4 = 312.
        QTest::newRow("line ends below the mark: above") << wide << 300 << 436 << 452 << QPoint(300, 436 - 120 - 4);
        // The window, 300 wide, is narrower than the dialog, so the dialog is centred on it: 100 +
        // (300 - 360) / 2 = 70.
        QTest::newRow("narrow window: centred") << QRect(100, 50, 300, 602) << 150 << 200 << 216 << QPoint(70, 220);
        QTest::newRow("as wide as the dialog: centred") << QRect(100, 50, 360, 602) << 150 << 200 << 216 << QPoint(100, 220);
        // Two thirds of 4 is 2.67, which rounds to 3.
        QTest::newRow("two thirds are rounded") << QRect(0, 0, 938, 4) << 10 << 0 << 3 << QPoint(10, 7);
    }
    void confirmationPlacement()
    {
        QFETCH(QRect, window);
        QFETCH(int, x);
        QFETCH(int, lineTop);
        QFETCH(int, lineBottom);
        QFETCH(QPoint, topLeft);
        QCOMPARE(ConfirmReplacePosition(window, QSize(360, 120), x, lineTop, lineBottom), topLeft);
    }

    void confirmationQuestion()
    {
        TConfirmReplaceDialog dialog;
        // PlaceNearMatch takes the window rectangle, the x, the line's top and bottom, and the
        // matched text that the question quotes.
        dialog.PlaceNearMatch(QRect(0, 0, 938, 602), 10, 20, 36, u"<a>"_s);
        QCOMPARE(dialog.question(), u"Replace this occurence of \"<a>\"?"_s);
        QCOMPARE(dialog.windowTitle(), u"Confirm replace"_s);
        QStringList captions;
        for (const char *name : {"btnReplace", "btnSkip", "btnCancel", "btnReplaceAll"})
            captions << dialog.findChild<QPushButton *>(QLatin1String(name))->text();
        // Buttons are looked up by object name, so the check holds the order Replace, Skip,
        // Cancel, ReplaceAll no matter how they are laid out.
        QCOMPARE(captions, (QStringList{u"&Ja"_s, u"&Nein"_s, u"Abbruch"_s, u"Ja &alle"_s}));
        // As the default button, Replace is what Enter triggers.
        QVERIFY(dialog.findChild<QPushButton *>(u"btnReplace"_s)->isDefault());
    }

    void lineNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        QTest::newRow("digits") << u"12"_s << qint64(12);
        // Blanks around the digits are trimmed.
        QTest::newRow("blanks around") << u"  7   "_s << qint64(7);
        QTest::newRow("empty") << QString() << qint64(0);
        // Text that is not a number as a whole gives 0, the same as an empty field.
        QTest::newRow("no number") << u"x1"_s << qint64(0);
        // Ten nines exceed the range of a 32-bit int, so the parse must keep a 64-bit result.
        QTest::newRow("ten nines") << u"9999999999"_s << qint64(9999999999);
    }
    void lineNumbers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, number);
        QCOMPARE(ParseLineNumber(text), number);
    }

    void dialogKeys_data()
    {
        QTest::addColumn<bool>("replaceDialog");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");   // -1: still open
        QTest::newRow("Enter with a search text confirms") << false << u"abc"_s << u"cbSearchText"_s << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Enter with blanks only does nothing") << false << u"   "_s << u"cbSearchText"_s << int(Qt::Key_Return) << -1;
        QTest::newRow("Escape cancels") << false << u"abc"_s << u"cbSearchText"_s << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("Enter in an empty replacement box confirms") << true << u"abc"_s << u"cbReplaceText"_s << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("Enter in the replacement box needs a search text") << true << QString() << u"cbReplaceText"_s << int(Qt::Key_Return) << -1;
        QTest::newRow("Enter on an option with a search text") << false << u"abc"_s << u"cbSearchWholeWords"_s << int(Qt::Key_Return) << int(QDialog::Accepted);
    }
    void dialogKeys()
    {
        QFETCH(bool, replaceDialog);
        QFETCH(QString, searchText);
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, result);
        std::unique_ptr<TTextSearchDialog> dialog =
            replaceDialog ? std::make_unique<TTextReplaceDialog>() : std::make_unique<TTextSearchDialog>();
        dialog->setSearchText(searchText);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QWidget *target = dialog->findChild<QWidget *>(box);
        // An editable combo box takes keys in its line edit, so the key goes there rather than to
        // the combo itself.
        if (auto *combo = qobject_cast<QComboBox *>(target))
            target = combo->lineEdit();
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // A dialog still visible gives -1. Otherwise the result of accept or reject is compared.
        QCOMPARE(dialog->isVisible() ? -1 : dialog->result(), result);
        // Accepting with a non-blank text puts that text, and only it, into the search history.
        if (result == QDialog::Accepted && !searchText.trimmed().isEmpty())
            QCOMPARE(HistoryEntries(dialog->SearchTextHistory()), QStringList{searchText});
    }

    void goToDialogKeys()
    {
        TGeheZuDialog dialog;
        dialog.setNummer(QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *field = dialog.findChild<QLineEdit *>(u"edNummer"_s);
        // Return with an empty field leaves the dialog open.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(field, u"4x2"_s);   // letters do not go in
        QCOMPARE(dialog.Nummer().trimmed(), u"42"_s);
        QTest::keyClicks(field, u"123456789"_s);   // ten digits at the most
        // The field takes ten digits at the most: after "42" only eight of the nine typed digits
        // fit.
        QCOMPARE(dialog.Nummer().trimmed(), u"4212345678"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // ---------------------------------------------------------------- the commands in the window

    void searchBoxProposesSelectionOrWord()
    {
        openWindowWith(u"alpha beta\r\ngamma"_s);
        // A selection within one line is proposed as it is.
        Send(*xml(), Sci::SCI_SETSEL, 6, 9);   // "bet" within one line
        QCOMPARE(proposedSearchText(), u"bet"_s);
        // This selection spans the CRLF. The caret at 14 lies inside "gamma", whose word is
        // proposed instead of the selection.
        Send(*xml(), Sci::SCI_SETSEL, 2, 14);  // over two lines: the word at the caret
        QCOMPARE(proposedSearchText(), u"gamma"_s);
        // A caret right after a word's last letter still proposes that word.
        Send(*xml(), Sci::SCI_SETSEL, 5, 5);   // at a word's end
        QCOMPARE(proposedSearchText(), u"alpha"_s);
        xml()->setText(u"a  b"_s);
        Send(*xml(), Sci::SCI_SETSEL, 2, 2);   // between blanks
        // With no word at the caret, the box proposes nothing.
        QCOMPARE(proposedSearchText(), QString());
    }

    void dialogOpensWithTheState()
    {
        openWindowWith(u"text"_s);
        searchWith(false, [](TTextSearchDialog *dialog) {
            dialog->setSearchText(u"zzz"_s);
            dialog->setSearchBackwards(true);
            dialog->setSearchCaseSensitive(true);
            dialog->setSearchWholeWords(true);
            dialog->setSearchFromCursor(false);
            dialog->findChild<QCheckBox *>(u"cbRegularExpression"_s)->setChecked(true);
        });
        const SearchState &state = commands().state();
        // After OK, the command's state holds the options set in the dialog.
        QVERIFY(state.backwards && state.caseSensitive && state.wholeWords && state.regularExpression);
        QVERIFY(!state.fromCaret);
        bool checked = false;
        WhenModalShows<TTextSearchDialog>([&](TTextSearchDialog *dialog) {
            // The next opening shows the stored direction, case and whole words, but with the
            // from-cursor box checked again and the expression box cleared. The last text heads
            // the list.
            checked = dialog->SearchBackwards() && dialog->SearchCaseSensitive() && dialog->SearchWholeWords()
                      && dialog->SearchFromCursor() && !dialog->SearchRegularExpression()
                      && dialog->windowTitle() == u"Search Text"_s
                      && dialog->findChild<QComboBox *>(u"cbSearchText"_s)->itemText(0) == u"zzz"_s;
            dialog->reject();
        });
        window()->actionList().action(ActionId::actSearch)->trigger();
        QVERIFY(checked);
    }

    void emptySearchTextStoresTheOptionsOnly()
    {
        openWindowWith(u"abc"_s);
        Send(*xml(), Sci::SCI_SETSEL, 3, 3);
        searchWith(false, [](TTextSearchDialog *dialog) {
            dialog->setSearchText(QString());
            dialog->setSearchCaseSensitive(true);
        });
        // An empty search text stores the options but runs no search, shows no notice and leaves
        // the text alone.
        QVERIFY(commands().state().caseSensitive);
        QCOMPARE(commands().state().searchText, QString());
        QCOMPARE(strip()->text(), QString());
        QCOMPARE(xml()->text(), u"abc"_s);
    }

    void notFoundBeepsAndCollapsesTheSelection_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<long>("caret");
        // A failed search collapses the selection 2-6 to its end, 6, when going forwards, and to
        // its start, 2, when going backwards.
        QTest::newRow("forwards: to the selection's end") << false << 6L;
        QTest::newRow("backwards: to its start") << true << 2L;
    }
    void notFoundBeepsAndCollapsesTheSelection()
    {
        QFETCH(bool, backwards);
        QFETCH(long, caret);
        openWindowWith(u"ab cdef gh"_s);
        int beeps = 0;
        // The beep is replaced by a counter, so the test can see that exactly one beep is given.
        commands().setBeepForTests([&beeps] { ++beeps; });
        Send(*xml(), Sci::SCI_SETSEL, 2, 6);
        searchWith(false, [backwards](TTextSearchDialog *dialog) {
            dialog->setSearchText(u"zzz"_s);
            dialog->setSearchInSelectionOnly(true);
            dialog->setSearchBackwards(backwards);
        });
        QCOMPARE(beeps, 1);
        QCOMPARE(strip()->text(), u"Text \"zzz\" nicht gefunden."_s);
        QVERIFY(strip()->isInformationPictureShown());
        QCOMPARE(Send(*xml(), Sci::SCI_GETANCHOR), caret);
        QCOMPARE(Send(*xml(), Sci::SCI_GETCURRENTPOS), caret);
    }

    void searchFromTheTopWithoutFromCaret()
    {
        openWindowWith(u"foo x foo"_s);
        Send(*xml(), Sci::SCI_SETSEL, 8, 8);
        searchWith(false, [](TTextSearchDialog *dialog) {
            dialog->setSearchText(u"foo"_s);
            dialog->setSearchFromCursor(false);
        });
        // With the from-cursor box unchecked, the search starts at the top despite the caret at 8,
        // and finds the "foo" at 0.
        QCOMPARE(Send(*xml(), Sci::SCI_GETSELECTIONSTART), 0L);
        // The next run from the dialog goes on from the caret when the box is checked.
        searchWith(false, [](TTextSearchDialog *dialog) { dialog->setSearchText(u"foo"_s); });
        // The first match left the caret at 3, so a search from the caret finds the next "foo" at
        // 6.
        QCOMPARE(Send(*xml(), Sci::SCI_GETSELECTIONSTART), 6L);
    }

    void historiesThroughTheDialog()
    {
        openWindowWith(u"text"_s);
        for (int i = 1; i <= 11; ++i)
            searchWith(false, [i](TTextSearchDialog *dialog) { dialog->setSearchText(u"t%1"_s.arg(i)); });
        // Eleven searches keep ten entries, the newest first.
        QCOMPARE(HistoryEntries(commands().state().searchHistory).size(), 10);
        QCOMPARE(HistoryEntries(commands().state().searchHistory).constFirst(), u"t11"_s);
        searchWith(false, [](TTextSearchDialog *dialog) { dialog->setSearchText(u"T5"_s); });
        const QStringList entries = HistoryEntries(commands().state().searchHistory);
        QCOMPARE(entries.constFirst(), u"T5"_s);
        // "t5" is still among the ten. "T5" replaces it without regard to case, so exactly one
        // such entry remains.
        QCOMPARE(entries.filter(QRegularExpression(u"^t5$"_s, QRegularExpression::CaseInsensitiveOption)).size(), 1);
    }

    void replaceWithTheSameTextAsksNothing()
    {
        openWindowWith(u"a b a"_s);
        ShowCounter<TConfirmReplaceDialog> questions;
        searchWith(true, [](TTextSearchDialog *dialog) {
            dialog->setSearchText(u"a"_s);
            static_cast<TTextReplaceDialog *>(dialog)->setReplaceText(u"a"_s);
            dialog->setSearchFromCursor(false);
        });
        // A replacement equal to the search text asks no question, changes nothing, leaves no undo
        // step and shows no notice.
        QCOMPARE(questions.shown, 0);
        QCOMPARE(xml()->text(), u"a b a"_s);
        QVERIFY(!xml()->hasSomethingToUndo());
        QCOMPARE(strip()->text(), QString());
    }

    void confirmationAnswersInTheWindow()
    {
        openWindowWith(u"x x x x"_s);
        // Yes, then yes to all: everything replaced, one undo step restores it.
        QString question;
        WhenModalShows<TConfirmReplaceDialog>([&](TConfirmReplaceDialog *dialog) {
            question = dialog->question();
            dialog->findChild<QPushButton *>(u"btnReplace"_s)->click();
            // The second question only appears after the first is answered, so its handler is
            // registered inside the first one.
            WhenModalShows<TConfirmReplaceDialog>([](TConfirmReplaceDialog *next) {
                next->findChild<QPushButton *>(u"btnReplaceAll"_s)->click();
            });
        });
        searchWith(true, [](TTextSearchDialog *dialog) {
            dialog->setSearchText(u"x"_s);
            static_cast<TTextReplaceDialog *>(dialog)->setReplaceText(u"yy"_s);
            dialog->setSearchFromCursor(false);
        });
        QCOMPARE(question, u"Replace this occurence of \"x\"?"_s);
        QCOMPARE(xml()->text(), u"yy yy yy yy"_s);
        QCOMPARE(commands().state().replaceText, u"yy"_s);
        QCOMPARE(HistoryEntries(commands().state().replaceHistory), QStringList{u"yy"_s});
        // The window's undo action restores all four replacements at once.
        window()->actionList().action(ActionId::actUndo)->trigger();
        QCOMPARE(xml()->text(), u"x x x x"_s);

        // Cancel keeps what was replaced before it.
        WhenModalShows<TConfirmReplaceDialog>([](TConfirmReplaceDialog *dialog) {
            dialog->findChild<QPushButton *>(u"btnReplace"_s)->click();
            WhenModalShows<TConfirmReplaceDialog>([](TConfirmReplaceDialog *next) { next->reject(); });
        });
        // No replacement is set here, and the run still writes "yy", so the dialog's replace box
        // carries the text from the previous run.
        searchWith(true, [](TTextSearchDialog *dialog) {
            dialog->setSearchText(u"x"_s);
            dialog->setSearchFromCursor(false);
        });
        // Replace, then Cancel: the first "x" stays replaced and the rest stay as they were.
        QCOMPARE(xml()->text(), u"yy x x x"_s);
    }

    void invalidExpressionIsReported()
    {
        openWindowWith(u"abc"_s);
        searchWith(true, [](TTextSearchDialog *dialog) {
            dialog->setSearchText(u"a(b"_s);
            dialog->findChild<QCheckBox *>(u"cbRegularExpression"_s)->setChecked(true);
        });
        // The compile error reaches the user as a message box, recorded by the fixture.
        QCOMPARE(fixture->messages,
                 QStringList{u"Der reguläre Ausdruck \"a(b\" ist ungültig: eine runde Klammer ( oder ) ohne Gegenstück."_s});
        QCOMPARE(xml()->text(), u"abc"_s);
    }

    void catastrophicExpressionEndsWithAMessage()
    {
        openWindowWith(CatastrophicLine());
        // A limit of 300 ms ends the backtracking search on the catastrophic line with a message
        // instead of waiting.
        commands().setSearchTimeLimitForTests(300);
        searchWith(false, [](TTextSearchDialog *dialog) {
            dialog->setSearchText(u"(a*)*b"_s);
            dialog->setSearchFromCursor(false);
            dialog->findChild<QCheckBox *>(u"cbRegularExpression"_s)->setChecked(true);
        });
        QCOMPARE(fixture->messages, QStringList{u"Die Suche nach dem regulären Ausdruck \"(a*)*b\" wurde abgebrochen: "
                                                u"Der Ausdruck ist für diesen Text zu aufwendig."_s});
        QCOMPARE(xml()->text(), CatastrophicLine());
    }

    void waitWindowStopsASearch()
    {
        openWindowWith(CatastrophicLine());
        bool waited = false;
        // The handler clicks the wait window's cancel button, which stops the running search.
        WhenModalShows<SearchWaitWindow>([&waited](SearchWaitWindow *wait) {
            waited = true;
            wait->findChild<QPushButton *>(u"btnCancel"_s)->click();
        }, 2000);
        searchWith(true, [](TTextSearchDialog *dialog) {
            dialog->setSearchText(u"(a*)*b"_s);
            dialog->setSearchFromCursor(false);
            dialog->findChild<QCheckBox *>(u"cbRegularExpression"_s)->setChecked(true);
        });
        QVERIFY(waited);
        // A search stopped by the user gives a notice in the strip rather than a message box, and
        // the text stays unchanged.
        QCOMPARE(strip()->text(), u"Die Suche nach \"(a*)*b\" wurde abgebrochen."_s);
        QCOMPARE(xml()->text(), CatastrophicLine());
    }

    void enabledStatesFollowTheFocusedEditor()
    {
        openWindowWith(QString());
        QAction *search = window()->actionList().action(ActionId::actSearch);
        QAction *replace = window()->actionList().action(ActionId::actSearchRepleace);
        commands().actSearchUpdate();
        // An empty editor disables search, replace and the search button.
        QVERIFY(!search->isEnabled() && !replace->isEnabled());
        QVERIFY(!window()->controls().btn_searchtext->isEnabled());
        xml()->setText(u"x"_s);
        xml()->setReadOnly(true);
        commands().actSearchUpdate();
        // A read-only editor with text allows searching but not replacing.
        QVERIFY(search->isEnabled() && !replace->isEnabled());
        QVERIFY(window()->controls().btn_searchtext->isEnabled());
        xml()->setReadOnly(false);
        commands().actSearchUpdate();
        QVERIFY(replace->isEnabled());
        // Another control keeps the last state.
        xml()->setText(QString());
        // With focus on the tab bar, no editor has focus. The actions keep their last state even
        // though the editor is now empty.
        window()->controls().PCTop->tabBar()->setFocus();
        commands().actSearchUpdate();
        QVERIFY(search->isEnabled());
    }

    void goToLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caretLine");
        QTest::newRow("line 30") << u"30"_s << 30;
        QTest::newRow("the last line") << u"100"_s << 100;
        QTest::newRow("line 0") << u"0"_s << 5;
        QTest::newRow("empty field") << QString() << 5;
        QTest::newRow("past the end") << u"101"_s << 5;
        QTest::newRow("ten nines") << u"9999999999"_s << 5;
    }
    void goToLine()
    {
        QFETCH(QString, typed);
        QFETCH(int, caretLine);
        QStringList lines;
        for (int i = 1; i <= 100; ++i)
            lines << u"line %1"_s.arg(i);
        openWindowWith(lines.join(u"\r\n"_s));
        // SCI_GOTOLINE counts from 0, so 4 is the fifth line, the one the dialog proposes as "5".
        Send(*xml(), Sci::SCI_GOTOLINE, 4);
        // Selecting three characters of that line lets the test check that a jump clears the
        // selection.
        Send(*xml(), Sci::SCI_SETSEL, Send(*xml(), Sci::SCI_POSITIONFROMLINE, 4), Send(*xml(), Sci::SCI_POSITIONFROMLINE, 4) + 3);
        QString shown;
        WhenModalShows<TGeheZuDialog>([&shown](TGeheZuDialog *dialog) {
            shown = dialog->Nummer();
            dialog->reject();
        });
        window()->actionList().action(ActionId::actGeheZu)->trigger();
        QCOMPARE(shown.trimmed(), u"5"_s);
        goToLine(typed);
        QCOMPARE(xml()->caretLine(), caretLine);
        if (caretLine != 5) {
            // After a jump, the caret stands at the line's first column, 1 as caretColumn counts,
            // with no selection.
            QCOMPARE(xml()->caretColumn(), 1);
            QVERIFY(!xml()->hasSelectedText());
        }
    }

    void goToLineScrollsOnlyWhenNeeded()
    {
        QStringList lines;
        for (int i = 1; i <= 500; ++i)
            lines << u"line %1"_s.arg(i);
        openWindowWith(lines.join(u"\r\n"_s));
        Send(*xml(), Sci::SCI_DOCUMENTEND);
        const long linesOnScreen = Send(*xml(), Sci::SCI_LINESONSCREEN);
        QVERIFY(Send(*xml(), Sci::SCI_GETFIRSTVISIBLELINE) > 400);
        goToLine(u"1"_s);
        QCOMPARE(Send(*xml(), Sci::SCI_GETFIRSTVISIBLELINE), 0L);
        goToLine(u"250"_s);
        QCOMPARE(Send(*xml(), Sci::SCI_GETFIRSTVISIBLELINE), 249 - linesOnScreen / 2);
        const long first = Send(*xml(), Sci::SCI_GETFIRSTVISIBLELINE);
        goToLine(u"%1"_s.arg(first + 2));
        // A line already on screen causes no scrolling, so the first visible line stays where it
        // was.
        QCOMPARE(Send(*xml(), Sci::SCI_GETFIRSTVISIBLELINE), first);
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs the slots. The moc
// include is required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(SearchTest)
#include "search_test.moc"

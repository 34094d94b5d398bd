/*
 * Exercises DocumentEditor and CompletionList through Qt Test, covering text, caret and undo
 * state, element detection, screen-reader notices, fonts, margins, drops, mouse and context
 * events, and how the completion list opens, filters and takes entries. Tests that need keyboard
 * focus or a popup build a ShownEditor, which shows and activates its own window first; the other
 * tests use an editor that is never shown. PlaceCaret turns a character count into the UTF-8 byte
 * position that Scintilla messages expect, so caret checks on non-ASCII text still count
 * characters. Data-driven tests pair a _data slot that fills named columns with a body that reads
 * them through QFETCH and QTEST. ScreenReader switches Qt's accessibility on for as long as it
 * lives.
 */
#include "workbench/editor/completionentries.h"
#include "workbench/editor/completionlist.h"
#include "workbench/editor/documenteditor.h"

#if defined(QT_NO_KEYWORDS) && !defined(signals)
// When the build turns off Qt's signals and slots keywords, they are mapped to their macro forms
// only around the QScintilla header and undefined right after; the marker macro ensures that only
// definitions made here are removed.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#define EDITORS_TEST_KEYWORDS_DEFINED
#endif
#include <Qsci/qscilexer.h>
#ifdef EDITORS_TEST_KEYWORDS_DEFINED
#undef signals
#undef slots
#endif

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// An editor in its own shown, active window, as the keyboard and the popup need.
struct ShownEditor
{
    DocumentEditor editor{EditorHighlighter::Xml};

    // Returns false if the window does not become active within qWaitForWindowActive's timeout or
    // if the editor does not end up with the focus; callers wrap the call in QVERIFY, so a test
    // stops there instead of driving an unfocused editor.
    bool show()
    {
        // A fixed size keeps the points the mouse tests use, such as (60, 10), inside the
        // viewport.
        editor.resize(480, 320);
        editor.show();
        editor.activateWindow();
        if (!QTest::qWaitForWindowActive(&editor))
            return false;
        // The focus is requested only once the window is active, and the result is returned so the
        // caller can check it.
        editor.setFocus();
        return editor.hasFocus();
    }
};

// Puts the caret behind the given number of characters of the text.
void PlaceCaret(DocumentEditor &editor, int characters)
{
    // Scintilla positions count UTF-8 bytes, not characters: for "xy\r\näöü" and 7 characters the
    // prefix encodes to 4 + 3 × 2 = 10 bytes, and 10 is what SCI_GOTOPOS receives.
    const long bytes = editor.text().left(characters).toUtf8().size();
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, bytes);
}

// Maps indices into XmlCompletionEntries() to their shown strings, keeping the order the indices
// are given in, so a test can state an expected list of entries by position.
QStringList ShownTexts(const QList<int> &indices)
{
    QStringList texts;
    for (int index : indices)
        texts.append(XmlCompletionEntries().at(index).shown);
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test in declaration order; a slot named X_data supplies the
// rows for slot X.
class EditorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changedFollowsTheUndoHistory();
    void clearCompletelyForgetsTextMarkersAndHistory();
    void caretAndLineCount_data();
    void caretAndLineCount();
    void caretColumnFollowsEditsBeforeTheCaret();
    void nonBlankText_data();
    void nonBlankText();
    void holdsElement_data();
    void holdsElement();
    void insertKeyTogglesOverwriteMode();
    void caretGoesPastTheEndOfALine();
    void loadingLeavesTextCaretAndHistoryAsGiven();
    void loadingShowsTheStartWhereverTheViewWas_data();
    void loadingShowsTheStartWhereverTheViewWas();
    void screenReaderHearsOfTextChanges_data();
    void screenReaderHearsOfTextChanges();
    void documentGrowingPastTheLimitStopsTheNotices();
    void screenReaderComingLaterIsFollowed();
    void everyStyleUsesTheFixedPitchFont_data();
    void everyStyleUsesTheFixedPitchFont();
    void gutterGrowsWithTheLineNumbers();
    void droppedFilesAreReportedNotTyped();
    void mouseButtonsAreReported();
    void rightClickOpensThePopupMenu();

    // The tests from here on attach a CompletionList to a shown editor.
    void ctrlSpaceOpensForTheWordBeforeTheCaret();
    void typingFiltersWhileTheEditorKeepsTheFocus();
    void dotOpensTheListAfterTheDelay_data();
    void dotOpensTheListAfterTheDelay();
    void takingAnEntryReplacesTheWord_data();
    void takingAnEntryReplacesTheWord();
    void takingAnEntryIsOneUndoStep();
    void escapeClosesWithoutTaking();
    void attachToMovesTheList();
};

// hasSomethingToUndo follows the undo history rather than comparing texts: template lines start
// with a clean history, typing adds to it, undo empties it again, and setText clears it.
void EditorsTest::changedFollowsTheUndoHistory()
{
    DocumentEditor editor(EditorHighlighter::Xml);
    editor.setTemplateLines({QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                             QString(), QStringLiteral("<a/>")});
    // The lines are joined with \r\n, so three entries give two separators and the empty middle
    // entry becomes a blank line.
    QCOMPARE(editor.text(),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n\r\n<a/>"));
    QVERIFY(!editor.hasSomethingToUndo());

    QTest::keyClicks(&editor, QStringLiteral("x"));
    QVERIFY(editor.hasSomethingToUndo());

    // While the editor is read-only it reports nothing to undo, even though the typed x is still
    // in the document.
    editor.setReadOnly(true);
    QVERIFY2(!editor.hasSomethingToUndo(), "a read-only editor never counts as changed");
    editor.setReadOnly(false);

    editor.undo();
    QVERIFY(!editor.hasSomethingToUndo());

    // Text put in as a whole leaves nothing to undo either.
    QTest::keyClicks(&editor, QStringLiteral("x"));
    editor.setText(QStringLiteral("<b/>"));
    QVERIFY(!editor.hasSomethingToUndo());
    // ... and a read-only editor takes it and stays read-only.
    editor.setReadOnly(true);
    editor.setText(QStringLiteral("<c/>"));
    QCOMPARE(editor.text(), QStringLiteral("<c/>"));
    QVERIFY(editor.isReadOnly());
}

void EditorsTest::clearCompletelyForgetsTextMarkersAndHistory()
{
    DocumentEditor editor(EditorHighlighter::Html);
    QTest::keyClicks(&editor, QStringLiteral("abc"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("def"));
    editor.undo();
    QVERIFY(editor.isRedoAvailable());
    const int marker = editor.markerDefine(QsciScintilla::Circle);
    editor.markerAdd(0, marker);

    editor.clearCompletely();

    QCOMPARE(editor.text(), QString());
    QVERIFY(!editor.hasSomethingToUndo());
    QVERIFY(!editor.isRedoAvailable());
    QCOMPARE(editor.markerFindNext(0, ~0u), -1);
}

// Lines and columns count from 1 and the editor uses CRLF, so "a\r\nbc" holds 5 characters and a
// caret behind all 5 sits after "c" in column 3.
void EditorsTest::caretAndLineCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretCharacters");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("lines");

    // Even an empty text counts as one line, with the caret at 1:1.
    QTest::newRow("empty text") << QString() << 0 << 1 << 1 << 1;
    QTest::newRow("start") << QStringLiteral("a\r\nbc") << 0 << 1 << 1 << 2;
    QTest::newRow("end of the second line") << QStringLiteral("a\r\nbc") << 5 << 2 << 3 << 2;
    QTest::newRow("umlauts are one column each") << QStringLiteral("xy\r\näöü") << 7 << 2 << 4 << 2;
    // A trailing line break opens a second, empty line, and the caret behind it is at its start.
    QTest::newRow("after a final line break") << QStringLiteral("a\r\n") << 3 << 2 << 1 << 2;
}

void EditorsTest::caretAndLineCount()
{
    QFETCH(QString, text);
    QFETCH(int, caretCharacters);
    DocumentEditor editor(EditorHighlighter::Xml);
    editor.setText(text);
    PlaceCaret(editor, caretCharacters);

    QTEST(editor.caretLine(), "line");
    QTEST(editor.caretColumn(), "column");
    QTEST(editor.lineCount(), "lines");
}

// The column is counted in characters from the start of the line, so it must be worked out again
// when bytes are inserted before the caret without any caret command.
void EditorsTest::caretColumnFollowsEditsBeforeTheCaret()
{
    DocumentEditor editor(EditorHighlighter::Xml);
    editor.setText(QStringLiteral("abcdef"));
    PlaceCaret(editor, 6);
    QCOMPARE(editor.caretColumn(), 7);
    PlaceCaret(editor, 3);
    QCOMPARE(editor.caretColumn(), 4);

    // Text put in before the caret moves it without a caret command.
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "\xC3\xA4\xC3\xA4");
    QCOMPARE(editor.text(), QStringLiteral("ääabcdef"));
    QCOMPARE(editor.caretColumn(), 6);
    // PlaceCaret now counts the two new characters as well: behind 8 characters is the end, column
    // 9, and behind 1 character lies between the two inserted ones, column 2, so a position inside
    // multi-byte text is still counted per character.
    PlaceCaret(editor, 8);
    QCOMPARE(editor.caretColumn(), 9);
    PlaceCaret(editor, 1);
    QCOMPARE(editor.caretColumn(), 2);
}

void EditorsTest::nonBlankText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nonBlank");

    // Only spaces, tabs and line breaks count as blank; the 100000-character rows check that a
    // letter far into the text is found and that a long, wholly blank text is reported as blank.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks, tab and line break") << QStringLiteral("  \r\n\t") << false;
    QTest::newRow("blank then a letter") << QStringLiteral(" x") << true;
    QTest::newRow("only a non-ASCII letter") << QStringLiteral("\r\nß") << true;
    QTest::newRow("letter beyond many blanks") << QString(100000, u' ') + u'x' << true;
    QTest::newRow("many blanks") << QString(100000, u' ') << false;
}

void EditorsTest::nonBlankText()
{
    QFETCH(QString, text);
    DocumentEditor editor(EditorHighlighter::Xml);
    editor.setText(text);
    QTEST(editor.hasNonBlankText(), "nonBlank");
}

void EditorsTest::holdsElement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");

    // The editor is read in pieces of 16 KiB; markup may span two of them.
    const QString pad(16 * 1024 - 6, u' ');
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("the XML template") << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << false;
    QTest::newRow("a document on one line") << QStringLiteral("<?xml version=\"1.0\"?><r/>") << true;
    // The "?\?>" escape keeps the literal from forming a trigraph. The processing instruction
    // holds a lone '?' and "<d>" before its end, and the DOCTYPE holds an element declaration;
    // none of this counts as an element.
    QTest::newRow("markup in comments and instructions")
        << QStringLiteral("<!-- <a> --><!--<b/>--><?pi <c>?><?x a?b<d>?\?><!DOCTYPE r [<!ELEMENT r EMPTY>]>") << false;
    // An end tag, a '<' followed by a blank and an unfinished CDATA start are not element starts.
    QTest::newRow("an end tag, a lone < and a CDATA start") << QStringLiteral("</r> a < b <![CDATA[") << false;
    // Element names may begin with '_' or with a non-ASCII letter, and markup before the element
    // does not hide it.
    QTest::newRow("a name beginning with _") << QStringLiteral("<!-- --><_/>") << true;
    QTest::newRow("a non-ASCII name") << QStringLiteral("<\u00E4/>") << true;
    QTest::newRow("a comment across two pieces") << pad + QStringLiteral("<!-- <a> -->") << false;
    QTest::newRow("an element across two pieces") << pad + QStringLiteral("<!----><a/>") << true;
    QTest::newRow("a comment's end across two pieces") << pad.left(pad.size() - 8) + QStringLiteral("<!-- x --><a/>") << true;
}

void EditorsTest::holdsElement()
{
    QFETCH(QString, text);
    DocumentEditor editor(EditorHighlighter::Xml);
    editor.setText(text);
    QTEST(editor.holdsElement(), "holds");
}

void EditorsTest::insertKeyTogglesOverwriteMode()
{
    DocumentEditor editor(EditorHighlighter::Xml);
    editor.setText(QStringLiteral("abc"));
    QVERIFY(!editor.isInOverwriteMode());
    QTest::keyClick(&editor, Qt::Key_Insert);
    QVERIFY(editor.isInOverwriteMode());
    // In overwrite mode the x replaces the 'a' at the caret, which setText left at position 0,
    // instead of being inserted.
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QCOMPARE(editor.text(), QStringLiteral("xbc"));
}

// Typing past the end of a line (virtual space): the caret moves on, the column counts on, and
// text typed there is padded with blanks.
void EditorsTest::caretGoesPastTheEndOfALine()
{
    ShownEditor shown;
    QVERIFY(shown.show());
    DocumentEditor &editor = shown.editor;
    editor.setText(QStringLiteral("ab\r\ncd"));
    PlaceCaret(editor, 2);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&editor, Qt::Key_Right);
    QCOMPARE(editor.caretLine(), 1);
    QCOMPARE(editor.caretColumn(), 6);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    // The x lands in column 6, so three blanks fill columns 3 to 5 in front of it.
    QCOMPARE(editor.text(), QStringLiteral("ab   x\r\ncd"));
    QCOMPARE(editor.caretColumn(), 7);
    // The column also counts for the line the caret reaches by going down.
    QTest::keyClick(&editor, Qt::Key_Down);
    QCOMPARE(editor.caretLine(), 2);
    QCOMPARE(editor.caretColumn(), 7);
}

// A loaded document leaves nothing to undo, the caret at the start and its text as given, also
// for a document large enough that loading prepares it for typing.
void EditorsTest::loadingLeavesTextCaretAndHistoryAsGiven()
{
    ShownEditor shown;
    QVERIFY(shown.show());
    DocumentEditor &editor = shown.editor;
    // Each line has 12 characters, 240000 in all, and the umlauts make byte and character counts
    // differ.
    const QString text = QStringLiteral("<a>äöü</a>\r\n").repeated(20000);
    editor.setTextUnchanged(text);
    QCOMPARE(editor.text(), text);
    QVERIFY(!editor.hasSomethingToUndo());
    QVERIFY(!editor.isModified());
    QCOMPARE(editor.caretLine(), 1);
    QCOMPARE(editor.caretColumn(), 1);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QVERIFY(editor.text().startsWith(QStringLiteral("x<a>äöü</a>")));
    // Undo removes only the typed x, so the loaded text is the starting point of the history.
    editor.undo();
    QCOMPARE(editor.text(), text);
    QVERIFY(!editor.hasSomethingToUndo());
}

void EditorsTest::loadingShowsTheStartWhereverTheViewWas_data()
{
    QTest::addColumn<bool>("asUtf8");
    QTest::newRow("text") << false;
    QTest::newRow("UTF-8 bytes") << true;
}

// A loaded text is shown from its start: caret at the start, nothing selected, the view at the
// first line and the left edge, whatever the editor showed before.
void EditorsTest::loadingShowsTheStartWhereverTheViewWas()
{
    QFETCH(bool, asUtf8);
    ShownEditor shown;
    QVERIFY(shown.show());
    DocumentEditor &editor = shown.editor;
    // Each line has 9 + 400 + 10 + 2 = 421 characters, so it can scroll sideways, and 500 lines
    // give room to scroll down.
    const QString wide = (QStringLiteral("<eintrag>") + QStringLiteral("x").repeated(400) + QStringLiteral("</eintrag>\r\n"))
                             .repeated(500);
    editor.setTextUnchanged(wide);
    // Selects from byte 100 to five bytes before the end and scrolls 800 pixels to the right; the
    // next check confirms that the view has moved down before the text is loaded again.
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 100L, editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) - 5);
    editor.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 800L);
    QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) > 0);
    // Both loading paths must reset the selection and the scrolling, even though the same text is
    // loaded again.
    if (asUtf8)
        QVERIFY(editor.setUtf8Unchanged(wide.toUtf8()));
    else
        editor.setTextUnchanged(wide);
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND), 0L);
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 0L);
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET), 0L);
}

namespace {

// A screen reader coming and going, as Qt's accessibility announces it to its observers.
class ScreenReader
{
public:
    ScreenReader() { QAccessible::setActive(true); }
    ~ScreenReader() { QAccessible::setActive(false); }
};

// Text of exactly that many bytes, in short lines as documents have them.
QString TextOfBytes(int bytes)
{
    // Each line has 64 ASCII characters of one byte each, and the remainder is filled with 'a' to
    // reach the exact size: 100 bytes give one line plus 36 characters.
    const QString line = QString(63, u'a') + u'\n';
    return line.repeated(bytes / line.size()) + QString(bytes % line.size(), u'a');
}

// True only when Qt has an accessible interface for the editor and that interface exposes a text
// interface.
bool OffersItsText(DocumentEditor &editor)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&editor);
    return interface && interface->textInterface();
}

} // namespace

void EditorsTest::screenReaderHearsOfTextChanges_data()
{
    QTest::addColumn<bool>("screenReader");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("offersText");
    QTest::addColumn<bool>("hearsTyping");
    // The rows sit around AccessibleTextLimit. At limit − 1 bytes, one typed character reaches the
    // limit exactly and is still reported. At the limit the text is offered, but the keystroke
    // that passes the limit is not reported. One byte over the limit, nothing is offered.
    const int limit = int(DocumentEditor::AccessibleTextLimit);
    QTest::newRow("small document") << true << 100 << true << true;
    QTest::newRow("typing reaches the limit") << true << limit - 1 << true << true;
    QTest::newRow("typing goes beyond the limit") << true << limit << true << false;
    QTest::newRow("document beyond the limit") << true << limit + 1 << false << false;
    QTest::newRow("no screen reader") << false << 100 << false << false;
}

// Only a screen reader needs QScintilla's text notices, which count the document from its start
// at every keystroke and caret move; they are on for it up to a size where that stays cheap.
void EditorsTest::screenReaderHearsOfTextChanges()
{
    QFETCH(bool, screenReader);
    QFETCH(int, bytes);
    QFETCH(bool, offersText);
    QFETCH(bool, hearsTyping);
    // A ScreenReader is created only in rows that ask for one, and destroying it at the end of the
    // scope switches accessibility off again.
    std::unique_ptr<ScreenReader> reader;
    if (screenReader)
        reader = std::make_unique<ScreenReader>();
    ShownEditor shown;
    QVERIFY(shown.show());
    DocumentEditor &editor = shown.editor;
    editor.setText(TextOfBytes(bytes));
    QCOMPARE(editor.textIsAccessible(), offersText);
    QCOMPARE(OffersItsText(editor), offersText);
    // QScintilla reports text changes (to the screen reader and as textChanged) only from the
    // notices that the editor lets through.
    QSignalSpy changes(&editor, &QsciScintilla::textChanged);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QCOMPARE(changes.count(), hearsTyping ? 1 : 0);
}

void EditorsTest::documentGrowingPastTheLimitStopsTheNotices()
{
    ScreenReader reader;
    ShownEditor shown;
    QVERIFY(shown.show());
    DocumentEditor &editor = shown.editor;
    editor.setText(TextOfBytes(int(DocumentEditor::AccessibleTextLimit) - 1));
    QVERIFY(OffersItsText(editor));
    PlaceCaret(editor, 0);
    QSignalSpy changes(&editor, &QsciScintilla::textChanged);
    // Starting from limit − 1 bytes, "x" reaches the limit and is heard; "y" goes one byte past it
    // and is not, so the count stays at 1 and the text is withdrawn.
    QTest::keyClicks(&editor, QStringLiteral("xy"));
    QCOMPARE(changes.count(), 1);
    QVERIFY(!editor.textIsAccessible());
    QVERIFY(!OffersItsText(editor));
    // Shrinking back to the limit brings the notices back.
    QTest::keyClick(&editor, Qt::Key_Backspace);
    // QTRY_VERIFY keeps polling while the event loop runs, so the check passes even if the change
    // is applied later.
    QTRY_VERIFY(editor.textIsAccessible());
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QVERIFY(OffersItsText(editor));
    QCOMPARE(changes.count(), 2); // the second deletion is heard
    // Two Backspaces left limit − 1 bytes, so "z" brings the text back to the limit and is heard.
    QTest::keyClicks(&editor, QStringLiteral("z"));
    QCOMPARE(changes.count(), 3);
}

// Switching a screen reader on or off reaches editors that exist already.
void EditorsTest::screenReaderComingLaterIsFollowed()
{
    ShownEditor shown;
    QVERIFY(shown.show());
    DocumentEditor &editor = shown.editor;
    editor.setText(QStringLiteral("<a/>"));
    // Without a screen reader the text is not offered, even for a small document.
    QVERIFY(!OffersItsText(editor));
    {
        ScreenReader reader;
        QVERIFY(editor.textIsAccessible());
        QVERIFY(OffersItsText(editor));
    }
    // The reader's destructor switched accessibility off, and the editor follows without being
    // touched.
    QVERIFY(!editor.textIsAccessible());
    QVERIFY(!OffersItsText(editor));
}

void EditorsTest::everyStyleUsesTheFixedPitchFont_data()
{
    QTest::addColumn<EditorHighlighter>("highlighter");
    QTest::newRow("XML") << EditorHighlighter::Xml;
    QTest::newRow("HTML") << EditorHighlighter::Html;
}

void EditorsTest::everyStyleUsesTheFixedPitchFont()
{
    QFETCH(EditorHighlighter, highlighter);
    DocumentEditor editor(highlighter);
    // textFont is static, so the check applies to any editor: 13 pixels and fixed pitch, as
    // QFontInfo resolves it on this system.
    QCOMPARE(QFontInfo(DocumentEditor::textFont()).pixelSize(), 13);
    QVERIFY(QFontInfo(DocumentEditor::textFont()).fixedPitch());
    const QsciLexer *lexer = editor.lexer();
    QVERIFY(lexer);
    // Style numbers 0 to 127 are probed, and styles for which the lexer gives no description are
    // skipped.
    for (int style = 0; style < 128; ++style) {
        if (lexer->description(style).isEmpty())
            continue;
        QVERIFY2(lexer->font(style) == DocumentEditor::textFont(),
                 qPrintable(lexer->description(style)));
        // Every described HTML style must also paint on white.
        if (highlighter == EditorHighlighter::Html)
            QCOMPARE(lexer->paper(style), QColor(Qt::white));
    }
}

void EditorsTest::gutterGrowsWithTheLineNumbers()
{
    DocumentEditor editor(EditorHighlighter::Xml);
    // The gutter width acts as a lower bound, so the margin may end up wider than 25.
    editor.setGutterWidth(25);
    QVERIFY(editor.marginWidth(0) >= 25);
    const int oneLineWidth = editor.marginWidth(0);

    // 123456 line breaks give 123457 lines, a six-digit number, so the line-number margin must
    // grow; QTRY allows for the width being updated later.
    editor.setText(QStringLiteral("\r\n").repeated(123456));
    QTRY_VERIFY2(editor.marginWidth(0) > oneLineWidth, "six digits need more room than one");

    // Hiding the line numbers collapses margin 0 to zero, and showing them again restores the
    // width needed for the current line count, not the one-line width.
    editor.setLineNumbersShown(false);
    QCOMPARE(editor.marginWidth(0), 0);
    editor.setLineNumbersShown(true);
    QVERIFY(editor.marginWidth(0) > oneLineWidth);
}

void EditorsTest::droppedFilesAreReportedNotTyped()
{
    DocumentEditor editor(EditorHighlighter::Xml);
    editor.setText(QStringLiteral("<a/>"));
    QSignalSpy dropped(&editor, &DocumentEditor::filesDropped);
    QMimeData mimeData;
    // Only the two local files are reported, in order, and the path containing a blank is kept as
    // it is; the remote URL is left out.
    mimeData.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.xml")),
                      QUrl(QStringLiteral("https://example.org/remote.xml")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/two words.xsd"))});
    // The drag also carries plain text, so an editor that pasted dropped text would change its
    // content; the last comparison shows that it does not.
    mimeData.setText(QStringLiteral("/tmp/one.xml"));
    // Qt hands a drop only to the widget that accepted the drag entering it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);

    QCOMPARE(dropped.size(), 1);
    QCOMPARE(dropped.at(0).at(0).toStringList(),
             (QStringList{QStringLiteral("/tmp/one.xml"), QStringLiteral("/tmp/two words.xsd")}));
    QCOMPARE(editor.text(), QStringLiteral("<a/>"));
}

void EditorsTest::mouseButtonsAreReported()
{
    ShownEditor shown;
    QVERIFY(shown.show());
    QSignalSpy clicked(&shown.editor, &DocumentEditor::clicked);
    QSignalSpy rightPressed(&shown.editor, &DocumentEditor::rightMousePressed);

    QTest::mouseClick(shown.editor.viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(rightPressed.size(), 0);

    // A right press is reported when it happens, and its release does not count as a click, so
    // clicked stays at 1.
    QTest::mousePress(shown.editor.viewport(), Qt::RightButton, {}, QPoint(60, 10));
    QCOMPARE(rightPressed.size(), 1);
    QTest::mouseRelease(shown.editor.viewport(), Qt::RightButton, {}, QPoint(60, 10));
    QCOMPARE(clicked.size(), 1);
}

void EditorsTest::rightClickOpensThePopupMenu()
{
    ShownEditor shown;
    QVERIFY(shown.show());
    QMenu menu;
    menu.addAction(QStringLiteral("Kopieren"));
    shown.editor.setPopupMenu(&menu);
    const QPoint local(60, 10);
    // The event carries both the local and the global position, and after it is sent directly the
    // given menu must be showing.
    QContextMenuEvent event(QContextMenuEvent::Mouse, local,
                            shown.editor.viewport()->mapToGlobal(local));

    QApplication::sendEvent(shown.editor.viewport(), &event);

    QVERIFY(menu.isVisible());
    menu.hide();
}

void EditorsTest::ctrlSpaceOpensForTheWordBeforeTheCaret()
{
    ShownEditor shown;
    QVERIFY(shown.show());
    CompletionList list;
    list.attachTo(&shown.editor);
    // The blank ends the word, so the word before the caret is "&a", which entries 2 and 3 begin
    // with.
    QTest::keyClicks(&shown.editor, QStringLiteral("<a> &a"));
    QVERIFY(!list.isOpen());

    QTest::keyClick(&shown.editor, Qt::Key_Space, Qt::ControlModifier);

    QVERIFY(list.isOpen());
    // Opening selects the first row and inserts nothing.
    QCOMPARE(list.shownItems(), ShownTexts({2, 3}));
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(shown.editor.text(), QStringLiteral("<a> &a"));

    list.close();
    QTest::keyClicks(&shown.editor, QStringLiteral("\t<a>&a"));
    QTest::keyClick(&shown.editor, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY2(!list.isOpen(), "\"<a>&a\" is one word, and no entry begins with it");
}

void EditorsTest::typingFiltersWhileTheEditorKeepsTheFocus()
{
    ShownEditor shown;
    QVERIFY(shown.show());
    CompletionList list;
    list.attachTo(&shown.editor);
    // Opened on an empty word, the list shows all 37 entries, while the focus stays in the editor
    // so typing goes on there.
    list.open();
    QCOMPARE(list.shownItems().size(), 37);
    QCOMPARE(QApplication::focusWidget(), &shown.editor);

    QTest::keyClicks(&shown.editor, QStringLiteral("&a"));
    QCOMPARE(shown.editor.text(), QStringLiteral("&a"));
    QCOMPARE(list.shownItems(), ShownTexts({2, 3}));

    // Down moves the list's current row, not the caret.
    QTest::keyClick(&shown.editor, Qt::Key_Down);
    QCOMPARE(list.currentRow(), 1);
    // Backspace shortens the word to "&", which widens the match to entries 0 to 4.
    QTest::keyClick(&shown.editor, Qt::Key_Backspace);
    QCOMPARE(list.shownItems(), ShownTexts({0, 1, 2, 3, 4}));

    // "&x" matches nothing, so the list closes and the x stays in the text.
    QTest::keyClicks(&shown.editor, QStringLiteral("x"));
    QVERIFY2(!list.isOpen(), "the list closes once nothing matches");
    QCOMPARE(shown.editor.text(), QStringLiteral("&x"));
}

void EditorsTest::dotOpensTheListAfterTheDelay_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");

    // Only a dot as the last typed character opens the list; a letter typed right after the dot
    // leaves it closed.
    QTest::newRow("dot") << QStringLiteral("<a>x.") << true;
    QTest::newRow("dot followed by a letter") << QStringLiteral("<a>x.y") << false;
    QTest::newRow("no dot") << QStringLiteral("<a>x") << false;
}

void EditorsTest::dotOpensTheListAfterTheDelay()
{
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    ShownEditor shown;
    QVERIFY(shown.show());
    CompletionList list;
    // A 20 ms delay keeps the test short, and the list must still be closed right after the
    // keystrokes.
    list.setTriggerDelayForTests(20);
    list.attachTo(&shown.editor);

    QTest::keyClicks(&shown.editor, typed);
    QVERIFY2(!list.isOpen(), "the list waits for the delay");

    if (opens) {
        QTRY_VERIFY(list.isOpen());
        QCOMPARE(list.shownItems().size(), 37);
    } else {
        // 100 ms is five times the delay, long enough for any pending trigger to have fired.
        QTest::qWait(100);
        QVERIFY(!list.isOpen());
    }
}

void EditorsTest::takingAnEntryReplacesTheWord_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("result");

    QTest::newRow("Tab") << QStringLiteral("x &q") << 0 << int(Qt::Key_Tab) << QString()
                         << QStringLiteral("x &quot");
    QTest::newRow("Enter") << QStringLiteral("x &q") << 0 << int(Qt::Key_Return) << QString()
                           << QStringLiteral("x &quot");
    QTest::newRow("keypad Enter") << QStringLiteral("&g") << 0 << int(Qt::Key_Enter) << QString()
                                  << QStringLiteral("&gt");
    // A bracket or blank typed while the list is open takes the current entry first and then
    // inserts the typed character behind it.
    QTest::newRow("bracket typed behind") << QStringLiteral("x &q") << 0 << 0
                                          << QStringLiteral("(") << QStringLiteral("x &quot(");
    QTest::newRow("blank typed behind") << QStringLiteral("<!E") << 0 << 0 << QStringLiteral(" ")
                                        << QStringLiteral("<!ENTITY ");
    // One Down takes the second match for "<?xml", the full declaration.
    QTest::newRow("second match") << QStringLiteral("<?xml") << 1 << int(Qt::Key_Tab) << QString()
                                   << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    // The typed word is replaced as a whole, whatever its case, so both "SYS" and "notat" become
    // the entry as it is written.
    QTest::newRow("case of the word replaced") << QStringLiteral("a.SYS") << 0 << int(Qt::Key_Tab)
                                               << QString() << QStringLiteral("a.SYSTEM");
    QTest::newRow("lower case word") << QStringLiteral("notat") << 0 << int(Qt::Key_Tab)
                                     << QString() << QStringLiteral("NOTATION");
}

void EditorsTest::takingAnEntryReplacesTheWord()
{
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(int, key);
    QFETCH(QString, keyText);
    ShownEditor shown;
    QVERIFY(shown.show());
    CompletionList list;
    list.attachTo(&shown.editor);
    QTest::keyClicks(&shown.editor, typed);
    list.open();
    QVERIFY(list.isOpen());
    for (int down = 0; down < downs; ++down)
        QTest::keyClick(&shown.editor, Qt::Key_Down);

    // An empty keyText means the row names a key to press; otherwise its text is typed.
    if (keyText.isEmpty())
        QTest::keyClick(&shown.editor, Qt::Key(key));
    else
        QTest::keyClicks(&shown.editor, keyText);

    QTEST(shown.editor.text(), "result");
    QVERIFY(!list.isOpen());
}

void EditorsTest::takingAnEntryIsOneUndoStep()
{
    ShownEditor shown;
    QVERIFY(shown.show());
    CompletionList list;
    list.attachTo(&shown.editor);
    // Template lines start with an empty history, so after undoing the replacement nothing may be
    // left to undo.
    shown.editor.setTemplateLines({QStringLiteral("<a> &a </a>")});
    // The caret is behind "<a> &a" (6 characters), so Tab takes "&amp" for the word "&a".
    PlaceCaret(shown.editor, 6);
    list.open();
    QTest::keyClick(&shown.editor, Qt::Key_Tab);
    QCOMPARE(shown.editor.text(), QStringLiteral("<a> &amp </a>"));

    shown.editor.undo();
    QCOMPARE(shown.editor.text(), QStringLiteral("<a> &a </a>"));
    QVERIFY(!shown.editor.hasSomethingToUndo());
}

void EditorsTest::escapeClosesWithoutTaking()
{
    ShownEditor shown;
    QVERIFY(shown.show());
    CompletionList list;
    list.attachTo(&shown.editor);
    QTest::keyClicks(&shown.editor, QStringLiteral("&l"));
    list.open();
    QVERIFY(list.isOpen());

    QTest::keyClick(&shown.editor, Qt::Key_Escape);

    QVERIFY(!list.isOpen());
    QCOMPARE(shown.editor.text(), QStringLiteral("&l"));
    // With the list closed, Tab reaches the editor and pads to the next tab stop with blanks, two
    // of them here.
    QTest::keyClick(&shown.editor, Qt::Key_Tab);
    QCOMPARE(shown.editor.text(), QStringLiteral("&l  "));
}

void EditorsTest::attachToMovesTheList()
{
    ShownEditor first;
    QVERIFY(first.show());
    ShownEditor second;
    QVERIFY(second.show());
    CompletionList list;
    list.setTriggerDelayForTests(20);
    list.attachTo(&first.editor);
    list.open();
    QVERIFY(list.isOpen());

    // Attaching to another editor closes the list and moves it to that editor.
    list.attachTo(&second.editor);
    QCOMPARE(list.editor(), &second.editor);
    QVERIFY2(!list.isOpen(), "moving the list closes it");

    // A dot and Ctrl+Space in the first editor no longer open the list, even after 100 ms, which
    // is well past the 20 ms delay.
    QTest::keyClicks(&first.editor, QStringLiteral("a."));
    QTest::keyClick(&first.editor, Qt::Key_Space, Qt::ControlModifier);
    QTest::qWait(100);
    QVERIFY(!list.isOpen());
    QCOMPARE(first.editor.text(), QStringLiteral("a."));

    // A dot in the second editor opens the list after the delay.
    QTest::keyClicks(&second.editor, QStringLiteral("b."));
    QTRY_VERIFY(list.isOpen());
}

// Creates the QApplication the widgets need and runs each test slot.
QTEST_MAIN(EditorsTest)
#include "editors_test.moc"

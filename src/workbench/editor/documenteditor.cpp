#include "workbench/editor/documenteditor.h"

#include "dialogs/lookwidgets.h"
#include "workbench/xmlcommands/xmlcommandrules.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {

// Margin 0 carries the line numbers; the symbol and fold margins stay closed.
constexpr int LineNumberMargin = 0;
constexpr int GutterLeftOffset = 10;
constexpr int GutterRightPadding = 4;

QStringList LocalFilePaths(const QMimeData *mimeData)
{
    QStringList paths;
    if (!mimeData || !mimeData->hasUrls())
        return paths;
    for (const QUrl &url : mimeData->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// Room kept for typing after a text put into an editor, as a share of its size: Scintilla keeps
// the text in a gap buffer, and a buffer without room is copied whole to make some.
constexpr qsizetype TypingRoomShare = 32;

// The notices of Scintilla that the editors take while no screen reader follows their text:
// those sent before a change. QScintilla answers the notices of inserted and deleted text by
// counting the characters from the start of the document, for the screen reader's offsets.
constexpr int NoticesBeforeChanges = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;
constexpr int TextChanges = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;

int DecimalDigits(int value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// QScintilla hands fonts to Scintilla by point size and draws a pixel-sized font as if it
// were a few points tall, so the pixel sizes are turned into points for the screen.
QFont FixedPitchFont(int pixels)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dotsPerInch = screen ? screen->logicalDotsPerInchY() : 96.0;
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(pixels * 72.0 / dotsPerInch);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

// Keeps the editors' text accessibility in step with the screen reader. Qt makes an accessible
// interface for every widget that reports its focus or a name, whether or not a screen reader
// listens, and QScintilla's interface counts the characters from the start of the document at
// every caret move. While no screen reader is active, or for a large document, an editor gets
// a plain interface instead and no text-change notices.
class DocumentEditor::ScreenReaderWatch : public QAccessible::ActivationObserver
{
public:
    static bool isActive()
    {
        // Never deleted: the observer list it joins may be gone before static destructors run.
        static const ScreenReaderWatch *const watch = new ScreenReaderWatch;
        return watch->m_active;
    }

    void accessibilityActiveChanged(bool active) override
    {
        m_active = active;
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *editor = qobject_cast<DocumentEditor *>(widget))
                editor->updateTextAccessibility(editor->SendScintilla(SCI_GETLENGTH));
        }
    }

private:
    ScreenReaderWatch()
        : m_active(QAccessible::isActive())
    {
        QAccessible::installActivationObserver(this);
        QAccessible::installFactory(&InterfaceFor);
    }

    // Asked first for the editors' own class; without an answer Qt goes on to QScintilla's.
    static QAccessibleInterface *InterfaceFor(const QString &className, QObject *object)
    {
        auto *editor = className == u"DocumentEditor" ? qobject_cast<DocumentEditor *>(object) : nullptr;
        if (!editor || editor->m_textAccessible)
            return nullptr;
        return new QAccessibleWidget(editor, QAccessible::EditableText);
    }

    bool m_active;
};

DocumentEditor::DocumentEditor(EditorHighlighter highlighter, QWidget *parent)
    : QsciScintilla(parent), m_highlighter(highlighter)
{
    applyCommonSettings();
    applyHighlighter();
    // The lexer brings its own margin style, so the gutter font goes on afterwards.
    setMarginsFont(gutterFont());
    setLineNumbersShown(true);
    // Typing past the end of a line moves the caret on; text typed there is padded with blanks.
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION);
    SendScintilla(SCI_SETMODEVENTMASK, NoticesBeforeChanges);
    updateTextAccessibility(SendScintilla(SCI_GETLENGTH));
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int modificationType, const char *, int length) { followTextChange(modificationType, length); });
}

// Notices come before each change (and, for a screen reader, after it): the text counts as
// changed, the gutter follows the line count once the change is done, and a document that
// grows past the screen reader's limit stops its notices before the growth is counted.
void DocumentEditor::followTextChange(int modificationType, int length)
{
    if (!(modificationType & (NoticesBeforeChanges | TextChanges)))
        return;
    ++m_textGeneration;
    if (modificationType & SC_MOD_BEFOREINSERT)
        updateTextAccessibility(SendScintilla(SCI_GETLENGTH) + length);
    if (m_gutterCheckQueued)
        return;
    m_gutterCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_gutterCheckQueued = false;
        if (DecimalDigits(lineCount()) != m_gutterDigits)
            updateGutterWidth();
        updateTextAccessibility(SendScintilla(SCI_GETLENGTH));
    });
}

DocumentEditor::~DocumentEditor()
{
    Q_EMIT destroying();
}

QFont DocumentEditor::textFont()
{
    return FixedPitchFont(13);
}

QFont DocumentEditor::gutterFont()
{
    return FixedPitchFont(11);
}

void DocumentEditor::applyCommonSettings()
{
    setUtf8(true);
    // Documents are lines joined with CR LF, so a typed line break is CR LF as well.
    setEolMode(EolWindows);
    setFrameStyle(QFrame::NoFrame);
    setFont(textFont());
    setTabWidth(2);
    setIndentationsUseTabs(false);
    setTabIndents(true);
    setBackspaceUnindents(true);
    setAutoIndent(true);
    setEdgeMode(EdgeNone);
    setBraceMatching(NoBraceMatch);
    setAutoCompletionSource(AcsNone);
    setCaretLineBackgroundColor(LookLightBlue());
    setCaretLineVisible(false);
    setWhitespaceVisibility(WsInvisible);
    setEolVisibility(false);
    setMarginType(LineNumberMargin, NumberMargin);
    setMarginWidth(1, 0);
    setMarginWidth(2, 0);
}

void DocumentEditor::applyHighlighter()
{
    QsciLexerHTML *lexer = nullptr;
    if (m_highlighter == EditorHighlighter::Xml)
        lexer = new QsciLexerXML(this);
    else
        lexer = new QsciLexerHTML(this);
    // Every style of a lexer carries its own font; all of them get the fixed-pitch one.
    lexer->setDefaultFont(textFont());
    lexer->setFont(textFont(), -1);
    if (m_highlighter == EditorHighlighter::Html) {
        lexer->setDefaultPaper(Qt::white);
        lexer->setPaper(Qt::white, -1);
    }
    setLexer(lexer);
}

void DocumentEditor::updateTextAccessibility(long documentLength)
{
    const bool accessible = ScreenReaderWatch::isActive() && documentLength <= AccessibleTextLimit;
    if (accessible == m_textAccessible)
        return;
    m_textAccessible = accessible;
    SendScintilla(SCI_SETMODEVENTMASK, accessible ? NoticesBeforeChanges | TextChanges : NoticesBeforeChanges);
    // The interface Qt keeps for the editor was made for the other state; the next one asked for
    // is made afresh.
    if (QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(interface));
}

void DocumentEditor::setText(const QString &text)
{
    const bool readOnly = isReadOnly();
    setReadOnly(false);
    SendScintilla(SCI_CLEARALL);
    const QByteArray bytes = text.toUtf8();
    updateTextAccessibility(bytes.size());
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(bytes.size() + bytes.size() / TypingRoomShare));
    SendScintilla(SCI_ADDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    SendScintilla(SCI_SETEMPTYSELECTION, 0L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setReadOnly(readOnly);
}

void DocumentEditor::clearCompletely()
{
    setText(QString());
    markerDeleteAll();
    markUnchanged();
}

void DocumentEditor::setTemplateLines(const QStringList &lines)
{
    setTextUnchanged(lines.join(QStringLiteral("\r\n")));
}

void DocumentEditor::setTextUnchanged(const QString &text)
{
    setText(text);
    markUnchanged();
    showFromTheStart();
    moveTypingRoomToCaret();
}

// Going past QScintilla's setText spares a QString and a UTF-8 copy of the whole text, and
// recording nothing spares the undo history's copy.
bool DocumentEditor::setUtf8Unchanged(QByteArrayView utf8)
{
    SendScintilla(SCI_SETSTATUS, 0L);
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(utf8.size() + utf8.size() / TypingRoomShare + 1));
    if (SendScintilla(SCI_GETSTATUS) != 0) {
        SendScintilla(SCI_SETSTATUS, 0L);
        return false;
    }
    const bool readOnly = isReadOnly();
    setReadOnly(false);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    markerDeleteAll();
    updateTextAccessibility(utf8.size());
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    markUnchanged();
    showFromTheStart();
    moveTypingRoomToCaret();
    setReadOnly(readOnly);
    return true;
}

// The room for typing (the gap of Scintilla's gap buffer) lies behind a text just put in, and
// the first keystroke anywhere else moves everything in between first: 26 ms at the start of a
// document of 100 MiB. Moved to the caret while loading, it costs no keystroke. An insertion
// and deletion unseen by anyone moves it; the text, the undo history and the caret stay.
// The view at the start of the text. Replacing the whole text already puts the caret and the
// first shown line there; only the horizontal scroll stays. Not SCI_GOTOPOS: making the caret
// visible lays out its whole line, and a text loaded as one line of megabytes (a transformation's
// result, often) took seconds there, also in an editor not shown; the layout waits for a paint.
void DocumentEditor::showFromTheStart()
{
    SendScintilla(SCI_SETXOFFSET, 0L);
}

void DocumentEditor::moveTypingRoomToCaret()
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long notices = SendScintilla(SCI_GETMODEVENTMASK);
    const long collectingUndo = SendScintilla(SCI_GETUNDOCOLLECTION);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_INSERTTEXT, static_cast<unsigned long>(caret), " ");
    SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(caret), 1L);
    SendScintilla(SCI_SETUNDOCOLLECTION, collectingUndo);
    SendScintilla(SCI_SETMODEVENTMASK, notices);
}

void DocumentEditor::markUnchanged()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
}

bool DocumentEditor::hasSomethingToUndo() const
{
    return !isReadOnly() && SendScintilla(SCI_CANUNDO) != 0;
}

int DocumentEditor::caretLine() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    return int(SendScintilla(SCI_LINEFROMPOSITION, caret)) + 1;
}

int DocumentEditor::caretColumn() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long pastLineEnd = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, SendScintilla(SCI_GETMAINSELECTION));
    return int(charactersBetween(lineStart, caret) + pastLineEnd) + 1;
}

// Counting characters walks the bytes, and a single-line document of many megabytes would
// make the four-times-a-second status refresh walk them all. The last count is kept and
// only the stretch the caret moved since is walked, as long as the text is unchanged.
long DocumentEditor::charactersBetween(long lineStart, long position) const
{
    ColumnCache &cache = m_columnCache;
    if (cache.textGeneration == m_textGeneration && cache.lineStart == lineStart
        && cache.position >= 0) {
        if (position >= cache.position)
            cache.characters += SendScintilla(SCI_COUNTCHARACTERS, cache.position, position);
        else
            cache.characters -= SendScintilla(SCI_COUNTCHARACTERS, position, cache.position);
    } else {
        cache.characters = SendScintilla(SCI_COUNTCHARACTERS, lineStart, position);
    }
    cache.textGeneration = m_textGeneration;
    cache.lineStart = lineStart;
    cache.position = position;
    return cache.characters;
}

int DocumentEditor::lineCount() const
{
    return int(SendScintilla(SCI_GETLINECOUNT));
}

// Reads the UTF-8 text piece by piece, without moving Scintilla's gap or copying the whole
// text, until the test holds for a piece.
bool DocumentEditor::anyTextPiece(const std::function<bool(QByteArrayView)> &test) const
{
    constexpr long ChunkSize = 16 * 1024;
    std::array<char, ChunkSize + 1> chunk;
    const long length = SendScintilla(SCI_GETLENGTH);
    for (long start = 0; start < length; start += ChunkSize) {
        const long end = std::min(length, start + ChunkSize);
        SendScintilla(SCI_GETTEXTRANGE, start, end, chunk.data());
        if (test(QByteArrayView(chunk.data(), end - start)))
            return true;
    }
    return false;
}

bool DocumentEditor::hasNonBlankText() const
{
    // UTF-8 continuation and lead bytes are all above 127, so a byte test decides.
    return anyTextPiece([](QByteArrayView piece) {
        return std::any_of(piece.begin(), piece.end(), [](char byte) { return static_cast<unsigned char>(byte) > ' '; });
    });
}

bool DocumentEditor::holdsElement() const
{
    StartTagCounter counter(1);
    return anyTextPiece([&counter](QByteArrayView piece) { return counter.read(piece); });
}

bool DocumentEditor::isInOverwriteMode() const
{
    return overwriteMode();
}

void DocumentEditor::setLineNumbersShown(bool shown)
{
    m_lineNumbersShown = shown;
    setMarginLineNumbers(LineNumberMargin, shown);
    updateGutterWidth();
}

void DocumentEditor::setGutterWidth(int pixels)
{
    m_minimumGutterWidth = pixels;
    updateGutterWidth();
}

void DocumentEditor::updateGutterWidth()
{
    if (!m_lineNumbersShown) {
        setMarginWidth(LineNumberMargin, 0);
        return;
    }
    m_gutterDigits = DecimalDigits(lineCount());
    const QFontMetrics metrics(gutterFont());
    const int digitsWidth = metrics.horizontalAdvance(QString(m_gutterDigits, QLatin1Char('9')));
    setMarginWidth(LineNumberMargin, std::max(m_minimumGutterWidth,
                                              GutterLeftOffset + digitsWidth + GutterRightPadding));
}

void DocumentEditor::setSpecialCharactersShown(bool shown)
{
    setWhitespaceVisibility(shown ? WsVisible : WsInvisible);
    setEolVisibility(shown);
}

bool DocumentEditor::specialCharactersShown() const
{
    return whitespaceVisibility() != WsInvisible;
}

void DocumentEditor::setActiveLineColoured(bool coloured)
{
    m_activeLineColoured = coloured;
    setCaretLineVisible(coloured);
}

void DocumentEditor::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
}

QMenu *DocumentEditor::popupMenu() const
{
    return m_popupMenu;
}

// Ctrl+Space belongs to the completion list. Without one attached, QScintilla would pop up
// its own list of document words, or type a blank once that binding is gone.
void DocumentEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Space)) {
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
    Q_EMIT keyPressHandled();
}

void DocumentEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        Q_EMIT rightMousePressed();
    m_leftButtonPressed = event->button() == Qt::LeftButton;
    QsciScintilla::mousePressEvent(event);
}

void DocumentEditor::mouseReleaseEvent(QMouseEvent *event)
{
    QsciScintilla::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_leftButtonPressed) {
        m_leftButtonPressed = false;
        Q_EMIT clicked();
    }
}

void DocumentEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // QScintilla's own English menu is never shown; without a menu of ours nothing opens.
    event->accept();
    if (!m_popupMenu)
        return;
    QPoint where = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const long caret = SendScintilla(SCI_GETCURRENTPOS);
        const QPoint caretPoint(int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, caret)),
                                int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, caret)));
        where = viewport()->mapToGlobal(caretPoint);
    }
    m_popupMenu->popup(where);
}

void DocumentEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (LocalFilePaths(event->mimeData()).isEmpty())
        QsciScintilla::dragEnterEvent(event);
    else
        event->acceptProposedAction();
}

void DocumentEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (LocalFilePaths(event->mimeData()).isEmpty())
        QsciScintilla::dragMoveEvent(event);
    else
        event->acceptProposedAction();
}

// Files from the desktop are opened by the window; their paths never become text.
void DocumentEditor::dropEvent(QDropEvent *event)
{
    const QStringList paths = LocalFilePaths(event->mimeData());
    if (paths.isEmpty()) {
        QsciScintilla::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    Q_EMIT filesDropped(paths);
}

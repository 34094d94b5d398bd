#include "documenteditor.h"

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

DocumentEditor::DocumentEditor(EditorHighlighter highlighter, QWidget *parent)
    : QsciScintilla(parent), m_highlighter(highlighter)
{
    applyCommonSettings();
    applyHighlighter();
    // The lexer brings its own margin style, so the gutter font goes on afterwards.
    setMarginsFont(gutterFont());
    setLineNumbersShown(true);
    // QScintilla answers every notice of inserted or deleted text by counting the characters
    // from the start of the document, so each keystroke would cost the whole document. The
    // notices sent before a change are enough here: they mark the text as changed, and the
    // gutter follows the line count once the change is done.
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this] {
        ++m_textGeneration;
        if (m_gutterCheckQueued)
            return;
        m_gutterCheckQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_gutterCheckQueued = false;
            if (DecimalDigits(lineCount()) != m_gutterDigits)
                updateGutterWidth();
        });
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
    setCaretLineBackgroundColor(ActiveLineColour);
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
    SendScintilla(SCI_GOTOPOS, 0L);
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
    return int(charactersBetween(lineStart, caret)) + 1;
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

bool DocumentEditor::hasNonBlankText() const
{
    constexpr long ChunkSize = 16 * 1024;
    std::array<char, ChunkSize + 1> chunk;
    const long length = SendScintilla(SCI_GETLENGTH);
    // UTF-8 continuation and lead bytes are all above 127, so a byte test decides.
    for (long start = 0; start < length; start += ChunkSize) {
        const long end = std::min(length, start + ChunkSize);
        SendScintilla(SCI_GETTEXTRANGE, start, end, chunk.data());
        const auto isNonBlank = [](char byte) { return static_cast<unsigned char>(byte) > ' '; };
        if (std::any_of(chunk.begin(), chunk.begin() + (end - start), isNonBlank))
            return true;
    }
    return false;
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

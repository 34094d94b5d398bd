#pragma once

#include "workbench/editor/qsciheaders.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMenu;

// Which syntax colouring an editor uses: XML for XML, XSL and XSD documents, HTML for the page.
enum class EditorHighlighter { Xml, Html };

// The text editor of every document tab, with the look and queries the workbench relies on.
class DocumentEditor : public QsciScintilla
{
    Q_OBJECT

public:
    // Light blue of the caret line while the active line is coloured.
    // Gutter width used until a window sets its own.
    static constexpr int DefaultGutterWidth = 30;

    explicit DocumentEditor(EditorHighlighter highlighter, QWidget *parent = nullptr);
    ~DocumentEditor() override;

    // The highlighter chosen at construction.
    EditorHighlighter highlighter() const { return m_highlighter; }

    // Replaces the text and empties the undo history. Keeps room for typing after the text, so
    // that the first keystrokes in a large document do not have to move the whole document.
    void setText(const QString &text) override;
    // Empties text, markers and the undo and redo history.
    void clearCompletely();
    // Replaces the text by the lines joined with CR LF and leaves nothing to undo.
    void setTemplateLines(const QStringList &lines);
    // Replaces the text, leaves nothing to undo and puts the caret at the start (a loaded file).
    void setTextUnchanged(const QString &text);
    // The same for text in UTF-8, without a QString of the whole text. The room is taken first,
    // while the old text is still there: false, with the editor as it was, when the memory
    // does not hold the new text.
    bool setUtf8Unchanged(QByteArrayView utf8);
    // Empties the undo history: the text counts as unchanged (after saving).
    void markUnchanged();
    // True while the editor is writable and its undo history is not empty ("changed").
    bool hasSomethingToUndo() const;
    // Caret line, 1-based.
    int caretLine() const;
    // Caret column in characters, 1-based; past the end of the line (virtual space) it counts on.
    int caretColumn() const;
    // Number of lines; an empty text has one.
    int lineCount() const;
    // True when some character above the blank (code 32) exists; stops at the first one.
    bool hasNonBlankText() const;
    // True when the text holds an element (a start tag, StartTagCounter); stops at the first.
    // Transform and the schema validation refuse a text without one, a template, however many
    // lines it has.
    bool holdsElement() const;
    // True in overwrite mode, false in insert mode.
    bool isInOverwriteMode() const;

    // Shows or hides the gutter with the line numbers.
    void setLineNumbersShown(bool shown);
    // True while the gutter with the line numbers is shown.
    bool lineNumbersShown() const { return m_lineNumbersShown; }
    // Smallest width in pixels of the gutter; it grows when the line numbers need more room.
    void setGutterWidth(int pixels);
    // Shows blanks, tabs and line ends as marks, or hides them.
    void setSpecialCharactersShown(bool shown);
    // True while blanks, tabs and line ends are shown as marks.
    bool specialCharactersShown() const;
    // Paints the caret's line light blue, or leaves it plain.
    void setActiveLineColoured(bool coloured);
    // True while the caret's line is painted light blue.
    bool activeLineColoured() const { return m_activeLineColoured; }
    // The menu shown on a right click; none shows nothing.
    void setPopupMenu(QMenu *menu);
    // The menu shown on a right click.
    QMenu *popupMenu() const;

    // The fixed-pitch font of the text.
    static QFont textFont();
    // The fixed-pitch font of the line numbers.
    static QFont gutterFont();

    // Documents up to this size (in bytes of UTF-8) tell a screen reader what changes in them.
    static constexpr long AccessibleTextLimit = 1L << 20;
    // True while the editor serves a screen reader its text and sends text-change notices:
    // while a screen reader is active and the document is at most AccessibleTextLimit bytes.
    bool textIsAccessible() const { return m_textAccessible; }

Q_SIGNALS:
    // The editor is being destroyed; helpers that watch its events let go of it now.
    void destroying();
    // A left click into the text.
    void clicked();
    // The right mouse button went down over the text.
    void rightMousePressed();
    // Files were dropped from the desktop; their local paths, in drop order.
    void filesDropped(const QStringList &paths);
    // A key press has been handled; text and caret already show its effect.
    void keyPressHandled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class ScreenReaderWatch;

    bool anyTextPiece(const std::function<bool(QByteArrayView)> &test) const;

    void applyCommonSettings();
    void applyHighlighter();
    void followTextChange(int modificationType, int length);
    void updateTextAccessibility(long documentLength);
    void showFromTheStart();
    void moveTypingRoomToCaret();
    void updateGutterWidth();
    long charactersBetween(long from, long to) const;

    struct ColumnCache
    {
        quint64 textGeneration = 0;
        long lineStart = -1;
        long position = -1;
        long characters = 0;
    };

    EditorHighlighter m_highlighter;
    QPointer<QMenu> m_popupMenu;
    bool m_lineNumbersShown = true;
    bool m_activeLineColoured = false;
    bool m_leftButtonPressed = false;
    int m_gutterDigits = 0;
    bool m_gutterCheckQueued = false;
    bool m_textAccessible = false;
    int m_minimumGutterWidth = DefaultGutterWidth;
    quint64 m_textGeneration = 0;
    mutable ColumnCache m_columnCache;
};

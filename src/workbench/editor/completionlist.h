#pragma once

#include "workbench/editor/completionentries.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class DocumentEditor;
class QKeyEvent;
class QLabel;
class QListWidget;

// What a schema proposes at an editor's caret: its entries, the place they were made for and
// the byte position where the word they replace begins.
struct SchemaCompletion
{
    QList<CompletionEntry> entries;
    CaretPlace place = CaretPlace::Nothing;
    long wordStart = 0;
};

// The schema's proposals at the editor's caret; none when no schema serves the editor.
using SchemaCompletionSource = std::function<std::optional<SchemaCompletion>(DocumentEditor &editor)>;

// The XML completion list: proposes entities, declarations and keywords for the word being
// typed in the one editor it is attached to, after what a schema proposes at the caret where
// one serves the editor. Its popup never takes the keyboard focus; the editor's keys are
// watched and the ones that steer the list are taken from it.
class CompletionList : public QObject
{
    Q_OBJECT

public:
    // How long after a typed "." the list opens, in milliseconds.
    static constexpr int TriggerDelayMs = 500;
    // At most this many rows are visible at once; the rest scroll.
    static constexpr int VisibleRows = 8;

    explicit CompletionList(QObject *parent = nullptr);
    ~CompletionList() override;

    // Moves the list to the editor (or to none); it serves one editor at a time.
    void attachTo(DocumentEditor *editor);
    // The editor the list serves, if any.
    DocumentEditor *editor() const;
    // Opens the list for the word before the caret, as Ctrl+Space does; stays closed if nothing matches.
    void open();
    // Closes the list without taking an entry.
    void close();
    // True while the list is shown.
    bool isOpen() const;
    // The shown texts of the entries that match the word being typed, while the list is open.
    QStringList shownItems() const;
    // The row of the entry that Tab or Enter would take, -1 while closed.
    int currentRow() const;
    // The documentation line shown beside the list for the entry Tab or Enter would take.
    QString currentHint() const;
    // Shortens the delay after a typed "." so tests need not wait half a second.
    void setTriggerDelayForTests(int ms);
    // Where the schema's proposals come from; with one, a typed "<" opens the list at once
    // when the schema proposes something there.
    void setSchemaSource(SchemaCompletionSource source);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One row of the open list: an entry and the byte position where the word it replaces begins.
    struct Row
    {
        CompletionEntry entry;
        long wordStart = 0;
    };

    enum class TakenBy { Key, Character };

    void openAfterTrigger();
    void openWhereSchemaProposes();
    void askSchema();
    QList<Row> matchingRows() const;
    void showHint();
    bool handleKeyPress(const QKeyEvent *event);
    void handleCharacterAdded(int character);
    void handleCaretMoved(int line);
    void detachFromEditor();
    void refill();
    void takeCurrentEntry(TakenBy takenBy);
    void moveCurrentRow(int steps);
    void placePopup(long wordStart);
    QString wordBeforeCaret() const;
    QString textBetween(long from, long to) const;
    QListWidget *popup();

    QPointer<DocumentEditor> m_editor;
    QPointer<QListWidget> m_popup;
    QPointer<QLabel> m_hint;
    QList<QMetaObject::Connection> m_editorConnections;
    QList<Row> m_rows;
    QTimer m_triggerTimer;
    int m_openLine = -1;
    SchemaCompletionSource m_schemaSource;
    std::optional<SchemaCompletion> m_schema; // asked when the list opened
    bool m_tagTyped = false;
};

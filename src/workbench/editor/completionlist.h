#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class DocumentEditor;
class QKeyEvent;
class QListWidget;

// The XML completion list: proposes entities, declarations and keywords for the word being
// typed in the one editor it is attached to. Its popup never takes the keyboard focus; the
// editor's keys are watched and the ones that steer the list are taken from it.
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
    // Shortens the delay after a typed "." so tests need not wait half a second.
    void setTriggerDelayForTests(int ms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openAfterTrigger();
    bool handleKeyPress(const QKeyEvent *event);
    void handleCharacterAdded(int character);
    void handleCaretMoved(int line);
    void detachFromEditor();
    void refill();
    void takeCurrentEntry();
    void moveCurrentRow(int steps);
    void placePopup(long wordStart);
    QString wordBeforeCaret() const;
    QListWidget *popup();

    QPointer<DocumentEditor> m_editor;
    QPointer<QListWidget> m_popup;
    QList<QMetaObject::Connection> m_editorConnections;
    QList<int> m_matches;
    QTimer m_triggerTimer;
    int m_openLine = -1;
};

#include "workbench/editor/completionlist.h"

#include "workbench/editor/completionentries.h"
#include "workbench/editor/documenteditor.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

// No entry is longer than this; a longer run before the caret cannot match any of them.
constexpr long WordLookBackBytes = 256;
constexpr int ItemPadding = 12;

bool IsListSteeringKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

bool IsOpenKey(const QKeyEvent *event)
{
    return event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Space);
}

bool TypesEndOfWordCharacter(const QKeyEvent *event)
{
    const QString text = event->text();
    return text.size() == 1 && CompletionEndOfWordCharacters.contains(text.front());
}

} // namespace

CompletionList::CompletionList(QObject *parent)
    : QObject(parent)
{
    m_triggerTimer.setSingleShot(true);
    m_triggerTimer.setInterval(TriggerDelayMs);
    connect(&m_triggerTimer, &QTimer::timeout, this, &CompletionList::openAfterTrigger);
}

CompletionList::~CompletionList()
{
    detachFromEditor();
}

void CompletionList::attachTo(DocumentEditor *editor)
{
    if (editor == m_editor)
        return;
    detachFromEditor();
    m_editor = editor;
    if (!editor)
        return;
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
    m_editorConnections = {
        // While the editor is destroyed its events still pass the filter; let go before that.
        connect(editor, &DocumentEditor::destroying, this, [this] { attachTo(nullptr); }),
        connect(editor, &QsciScintillaBase::SCN_CHARADDED, this,
                &CompletionList::handleCharacterAdded),
        // The editor reports caret moves only when it next repaints; after a key the list
        // is refilled at once, so it never shows proposals for a word one key old.
        connect(editor, &DocumentEditor::keyPressHandled, this,
                [this] { handleCaretMoved(m_editor->caretLine() - 1); }),
        connect(editor, &QsciScintilla::cursorPositionChanged, this,
                [this](int line, int) { handleCaretMoved(line); }),
    };
}

void CompletionList::detachFromEditor()
{
    close();
    m_triggerTimer.stop();
    for (const QMetaObject::Connection &connection : std::as_const(m_editorConnections))
        disconnect(connection);
    m_editorConnections.clear();
    // The popup belongs to its editor's window, so that window systems place it beside
    // that window; the next editor gets a popup of its own.
    delete m_popup.data();
    if (m_editor) {
        m_editor->removeEventFilter(this);
        m_editor->viewport()->removeEventFilter(this);
    }
    m_editor = nullptr;
}

DocumentEditor *CompletionList::editor() const
{
    return m_editor;
}

void CompletionList::open()
{
    m_triggerTimer.stop();
    if (!m_editor)
        return;
    m_openLine = m_editor->caretLine() - 1;
    refill();
}

// By the time the delay is over the user may have gone to another control.
void CompletionList::openAfterTrigger()
{
    if (m_editor && m_editor->hasFocus())
        open();
}

void CompletionList::close()
{
    m_matches.clear();
    if (m_popup)
        m_popup->hide();
}

bool CompletionList::isOpen() const
{
    return m_popup && m_popup->isVisible();
}

QStringList CompletionList::shownItems() const
{
    QStringList items;
    if (!isOpen())
        return items;
    const QList<CompletionEntry> &entries = XmlCompletionEntries();
    for (int index : m_matches)
        items.append(entries.at(index).shown);
    return items;
}

int CompletionList::currentRow() const
{
    return isOpen() ? m_popup->currentRow() : -1;
}

void CompletionList::setTriggerDelayForTests(int ms)
{
    m_triggerTimer.setInterval(ms);
}

bool CompletionList::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_editor)
        return false;
    if (watched == m_editor->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
            close();
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Keys the list needs must reach the editor rather than a window shortcut.
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const bool steersList = isOpen() && IsListSteeringKey(keyEvent->key())
            && !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (IsOpenKey(keyEvent) || steersList) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
        return handleKeyPress(static_cast<QKeyEvent *>(event));
    case QEvent::FocusOut:
    case QEvent::Hide:
        close();
        return false;
    default:
        return false;
    }
}

// Returns true for the keys the list takes from the editor.
bool CompletionList::handleKeyPress(const QKeyEvent *event)
{
    if (IsOpenKey(event)) {
        open();
        return true;
    }
    if (!isOpen())
        return false;
    if (TypesEndOfWordCharacter(event)) {
        // The entry goes in first; the editor then types the character behind it.
        takeCurrentEntry();
        return false;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrentRow(-1);
        return true;
    case Qt::Key_Down:
        moveCurrentRow(1);
        return true;
    case Qt::Key_PageUp:
        moveCurrentRow(-VisibleRows);
        return true;
    case Qt::Key_PageDown:
        moveCurrentRow(VisibleRows);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        takeCurrentEntry();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

void CompletionList::handleCharacterAdded(int character)
{
    if (character == CompletionTriggerCharacter.unicode())
        m_triggerTimer.start();
    else
        m_triggerTimer.stop();
}

void CompletionList::handleCaretMoved(int line)
{
    if (!isOpen())
        return;
    if (line != m_openLine)
        close();
    else
        refill();
}

void CompletionList::refill()
{
    const QString word = wordBeforeCaret();
    QList<int> matches = MatchingCompletionEntries(word);
    if (matches.isEmpty()) {
        close();
        return;
    }
    QListWidget *list = popup();
    // The editor's late caret report must not undo a row the user has already moved to.
    if (!isOpen() || matches != m_matches) {
        m_matches = std::move(matches);
        list->clear();
        const QList<CompletionEntry> &entries = XmlCompletionEntries();
        for (int index : std::as_const(m_matches))
            list->addItem(entries.at(index).shown);
        list->setCurrentRow(0);
    }
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    placePopup(caret - word.toUtf8().size());
    list->show();
}

void CompletionList::takeCurrentEntry()
{
    if (!isOpen() || !m_editor)
        return;
    const int row = m_popup->currentRow();
    if (row < 0 || row >= m_matches.size())
        return;
    const QString inserted = XmlCompletionEntries().at(m_matches.at(row)).inserted;
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long wordStart = caret - wordBeforeCaret().toUtf8().size();
    close();
    m_editor->beginUndoAction();
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, wordStart, caret);
    m_editor->replaceSelectedText(inserted);
    m_editor->endUndoAction();
}

void CompletionList::moveCurrentRow(int steps)
{
    const int last = m_popup->count() - 1;
    m_popup->setCurrentRow(std::clamp(m_popup->currentRow() + steps, 0, last));
}

void CompletionList::placePopup(long wordStart)
{
    QListWidget *list = popup();
    const QFontMetrics metrics(list->font());
    int textWidth = 0;
    for (int row = 0; row < list->count(); ++row)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(list->item(row)->text()));
    const int frame = 2 * list->frameWidth();
    const int rows = std::min<int>(list->count(), VisibleRows);
    const int scrollBarWidth =
        list->count() > VisibleRows ? list->verticalScrollBar()->sizeHint().width() : 0;
    list->resize(textWidth + ItemPadding + frame + scrollBarWidth,
                 rows * list->sizeHintForRow(0) + frame);

    const long line = m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, wordStart);
    const QPoint below(
        int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, wordStart)),
        int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, wordStart)
            + m_editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line)));
    QPoint where = m_editor->viewport()->mapToGlobal(below);
    if (const QScreen *screen = m_editor->screen()) {
        const QRect available = screen->availableGeometry();
        where.setX(std::clamp(where.x(), available.left(),
                              std::max(available.left(), available.right() - list->width())));
        where.setY(std::clamp(where.y(), available.top(),
                              std::max(available.top(), available.bottom() - list->height())));
    }
    list->move(where);
}

QString CompletionList::wordBeforeCaret() const
{
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long from = std::max(0L, caret - WordLookBackBytes);
    QByteArray bytes(caret - from + 1, '\0');
    m_editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, caret, bytes.data());
    bytes.chop(1);
    return CompletionWordBefore(QString::fromUtf8(bytes));
}

QListWidget *CompletionList::popup()
{
    if (m_popup)
        return m_popup;
    // A tool-tip window is never activated, so the editor keeps the keyboard focus and the
    // list is steered through the editor's keys.
    auto *list = new QListWidget(m_editor);
    list->setWindowFlags(Qt::ToolTip);
    list->setAttribute(Qt::WA_ShowWithoutActivating);
    list->setFocusPolicy(Qt::NoFocus);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFont(DocumentEditor::textFont());
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_popup->setCurrentItem(item);
        takeCurrentEntry();
    });
    m_popup = list;
    return list;
}

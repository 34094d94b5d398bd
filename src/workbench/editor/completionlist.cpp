#include "workbench/editor/completionlist.h"

#include "workbench/editor/completionentries.h"
#include "workbench/editor/documenteditor.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

// No entry is longer than this; a longer run before the caret cannot match any of them.
constexpr long WordLookBackBytes = 256;
// A schema's word typed on beyond this is no name or value the schema proposes.
constexpr long SchemaWordLookBackBytes = 4096;
constexpr int ItemPadding = 12;
constexpr int HintGap = 2;
constexpr int HintMaximumWidth = 480;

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
                [this] {
                    if (std::exchange(m_tagTyped, false))
                        openWhereSchemaProposes();
                    else
                        handleCaretMoved(m_editor->caretLine() - 1);
                }),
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
    delete m_hint.data();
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
    askSchema();
    refill();
}

// Opens with the schema's proposals at the caret, if it has any; an open list without them
// goes on as for any other key.
void CompletionList::openWhereSchemaProposes()
{
    if (!m_editor || !m_schemaSource)
        return;
    askSchema();
    if (!m_schema || m_schema->entries.isEmpty()) {
        m_schema.reset();
        handleCaretMoved(m_editor->caretLine() - 1);
        return;
    }
    m_triggerTimer.stop();
    m_openLine = m_editor->caretLine() - 1;
    refill();
}

void CompletionList::askSchema()
{
    m_schema.reset();
    if (m_schemaSource)
        m_schema = m_schemaSource(*m_editor);
}

// By the time the delay is over the user may have gone to another control.
void CompletionList::openAfterTrigger()
{
    if (m_editor && m_editor->hasFocus())
        open();
}

void CompletionList::close()
{
    m_rows.clear();
    m_schema.reset();
    if (m_popup)
        m_popup->hide();
    if (m_hint)
        m_hint->hide();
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
    for (const Row &row : m_rows)
        items.append(row.entry.shown);
    return items;
}

QString CompletionList::currentHint() const
{
    return m_hint && m_hint->isVisible() ? m_hint->text() : QString();
}

int CompletionList::currentRow() const
{
    return isOpen() ? m_popup->currentRow() : -1;
}

void CompletionList::setTriggerDelayForTests(int ms)
{
    m_triggerTimer.setInterval(ms);
}

void CompletionList::setSchemaSource(SchemaCompletionSource source)
{
    m_schemaSource = std::move(source);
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
        takeCurrentEntry(TakenBy::Character);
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
        takeCurrentEntry(TakenBy::Key);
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
    // The list opens once the editor has finished the key, with "<" in the text.
    m_tagTyped = character == u'<' && m_schemaSource;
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
    QList<Row> rows = matchingRows();
    if (rows.isEmpty()) {
        close();
        return;
    }
    QListWidget *list = popup();
    const auto sameRows = [](const QList<Row> &left, const QList<Row> &right) {
        return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](const Row &a, const Row &b) {
            return a.wordStart == b.wordStart && a.entry.shown == b.entry.shown;
        });
    };
    // The editor's late caret report must not undo a row the user has already moved to.
    if (!isOpen() || !sameRows(rows, m_rows)) {
        m_rows = std::move(rows);
        const QSignalBlocker quiet(list);
        list->clear();
        for (const Row &row : std::as_const(m_rows))
            list->addItem(row.entry.shown);
        list->setCurrentRow(0);
    }
    placePopup(m_rows.front().wordStart);
    list->show();
    showHint();
}

// The schema's entries for the word typed since it was asked, then the fixed entries for the
// word before the caret.
QList<CompletionList::Row> CompletionList::matchingRows() const
{
    QList<Row> rows;
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (m_schema && caret >= m_schema->wordStart && caret - m_schema->wordStart <= SchemaWordLookBackBytes) {
        const QString typed = textBetween(m_schema->wordStart, caret);
        if (ContinuesSchemaWord(m_schema->place, typed)) {
            for (int index : MatchingSchemaEntries(m_schema->entries, typed))
                rows.append({m_schema->entries.at(index), m_schema->wordStart});
        }
    }
    const QString word = wordBeforeCaret();
    const long wordStart = caret - word.toUtf8().size();
    const QList<CompletionEntry> &entries = XmlCompletionEntries();
    for (int index : MatchingCompletionEntries(word))
        rows.append({entries.at(index), wordStart});
    return rows;
}

void CompletionList::takeCurrentEntry(TakenBy takenBy)
{
    if (!isOpen() || !m_editor)
        return;
    const int current = m_popup->currentRow();
    if (current < 0 || current >= m_rows.size())
        return;
    const Row row = m_rows.at(current);
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    close();
    m_editor->beginUndoAction();
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, row.wordStart, caret);
    m_editor->replaceSelectedText(row.entry.inserted);
    m_editor->endUndoAction();
    // A character that ends the word goes behind the entry, wherever the entry would put the caret.
    if (row.entry.caretInInserted < 0 || takenBy == TakenBy::Character)
        return;
    const long inside = row.wordStart + long(row.entry.inserted.left(row.entry.caretInInserted).toUtf8().size());
    m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, inside);
    // Between an attribute's quotes the schema may know its values.
    openWhereSchemaProposes();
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
    return CompletionWordBefore(textBetween(std::max(0L, caret - WordLookBackBytes), caret));
}

QString CompletionList::textBetween(long from, long to) const
{
    QByteArray bytes(to - from + 1, '\0');
    m_editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    return QString::fromUtf8(bytes);
}

// The documentation line of the current entry, beside the list at the entry's height.
void CompletionList::showHint()
{
    const int current = isOpen() ? m_popup->currentRow() : -1;
    const QString hint = current >= 0 && current < m_rows.size() ? m_rows.at(current).entry.hint : QString();
    if (hint.isEmpty()) {
        if (m_hint)
            m_hint->hide();
        return;
    }
    if (!m_hint) {
        auto *label = new QLabel(m_popup);
        label->setWindowFlags(Qt::ToolTip);
        label->setAttribute(Qt::WA_ShowWithoutActivating);
        label->setWordWrap(true);
        label->setMaximumWidth(HintMaximumWidth);
        label->setMargin(3);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_hint = label;
    }
    m_hint->setText(hint);
    m_hint->adjustSize();
    const QRect rowRect = m_popup->visualItemRect(m_popup->item(current));
    QPoint where(m_popup->geometry().right() + HintGap, m_popup->y() + std::max(0, rowRect.top()));
    if (const QScreen *screen = m_popup->screen()) {
        const QRect available = screen->availableGeometry();
        if (where.x() + m_hint->width() > available.right())
            where.setX(std::max(available.left(), m_popup->x() - HintGap - m_hint->width()));
        where.setY(std::clamp(where.y(), available.top(), std::max(available.top(), available.bottom() - m_hint->height())));
    }
    m_hint->move(where);
    m_hint->show();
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
        takeCurrentEntry(TakenBy::Key);
    });
    connect(list, &QListWidget::currentRowChanged, this, &CompletionList::showHint);
    m_popup = list;
    return list;
}

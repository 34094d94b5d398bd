#pragma once

#include "dialogs/stripdialog.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The list a history box holds after `text` was confirmed: a text that is not empty moves to
// the top, taking the place of an entry that differs from it in letter case only.
QStringList HistoryWithText(QStringList entries, const QString &text);
// The history as it is kept: the first ten entries, joined with CR LF.
QString HistoryText(const QStringList &entries);
// The entries of a kept history, one per line.
QStringList HistoryEntries(const QString &history);

// The search dialog: the search text with its history, the options and the direction.
class TTextSearchDialog : public StripDialog
{
    Q_OBJECT

public:
    explicit TTextSearchDialog(QWidget *parent = nullptr);

    bool SearchBackwards() const;
    void setSearchBackwards(bool backwards);
    bool SearchCaseSensitive() const;
    void setSearchCaseSensitive(bool caseSensitive);
    bool SearchFromCursor() const;
    void setSearchFromCursor(bool fromCursor);
    bool SearchInSelectionOnly() const;
    void setSearchInSelectionOnly(bool selectionOnly);
    bool SearchWholeWords() const;
    void setSearchWholeWords(bool wholeWords);
    bool SearchRegularExpression() const;
    QString SearchText() const;
    void setSearchText(const QString &text);
    // The box's list as CR LF separated lines, most recent first.
    QString SearchTextHistory() const;
    void setSearchTextHistory(const QString &history);

    // Confirms when the input allows it: the histories take the texts, and the dialog closes.
    void confirm();

protected:
    // The replace dialog builds its replacement row into the grid.
    TTextSearchDialog(const QString &caption, bool withReplaceRow, QWidget *parent);
    // Moves the texts into their histories before the dialog closes as confirmed.
    virtual void FormCloseQuery();
    void EnterPressed() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // True when Enter confirms: the search text, trimmed, is not empty.
    bool canConfirmByEnter() const;
    // Makes Enter and Escape in the box's line act on the dialog.
    void watchKeysOf(QComboBox *box);
    QComboBox *newHistoryBox(const QString &name);

    QGridLayout *m_grid;
    QLabel *Label1;
    QComboBox *cbSearchText;

private:
    void buildOptions(int row);

    QGroupBox *gbSearchOptions;
    QCheckBox *cbSearchCaseSensitive;
    QCheckBox *cbSearchWholeWords;
    QCheckBox *cbSearchFromCursor;
    QCheckBox *cbSearchSelectedOnly;
    QCheckBox *cbRegularExpression;
    QGroupBox *rgSearchDirection;
    QRadioButton *m_forwards;
    QRadioButton *m_backwards;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

// The search dialog with the replacement text below the search text.
class TTextReplaceDialog : public TTextSearchDialog
{
    Q_OBJECT

public:
    explicit TTextReplaceDialog(QWidget *parent = nullptr);

    QString ReplaceText() const;
    void setReplaceText(const QString &text);
    QString ReplaceTextHistory() const;
    void setReplaceTextHistory(const QString &history);

protected:
    void FormCloseQuery() override;

private:
    QLabel *Label2;
    QComboBox *cbReplaceText;
};

// Moves a history box's text to the top of its list (HistoryWithText) and keeps its text.
void MoveTextIntoHistory(QComboBox *box);

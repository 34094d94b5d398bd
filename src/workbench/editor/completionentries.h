#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// One proposal of the XML completion list: the text the list shows and the text taken in.
struct CompletionEntry
{
    QString shown;
    QString inserted;
};

// The characters that end the word being typed; typing one while the list is open takes
// the selected entry before the character itself is typed.
inline constexpr QStringView CompletionEndOfWordCharacters = u"()[]. ";

// The character that opens the list after a short delay when typed.
inline constexpr QChar CompletionTriggerCharacter = u'.';

// All 37 proposals in their fixed order.
const QList<CompletionEntry> &XmlCompletionEntries();

// The indices of the entries whose shown text begins with the word, ignoring case; all for "".
QList<int> MatchingCompletionEntries(const QString &word);

// The word being typed at the end of the text: its trailing run of characters above the
// blank that holds no end-of-word character.
QString CompletionWordBefore(QStringView textBeforeCaret);

#pragma once

#include "xmlengine/completion/schemacompletion.h"

#include <QList>
#include <QString>
#include <QStringView>

// One proposal of the XML completion list: the text the list shows and the text taken in.
struct CompletionEntry
{
    QString shown;
    QString inserted;
    // Entries from a schema: the first line of the component's documentation, and the name or
    // value the typed word is compared with (the fixed entries compare their shown text).
    QString hint;
    QString matched;
    // Where the caret stands in the inserted text once it is taken; -1: behind it.
    qsizetype caretInInserted = -1;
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

// What a required attribute's entry shows behind its name.
inline constexpr QStringView RequiredAttributeMark = u" (erforderlich)";

// The entries of a schema's proposals, in their order: an element as "<name" in content and as
// its name after "<", an attribute as name="" with the caret between the quotes (a required one
// marked), a value as it is. A namespace the document has not declared at the caret comes with
// its declaration.
QList<CompletionEntry> SchemaCompletionEntries(const SchemaProposals &proposals);

// The indices of the schema entries whose name or value begins with the typed word, ignoring case.
QList<int> MatchingSchemaEntries(const QList<CompletionEntry> &entries, QStringView typed);

// True while the text typed since the proposals were made at this place still belongs to the
// one word they complete: a name ends at a blank, "=", "/", a quote or a bracket, a value at
// its quote, "<" or a line break.
bool ContinuesSchemaWord(CaretPlace place, QStringView typed);

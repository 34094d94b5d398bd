/*
 * Builds the fixed XML completion proposals once, and turns a schema's proposals into entries of
 * the same shape. Both lists are filtered by a case-insensitive prefix: the fixed entries by their
 * shown text, the schema entries by their matched name or value. Word boundaries come from blanks,
 * control characters and the end-of-word characters. For schema words, the caret's place decides
 * which typed characters end the word.
 */
#include "workbench/editor/completionentries.h"

#include <algorithm>

namespace {

QList<CompletionEntry> BuildEntries()
{
    // The five entity entries show an explanation but insert the reference without its semicolon.
    // So the typed word "&a" matches both the &amp and the &apos entries.
    QList<CompletionEntry> entries{
        {QStringLiteral("&lt; steht für die linke spitze Klammer (<)."), QStringLiteral("&lt")},
        {QStringLiteral("&gt; steht für die rechte spitze Klammer (>)."), QStringLiteral("&gt")},
        {QStringLiteral("&amp; steht für das Kaufmanns-Und (&)."), QStringLiteral("&amp")},
        {QStringLiteral("&apos; steht für das Hochkomma ( ' )."), QStringLiteral("&apos")},
        {QStringLiteral("&quot; steht für ein Anführungszeichen ( \" )."), QStringLiteral("&quot")},
    };
    const QStringList sameShownAndInserted{
        QStringLiteral("<"),
        QStringLiteral(">"),
        QStringLiteral("?"),
        QStringLiteral(","),
        QStringLiteral("%"),
        QStringLiteral("#"),
        QStringLiteral("<?xml version=\"1.0\"?>"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"),
        QStringLiteral("standalone=\"yes\"?>"),
        QStringLiteral("standalone=\"no\"?>"),
        QStringLiteral("<?xml-stylesheet type=\""),
        QStringLiteral("<!DOCTYPE"),
        QStringLiteral("<ELEMENT"),
        QStringLiteral("</ELEMENT>"),
        QStringLiteral("<!ATTLIST"),
        QStringLiteral("#IMPLIED"),
        QStringLiteral("<!ENTITY"),
        QStringLiteral("<![INCLUDE[ "),
        QStringLiteral("align=\""),
        QStringLiteral("center\""),
        QStringLiteral("left\""),
        QStringLiteral("src=\""),
        QStringLiteral("br"),
        QStringLiteral("ANY"),
        QStringLiteral("headings"),
        QStringLiteral("list"),
        QStringLiteral("SYSTEM"),
        QStringLiteral("img"),
        QStringLiteral("typ="),
        QStringLiteral("NOTATION"),
    };
    // These entries insert exactly what they show. Because they are appended behind the entities,
    // indices 0 to 4 stay the entity entries.
    for (const QString &text : sameShownAndInserted)
        entries.append({text, text});
    return entries;
}

bool EndsWord(QChar character)
{
    // Any character up to U+0020, such as a blank, tab or line break, ends a word, as do the
    // listed characters; after "a(b" the word is "b".
    return character.unicode() <= u' ' || CompletionEndOfWordCharacters.contains(character);
}

CompletionEntry ElementEntry(const SchemaProposal &proposal, CaretPlace place)
{
    // In content, an element gets its opening "<", so "item" shows and inserts "<item"; after a
    // typed "<" it is the bare name. Either way, the matched text stays the bare name.
    const QString tagStart = place == CaretPlace::Content ? QStringLiteral("<") : QString();
    QString inserted = tagStart + proposal.text;
    if (!proposal.namespaceDeclaration.isEmpty())
        inserted += u' ' + proposal.namespaceDeclaration;
    return {tagStart + proposal.text, inserted, proposal.hint, proposal.text};
}

CompletionEntry AttributeEntry(const SchemaProposal &proposal)
{
    QString shown = proposal.text;
    if (proposal.required)
        shown += RequiredAttributeMark;
    QString inserted = proposal.text + QStringLiteral("=\"\"");
    // The caret index is taken before any namespace declaration is appended, so for "id" it is 4,
    // between the quotes of id="", whatever is added behind.
    const qsizetype caret = inserted.size() - 1;
    if (!proposal.namespaceDeclaration.isEmpty())
        inserted += u' ' + proposal.namespaceDeclaration;
    return {shown, inserted, proposal.hint, proposal.text, caret};
}

} // namespace

const QList<CompletionEntry> &XmlCompletionEntries()
{
    // The list is built on the first call and then shared; a function-local static is initialised
    // only once, even with concurrent callers.
    static const QList<CompletionEntry> entries = BuildEntries();
    return entries;
}

QList<int> MatchingCompletionEntries(const QString &word)
{
    QList<int> matches;
    const QList<CompletionEntry> &entries = XmlCompletionEntries();
    for (int index = 0; index < entries.size(); ++index) {
        if (entries.at(index).shown.startsWith(word, Qt::CaseInsensitive))
            matches.append(index);
    }
    return matches;
}

QString CompletionWordBefore(QStringView textBeforeCaret)
{
    qsizetype start = textBeforeCaret.size();
    // Walks back from the end to the nearest word-ending character. With "<a href" the blank stops
    // it, and the word is "href"; empty input gives an empty word.
    while (start > 0 && !EndsWord(textBeforeCaret.at(start - 1)))
        --start;
    return textBeforeCaret.mid(start).toString();
}

QList<CompletionEntry> SchemaCompletionEntries(const SchemaProposals &proposals)
{
    QList<CompletionEntry> entries;
    entries.reserve(proposals.proposals.size());
    for (const SchemaProposal &proposal : proposals.proposals) {
        switch (proposal.kind) {
        case SchemaProposal::Kind::Element:
            entries.append(ElementEntry(proposal, proposals.place));
            break;
        case SchemaProposal::Kind::Attribute:
            entries.append(AttributeEntry(proposal));
            break;
        case SchemaProposal::Kind::Value:
            entries.append({proposal.text, proposal.text, proposal.hint, proposal.text});
            break;
        }
    }
    return entries;
}

QList<int> MatchingSchemaEntries(const QList<CompletionEntry> &entries, QStringView typed)
{
    QList<int> matches;
    for (int index = 0; index < entries.size(); ++index) {
        // Schema entries are compared by their matched text, so a required-attribute mark or a
        // leading "<" in the shown text does not stop a match.
        if (entries.at(index).matched.startsWith(typed, Qt::CaseInsensitive))
            matches.append(index);
    }
    return matches;
}

bool ContinuesSchemaWord(CaretPlace place, QStringView typed)
{
    // For example, a typed "a b" still continues a value, but it no longer continues a name.
    const bool value = place == CaretPlace::AttributeValue;
    const QStringView ends = value ? u"\"'<\r\n" : u"\"'<>=/ \t\r\n";
    return std::none_of(typed.begin(), typed.end(), [&](QChar character) { return ends.contains(character); });
}

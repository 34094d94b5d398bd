#include "workbench/editor/completionentries.h"

namespace {

QList<CompletionEntry> BuildEntries()
{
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
    for (const QString &text : sameShownAndInserted)
        entries.append({text, text});
    return entries;
}

bool EndsWord(QChar character)
{
    return character.unicode() <= u' ' || CompletionEndOfWordCharacters.contains(character);
}

} // namespace

const QList<CompletionEntry> &XmlCompletionEntries()
{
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
    while (start > 0 && !EndsWord(textBeforeCaret.at(start - 1)))
        --start;
    return textBeforeCaret.mid(start).toString();
}

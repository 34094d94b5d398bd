// The XPath dialog's history and the message strip's texts for XPath results.
#include "workbench/xpath/xpathrules.h"

#include <gtest/gtest.h>

namespace {

// Works on a copy of the given history, so each expectation starts from exactly the list it passes
// in.
QStringList Remembered(const QStringList &before, const QString &expression)
{
    QStringList history = before;
    RememberXPathExpression(history, expression);
    return history;
}

TEST(XPathHistory, KeepsTheLastTenTheLatestFirstEachOnce)
{
    // An empty history gains the expression as its only entry.
    EXPECT_EQ(Remembered({}, QStringLiteral("//a")), QStringList{QStringLiteral("//a")});
    // An expression already in the history moves to the front and is not added a second time.
    EXPECT_EQ(Remembered({QStringLiteral("//a"), QStringLiteral("//b")}, QStringLiteral("//b")),
              (QStringList{QStringLiteral("//b"), QStringLiteral("//a")}));
    // An expression made only of blanks leaves the history as it was.
    EXPECT_EQ(Remembered({QStringLiteral("//a")}, QStringLiteral("  ")), QStringList{QStringLiteral("//a")});
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("e%1").arg(i);
    // Adding to a full history of ten (e0 first, e9 last) puts the new entry first and drops the
    // oldest, e9, so e8 ends up last and the size stays ten.
    const QStringList after = Remembered(ten, QStringLiteral("neu"));
    ASSERT_EQ(after.size(), 10);
    EXPECT_EQ(after.first(), QStringLiteral("neu"));
    EXPECT_EQ(after.last(), QStringLiteral("e8"));
}

TEST(XPathTexts, AValueStandsOnOneLineAndIsCut)
{
    XPathResult result;
    result.kind = XPathValueKind::String;
    result.value = QStringLiteral("a\r\nb\tc");
    // Each of CR, LF and tab becomes one blank, so CR LF turns into two blanks: "a\r\nb\tc" shows
    // as "a  b c".
    EXPECT_EQ(XPathValueMessage(result), QStringLiteral("XPath-Ergebnis (Zeichenkette): \"a  b c\""));
    result.value = QString(300, u'x');
    // A 300-character value is cut to its first 200 characters, followed by an ellipsis.
    EXPECT_EQ(XPathValueMessage(result), QStringLiteral("XPath-Ergebnis (Zeichenkette): \"%1…\"").arg(QString(200, u'x')));
    result.kind = XPathValueKind::Number;
    result.value = QStringLiteral("NaN");
    // A number is shown without quotes, even when it is NaN.
    EXPECT_EQ(XPathValueMessage(result), QStringLiteral("XPath-Ergebnis (Zahl): NaN"));
}

TEST(XPathTexts, TheDialogNamesTheDefaultNamespacesPrefix)
{
    // With no entry flagged as the default namespace, the note is empty.
    EXPECT_EQ(XPathDefaultNamespaceNote({{QStringLiteral("p"), QStringLiteral("urn:p"), false}}), QString());
    // Only the flagged entry is named, by its URI and its prefix d1, and the other entry is left
    // out.
    EXPECT_EQ(XPathDefaultNamespaceNote({{QStringLiteral("d"), QStringLiteral("urn:x"), false},
                                         {QStringLiteral("d1"), QStringLiteral("urn:d"), true}}),
              QStringLiteral("Standard-Namensraum \"urn:d\": Präfix d1: (z. B. //d1:element)"));
}

} // namespace

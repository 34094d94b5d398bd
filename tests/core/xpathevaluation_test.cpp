/*
 * Tests XPath evaluation over a document given as bytes. It covers the kind and text an expression
 * yields, the path, line and value listed for each node of a node set, and how the document's
 * namespaces get prefixes. It also covers the German refusal messages, the limits on list size and
 * value length, and cancellation from another thread. Evaluate and ExpectNodes wrap EvaluateXPath
 * with Verdict, which returns a flag and fills a message on failure. Cancellation runs through an
 * EngineCancellation put in force by a CancellationScope around the call.
 */
#include "engineverdict.h"
#include "xmlengine/enginecancellation.h"
#include "xmlengine/xpathevaluation.h"

#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::StartsWith;

namespace {

// Converts a QString for gtest's failure output.
std::string Std(const QString &text) { return text.toStdString(); }

// The root has default namespace urn:d and prefix p. The node tests rely on its lines: the first a
// on 3, the second a with its first b on 4, the second b from 5 to 6, then p:c, the comment and
// the PI on 7 to 9.
const QByteArray kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\" v=\"7\">\n"
    "  <a id=\"1\">eins</a>\n"
    "  <a id=\"2\"><b>zwei</b>\n"
    "     <b>drei   und\n vier</b></a>\n"
    "  <p:c/>\n"
    "  <!-- k -->\n"
    "  <?pi x y?>\n"
    "</r>\n";

XPathResult Evaluate(const QByteArray &document, const QString &expression)
{
    XPathResult result;
    QString message;
    // A failed evaluation is recorded with its message, but the result is still returned so the
    // caller's own checks run as well.
    EXPECT_TRUE(Verdict(EvaluateXPath(document, expression, result), message)) << Std(message);
    return result;
}

// --- what an expression gives -------------------------------------------------------------------

struct ValueCase
{
    const char *expression;
    XPathValueKind kind;
    const char *value;
};

void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.expression; }

class XPathValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(XPathValueTest, GivesItsKindAndText)
{
    const XPathResult result = Evaluate(kDocument, QString::fromUtf8(GetParam().expression));
    EXPECT_EQ(result.kind, GetParam().kind);
    EXPECT_EQ(result.value, QString::fromUtf8(GetParam().value));
    // A scalar result carries no node entries.
    EXPECT_TRUE(result.nodes.isEmpty());
}

// The default namespace is reached through the prefix d. EXSLT math, str, set and date functions
// work without being declared. Numbers print as 0.5, Infinity and NaN, and the union of the same
// ids twice still gives 2 distinct values.
const ValueCase kValueCases[] = {
    {"count(//d:a)", XPathValueKind::Number, "2"},
    {"count(//d:a) div 4", XPathValueKind::Number, "0.5"},
    {"1 div 0", XPathValueKind::Number, "Infinity"},
    {"number('x')", XPathValueKind::Number, "NaN"},
    {"string(/d:r/@v)", XPathValueKind::String, "7"},
    {"normalize-space(//d:b[2])", XPathValueKind::String, "drei und vier"},
    {"//d:a = 'eins'", XPathValueKind::Boolean, "true"},
    {"boolean(//p:none)", XPathValueKind::Boolean, "false"},
    {"math:max(//@id)", XPathValueKind::Number, "2"},
    {"str:padding(3, '-')", XPathValueKind::String, "---"},
    {"count(set:distinct(//d:a/@id | //d:a/@id))", XPathValueKind::Number, "2"},
    {"date:year('2024-05-17')", XPathValueKind::Number, "2024"},
};

INSTANTIATE_TEST_SUITE_P(XPath, XPathValueTest, testing::ValuesIn(kValueCases));

// A node set's entries: path, line and value of each node.
struct ListedNode
{
    const char *path;
    long line;
    const char *value;
};

void ExpectNodes(const QByteArray &document, const QString &expression, const std::vector<ListedNode> &expected)
{
    // Names the expression in every failure reported below.
    SCOPED_TRACE(Std(expression));
    const XPathResult result = Evaluate(document, expression);
    EXPECT_EQ(result.kind, XPathValueKind::NodeSet);
    // The ASSERT before the loop keeps at() within the list.
    ASSERT_EQ(result.nodes.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const Problem &node = result.nodes.at(qsizetype(i));
        EXPECT_EQ(node.kind, ProblemKind::XPathNode);
        EXPECT_EQ(node.line, expected[i].line) << expected[i].path;
        // Each message is built by XPathNodeText from path and value, so the test follows that
        // layout without spelling it out.
        EXPECT_EQ(node.message, XPathNodeText(QString::fromUtf8(expected[i].path), QString::fromUtf8(expected[i].value)));
    }
}

TEST(XPathNodes, EachNodeWithItsPathLineAndValue)
{
    // The value of a[2] joins the texts of its b elements and the whitespace between them,
    // collapsed to single spaces.
    ExpectNodes(kDocument, QStringLiteral("//d:a"), {{"/d:r/d:a[1]", 3, "eins"}, {"/d:r/d:a[2]", 4, "zwei drei und vier"}});
    ExpectNodes(kDocument, QStringLiteral("//@id"), {{"/d:r/d:a[1]/@id", 3, "1"}, {"/d:r/d:a[2]/@id", 4, "2"}});
    ExpectNodes(kDocument, QStringLiteral("//d:b/text()"),
                {{"/d:r/d:a[2]/d:b[1]/text()", 4, "zwei"}, {"/d:r/d:a[2]/d:b[2]/text()", 6, "drei und vier"}});
    ExpectNodes(kDocument, QStringLiteral("/d:r/d:a[2]/text()"), {{"/d:r/d:a[2]/text()", 5, ""}});
    // A comment's step is written comment() and a PI's step names its target, and the PI's value
    // is its data.
    ExpectNodes(kDocument, QStringLiteral("//p:c | //comment() | //processing-instruction()"),
                {{"/d:r/p:c", 7, ""}, {"/d:r/comment()", 8, "k"}, {"/d:r/processing-instruction('pi')", 9, "x y"}});
    ExpectNodes(kDocument, QStringLiteral("/d:r/namespace::p"), {{"/d:r/namespace::p", 2, "urn:p"}});
    ExpectNodes(kDocument, QStringLiteral("/"), {{"/", 0, "eins zwei drei und vier"}});
}

TEST(XPathNodes, TextNodesBetweenElementsCountInPositions)
{
    // Text nodes get indexes that count only text siblings, not the a elements between them.
    ExpectNodes("<r>x<a/>y<a/>z</r>", QStringLiteral("/r/text()"),
                {{"/r/text()[1]", 1, "x"}, {"/r/text()[2]", 1, "y"}, {"/r/text()[3]", 1, "z"}});
}

TEST(XPathNodes, LongValuesAreCutOnOneLine)
{
    const QByteArray document = "<r><a>" + QByteArray(300, 'x') + "</a><b>  a\tb\r\n c  </b></r>";
    const XPathResult result = Evaluate(document, QStringLiteral("/r/*"));
    ASSERT_EQ(result.nodes.size(), 2);
    // A value over 200 characters is cut to 200 and marked with an ellipsis.
    EXPECT_EQ(result.nodes.at(0).message, XPathNodeText(QStringLiteral("/r/a"), QString(200, u'x') + QStringLiteral("…")));
    // Tabs, CRLF and runs of spaces collapse to single spaces, and the ends are trimmed.
    EXPECT_EQ(result.nodes.at(1).message, XPathNodeText(QStringLiteral("/r/b"), QStringLiteral("a b c")));
}

TEST(XPathNodes, LinesBeyondSixteenBits)
{
    const QByteArray document = "<r>" + QByteArray(70000, '\n') + "<a>x</a></r>";
    ExpectNodes(document, QStringLiteral("//a"), {{"/r/a", 70001, "x"}});
}

TEST(XPathNodes, TheFirstHundredThousandAreListedAndTheRestCounted)
{
    QByteArray document = "<r>";
    // 50 more siblings than the list may hold, so the overflow is exercised.
    for (int i = 0; i < ProblemList::kMaximumEntries + 50; ++i)
        document += "<i/>";
    document += "</r>";
    const XPathResult result = Evaluate(document, QStringLiteral("//i"));
    EXPECT_EQ(result.nodes.size(), ProblemList::kMaximumEntries);
    // The surplus is counted, not listed.
    EXPECT_EQ(result.nodes.omitted(), 50);
    // The last listed entry is the 100000th i. With an empty value its message is the path alone.
    EXPECT_EQ(result.nodes.at(ProblemList::kMaximumEntries - 1).message, QStringLiteral("/r/i[100000]"));
    EXPECT_EQ(result.nodes.omittedNote(),
              QStringLiteral("Weitere 50 Meldungen wurden nicht aufgenommen; die Liste zeigt die ersten 100.000."));
}

// --- prefixes ---------------------------------------------------------------------------------------

struct BindingCase
{
    const char *name;
    QByteArray document;
    std::vector<std::pair<const char *, const char *>> bindings; // prefix and namespace, the EXSLT ones left out
    const char *expression;
    const char *firstPath;
};

void PrintTo(const BindingCase &c, std::ostream *os) { *os << c.name; }

class XPathBindingTest : public testing::TestWithParam<BindingCase> {};

TEST_P(XPathBindingTest, BindsTheDocumentsPrefixes)
{
    const BindingCase &c = GetParam();
    std::vector<XPathBinding> bound;
    QString message;
    // BindXPathPrefixes is checked on its own first, and the evaluation below must then arrive at
    // the same number of bindings.
    ASSERT_TRUE(Verdict(BindXPathPrefixes(c.document, bound), message)) << Std(message);
    std::vector<std::pair<std::string, std::string>> actual;
    // EXSLT bindings are left out of the comparison, since the rows list only the document's own.
    for (const XPathBinding &binding : bound)
        if (!binding.namespaceName.startsWith(u"http://exslt.org/"))
            actual.emplace_back(Std(binding.prefix), Std(binding.namespaceName));
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto &[prefix, namespaceName] : c.bindings)
        expected.emplace_back(prefix, namespaceName);
    EXPECT_EQ(actual, expected);
    const XPathResult result = Evaluate(c.document, QString::fromUtf8(c.expression));
    EXPECT_EQ(result.bindings.size(), bound.size()); // the evaluation binds the very same
    ASSERT_FALSE(result.nodes.isEmpty());
    // The path is the part of the message before the spaced dash separator.
    EXPECT_EQ(result.nodes.at(0).message.section(QStringLiteral("  —  "), 0, 0), QString::fromUtf8(c.firstPath));
}

// The default namespace is named d, or d1 when d already names another namespace. A prefix
// declared for a second namespace gets a numbered twin such as p1, and a repeated identical
// declaration binds once. A document's own math prefix keeps its namespace, and xml needs no
// binding.
const BindingCase kBindingCases[] = {
    {"DefaultNamespaceAsD", "<r xmlns='urn:r'><a/></r>", {{"d", "urn:r"}}, "/d:r/d:a", "/d:r/d:a"},
    {"DefaultNamespaceWhenDIsTaken", "<d:x xmlns:d='urn:x' xmlns='urn:y'><y/></d:x>", {{"d", "urn:x"}, {"d1", "urn:y"}},
     "//d1:y", "/d:x/d1:y"},
    {"TwoDefaultNamespaces", "<r xmlns='urn:a'><s xmlns='urn:b'/></r>", {{"d", "urn:a"}, {"d1", "urn:b"}}, "//d1:s", "/d:r/d1:s"},
    {"PrefixDeclaredForTwoNamespaces", "<r><p:a xmlns:p='urn:1'/><p:a xmlns:p='urn:2'/></r>",
     {{"p", "urn:1"}, {"p1", "urn:2"}}, "//p1:a", "/r/p1:a"},
    {"SameDeclarationTwice", "<r><p:a xmlns:p='urn:1'/><p:a xmlns:p='urn:1'/></r>", {{"p", "urn:1"}}, "//p:a[2]", "/r/p:a[2]"},
    {"ExsltPrefixTakenByTheDocument", "<math:r xmlns:math='urn:m'/>", {{"math", "urn:m"}}, "/math:r", "/math:r"},
    {"NoNamespaces", "<r><a xml:lang='de'/></r>", {}, "//@xml:lang", "/r/a/@xml:lang"},
};

INSTANTIATE_TEST_SUITE_P(XPath, XPathBindingTest, testing::ValuesIn(kBindingCases),
                         [](const testing::TestParamInfo<BindingCase> &info) { return info.param.name; });

TEST(XPathBindings, ExsltGetsTheNextFreePrefixWhenTheDocumentTakesItsOwn)
{
    // The document binds math itself, so EXSLT's math functions move to math1, the next free
    // prefix.
    const XPathResult result = Evaluate("<math:r xmlns:math='urn:m'><v>3</v><v>5</v></math:r>", QStringLiteral("math1:max(//v)"));
    EXPECT_EQ(result.value, QStringLiteral("5"));
}

// --- refusals ---------------------------------------------------------------------------------------

struct RefusalCase
{
    const char *name;
    QByteArray document;
    const char *expression;
    const char *message; // a message ending in "*" is matched by its beginning
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class XPathRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(XPathRefusalTest, GivesAGermanMessage)
{
    XPathResult result;
    QString message;
    EXPECT_FALSE(Verdict(EvaluateXPath(GetParam().document, QString::fromUtf8(GetParam().expression), result), message));
    const QString expected = QString::fromUtf8(GetParam().message);
    // A trailing * turns the expected text into a prefix, for messages whose tail comes from the
    // parser.
    if (expected.endsWith(u'*'))
        EXPECT_THAT(Std(message), StartsWith(Std(expected.chopped(1))));
    else
        EXPECT_EQ(message, expected);
}

// The unbound-prefix message lists xml first, then the document's prefixes, then the EXSLT ones.
// Compile errors name a character position, and an all-blank expression counts as empty.
const RefusalCase kRefusalCases[] = {
    {"DoesNotCompile", "<r/>", "//a[", "Der XPath-Ausdruck ist fehlerhaft: Invalid expression (bei Zeichen 5)."},
    {"UnfinishedLiteral", "<r/>", "concat('a, 'b')", "Der XPath-Ausdruck ist fehlerhaft: *"},
    {"UndefinedPrefix", "<r xmlns:p='urn:p'/>", "//p:r | //x:y",
     "Das Präfix \"x\" im XPath-Ausdruck ist nicht gebunden. Gebunden sind: xml, p, date, math, set, str."},
    {"UnknownFunction", "<r/>", "count(//r) + foo(1)", "Die Funktion \"foo()\" im XPath-Ausdruck ist unbekannt."},
    {"UnknownExsltFunction", "<r/>", "math:nosuch(1)", "Die Funktion \"math:nosuch()\" im XPath-Ausdruck ist unbekannt."},
    {"UndefinedVariable", "<r/>", "$v", "Der XPath-Ausdruck verwendet eine Variable; Variablen sind hier nicht belegt."},
    {"WrongType", "<r/>", "count(1)", "Der XPath-Ausdruck lässt sich nicht auswerten: Invalid type."},
    {"Empty", "<r/>", "  ", "Der XPath-Ausdruck ist leer."},
    {"BrokenDocument", "<r><a></r>", "/r", "ParserFehler:\r\n*"},
};

INSTANTIATE_TEST_SUITE_P(XPath, XPathRefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase> &info) { return info.param.name; });

// Expressions of 100 000 characters, nested or long, end with a value or a message, never with
// a crash; run on a thread of their own, as the window's engine worker runs them.
TEST(XPathRefusals, HugeExpressionsEndWithAValueOrAMessage)
{
    const int size = 100000;
    const QString expressions[] = {
        QString(size / 2, u'(') + u'1' + QString(size / 2, u')'),
        QStringLiteral("1+").repeated(size / 2) + u'1',
        QStringLiteral("r|").repeated(size / 2) + QStringLiteral("r"),
        QStringLiteral("/*") + QStringLiteral("[1]").repeated(size / 3),
        QString(size, u'-') + u'1',
        QStringLiteral("concat(") + QStringLiteral("'a',").repeated(size / 4) + QStringLiteral("'a')"),
    };
    for (const QString &expression : expressions) {
        // Each expression runs on a fresh thread and .get() waits for it. They therefore run one
        // at a time, and an exception thrown inside is rethrown here.
        std::async(std::launch::async, [&] {
            XPathResult result;
            QString message;
            // Success is acceptable too. Only a failure must carry a message starting with the
            // expression prefix rather than some other error.
            if (!Verdict(EvaluateXPath("<r/>", expression, result), message))
                EXPECT_THAT(Std(message), StartsWith("Der XPath-Ausdruck")) << Std(expression.left(20));
        }).get();
    }
}

TEST(XPathRefusals, TooLongStringValuesAreCut)
{
    // The value is 10 characters over the limit, so it must be cut to exactly kMaximumValueLength
    // and flagged.
    const XPathResult result = Evaluate("<r>" + QByteArray(XPathResult::kMaximumValueLength + 10, 'x') + "</r>", QStringLiteral("string(/)"));
    EXPECT_EQ(result.value.size(), XPathResult::kMaximumValueLength);
    EXPECT_TRUE(result.valueCut);
}

// --- cancellation --------------------------------------------------------------------------------------

QByteArray ManyElements(int count)
{
    QByteArray document = "<r>";
    for (int i = 0; i < count; ++i)
        document += "<a/>";
    return document + "</r>";
}

struct Outcome
{
    bool ok = false;
    QString message;
};

Outcome EvaluateWatching(const EngineCancellation &cancellation, const QByteArray &document, const QString &expression)
{
    // The scope puts this cancellation in force for the evaluation below, on whichever thread
    // calls this helper.
    const CancellationScope scope(cancellation);
    XPathResult result;
    Outcome outcome;
    outcome.ok = Verdict(EvaluateXPath(document, expression, result), outcome.message);
    return outcome;
}

// Three nested scans of 3000 elements: about 3 * 10^10 steps, far too many to finish.
const QString kRunaway = QStringLiteral("count(//*[count(//*[count(//*) > 0]) > 0])");

TEST(XPathCancellation, StopsARunawayEvaluationFromAnotherThread)
{
    EngineCancellation cancellation;
    const QByteArray document = ManyElements(3000);
    std::future<Outcome> running =
        std::async(std::launch::async, [&] { return EvaluateWatching(cancellation, document, kRunaway); });
    // After 300 ms the evaluation must still be running, or the cancel below would test nothing.
    EXPECT_EQ(running.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "ended by itself";
    // Cancelled from the test thread while the worker is still evaluating.
    cancellation.cancel();
    // The worker must notice the cancel and end within 5 seconds.
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const Outcome outcome = running.get();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, QStringLiteral("Die XPath-Auswertung wurde abgebrochen."));
}

TEST(XPathCancellation, ACancellationBeforeTheStartStopsAtOnce)
{
    EngineCancellation cancellation;
    // Cancelled before the scope opens, so the evaluation must stop at once without first running.
    cancellation.cancel();
    const Outcome outcome = EvaluateWatching(cancellation, ManyElements(3000), kRunaway);
    EXPECT_EQ(outcome.message, QStringLiteral("Die XPath-Auswertung wurde abgebrochen."));
}

TEST(XPathCancellation, AnEvaluationNotCancelledRunsToItsEnd)
{
    EngineCancellation cancelled;
    // A cancelled object that is never put in scope has no effect on the evaluation.
    cancelled.cancel();
    EngineCancellation untouched;
    // About 300 × 300 inner steps, small enough to finish, so the untouched cancellation must let
    // it complete.
    const Outcome outcome = EvaluateWatching(untouched, ManyElements(300), QStringLiteral("count(//*[count(//*) > 0])"));
    EXPECT_TRUE(outcome.ok) << Std(outcome.message);
}

} // namespace

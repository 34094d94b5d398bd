/*
 * Checks ElementPathAt, which turns a caret position in XML text into a path of element names from
 * the root down to the innermost element that is open at the caret. Each CaretCase marks the caret
 * with '|'. The test removes that mark and asks both overloads for the path: UTF-8 bytes with a
 * byte offset, and a QStringView with a UTF-16 index. Both must give the same path. The rows cover
 * comments, CDATA, '>' inside quotes, DOCTYPE subsets, broken markup and prefixes. A place outside
 * the root element yields an empty path.
 */
#include "xmlengine/elementpath.h"

#include <gtest/gtest.h>

namespace {

// A document with the caret written as '|', and the path copied there.
struct CaretCase
{
    // Also becomes the gtest test name, so it must be unique and hold only letters and digits.
    const char *name;
    // Must contain '|'. Only the first '|' is taken as the caret.
    const char *text;
    // An index appears only where the parent has more than one child of that name, for example
    // "/r/a[2]/b" but "/r/b".
    const char *path;
};

// Makes gtest print only the row name on failure, not the raw bytes of the struct.
void PrintTo(const CaretCase &c, std::ostream *os) { *os << c.name; }

class ElementPathTest : public testing::TestWithParam<CaretCase> {};

TEST_P(ElementPathTest, NamesTheElementAtTheCaret)
{
    const QString marked = QString::fromUtf8(GetParam().text);
    // The caret is a UTF-16 index. For "InText" the '|' stands at 14, behind "<r><a/><a><b>x".
    const qsizetype caret = marked.indexOf(u'|');
    ASSERT_GE(caret, 0);
    // After the mark is removed, the caret index points at the character that followed '|' ("y" in
    // "InText").
    const QString text = QString(marked).remove(caret, 1);
    const QString expected = QString::fromUtf8(GetParam().path);
    // The editor's text as Scintilla holds it, with a byte position, and as a Qt string.
    EXPECT_EQ(ElementPathAt(text.toUtf8(), text.first(caret).toUtf8().size()), expected);
    // The QStringView overload takes the UTF-16 index as it is. The byte overload above gets the
    // UTF-8 length of the prefix instead, and that length grows past the index once the prefix
    // holds non-ASCII characters.
    EXPECT_EQ(ElementPathAt(QStringView(text), caret), expected);
}

// Same-name siblings are counted both before and after the caret: "FirstOfTwo" is a[1] because a
// later <a/> exists. Nested or cousin elements of the same name under other parents are not
// counted.
const CaretCase kCaretCases[] = {
    {"InText", "<r><a/><a><b>x|y</b></a></r>", "/r/a[2]/b"},
    {"FirstOfTwo", "<r>\n  <a>|</a>\n  <a/>\n</r>", "/r/a[1]"},
    {"OnlyChildOfItsName", "<r><a/><b>|</b><c/></r>", "/r/b"},
    {"InsideAnAttributeValue", "<r><a/><a id=\"x|y\"/></r>", "/r/a[2]"},
    {"InsideAStartTagName", "<r><ab|c/></r>", "/r/abc"},
    {"InsideAnEndTag", "<r><a>x</a|></r>", "/r/a"},
    {"BeforeAStartTag", "<r>|<a/></r>", "/r"},
    {"BehindAnEmptyElement", "<r><a/>|</r>", "/r"},
    {"InAComment", "<r><a><!-- <b> |--></a></r>", "/r/a"},
    {"InACDataSection", "<r><a><![CDATA[<b>|]]></a></r>", "/r/a"},
    {"GreaterThanInAnAttributeValue", "<r><a t=\"x>y\" t2='>'>|</a></r>", "/r/a"},
    {"DoctypeWithAnInternalSubset", "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r x CDATA '>'>]><r><a>|</a></r>", "/r/a"},
    {"BrokenBehindTheCaret", "<r><a><b>|<c x=\"", "/r/a/b"},
    {"UnclosedElementBeforeTheCaret", "<r><a><b></a><c>|</c></r>", "/r/c"},
    {"EndTagThatClosesNothing", "<r></x><a>|</a></r>", "/r/a"},
    {"UnclosedQuoteBeforeTheCaret", "<r><a x=\"1><b>|</b></a></r>", "/r/a/b"},
    {"PrefixedNamesAsWritten", "<p:r xmlns:p=\"urn:p\"><p:a/><a/><p:a>|</p:a></p:r>", "/p:r/p:a[2]"},
    {"SameNameNestedIsNoSibling", "<r><a><a>|</a></a><a/></r>", "/r/a[1]/a"},
    {"CousinsAreNoSiblings", "<r><s><a>|</a></s><s><a/></s></r>", "/r/s[1]/a"},
    {"DeepInTheThirdOfMany", "<r><i><v/></i><i><v/></i><i><x/><v>|</v><v/></i><i/></r>", "/r/i[3]/v[1]"},
    {"NonAsciiNames", "<r><\xC3\xA4/><\xC3\xA4>\xC3\xA4|</\xC3\xA4></r>", "/r/\xC3\xA4[2]"},
    {"BeforeTheRoot", "<?xml version=\"1.0\"?>|<r/>", ""},
    {"BehindTheRoot", "<r/>\n|", ""},
    {"EmptyText", "|", ""},
};

// The generator uses each row's name as the test name.
INSTANTIATE_TEST_SUITE_P(ElementPath, ElementPathTest, testing::ValuesIn(kCaretCases),
                         [](const testing::TestParamInfo<CaretCase> &info) { return info.param.name; });

TEST(ElementPath, APlaceOutsideTheTextCountsAsItsEnd)
{
    // 1000 lies far past the 6 bytes. It gives the path at the end, where <r> and <a> are both
    // still open.
    EXPECT_EQ(ElementPathAt(QByteArrayView("<r><a>"), 1000), QStringLiteral("/r/a"));
    // A negative place gives an empty path, the same as a place before the root.
    EXPECT_EQ(ElementPathAt(QByteArrayView("<r><a>"), -5), QString());
}

} // namespace

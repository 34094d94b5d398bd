/*
 * Checks which road DispatchCommandLine picks for an argument list, and which file it hands to the
 * window if any, with one table row per case. Each row carries a name, so a failing case is
 * reported by that name and not by its raw arguments.
 */
#include "app/commandline.h"

#include "testfiles.h"

#include <gtest/gtest.h>

namespace {

struct DispatchCase
{
    const char *name;
    QStringList arguments;
    Dispatch expected;
};

void PrintTo(const DispatchCase &c, std::ostream *os) { *os << c.name; }

class DispatchTest : public testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTest, ChoosesTheRoad)
{
    const DispatchCase &c = GetParam();
    const Dispatch actual = DispatchCommandLine(c.arguments);
    // Road is compared as an int so that a mismatch prints as a number. The file must match as
    // well, and an empty string means no file is opened.
    EXPECT_EQ(int(actual.road), int(c.expected.road));
    EXPECT_EQ(actual.file, c.expected.file);
}

// By these rows: /? and /h in either case always give usage, whatever follows. /d and /D take two
// or three more arguments, and /v and /V take two or three. A lone argument, even a switch, opens
// as a file. /o opens exactly one non-empty file. A switch with letters after it, such as /vx,
// gives usage.
const DispatchCase kCases[] = {
    {"NoArguments", {}, {Road::Window, {}}},
    {"QuestionMark", {"/?"}, {Road::Usage, {}}},
    {"LowerH", {"/h"}, {Road::Usage, {}}},
    {"UpperH", {"/H"}, {Road::Usage, {}}},
    {"HWithSecondArgument", {"/H", "x.xml"}, {Road::Usage, {}}},
    {"DocumentationToConsole", {"/d", "a.xsd", "a.html"}, {Road::SchemaDocumentation, {}}},
    {"DocumentationToLog", {"/D", "a.xsd", "a.html", "log.txt"}, {Road::SchemaDocumentation, {}}},
    {"DocumentationTooFew", {"/d", "a.xsd"}, {Road::Usage, {}}},
    {"DocumentationTooMany", {"/d", "a", "b", "c", "d"}, {Road::Usage, {}}},
    {"ValidationWithoutSchema", {"/v", "a.xml", "log.txt"}, {Road::Validation, {}}},
    {"ValidationWithSchema", {"/V", "a.xml", "a.xsd", "log.txt"}, {Road::Validation, {}}},
    {"ValidationTwoArguments", {"/v", "a.xml"}, {Road::Usage, {}}},
    {"ValidationFiveArguments", {"/v", "a", "b", "c", "d"}, {Road::Usage, {}}},
    {"TwoFilesWithoutSwitch", {"a.xml", "b.xml"}, {Road::Usage, {}}},
    {"LoneFile", {"a.xml"}, {Road::Window, "a.xml"}},
    {"LoneD", {"/d"}, {Road::Window, "/d"}},
    {"LoneV", {"/V"}, {Road::Window, "/V"}},
    {"LoneO", {"/o"}, {Road::Window, "/o"}},
    {"OpenOneFile", {"/o", "a.xml"}, {Road::Window, "a.xml"}},
    {"OpenUpperCase", {"/O", "a.xsd"}, {Road::Window, "a.xsd"}},
    {"OpenTwoFilesOpensNone", {"/o", "a.xml", "b.xml"}, {Road::Window, {}}},
    {"OpenEmptySecond", {"/o", ""}, {Road::Window, {}}},
    {"FileNamedLikeSwitchPrefix", {"/vx", "a", "b"}, {Road::Usage, {}}},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, DispatchTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DispatchCase> &info) { return info.param.name; });

} // namespace

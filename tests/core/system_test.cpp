#include "files.h"
#include "programinfo.h"
#include "systeminfo.h"
#include "testfiles.h"
#include "texttrim.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

TEST(TextTrim, RemovesBlanksAndControlsAtBothEnds)
{
    EXPECT_EQ(TrimBlanksAndControls(u" \t\r\n\x01" "a b\x1F "), QStringLiteral("a b"));
    EXPECT_EQ(TrimBlanksAndControls(u" \r\n "), QString());
    EXPECT_EQ(TrimBlanksAndControls(u"\u00A0x\u00A0"), QString::fromUtf16(u"\u00A0x\u00A0")); // not a control
}

TEST(TextTrim, SplitsAtEveryKindOfLineBreak)
{
    EXPECT_EQ(SplitLines(u"a\r\nb\rc\nd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines(u"a\r\n"), QStringList({"a"}));
    EXPECT_EQ(SplitLines(u"\r\n"), QStringList({""}));
    EXPECT_TRUE(SplitLines(u"").isEmpty());
    EXPECT_EQ(JoinLinesCrLf({"a", "b"}), QStringLiteral("a\r\nb\r\n"));
}

TEST(Files, AddTrailingBackslashAddsOneSeparator)
{
    EXPECT_EQ(AddTrailingBackslash(QString()), QString());
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
}

TEST(Files, TempDirectoryEndsWithSeparator)
{
    EXPECT_TRUE(GetTempDirectory().endsWith(u'/'));
}

TEST(Files, AppendLineToTextFileAppendsWindows1252Lines)
{
    TestFolder folder;
    const QString log = folder.path(QStringLiteral("log.txt"));
    ASSERT_TRUE(AppendLineToTextFile(log, QString::fromUtf16(u"erste Zeile \u00E4")));
    ASSERT_TRUE(AppendLineToTextFile(log, QString::fromUtf16(u"zweite \u0142")));
    EXPECT_EQ(TestFolder::read(log), QByteArray("erste Zeile \xE4\r\nzweite &#322;\r\n"));
}

TEST(Files, AppendLineToTextFileReportsFailureWithoutThrowing)
{
    TestFolder folder;
    EXPECT_FALSE(AppendLineToTextFile(folder.path(QStringLiteral("missing/log.txt")), QStringLiteral("x")));
    EXPECT_FALSE(AppendLineToTextFile(folder.path(QString()), QStringLiteral("x"))); // a folder
}

TEST(Files, MissingResourceThrows)
{
    EXPECT_THROW(LoadResourceText(QStringLiteral("no-such-resource")), std::runtime_error);
}

TEST(ProgramInfo, VersionAndTitle)
{
    EXPECT_EQ(ProgramVersion(), QStringLiteral("1.4.0.0"));
    EXPECT_EQ(ProgramName(), QStringLiteral("core_tests"));
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_TRUE(CopyrightNotice().endsWith(year));
    EXPECT_EQ(ProgramTitle(), "core_tests Vers. 1.4.0.0 " + CopyrightNotice() + ' ');
}

TEST(SystemInfo, ProcessorNameRunsOfBlanksBecomeOne)
{
    EXPECT_EQ(NormaliseProcessorName(QStringLiteral("   Intel(R)  Xeon(R)   CPU")), QStringLiteral(" Intel(R) Xeon(R) CPU"));
    EXPECT_EQ(NormaliseProcessorName(QStringLiteral("  ")), QStringLiteral("undefiniert"));
    EXPECT_EQ(NormaliseProcessorName(QString()), QStringLiteral("undefiniert"));
}

TEST(SystemInfo, NotebookChargeRange)
{
    EXPECT_FALSE(IsNotebookCharge(0));
    EXPECT_TRUE(IsNotebookCharge(1));
    EXPECT_TRUE(IsNotebookCharge(100));
    EXPECT_FALSE(IsNotebookCharge(255));
}

TEST(SystemInfo, TextHasFourLinesEachEndedByCrLf)
{
    const QString text = SystemInfoText();
    EXPECT_TRUE(text.endsWith(u"\r\n"));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "core_tests Version " + ProgramVersion());
    EXPECT_EQ(lines[1], CopyrightNotice());
    EXPECT_TRUE(lines[2].startsWith(u"System: ") && lines[2].contains(u" Build: ") && lines[2].endsWith(u' '));
    EXPECT_TRUE(lines[3].startsWith(u"Computer (PC-System): ") || lines[3].startsWith(u"Computer (Notebook): "));
}

} // namespace

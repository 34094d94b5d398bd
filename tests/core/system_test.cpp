#include "system/fileaccess.h"
#include "system/files.h"
#include "system/heaptuning.h"
#include "system/programinfo.h"
#include "system/systeminfo.h"
#include "system/texttrim.h"
#include "testfiles.h"

#include <QDate>

#include <unistd.h>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

// A file name is bytes: every name comes back as the very bytes it was, also where they are
// no UTF-8; messages show such a byte as its Windows-1252 character.
TEST(Files, FileNamesKeepTheirBytes)
{
    const QByteArray names[] = {"plain.xml", "gr\xC3\xBC\xC3\x9F" "e.xml", "lat\xE4.xml", "\xC0\xAF", "\xED\xA0\x80",
                                "cut\xE2\x82", "\xE0\x80\xAF", "\xF0\x9F\x98\x80.xml", "\xF0\x90\x82\x80", "\xFF\xFE", "a\xE4\xC3\xA4\xF4\x90\x80\x80"};
    for (const QByteArray &name : names)
        EXPECT_EQ(FileNameBytes(FileNameFromBytes(name)), name) << name.toHex().toStdString();
    EXPECT_EQ(FileNameFromBytes("gr\xC3\xBC\xC3\x9F" "e.xml"), QString::fromUtf16(u"gr\u00FC\u00DFe.xml"));
    EXPECT_EQ(DisplayFileName(FileNameFromBytes("lat\xE4\x80.xml")), QString::fromUtf16(u"lat\u00E4\u20AC.xml"));
    EXPECT_EQ(DisplayFileName(QString::fromUtf16(u"\U0001F600")), QString::fromUtf16(u"\U0001F600")); // a real pair stays
}

TEST(Files, WholeFilesAreReadAndWrittenWithClearErrors)
{
    TestFolder folder;
    const QString file = folder.path(FileNameFromBytes("\xE4.bin"));
    WriteWholeFile(file, QByteArray("a\0b", 3));
    EXPECT_EQ(ReadWholeFile(file), QByteArray("a\0b", 3));
    EXPECT_TRUE(IsRegularFile(file));
    EXPECT_FALSE(IsRegularFile(folder.path(QString())));
    try {
        ReadWholeFile(folder.path(FileNameFromBytes("missing\xE4")));
        ADD_FAILURE() << "read a missing file";
    } catch (const FileError &error) {
        EXPECT_EQ(error.message(), "Die Datei \"" + folder.path(QString::fromUtf16(u"missing\u00E4")) + "\" kann nicht gelesen werden.");
    }
    EXPECT_THROW(ReadWholeFile(folder.path(QString())), FileError);
    EXPECT_THROW(WriteWholeFile(folder.path(QStringLiteral("no/such/file")), "x"), FileError);
    ::unlink(FileNameBytes(file).constData()); // the folder's own clean-up cannot reach the name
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

#if defined(__GLIBC__)
namespace {

// How many arenas glibc's allocator keeps in this process.
size_t ArenaCount()
{
    char *report = nullptr;
    size_t reportSize = 0;
    FILE *stream = open_memstream(&report, &reportSize);
    if (stream == nullptr)
        return 0;
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string info(report, reportSize);
    std::free(report);
    size_t arenas = 0;
    for (size_t at = info.find("<heap nr="); at != std::string::npos; at = info.find("<heap nr=", at + 1))
        ++arenas;
    return arenas;
}

// Sets the policy as main() does, first thing in the process, and checks that it reached glibc:
// a text-sized buffer comes from the heap, not from a mapping of its own, and a worker thread
// allocates from the same, one arena. Ends the process with 0, or with 1 after saying what failed.
[[noreturn]] void TuneHeapAndCheckItAndExit()
{
    TuneHeapForLargeDocuments();
    bool kept = true;
    const size_t mappedBefore = mallinfo2().hblkhd;
    constexpr size_t textSized = 20 * 1024 * 1024;
    auto *buffer = static_cast<char *>(std::malloc(textSized));
    if (buffer == nullptr) {
        std::fputs("no memory for the buffer\n", stderr);
        std::_Exit(1);
    }
    std::memset(buffer, 'x', textSized);
    if (mallinfo2().hblkhd != mappedBefore) {
        std::fputs("the buffer was mapped on its own\n", stderr);
        kept = false;
    }
    std::free(buffer);

    std::thread([] {
        void *block = std::malloc(1024);
        std::free(block);
    }).join();
    if (const size_t arenas = ArenaCount(); arenas != 1) {
        std::fprintf(stderr, "%zu arenas instead of one\n", arenas);
        kept = false;
    }
    std::_Exit(kept ? 0 : 1);
}

} // namespace

// Arenas that threads of earlier tests got stay with their process, so the policy is checked
// in a process of its own: the "threadsafe" style starts this test program anew for the check
// instead of forking this process with its allocator state.
TEST(HeapTuning, TextSizedBuffersStayInTheHeapAndThreadsShareOneArena)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TuneHeapAndCheckItAndExit(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
#endif

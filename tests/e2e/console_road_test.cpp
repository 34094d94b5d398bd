// Runs the built program on small fixtures and looks at what it leaves behind.
#include "testfiles.h"

#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun RunProgram(const QStringList &arguments, const QString &workingFolder = {})
{
    QProcess process;
    process.setProgram(QStringLiteral(VARERAD_EXECUTABLE));
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start();
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

std::string Std(const QByteArray &bytes) { return bytes.toStdString(); }

// One log record: date, blank, time, blank, text, CR LF.
const char *const kRecordStart = "^[^\r\n]+ [0-9][0-9]:[0-9][0-9]:[0-9][0-9] ";

TEST(Usage, PrintsTheUsageLinesForHelpSwitches)
{
    for (const char *help : {"/?", "/h", "/H"}) {
        const ProgramRun run = RunProgram({QString::fromLatin1(help)});
        EXPECT_EQ(run.exitCode, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        ASSERT_EQ(lines.size(), 15) << Std(run.out);
        EXPECT_THAT(Std(lines[0]), StartsWith("varerad Vers. 1.4.0.0 "));
        EXPECT_EQ(lines[1], QByteArray("usage:\tzerkxml /v filename.xml log.txt\r"));
        EXPECT_EQ(lines[9], QByteArray("Hinweis: Wenn die Logdatei schon vorhanden ist, werden die auszugebenden "
                                       "Ergebnisse in diese Datei eingef\xC3\xBCgt.\r"));
        EXPECT_EQ(lines[13], QByteArray("\tDiese Hilfe\r"));
        EXPECT_TRUE(lines[14].isEmpty());
    }
}

TEST(Usage, WrongArgumentCountsPrintUsageAndRunNothing)
{
    TestFolder folder;
    const QString log = folder.path(QStringLiteral("log.txt"));
    for (const QStringList &arguments : {QStringList{"/v", "a.xml"}, QStringList{"/v", "a", "b", "c", log}, QStringList{"/h", "x"}}) {
        const ProgramRun run = RunProgram(arguments, folder.path(QString()));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_THAT(Std(run.out), HasSubstr("usage:\tzerkxml /h oder /?"));
    }
    EXPECT_FALSE(QFile::exists(log));
}

TEST(Validation, TwoRunsLeaveTwoRecordsInOrder)
{
    TestFolder folder;
    const QString good = folder.write(QStringLiteral("good.xml"), "<a/>");
    const QString bad = folder.write(QStringLiteral("bad.xml"), "<a>\n<b></c>\n</a>");
    const QString log = folder.path(QStringLiteral("log.txt"));
    EXPECT_EQ(RunProgram({"/v", good, log}).exitCode, 0);
    const ProgramRun second = RunProgram({"/V", bad, log});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.out.isEmpty());
    const QList<QByteArray> lines = TestFolder::read(log).split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_THAT(Std(lines[0]), MatchesRegex(std::string(kRecordStart) + "Erfolgreich validiert: .*good\\.xml\r"));
    EXPECT_THAT(Std(lines[1]), MatchesRegex(std::string(kRecordStart) + "ParserFehler:\r"));
    EXPECT_THAT(Std(lines[2]), StartsWith("<b></c> Opening and ending tag mismatch: b line 2 and c\r"));
    EXPECT_THAT(Std(lines[3]), MatchesRegex("Zeile:2, Position:8, FilePos:12\r"));
}

TEST(Validation, UmlautsReachTheLogAsWindows1252)
{
    TestFolder folder;
    folder.write(QString::fromUtf16(u"gr\u00FC\u00DFe.xml"), "<a/>");
    const ProgramRun run = RunProgram({"/v", QString::fromUtf16(u"gr\u00FC\u00DFe.xml"), "log.txt"}, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(Std(TestFolder::read(folder.path(QStringLiteral("log.txt")))),
                HasSubstr("Erfolgreich validiert: gr\xFC\xDF" "e.xml\r\n"));
}

struct FailureRow
{
    const char *name;
    QStringList arguments; // "%D" stands for the test folder
    const char *logText;   // the record's text
};

void PrintTo(const FailureRow &row, std::ostream *os) { *os << row.name; }

class ValidationFailureRow : public testing::TestWithParam<FailureRow> {};

TEST_P(ValidationFailureRow, LogsOneRecord)
{
    TestFolder folder;
    folder.write(QStringLiteral("ok.xml"), "<order><item>1</item></order>");
    folder.write(QStringLiteral("invalid.xml"), "<order><item>x</item></order>");
    folder.write(QStringLiteral("order.xsd"),
                 "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='order'><xs:complexType>"
                 "<xs:sequence><xs:element name='item' type='xs:int'/></xs:sequence></xs:complexType></xs:element></xs:schema>");
    folder.write(QStringLiteral("broken.xsd"), "<xs:schema");
    QStringList arguments = GetParam().arguments;
    arguments.append(QStringLiteral("log.txt"));
    const ProgramRun run = RunProgram(arguments, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    const QByteArray log = TestFolder::read(folder.path(QStringLiteral("log.txt")));
    EXPECT_THAT(Std(log), MatchesRegex(std::string(kRecordStart) + GetParam().logText + "\r\n"));
}

const FailureRow kFailureRows[] = {
    {"XmlMissing", {"/v", "none.xml"}, "Fehler: XML-Datei none\\.xml nicht gefunden"},
    {"XmlIsAFolder", {"/v", "."}, "Fehler: XML-Datei \\. nicht gefunden"},
    {"XsdMissing", {"/v", "ok.xml", "none.xsd"}, "Fehler: XSD-Datei none\\.xsd nicht gefunden"},
    {"XsdNotWellFormed", {"/v", "ok.xml", "broken.xsd"}, "ParserFehler:(.|\r\n)*"},
    {"ValidAgainstSchema", {"/v", "ok.xml", "order.xsd"}, "Erfolgreich validiert: ok\\.xml order\\.xsd"},
    {"InvalidAgainstSchema", {"/v", "invalid.xml", "order.xsd"},
     "Validierungsfehler: Element 'item': 'x' is not a valid value of the atomic type 'xs:int'\\.\r\nZeile: 1(.|\r\n)*"},
};

INSTANTIATE_TEST_SUITE_P(Validation, ValidationFailureRow, testing::ValuesIn(kFailureRows),
                         [](const testing::TestParamInfo<FailureRow> &info) { return info.param.name; });

TEST(Validation, UnwritableLogSaysSoOnTheConsole)
{
    TestFolder folder;
    const QString xml = folder.write(QStringLiteral("ok.xml"), "<a/>");
    const QString log = folder.path(QStringLiteral("no/such/log.txt"));
    const ProgramRun run = RunProgram({"/v", xml, log});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(Std(run.out), MatchesRegex("Fehler: Datei \".*no/such/log\\.txt\" kann nicht erstellt werden\\.\r\n"
                                           "[^\r\n]+ [0-9:]+ Erfolgreich validiert: .*ok\\.xml\r\n"));
}

TEST(SchemaDocumentation, MissingXsdWithoutLogGoesToTheConsole)
{
    TestFolder folder;
    const ProgramRun run = RunProgram({"/d", "none.xsd", "out.html"}, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("Fehler: XSD - Datei \"none.xsd\" nicht gefunden.\r\n"));
}

TEST(SchemaDocumentation, WritesThePageAndLogsTheFileName)
{
    TestFolder folder;
    const QString xsd = FixturePath(QStringLiteral("schemas/library.xsd"));
    const QString page = folder.path(QStringLiteral("library.html"));
    const ProgramRun run = RunProgram({"/d", xsd, page, "log.txt"}, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_THAT(Std(TestFolder::read(folder.path(QStringLiteral("log.txt")))),
                MatchesRegex(std::string(kRecordStart) + "Erfolgreich erstellt: Schema - Dokumentation \"library\\.html\"\r\n"));
    const QByteArray html = TestFolder::read(page);
    EXPECT_THAT(Std(html.left(60)), StartsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\""));
    EXPECT_THAT(Std(html), HasSubstr("Generated by VareRAD"));
}

TEST(SchemaDocumentation, WithoutLogTheResultGoesToTheConsole)
{
    TestFolder folder;
    folder.write(QStringLiteral("broken.xsd"), "<xs:schema>");
    const ProgramRun ok = RunProgram({"/d", FixturePath(QStringLiteral("schemas/people.xsd")), "people.html"}, folder.path(QString()));
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.out, QByteArray("Erfolgreich erstellt: Schema - Dokumentation \"people.html\"\r\n"));
    const ProgramRun broken = RunProgram({"/d", "broken.xsd", "broken.html"}, folder.path(QString()));
    EXPECT_EQ(broken.exitCode, 0);
    EXPECT_THAT(Std(broken.out), StartsWith("XML - ParserFehler:\r\n"));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("broken.html"))));
}

// A regular file that cannot be read, even with root's rights.
const QString kUnreadableFile = QStringLiteral("/proc/self/mem");

TEST(SchemaDocumentation, UnreadableXsdEndsWithExitCodeOneAndNoOutput)
{
    TestFolder folder;
    const ProgramRun run = RunProgram({"/d", kUnreadableFile, folder.path(QStringLiteral("out.html"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
}

TEST(Validation, UnreadableFileGivesOneRecord)
{
    TestFolder folder;
    const ProgramRun run = RunProgram({"/v", kUnreadableFile, "log.txt"}, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(Std(TestFolder::read(folder.path(QStringLiteral("log.txt")))),
                MatchesRegex(std::string(kRecordStart) + "Die Datei \"/proc/self/mem\" kann nicht gelesen werden\\.\r\n"));
}

TEST(Validation, HugeSingleLineFileEndsWithOneRecord)
{
    TestFolder folder;
    folder.write(QStringLiteral("wide.xml"), "<a>" + QByteArray("<b c=\"1\"/>").repeated(5'000'000) + "</b></a>");
    const ProgramRun run = RunProgram({"/v", "wide.xml", "log.txt"}, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    const QByteArray log = TestFolder::read(folder.path(QStringLiteral("log.txt")));
    EXPECT_LT(log.size(), 4096);
    EXPECT_THAT(Std(log), MatchesRegex(std::string(kRecordStart) + "ParserFehler:\r\n.*Opening and ending tag mismatch.*\r\n"
                                       "Zeile:1, Position:50000008, FilePos:50000008\r\n"));
}

} // namespace

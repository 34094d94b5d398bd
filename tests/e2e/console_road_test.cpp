// Runs the built program on small fixtures and looks at what it leaves behind.
#include "system/fileaccess.h"
#include "system/files.h"
#include "testfiles.h"

#include <QProcessEnvironment>

#include <dirent.h>
#include <unistd.h>

#include <QDate>
#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

namespace {

// RunProgram leaves exitCode at -1 when the run does not finish within 60 seconds and sets it to
// -2 when the program does not exit normally, so neither value can match the 0 or 1 the tests
// expect.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// An empty working folder leaves the child in the test's own current folder, where relative paths
// are then resolved.
ProgramRun RunProgram(const QStringList &arguments, const QString &workingFolder = {},
                      const QProcessEnvironment &environment = ProgramEnvironment())
{
    QProcess process;
    process.setProgram(QStringLiteral(VARERAD_EXECUTABLE));
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start();
    ProgramRun run;
    // On timeout the child is killed and waited for before the QProcess goes out of scope, and the
    // result keeps its empty output and exit code -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash reports -2 instead of whatever exitCode() holds after an abnormal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Runs the program with arguments given as bytes, the way a shell passes a file name that is
// not UTF-8 (QProcess would encode each argument as UTF-8).
ProgramRun RunProgramWithByteArguments(const QList<QByteArray> &arguments, const QString &workingFolder)
{
    // "$0" is the program path, passed as the first argument after the script, and every argument
    // is appended as a quoted printf command substitution, so each argument reaches the program as
    // one word made of its raw bytes.
    QString script = QStringLiteral("exec \"$0\"");
    for (const QByteArray &argument : arguments) {
        QString escaped;
        for (const char byte : argument)
            escaped += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
        script += QStringLiteral(" \"$(printf '%1')\"").arg(escaped);
    }
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    // The argument after the script becomes $0 inside the shell.
    process.setArguments({QStringLiteral("-c"), script, QStringLiteral(VARERAD_EXECUTABLE)});
    process.setWorkingDirectory(workingFolder);
    process.start();
    ProgramRun run;
    if (!process.waitForFinished(60000))
        return run;
    // The shell replaces itself with the program through exec, so this exit code is the program's
    // own.
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Files in a test folder named by bytes, which Qt's own file classes cannot reach (nor can the
// folder's own clean-up): written, read and removed through the program's file functions.
class ByteNamedFiles
{
public:
    // Keeps the folder's own path, taken as its path for an empty name.
    explicit ByteNamedFiles(const TestFolder &folder) : m_folder(folder.path(QString())) {}
    // Removes every name that was written or expected. A name the program never created simply
    // fails to unlink, and that result is ignored.
    ~ByteNamedFiles()
    {
        for (const QByteArray &name : m_names)
            ::unlink(FileNameBytes(path(name)).constData());
    }
    void write(const QByteArray &name, const QByteArray &bytes)
    {
        // Recording the name after the write means the file is removed with the others when this
        // object goes out of scope.
        WriteWholeFile(path(name), bytes);
        expect(name);
    }
    // A file the program is expected to create: read and removed with the others.
    QByteArray read(const QByteArray &name)
    {
        // The name is recorded before the check, so a file the program did create is always
        // removed, even when the test then fails.
        expect(name);
        // A missing or non-regular file reads as empty bytes, so the expectation on its contents
        // fails instead of the read.
        return IsRegularFile(path(name)) ? ReadWholeFile(path(name)) : QByteArray();
    }

private:
    // Joins the folder and the name after FileNameFromBytes, and the destructor turns the same
    // path back into bytes with FileNameBytes to unlink it.
    QString path(const QByteArray &name) const { return m_folder + u'/' + FileNameFromBytes(name); }
    void expect(const QByteArray &name) { m_names.append(name); }

    QString m_folder;
    QList<QByteArray> m_names;
};

// Converts to std::string, the type gmock's string matchers take.
std::string Std(const QByteArray &bytes) { return bytes.toStdString(); }

// Files in a folder, counted by the system (Qt leaves out names that are no UTF-8).
int FileCount(const QString &folder)
{
    int count = 0;
    // Lists the folder through the system with its byte path and counts only entries whose type is
    // a regular file, so "." and ".." and subfolders are never counted. A folder that cannot be
    // opened counts 0.
    if (DIR *entries = ::opendir(FileNameBytes(folder).constData())) {
        while (const dirent *entry = ::readdir(entries))
            count += entry->d_type == DT_REG;
        ::closedir(entries);
    }
    return count;
}

// True when every line feed in the bytes is part of a CR LF.
bool AllLinesEndWithCrLf(const QByteArray &bytes)
{
    // Walks every LF and fails as soon as one stands first or lacks a CR before it, for example
    // "a\r\nb\n" fails at the LF after "b".
    for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1))
        if (i == 0 || bytes[i - 1] != '\r')
            return false;
    // A non-empty text must also end in CR LF, so "a\r\nb" fails even though its only LF is
    // preceded by CR.
    return bytes.isEmpty() || bytes.endsWith("\r\n");
}

// One log record: date, blank, time, blank, text, CR LF.
const char *const kRecordStart = "^[^\r\n]+ [0-9][0-9]:[0-9][0-9]:[0-9][0-9] ";

TEST(Usage, PrintsTheUsageLinesForHelpSwitches)
{
    const QByteArray expected = "varerad Vers. 1.4.0.0 Copyright \xC2\xA9 zerk 2009-" + QByteArray::number(QDate::currentDate().year())
        + " \r\n"
          "usage:\tzerkxml /v filename.xml log.txt\r\n"
          "\tValidiert xml-Datei \"filename.xml\" auf Fehler und gibt das Ergebnis in die Datei \"log.txt\" aus\r\n"
          "usage:\tzerkxml /v filename.xml filename.xsd log.txt\r\n"
          "\tValidiert xml-Datei \"filname.xml\" gegen Schemadatei \"filename.xds\" und gibt das Ergebnis in die Datei \"log.txt\" aus\r\n"
          "usage:\tzerkxml /d filename.xsd filename.html log.txt\r\n"
          "\tErzeugt aus xsd-Datei \"filname.xsd\" eine Schemadokumentation \"filename.html\" und gibt das Ergebnis in die Datei \"log.txt\" aus\r\n"
          "usage:\tzerkxml /d filename.xsd filename.html\r\n"
          "\tErzeugt aus xsd-Datei \"filname.xsd\" eine Schemadokumentation \"filename.html\". Das Ergebnis wird auf der Konsole ausgegeben.\r\n"
          "Hinweis: Wenn die Logdatei schon vorhanden ist, werden die auszugebenden Ergebnisse in diese Datei eingef\xC3\xBCgt.\r\n"
          "usage:\tzerkxml /o filename.xml/.xsd/.xsl/.html\r\n"
          "\tStartet das Programm und \xC3\xB6\x66\x66net gleich die entsprechende Datei\r\n"
          "usage:\tzerkxml /h oder /?\r\n"
          "\tDiese Hilfe\r\n";
    // Upper-case /H is accepted like /h and /?, and each run must print exactly the same text to
    // standard output and exit with 0.
    for (const char *help : {"/?", "/h", "/H"}) {
        const ProgramRun run = RunProgram({QString::fromLatin1(help)});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, expected) << help;
    }
}

TEST(Usage, WrongArgumentCountsPrintUsageAndRunNothing)
{
    TestFolder folder;
    const QString log = folder.path(QStringLiteral("log.txt"));
    // Three wrong counts: /v with only a file, /v with four names, and /h with an extra argument.
    // Each one prints the usage and exits with 0.
    for (const QStringList &arguments : {QStringList{"/v", "a.xml"}, QStringList{"/v", "a", "b", "c", log}, QStringList{"/h", "x"}}) {
        const ProgramRun run = RunProgram(arguments, folder.path(QString()));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_THAT(Std(run.out), HasSubstr("usage:\tzerkxml /h oder /?"));
    }
    // The second case names the log, and the log was never created, which shows that nothing was
    // validated.
    EXPECT_FALSE(QFile::exists(log));
}

TEST(Validation, TwoRunsLeaveTwoRecordsInOrder)
{
    TestFolder folder;
    const QString good = folder.write(QStringLiteral("good.xml"), "<a/>");
    const QString bad = folder.write(QStringLiteral("bad.xml"), "<a>\n<b></c>\n</a>");
    const QString log = folder.path(QStringLiteral("log.txt"));
    // A good file first, then a broken one with upper-case /V. Both runs write into the same log,
    // and the second record is appended after the first.
    EXPECT_EQ(RunProgram({"/v", good, log}).exitCode, 0);
    const ProgramRun second = RunProgram({"/V", bad, log});
    EXPECT_EQ(second.exitCode, 0);
    // With a log given, nothing goes to the console.
    EXPECT_TRUE(second.out.isEmpty());
    // Splitting at LF gives five parts: the success record, three lines of the parser error, and
    // an empty part after the final LF. Each line keeps its trailing CR.
    const QList<QByteArray> lines = TestFolder::read(log).split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_THAT(Std(lines[0]), MatchesRegex(std::string(kRecordStart) + "Erfolgreich validiert: .*good\\.xml\r"));
    EXPECT_THAT(Std(lines[1]), MatchesRegex(std::string(kRecordStart) + "ParserFehler:\r"));
    // The error record quotes the offending source line first, then the parser's message.
    EXPECT_THAT(Std(lines[2]), StartsWith("<b></c> Opening and ending tag mismatch: b line 2 and c\r"));
    EXPECT_THAT(Std(lines[3]), MatchesRegex("Zeile:2, Position:8, FilePos:12\r"));
}

TEST(Validation, UmlautsReachTheLogAsWindows1252)
{
    TestFolder folder;
    // The name is passed as a QString, which QProcess hands over encoded as UTF-8. The record must
    // hold the umlaut and the sharp s as single Windows-1252 bytes rather than UTF-8 pairs.
    folder.write(QString::fromUtf16(u"gr\u00FC\u00DFe.xml"), "<a/>");
    const ProgramRun run = RunProgram({"/v", QString::fromUtf16(u"gr\u00FC\u00DFe.xml"), "log.txt"}, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(Std(TestFolder::read(folder.path(QStringLiteral("log.txt")))),
                HasSubstr("Erfolgreich validiert: gr\xFC\xDF" "e.xml\r\n"));
}

// One row of a parameterised run. Its arguments come without the log, which the test appends.
struct FailureRow
{
    const char *name;
    QStringList arguments; // "%D" stands for the test folder
    // A regular expression placed between kRecordStart and a final CR LF and matched against the
    // whole log, so dots are escaped and (.|\r\n)* spans line breaks.
    const char *logText;   // the record's text
};

// Lets gtest name a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const FailureRow &row, std::ostream *os) { *os << row.name; }

class ValidationFailureRow : public testing::TestWithParam<FailureRow> {};

TEST_P(ValidationFailureRow, LogsOneRecord)
{
    TestFolder folder;
    // Every row gets the same fixtures, though each uses only a few, and the rows name them
    // relative to the test folder, the working folder of the run.
    folder.write(QStringLiteral("ok.xml"), "<order><item>1</item></order>");
    folder.write(QStringLiteral("invalid.xml"), "<order><item>x</item></order>");
    folder.write(QStringLiteral("order.xsd"),
                 "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='order'><xs:complexType>"
                 "<xs:sequence><xs:element name='item' type='xs:int'/></xs:sequence></xs:complexType></xs:element></xs:schema>");
    // An unterminated start tag, so the schema is not well-formed.
    folder.write(QStringLiteral("broken.xsd"), "<xs:schema");
    folder.write(QStringLiteral("order.rng"),
                 "<element name='order' xmlns='http://relaxng.org/ns/structure/1.0' "
                 "datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'>"
                 "<oneOrMore><element name='item'><data type='int'/></element></oneOrMore></element>");
    // An element pattern without a name, which the RELAX NG compiler rejects.
    folder.write(QStringLiteral("uncompilable.rng"),
                 "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><start><element><empty/></element></start></grammar>");
    folder.write(QStringLiteral("order.dtd"), "<!ELEMENT order (item+)>\n<!ELEMENT item (#PCDATA)>\n");
    folder.write(QStringLiteral("broken.dtd"), "<!ELEMENT order (item+>\n");
    // Well-formed, but its root holds <other/> where the DTD requires item elements.
    folder.write(QStringLiteral("dtd-invalid.xml"), "<order>\n<other/>\n</order>");
    // Well-formed XML whose root is no schema element.
    folder.write(QStringLiteral("no-schema.xsd"), "<?xml version='1.0'?>\n<order/>");
    // UTF-8 umlauts come before a tag mismatch, and the record must show them re-encoded in the
    // log's single-byte encoding.
    folder.write(QStringLiteral("umlauts.xml"), "<?xml version='1.0' encoding='UTF-8'?>\n<!--\xC3\xA4\xC3\xB6\xC3\xBC-->\n<b>\xC3\xA4</c>");
    // The byte 0xFC alone is not valid UTF-8 although the declaration says UTF-8.
    folder.write(QStringLiteral("invalid-utf8.xml"), "<?xml version='1.0' encoding='UTF-8'?>\n<a>\xFC</a>");
    QStringList arguments = GetParam().arguments;
    // The log is appended last and is relative, so it lands in the test folder.
    arguments.append(QStringLiteral("log.txt"));
    const ProgramRun run = RunProgram(arguments, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    const QByteArray log = TestFolder::read(folder.path(QStringLiteral("log.txt")));
    // The pattern must cover the whole log, so the run must leave exactly one record.
    EXPECT_THAT(Std(log), MatchesRegex(std::string(kRecordStart) + GetParam().logText + "\r\n"));
}

// Among the rows, a folder given as the document is reported as not found, a validation error
// quotes the engine's reason and then the line number, and a broken DTD is logged under the "XSD -
// ParserFehler" heading.
const FailureRow kFailureRows[] = {
    {"XmlMissing", {"/v", "none.xml"}, "Fehler: XML-Datei none\\.xml nicht gefunden"},
    {"XmlIsAFolder", {"/v", "."}, "Fehler: XML-Datei \\. nicht gefunden"},
    {"XsdMissing", {"/v", "ok.xml", "none.xsd"}, "Fehler: XSD-Datei none\\.xsd nicht gefunden"},
    {"XsdNotWellFormed", {"/v", "ok.xml", "broken.xsd"}, "ParserFehler:(.|\r\n)*"},
    {"XsdIsNoSchema", {"/v", "ok.xml", "no-schema.xsd"}, "Fehler: XSD-Datei no-schema\\.xsd ist kein XML-Schema"},
    {"Utf8UmlautsBeforeTheError", {"/v", "umlauts.xml"},
     "ParserFehler:\r\n<b>\xE4</c> Opening and ending tag mismatch: b line 3 and c\r\nZeile:3, Position:9, FilePos:59"},
    // The reason libxml2 gives for bytes that are no UTF-8 holds a line feed of its own.
    {"InvalidUtf8", {"/v", "invalid-utf8.xml"},
     "ParserFehler:\r\n<a>&#65533;</a> Input is not proper UTF-8, indicate encoding !\r\nBytes: 0xFC 0x3C 0x2F 0x61\r\n"
     "Zeile:2, Position:4, FilePos:43"},
    {"ValidAgainstSchema", {"/v", "ok.xml", "order.xsd"}, "Erfolgreich validiert: ok\\.xml order\\.xsd"},
    {"InvalidAgainstSchema", {"/v", "invalid.xml", "order.xsd"},
     "Validierungsfehler: Element 'item': 'x' is not a valid value of the atomic type 'xs:int'\\.\r\nZeile: 1(.|\r\n)*"},
    {"ValidAgainstRelaxNg", {"/v", "ok.xml", "order.rng"}, "Erfolgreich validiert: ok\\.xml order\\.rng"},
    {"InvalidAgainstRelaxNg", {"/v", "invalid.xml", "order.rng"},
     "Validierungsfehler: Type int doesn't allow value 'x'\r\nIn: /order/item\r\n<order><item>x</item></order>\r\nZeile: 1"},
    {"RelaxNgThatDoesNotCompile", {"/v", "ok.xml", "uncompilable.rng"},
     "Das RELAX NG-Schema l\xE4sst sich nicht \xFC" "bersetzen: expecting name, anyName, nsName or choice : got empty\r\nZeile: 1"},
    {"ValidAgainstDtd", {"/v", "ok.xml", "order.dtd"}, "Erfolgreich validiert: ok\\.xml order\\.dtd"},
    {"InvalidAgainstDtd", {"/v", "dtd-invalid.xml", "order.dtd"},
     "Validierungsfehler: Element order content does not follow the DTD, expecting \\(item\\)\\+, got \\(other\\)\r\n"
     "In: /order\r\n<order>\r\nZeile: 1"},
    {"DtdThatIsBroken", {"/v", "ok.xml", "broken.dtd"},
     "XSD - ParserFehler:\r\n<!ELEMENT order \\(item\\+> (.|\r\n)*Zeile:1, Position:23, FilePos:23"},
};

// The row names become the test names, so each must be unique and made only of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Validation, ValidationFailureRow, testing::ValuesIn(kFailureRows),
                         [](const testing::TestParamInfo<FailureRow> &info) { return info.param.name; });

// The examples the README shows, checked as it shows them: from the project folder, with the
// log elsewhere. They must stay well-formed and valid against each other, and the broken ones
// broken.
class ExampleValidationRow : public testing::TestWithParam<FailureRow> {};

TEST_P(ExampleValidationRow, LogsWhatTheReadmePromises)
{
    TestFolder folder;
    QStringList arguments = GetParam().arguments;
    arguments.append(folder.path(QStringLiteral("log.txt")));
    // The literal joins to the examples folder's parent, so the rows' "examples/..." paths
    // resolve, while the log goes into the temporary folder and nothing is written beside the
    // examples.
    const ProgramRun run = RunProgram(arguments, QStringLiteral(VARERAD_EXAMPLES "/.."));
    EXPECT_EQ(run.exitCode, 0);
    const QByteArray log = TestFolder::read(folder.path(QStringLiteral("log.txt")));
    EXPECT_THAT(Std(log), MatchesRegex(std::string(kRecordStart) + GetParam().logText + "\r\n"));
}

// Each row's argument list stops before the log, which the test adds as an absolute path.
const FailureRow kExampleRows[] = {
    {"Document", {"/v", "examples/buecher.xml"}, "Erfolgreich validiert: examples/buecher\\.xml"},
    {"DocumentAgainstItsSchema", {"/v", "examples/buecher.xml", "examples/buecher.xsd"},
     "Erfolgreich validiert: examples/buecher\\.xml examples/buecher\\.xsd"},
    {"Stylesheet", {"/v", "examples/buecher.xsl"}, "Erfolgreich validiert: examples/buecher\\.xsl"},
    {"Schema", {"/v", "examples/buecher.xsd"}, "Erfolgreich validiert: examples/buecher\\.xsd"},
    {"BrokenDocument", {"/v", "examples/buecher-kaputt.xml"},
     "ParserFehler:\r\n.*Opening and ending tag mismatch: autor line 6 and autr\r\nZeile:6,(.|\r\n)*"},
    {"InvalidDocument", {"/v", "examples/buecher-ungueltig.xml", "examples/buecher.xsd"},
     "Validierungsfehler: Element 'jahr': (.|\r\n)*"},
};

// The suite is instantiated under the prefix Examples, with the same row-name generator as above.
INSTANTIATE_TEST_SUITE_P(Examples, ExampleValidationRow, testing::ValuesIn(kExampleRows),
                         [](const testing::TestParamInfo<FailureRow> &info) { return info.param.name; });

TEST(Validation, UnwritableLogSaysSoOnTheConsole)
{
    TestFolder folder;
    const QString xml = folder.write(QStringLiteral("ok.xml"), "<a/>");
    // The folders no/such do not exist, so the log cannot be created.
    const QString log = folder.path(QStringLiteral("no/such/log.txt"));
    const ProgramRun run = RunProgram({"/v", xml, log});
    EXPECT_EQ(run.exitCode, 0);
    // The console first shows the error about the log, then the record itself with its date and
    // time, and the run still exits with 0.
    EXPECT_THAT(Std(run.out), MatchesRegex("Fehler: Datei \".*no/such/log\\.txt\" kann nicht erstellt werden\\.\r\n"
                                           "[^\r\n]+ [0-9:]+ Erfolgreich validiert: .*ok\\.xml\r\n"));
}

TEST(SchemaDocumentation, MissingXsdWithoutLogGoesToTheConsole)
{
    TestFolder folder;
    // With /d and no log, the message goes to the console, and it differs from the /v wording:
    // "XSD - Datei" with the name in quotes.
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
    // With a log given, the console stays empty and the record names the page by the name as
    // passed, not by its full path.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_THAT(Std(TestFolder::read(folder.path(QStringLiteral("log.txt")))),
                MatchesRegex(std::string(kRecordStart) + "Erfolgreich erstellt: Schema - Dokumentation \"library\\.html\"\r\n"));
    const QByteArray html = TestFolder::read(page);
    // The page declares ISO-8859-1 within its first 60 bytes.
    EXPECT_THAT(Std(html.left(60)), StartsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\""));
    EXPECT_THAT(Std(html), HasSubstr("Generated by VareRAD"));
}

TEST(SchemaDocumentation, WithoutLogTheResultGoesToTheConsole)
{
    TestFolder folder;
    folder.write(QStringLiteral("broken.xsd"), "<xs:schema>");
    const ProgramRun ok = RunProgram({"/d", FixturePath(QStringLiteral("schemas/people.xsd")), "people.html"}, folder.path(QString()));
    EXPECT_EQ(ok.exitCode, 0);
    // Without a log, the success line goes to standard output.
    EXPECT_EQ(ok.out, QByteArray("Erfolgreich erstellt: Schema - Dokumentation \"people.html\"\r\n"));
    const ProgramRun broken = RunProgram({"/d", "broken.xsd", "broken.html"}, folder.path(QString()));
    EXPECT_EQ(broken.exitCode, 0);
    // A schema that is not well-formed is reported under "XML - ParserFehler", and no page is left
    // behind.
    EXPECT_THAT(Std(broken.out), StartsWith("XML - ParserFehler:\r\n"));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("broken.html"))));
}

// A regular file that cannot be read, even with root's rights.
const QString kUnreadableFile = QStringLiteral("/proc/self/mem");

TEST(SchemaDocumentation, UnreadableXsdEndsWithExitCodeOneAndNoOutput)
{
    TestFolder folder;
    // For /d, an unreadable schema ends with exit code 1 and nothing on standard output. For /v,
    // the next test expects exit code 0 and a record.
    const ProgramRun run = RunProgram({"/d", kUnreadableFile, folder.path(QStringLiteral("out.html"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
}

TEST(Validation, UnreadableFileGivesOneRecord)
{
    TestFolder folder;
    const ProgramRun run = RunProgram({"/v", kUnreadableFile, "log.txt"}, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    // The record quotes the path as given.
    EXPECT_THAT(Std(TestFolder::read(folder.path(QStringLiteral("log.txt")))),
                MatchesRegex(std::string(kRecordStart) + "Die Datei \"/proc/self/mem\" kann nicht gelesen werden\\.\r\n"));
}

TEST(Validation, HugeSingleLineFileEndsWithOneRecord)
{
    TestFolder folder;
    // 5,000,000 copies of the 10-byte empty element make one line of 50,000,003 bytes, after which
    // "</b>" closes no open b. The error sits at 3 + 50,000,000 + 4 = 50,000,007 bytes, so the
    // position reported is 50,000,008.
    folder.write(QStringLiteral("wide.xml"), "<a>" + QByteArray("<b c=\"1\"/>").repeated(5'000'000) + "</b></a>");
    const ProgramRun run = RunProgram({"/v", "wide.xml", "log.txt"}, folder.path(QString()));
    EXPECT_EQ(run.exitCode, 0);
    const QByteArray log = TestFolder::read(folder.path(QStringLiteral("log.txt")));
    // The log stays under 4096 bytes, so the quoted source line must be shortened rather than
    // copied whole.
    EXPECT_LT(log.size(), 4096);
    EXPECT_THAT(Std(log), MatchesRegex(std::string(kRecordStart) + "ParserFehler:\r\n.*Opening and ending tag mismatch.*\r\n"
                                       "Zeile:1, Position:50000008, FilePos:50000008\r\n"));
}

// Every line of a record ends with CR LF, also where an engine reason brings a line feed of its own.
TEST(Validation, EveryLineOfARecordEndsWithCrLf)
{
    TestFolder folder;
    // The lone 0xFC byte makes the parser's reason carry a line feed of its own.
    folder.write(QStringLiteral("bytes.xml"), "<?xml version='1.0' encoding='UTF-8'?>\n<a>\xFC</a>");
    EXPECT_EQ(RunProgram({"/v", "bytes.xml", "log.txt"}, folder.path(QString())).exitCode, 0);
    const QByteArray log = TestFolder::read(folder.path(QStringLiteral("log.txt")));
    EXPECT_THAT(Std(log), HasSubstr("indicate encoding !\r\nBytes: 0xFC"));
    // On failure, the log is printed beside the result.
    EXPECT_TRUE(AllLinesEndWithCrLf(log)) << Std(log);
}

// The record's date in the user's locale has a four-digit year; the time keeps its seconds and
// nothing of the time zone's brackets.
TEST(Validation, RecordDateFollowsTheLocale)
{
    TestFolder folder;
    folder.write(QStringLiteral("ok.xml"), "<a/>");
    // Both locales append to the same log in this order, so the first record carries the German
    // date and the second the Spanish one.
    for (const char *locale : {"de_DE.UTF-8", "es_ES.UTF-8"}) {
        QProcessEnvironment environment = ProgramEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        EXPECT_EQ(RunProgram({"/v", "ok.xml", "log.txt"}, folder.path(QString()), environment).exitCode, 0);
    }
    const QList<QByteArray> lines = TestFolder::read(folder.path(QStringLiteral("log.txt"))).split('\n');
    // Two records, each on one line, plus the empty part after the final LF.
    ASSERT_EQ(lines.size(), 3);
    // German: two-digit day and month with dots, and a four-digit year.
    EXPECT_THAT(Std(lines[0]), MatchesRegex("[0-3][0-9]\\.[01][0-9]\\.20[0-9][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9] Erfolgreich validiert: ok\\.xml\r"));
    // Spanish: day and month may lack a leading zero and are separated by slashes.
    EXPECT_THAT(Std(lines[1]), MatchesRegex("[1-3]?[0-9]/1?[0-9]/20[0-9][0-9] [12]?[0-9]:[0-5][0-9]:[0-5][0-9] Erfolgreich validiert: ok\\.xml\r"));
}

// File names are bytes: a name that is no UTF-8 reaches the file it names, and the record shows
// its bytes as the Windows-1252 characters the log is written in.
TEST(Validation, FileNamesThatAreNoUtf8)
{
    TestFolder folder;
    const QString path = folder.path(QString());
    // Declared after folder, so it is destroyed first and the byte-named files are unlinked before
    // the folder's own clean-up runs.
    ByteNamedFiles files(folder);
    // \xE4 and \xE9 on their own are not valid UTF-8, so only the byte-passing runner can hand
    // these names over.
    files.write("lat\xE4.xml", "<a/>");
    files.write("sch\xE9ma.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a'/></xs:schema>");
    EXPECT_EQ(RunProgramWithByteArguments({"/v", "lat\xE4.xml", "log.txt"}, path).exitCode, 0);
    EXPECT_EQ(RunProgramWithByteArguments({"/v", "lat\xE4.xml", "sch\xE9ma.xsd", "log.txt"}, path).exitCode, 0);
    // A missing byte-named document is still logged, with its name in the log's encoding.
    EXPECT_EQ(RunProgramWithByteArguments({"/v", "missing\xE4.xml", "log.txt"}, path).exitCode, 0);
    // The log itself has a byte name and must be created under exactly those bytes.
    EXPECT_EQ(RunProgramWithByteArguments({"/v", "lat\xE4.xml", "log\xFC.txt"}, path).exitCode, 0);
    const QList<QByteArray> lines = TestFolder::read(folder.path(QStringLiteral("log.txt"))).split('\n');
    // The first three runs logged into log.txt, giving three one-line records plus the empty part
    // after the last LF.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_THAT(Std(lines[0]), MatchesRegex(std::string(kRecordStart) + "Erfolgreich validiert: lat\xE4\\.xml\r"));
    EXPECT_THAT(Std(lines[1]), MatchesRegex(std::string(kRecordStart) + "Erfolgreich validiert: lat\xE4\\.xml sch\xE9ma\\.xsd\r"));
    EXPECT_THAT(Std(lines[2]), MatchesRegex(std::string(kRecordStart) + "Fehler: XML-Datei missing\xE4\\.xml nicht gefunden\r"));
    // Reading through files also registers the byte-named log for removal.
    EXPECT_THAT(Std(files.read("log\xFC.txt")), MatchesRegex(std::string(kRecordStart) + "Erfolgreich validiert: lat\xE4\\.xml\r\n"));
    // The two inputs, log.txt and the byte-named log make four. A fifth file would mean a name was
    // converted on its way to the file system.
    EXPECT_EQ(FileCount(path), 4); // no file under a name the program made up
}

TEST(SchemaDocumentation, FileNamesThatAreNoUtf8)
{
    TestFolder folder;
    const QString path = folder.path(QString());
    ByteNamedFiles files(folder);
    files.write("sch\xE9ma.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a'/></xs:schema>");
    // Schema, page and log are passed as bytes, and the page must be written under its byte name.
    const ProgramRun run = RunProgramWithByteArguments({"/d", "sch\xE9ma.xsd", "page\xE9.html", "log.txt"}, path);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(Std(files.read("page\xE9.html")), HasSubstr("Generated by VareRAD"));
    // The record shows the page name's byte as a single Windows-1252 character, as the validation
    // records do.
    EXPECT_THAT(Std(TestFolder::read(folder.path(QStringLiteral("log.txt")))),
                MatchesRegex(std::string(kRecordStart) + "Erfolgreich erstellt: Schema - Dokumentation \"page\xE9\\.html\"\r\n"));
}

// Schemas that import the W3C schemas by their web address validate offline on a machine whose
// system catalog does not map those addresses: the program serves its own copies.
TEST(Validation, W3cImportsResolveWithoutACatalogSetting)
{
    TestFolder folder;
    // The schema imports four W3C schemas by their web addresses and uses attributes and an
    // attribute group declared only in the imported ones.
    folder.write(QStringLiteral("linked.xsd"),
                 "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:xlink='http://www.w3.org/1999/xlink'>\n"
                 "<xs:import namespace='http://www.w3.org/XML/1998/namespace' schemaLocation='http://www.w3.org/2001/xml.xsd'/>\n"
                 "<xs:import namespace='http://www.w3.org/1999/xlink' schemaLocation='http://www.w3.org/1999/xlink.xsd'/>\n"
                 "<xs:import namespace='http://www.w3.org/2000/09/xmldsig#'"
                 " schemaLocation='http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd'/>\n"
                 "<xs:import namespace='http://www.w3.org/2001/04/xmlenc#'"
                 " schemaLocation='http://www.w3.org/TR/2002/REC-xmlenc-core-20021210/xenc-schema.xsd'/>\n"
                 "<xs:element name='link'><xs:complexType>"
                 "<xs:attribute ref='xml:lang'/><xs:attribute ref='xml:space'/><xs:attributeGroup ref='xlink:simpleAttrs'/>"
                 "</xs:complexType></xs:element></xs:schema>");
    // xml:lang and xlink:href satisfy the imported declarations.
    folder.write(QStringLiteral("ok.xml"), "<link xmlns:xlink='http://www.w3.org/1999/xlink' xml:lang='de' xlink:href='a.xml'/>");
    // "sometimes" is not a value the imported xml:space declaration allows, so this document must
    // fail validation.
    folder.write(QStringLiteral("bad.xml"), "<link xml:space='sometimes'/>");
    QProcessEnvironment environment = ProgramEnvironment();
    // Without XML_CATALOG_FILES, no catalog named in the environment can supply the imported
    // schemas.
    environment.remove(QStringLiteral("XML_CATALOG_FILES"));
    EXPECT_EQ(RunProgram({"/v", "ok.xml", "linked.xsd", "log.txt"}, folder.path(QString()), environment).exitCode, 0);
    EXPECT_EQ(RunProgram({"/v", "bad.xml", "linked.xsd", "log.txt"}, folder.path(QString()), environment).exitCode, 0);
    const QList<QByteArray> lines = TestFolder::read(folder.path(QStringLiteral("log.txt"))).split('\n');
    // At least two lines, since the second record may span several.
    ASSERT_GE(lines.size(), 2);
    EXPECT_THAT(Std(lines[0]), MatchesRegex(std::string(kRecordStart) + "Erfolgreich validiert: ok\\.xml linked\\.xsd\r"));
    // The error names xml:space by its namespace URI, which shows the imported xml.xsd was loaded
    // and applied.
    EXPECT_THAT(Std(lines[1]), MatchesRegex(std::string(kRecordStart) + "Validierungsfehler: Element 'link', attribute "
                                            "'\\{http://www\\.w3\\.org/XML/1998/namespace\\}space': .*\r"));
}

} // namespace

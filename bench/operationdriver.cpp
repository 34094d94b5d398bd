/*
 * Maps one driver mode and its file arguments to one engine operation, and turns the outcome into
 * the process exit code. RunDriver takes the text after the first '=' of the mode and picks an
 * operation by that name together with the number of arguments. Each operation reads its input
 * through ReadDocument, which decodes the file, and usually through ReadDocumentAsSaved, which
 * encodes the decoded text again in the file's own form. The service therefore parses the bytes
 * that a check of the opened document would parse. Read and write failures give kUsageError, a
 * refusal by a service gives kRefused through Verdict, and every message goes to stderr, so stdout
 * carries only the printed counts or values.
 */
#include "operationdriver.h"

#include "documents/documentbytes.h"
#include "inputgenerator.h"
#include "system/fileaccess.h"
#include "system/files.h"
#include "xmlengine/documentlayout.h"
#include "xmlengine/grammarvalidation.h"
#include "xmlengine/textnormalization.h"
#include "xmlengine/validation.h"
#include "xmlengine/xmldocument.h"
#include "xmlengine/xpathevaluation.h"

#include <QFile>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

// main returns RunDriver's value unchanged, so the calling script can tell a refusal (1) from a
// usage or input/output failure (2).
constexpr int kSuccess = 0;
constexpr int kRefused = 1;
constexpr int kUsageError = 2;

void PrintError(const QString &text)
{
    // The newline is added before the conversion, so the message and its line end go out in the
    // local 8-bit encoding with a single fwrite.
    const QByteArray bytes = (text + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// The file as the window holds it after opening it: the editor's text and the file's form.
std::optional<DecodedDocument> ReadDocument(const QString &fileName)
{
    // Only FileError from ReadWholeFile becomes an empty optional here; any other exception,
    // including one from DecodeDocumentBytes, passes to the caller.
    try {
        return DecodeDocumentBytes(ReadWholeFile(fileName), true);
    } catch (const FileError &error) {
        PrintError(error.message());
        return std::nullopt;
    }
}

// The bytes every check of the opened document parses.
std::optional<QByteArray> ReadDocumentAsSaved(const QString &fileName)
{
    const std::optional<DecodedDocument> document = ReadDocument(fileName);
    QByteArray bytes;
    QString refusal;
    // The decoded UTF-8 is encoded back into document->form, so the check sees the bytes a save
    // would write; on a false return BytesAsSaved leaves its reason in refusal.
    if (!document || !BytesAsSaved(document->utf8, true, document->form, bytes, refusal)) {
        PrintError(refusal);
        return std::nullopt;
    }
    return bytes;
}

bool WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // Success needs the truncating open and one write call that takes every byte, so a short write
    // counts as a failure; QFile's destructor closes the file.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    PrintError(QStringLiteral("cannot write %1").arg(fileName));
    return false;
}

// A success prints nothing, and only a refusal writes its message, so stderr stays empty on a run
// that passes.
int Verdict(bool success, const QString &message)
{
    if (success)
        return kSuccess;
    PrintError(message);
    return kRefused;
}

int ValidateText(const QString &xmlFile)
{
    const std::optional<QByteArray> bytes = ReadDocumentAsSaved(xmlFile);
    // Input that cannot be read or encoded is a usage error (2), so exit code 1 means only that
    // the well-formedness check refused the bytes.
    if (!bytes)
        return kUsageError;
    const EngineResult check = ValidateXmlText(*bytes);
    return Verdict(check.ok, check.message);
}

int ValidateSchema(const QString &xmlFile, const QString &xsdFile)
{
    const std::optional<QByteArray> xml = ReadDocumentAsSaved(xmlFile);
    const std::optional<QByteArray> xsd = ReadDocumentAsSaved(xsdFile);
    // Both files are read before either result is tested, so each file that fails gets its own
    // message.
    if (!xml || !xsd)
        return kUsageError;
    const EngineResult validation = ValidateXmlAgainstSchema(*xml, *xsd, xsdFile);
    return Verdict(validation.ok, validation.message);
}

// The schema validation (Ctrl+F7) with its whole problem list, on a schema of any kind. The list
// is the product: a check that lists its problems succeeds, and their number is printed.
int ListProblems(const QString &xmlFile, const QString &schemaFile)
{
    const std::optional<QByteArray> xml = ReadDocumentAsSaved(xmlFile);
    const std::optional<QByteArray> schema = ReadDocumentAsSaved(schemaFile);
    if (!xml || !schema)
        return kUsageError;
    const EngineResult validation = ValidateAgainstSchemaOfAnyKind(*xml, xmlFile, *schema, schemaFile);
    // The total is printed whatever the outcome, so a refused run still reports how many problems
    // it counted.
    std::printf("%lld\n", static_cast<long long>(validation.problems.total()));
    // The run counts as listed when the document was accepted, when the list holds more than one
    // entry, when it omits some, or when its single entry is of kind Validation; a lone entry of
    // any other kind is a refusal. Example: ok false, size 1, kind Validation gives 0; ok false,
    // size 1, another kind gives 1.
    const bool listed = validation.ok || validation.problems.size() > 1 || validation.problems.omitted() > 0
        || (validation.problems.size() == 1 && validation.problems.at(0).kind == ProblemKind::Validation);
    return Verdict(listed, validation.message);
}

// The XPath command on the opened file's bytes as saved: the node set listed as the list under
// "Meldungen" gets it; prints the number of nodes, or the value.
int EvaluatePath(const QString &xmlFile, const QString &expression)
{
    const std::optional<QByteArray> xml = ReadDocumentAsSaved(xmlFile);
    if (!xml)
        return kUsageError;
    XPathResult result;
    const EngineResult evaluation = EvaluateXPath(*xml, expression, result);
    // The result is printed before the verdict, so a failed evaluation still prints whatever
    // result holds and then returns 1.
    if (result.kind == XPathValueKind::NodeSet)
        std::printf("%lld\n", static_cast<long long>(result.nodes.total()));
    else
        std::printf("%s\n", result.value.toUtf8().constData());
    return Verdict(evaluation.ok, evaluation.message);
}

// The Format command's layout (F6): FormatXmlDocument on the bytes as saved of the opened
// file's text, as the command calls it; the layout is written to the output as UTF-8.
int Format(const QString &xmlFile, const QString &outputFile)
{
    const std::optional<QByteArray> bytes = ReadDocumentAsSaved(xmlFile);
    if (!bytes)
        return kUsageError;
    QByteArray layout;
    QString message;
    // A refusal can come as a false return with message or as a thrown std::exception; both give
    // 1, while a failed write of the layout gives 2.
    try {
        if (!FormatXmlDocument(*bytes, layout, message))
            return Verdict(false, message);
    } catch (const std::exception &error) {
        return Verdict(false, QString::fromUtf8(error.what()));
    }
    return WriteBytes(outputFile, layout) ? kSuccess : kUsageError;
}

// The whole Format command on the opened file's text, as the window runs it: the editor's text
// normalised, its bytes as saved laid out, and the editor's new text as saving and reading the
// layout again gives it, which is written to the output.
int FormatCommand(const QString &xmlFile, const QString &outputFile)
{
    const std::optional<DecodedDocument> document = ReadDocument(xmlFile);
    if (!document)
        return kUsageError;
    // The text is normalised before it is encoded, so the layout works on the normalised text and
    // not on the decoded file.
    const QString normalized = NormalizeXmlText(QString::fromUtf8(document->utf8));
    QByteArray bytes;
    QString message;
    QByteArray layout;
    try {
        // The short-circuit stops before the layout when the text cannot be encoded in the file's
        // form, and message then holds BytesAsSaved's reason.
        if (!BytesAsSaved(normalized.toUtf8(), true, document->form, bytes, message)
            || !FormatXmlDocument(bytes, layout, message))
            return Verdict(false, message);
    } catch (const std::exception &error) {
        return Verdict(false, QString::fromUtf8(error.what()));
    }
    // TextAsSavedAndRead gives the layout as it reads after being saved in the file's form and
    // read back, so the output is that text and not the raw UTF-8 layout.
    return WriteBytes(outputFile, TextAsSavedAndRead(layout, true, document->form)) ? kSuccess : kUsageError;
}

// The file loads through TXMLDocument by setting its name and activating it, and saveToFile then
// writes it. EDOMParseError is caught first so that its own message() is printed.
int Save(const QString &xmlFile, const QString &outputFile)
{
    try {
        TXMLDocument document;
        document.setFileName(xmlFile);
        document.setActive(true);
        document.saveToFile(outputFile);
        return kSuccess;
    } catch (const EDOMParseError &error) {
        return Verdict(false, error.message());
    } catch (const std::exception &error) {
        return Verdict(false, QString::fromUtf8(error.what()));
    }
}

int Generate(const QString &kind, const QStringList &arguments)
{
    // Each kind is matched together with its argument count, so --generate=schema with two
    // arguments falls through to the catalogue test below and ends in kUsageError.
    if (kind == u"schema" && arguments.size() == 1)
        return WriteBytes(arguments.at(0), BenchSchema()) ? kSuccess : kUsageError;
    bool countGiven = false;
    if (kind == u"catalogue-violations" && arguments.size() == 3) {
        // Only COUNT is checked for being a number; a non-numeric BYTES parses as 0, and an empty
        // result from CatalogueWithViolations is a usage error.
        const QByteArray bytes = CatalogueWithViolations(arguments.at(0).toLongLong(), arguments.at(1).toInt(&countGiven));
        return countGiven && !bytes.isEmpty() && WriteBytes(arguments.at(2), bytes) ? kSuccess : kUsageError;
    }
    if (kind == u"docbook" && arguments.size() == 2)
        return WriteBytes(arguments.at(1), DocBookBook(arguments.at(0).toLongLong())) ? kSuccess : kUsageError;
    bool isNumber = false;
    // With any count other than two, size stays 0 and isNumber stays false, so the test below
    // fails without reading an argument.
    const qint64 size = arguments.size() == 2 ? arguments.at(0).toLongLong(&isNumber) : 0;
    if (kind != u"catalogue" || !isNumber || size <= 0)
        return kUsageError;
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        PrintError(QStringLiteral("cannot write %1").arg(arguments.at(1)));
        return kUsageError;
    }
    bool written = true;
    // The catalogue is streamed to the file piece by piece. Once one write comes up short, written
    // stays false, and the && short-circuit skips writing every later piece.
    GenerateCatalogue(size, [&](QByteArrayView piece) {
        written = written && file.write(piece.data(), piece.size()) == piece.size();
    });
    // flush pushes QFile's buffer out, so a write failure at the end is seen before success is
    // returned.
    return written && file.flush() ? kSuccess : kUsageError;
}

} // namespace

bool IsDriverMode(const QString &firstArgument)
{
    return firstArgument.startsWith(u"--op=") || firstArgument.startsWith(u"--generate=");
}

int RunDriver(const QString &mode, const QStringList &files)
{
    // section(u'=', 1) keeps everything after the first '=', so "--generate=catalogue" gives
    // "catalogue".
    const QString operation = mode.section(u'=', 1);
    if (mode.startsWith(u"--generate="))
        return Generate(operation, files);
    if (operation == u"validate-text" && files.size() == 1)
        return ValidateText(files.at(0));
    if (operation == u"validate-schema" && files.size() == 2)
        return ValidateSchema(files.at(0), files.at(1));
    if (operation == u"problem-list" && files.size() == 2)
        return ListProblems(files.at(0), files.at(1));
    if (operation == u"xpath" && files.size() == 2)
        return EvaluatePath(files.at(0), files.at(1));
    if (operation == u"format" && files.size() == 2)
        return Format(files.at(0), files.at(1));
    if (operation == u"format-command" && files.size() == 2)
        return FormatCommand(files.at(0), files.at(1));
    if (operation == u"save" && files.size() == 2)
        return Save(files.at(0), files.at(1));
    // Any unknown operation, or a known one with the wrong number of files, ends here with the
    // usage text and code 2.
    PrintError(QStringLiteral("usage: varerad_bench --op=validate-text|validate-schema|problem-list|format|format-command|save "
                              "FILE... | --op=xpath XML EXPRESSION | --generate=catalogue BYTES OUT | --generate=schema OUT "
                              "| --generate=catalogue-violations BYTES COUNT OUT | --generate=docbook BYTES OUT"));
    return kUsageError;
}

#include "app/batchcommands.h"

#include "app/console.h"
#include "system/exceptionmessage.h"
#include "system/fileaccess.h"
#include "system/files.h"
#include "system/texttrim.h"
#include "xmlengine/grammarvalidation.h"
#include "xmlengine/transformation.h"
#include "xmlengine/validation.h"

namespace {

// A log record spans several lines when its text does; every one of them ends with CR LF.
QString LogRecord(const QString &resultText)
{
    return WithCrLfLineBreaks(DateTimeText() + ' ' + resultText);
}

// Appends the record; when the log cannot be written, says so on the console with the result.
void WriteLogRecord(const QString &logFile, const QString &resultText)
{
    if (AppendLineToTextFile(logFile, LogRecord(resultText)))
        return;
    WriteConsoleLine(QStringLiteral("Fehler: Datei \"%1\" kann nicht erstellt werden.\r\n%2")
                         .arg(DisplayFileName(logFile), LogRecord(resultText)));
}

QString ValidationResult(const QString &xmlFile, const QString &xsdFile)
{
    if (!IsRegularFile(xmlFile))
        return QStringLiteral("Fehler: XML-Datei %1 nicht gefunden").arg(DisplayFileName(xmlFile));
    if (xsdFile.isNull()) {
        if (const EngineResult check = ValidateXmlFiles(xmlFile, QString()); !check)
            return check.message;
        return QStringLiteral("Erfolgreich validiert: %1").arg(DisplayFileName(xmlFile));
    }
    if (!IsRegularFile(xsdFile))
        return QStringLiteral("Fehler: XSD-Datei %1 nicht gefunden").arg(DisplayFileName(xsdFile));
    // A DTD is no XML document: its own syntax is checked when it is read for validation.
    if (const EngineResult check = ValidateXmlFiles(xmlFile, IsDtdFile(xsdFile) ? QString() : xsdFile); !check)
        return check.message;
    // Both are well-formed: now hold the document against its schema, of whatever kind.
    if (const EngineResult validation = ValidateXmlFileAgainstSchemaFileOfAnyKind(xmlFile, xsdFile); !validation)
        return validation.message;
    return QStringLiteral("Erfolgreich validiert: %1 %2").arg(DisplayFileName(xmlFile), DisplayFileName(xsdFile));
}

} // namespace

bool RunSchemaDocumentationCommand(const QString &xsdFile, const QString &htmlFile, QString &resultText)
{
    resultText.clear();
    if (!IsRegularFile(xsdFile)) {
        resultText = QStringLiteral("Fehler: XSD - Datei \"%1\" nicht gefunden.").arg(DisplayFileName(xsdFile));
        return false;
    }
    // The file's own bytes, as /v reads them.
    const QByteArray xsd = ReadWholeFile(xsdFile);
    const QByteArray stylesheet = LoadResourceBytes(QStringLiteral("documentation"));
    if (const EngineResult page = CreateSchemaDocumentation(xsd, stylesheet, htmlFile, xsdFile); !page) {
        resultText = page.message;
        return false;
    }
    const QString pageName = htmlFile.section(u'/', -1);
    resultText = QStringLiteral("Erfolgreich erstellt: Schema - Dokumentation \"%1\"").arg(DisplayFileName(pageName));
    return true;
}

int RunDocumentationBatch(const QStringList &arguments)
{
    try {
        QString resultText;
        RunSchemaDocumentationCommand(arguments.at(1), arguments.at(2), resultText);
        if (arguments.size() == 4)
            WriteLogRecord(arguments.at(3), resultText);
        else
            WriteConsoleLine(resultText);
        return 0;
    } catch (const std::exception &) {
        return 1;
    }
}

int RunValidationBatch(const QStringList &arguments)
{
    try {
        const bool withSchema = arguments.size() == 4;
        const QString resultText = ValidationResult(arguments.at(1), withSchema ? arguments.at(2) : QString());
        WriteLogRecord(arguments.last(), TrimBlanksAndControls(resultText));
    } catch (const std::exception &error) {
        WriteConsoleLine(QStringLiteral("Fehler: %1").arg(ExceptionMessage(error)));
    }
    return 0;
}

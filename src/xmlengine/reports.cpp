/*
 * Turns a ParseError into report text with German labels: a parser-error block after a caller's
 * prefix, a schema-violation block with node path and position lines, and a one-line form of the
 * reason. The violation report and ReportedPlace both use that one-line form.
 */
#include "xmlengine/reports.h"

#include "system/texttrim.h"

QString ParseErrorReport(const ParseError &error, const QString &prefix)
{
    QString report = prefix + " ParserFehler:\r\n" + TrimBlanksAndControls(error.srcText) + ' '
        + TrimBlanksAndControls(error.reason) + "\r\n";
    // Zero counts as unknown and is left out. A negative number is still written, unlike the
    // violation report's checks, which need a value above zero.
    if (error.line != 0)
        report += QStringLiteral("Zeile:%1").arg(error.line);
    if (error.linepos != 0)
        report += QStringLiteral(", Position:%1").arg(error.linepos);
    if (error.filepos != 0)
        report += QStringLiteral(", FilePos:%1").arg(error.filepos);
    // The final trim drops the CR LF after the reason when no number follows it.
    return TrimBlanksAndControls(report);
}

QString SchemaViolationReport(const ParseError &error)
{
    QString report = "Validierungsfehler: " + OneLineReason(error.reason);
    // The path's emptiness is judged trimmed, but the path is written as it stands.
    if (!TrimBlanksAndControls(error.errorXPath).isEmpty())
        report += "\r\nIn: " + error.errorXPath;
    if (!error.srcText.isEmpty())
        report += "\r\n" + error.srcText;
    if (error.line > 0)
        report += QStringLiteral("\r\nZeile: %1").arg(error.line);
    if (error.linepos > 0)
        report += QStringLiteral("\r\nPosition: %1").arg(error.linepos);
    if (error.filepos > 0)
        report += QStringLiteral("\r\nFilePos: %1").arg(error.filepos);
    return report;
}

QString OneLineReason(const QString &reason)
{
    QString line = TrimBlanksAndControls(reason);
    // CR is removed before LF, so a CR LF pair vanishes entirely and the two lines are joined with
    // no separator.
    line.remove(u'\r');
    line.remove(u'\n');
    return line;
}

ParseError ReportedPlace(ParseError error)
{
    error.reason = OneLineReason(error.reason);
    return error;
}

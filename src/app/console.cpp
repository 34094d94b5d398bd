/*
 * Writes text to the console. WriteConsoleLine does nothing when standard output is closed or the
 * text is blank. Otherwise it turns the line breaks into CR LF, encodes the text in the locale's
 * character set and flushes at once. PrintUsage sends the program title and then each fixed usage
 * line through it.
 */
#include "app/console.h"

#include "system/programinfo.h"
#include "system/textcodec.h"
#include "system/texttrim.h"

#include <QDateTime>
#include <QLocale>

#include <cstdio>
#include <langinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The locale's character set; the plain POSIX locale names no real preference, so it gets
// UTF-8, which loses no character.
QString ConsoleEncoding()
{
    // nl_langinfo reports the codeset of the current LC_CTYPE locale, and the C locale reports
    // ASCII under either of the two names tested below.
    const QString codeset = QString::fromLatin1(nl_langinfo(CODESET));
    if (codeset.isEmpty() || codeset == u"ANSI_X3.4-1968" || codeset == u"ASCII")
        return QStringLiteral("UTF-8");
    return codeset;
}

} // namespace

bool IsConsoleAttached()
{
    // F_GETFD fails with -1 only for a descriptor that is not open, so output redirected to a file
    // or pipe still counts as attached.
    return fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

void WriteConsoleLine(const QString &text)
{
    if (!IsConsoleAttached() || TrimBlanksAndControls(text).isEmpty())
        return;
    const QByteArray bytes = EncodeBytes(WithCrLfLineBreaks(text) + "\r\n", ConsoleEncoding());
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void PrintUsage()
{
    WriteConsoleLine(ProgramTitle());
    static const char *const lines[] = {
        "usage:\tzerkxml /v filename.xml log.txt",
        "\tValidiert xml-Datei \"filename.xml\" auf Fehler und gibt das Ergebnis in die Datei \"log.txt\" aus",
        "usage:\tzerkxml /v filename.xml filename.xsd log.txt",
        "\tValidiert xml-Datei \"filname.xml\" gegen Schemadatei \"filename.xds\" und gibt das Ergebnis in die Datei \"log.txt\" aus",
        "usage:\tzerkxml /d filename.xsd filename.html log.txt",
        "\tErzeugt aus xsd-Datei \"filname.xsd\" eine Schemadokumentation \"filename.html\" und gibt das Ergebnis in die Datei \"log.txt\" aus",
        "usage:\tzerkxml /d filename.xsd filename.html",
        "\tErzeugt aus xsd-Datei \"filname.xsd\" eine Schemadokumentation \"filename.html\". Das Ergebnis wird auf der Konsole ausgegeben.",
        "Hinweis: Wenn die Logdatei schon vorhanden ist, werden die auszugebenden Ergebnisse in diese Datei eingefügt.",
        "usage:\tzerkxml /o filename.xml/.xsd/.xsl/.html",
        "\tStartet das Programm und öffnet gleich die entsprechende Datei",
        "usage:\tzerkxml /h oder /?",
        "\tDiese Hilfe",
    };
    // Each line goes through its own call, so each ends in CR LF. The literals are UTF-8 in the
    // source, hence fromUtf8.
    for (const char *line : lines)
        WriteConsoleLine(QString::fromUtf8(line));
}

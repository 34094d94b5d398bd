/*
 * Holds the F1 help as a table of display lines and joins them into one CRLF-separated string.
 * Each entry is one line on screen, so a long sentence runs on into the next entry, and an indent
 * of 2 sets the explanation under a command-line example.
 */
#include "workbench/status/helptext.h"

namespace {

// One help line; the table is read in order, so its order is the order shown.
struct HelpLine
{
    int indent; // tabs before a line that is not empty
    const char *text; // UTF-8
};

// Entries with empty text become blank lines, and the indent given on them has no effect.
const HelpLine HelpLines[] = {
    {1, "Hilfestellung:"},
    {1, ""},
    {1, "Funktionstastenbelegung:"},
    {1, "F1 - Diese Hilfe"},
    {1, "F2 - Datei im aktuellem Fenster öffnen"},
    {1, "F3 - Datei des aktuellen Fensters speichern unter ..."},
    {1, "F6 - XML-Formatierung der Daten des aktuellen Fensters"},
    {1, "F7 - XML-Valiedierung der Daten des aktuellen Fensters"},
    {1, "F8 - Transformation  XML-XSL->HTML; Ctrl + F8 - Erstellung der Schema-Dokumentation aus XSD"},
    {1, "F9 - Anzeige des Hauptmenüs (Bitte den Punkt \"Einstellungen\" beachten!)"},
    {1, "F10 - Anwendung beenden"},
    {1, ""},
    {1, "Sonder-Tastenbelegung (ohne Nachfrage):"},
    {1, "Ctrl + F2 - Daten im aktuellen Fenster neu laden (nur, wenn vorher eine Datei geladen wurde)"},
    {1, "Ctrl + F3 - Daten des aktuellen Fensters speichern (nur, wenn vorher eine Datei geladen wurde)"},
    {1, "Ctrl + Leertaste - Syntaxhilfe (keine Gewähr auf Vollständigkeit - Zuarbeit an den Autor erwünscht!)"},
    {1, ""},
    {1, "Ctrl + F - Suchen"},
    {1, "Ctrl + G - Gehe zu Zeilennummer"},
    {1, "Ctrl + H - Suchen und Ersetzen"},
    {1, "Ctrl + P - Druckvorschau"},
    {1, ""},
    {1, "Register:"},
    {1, "Register \"XML\" - Bearbeitung von XML-Dateien. Extra Menü über rechte Maustaste erreichbar."},
    {1, "Register \"XSL\" - Bearbeitung von XSL-Stylesheet-Dateien. Extra Menü über rechte Maustaste erreichbar."},
    {1, "Register \"XSD\" - Bearbeitung von XSD-Schemata-Dateien. Extra Menü über rechte Maustaste erreichbar."},
    {1, "Register \"Ansicht Browser\" - Browseransicht der angeforderten Ergebnisse. Extra Menü über rechte Maustaste erreichbar."},
    {1, "Register \"Ansicht HTML\" - Ansicht der angeforderten Ergebnisse im HTML-Format. Extra Menü über rechte Maustaste"},
    {1, "erreichbar."},
    {1, ""},
    {1, "Nach ausgeführten Operationen wird eine Informationen im obersten Bereich des Programms ausgegeben."},
    {1, "Geringfügige Fehler oder nicht ausführbare Operationen, welche korrigierbar sind, wird ein Warnhinweis sowie"},
    {1, "ein Warnsignal ausgegeben. Schwerwiegendere Fehler werden mit einer zu bestätigenden Meldung angezeigt."},
    {1, ""},
    {1, "Das Programm kann als auch Konsolenanwendung von der Kommandozeile heraus mit folgenden Parametern aufgerufen werden:"},
    {1, "varerad /? Hilfe aus der Kommandozeile"},
    {1, "varerad /d filename.xsd filename.html log.txt"},
    {2, "Erzeugt aus xsd-Datei \"filname.xsd\" eine Schemadokumentation \"filename.html\" und gibt das Ergebnis in die Datei \"log.txt\" aus"},
    {1, "varerad /d filename.xsd filename.html"},
    {2, "Erzeugt aus xsd-Datei \"filname.xsd\" eine Schemadokumentation \"filename.html\". Das Ergebnis wird auf der Konsole ausgegeben."},
    {1, "varerad /v filename.xml logfile.txt"},
    {2, "Parst die XML-Datei filename.xml auf Fehler. Das Ergebnis wird in die Datei logfile.txt ausgegeben."},
    {1, "varerad /v filename.xml filename.xsd logfile.txt"},
    {2, "Validiert die XML-Datei filename.xml gegen die Schema-Datei filename.xsd. Das Ergebnis wird in die Datei logfile.txt ausgegeben."},
    {1, "Hinweis: Ist die Datei logfile.txt schon vorhanden, wird das Ergebnis in die Datei eingefügt. Somit ist eine kontrollierbare Stapelverarbeitung möglich."},
};

} // namespace

// Appends, for each entry, its tabs, its text and a CRLF; e.g. {2, "Parst ..."} yields "\t\tParst
// ...\r\n" and {1, ""} yields just "\r\n".
QString HelpText()
{
    // The leading CRLF puts an empty line above the first heading.
    QString text = QStringLiteral("\r\n");
    for (const HelpLine &line : HelpLines) {
        // Decoding as UTF-8 keeps umlauts such as the one in "Hauptmenüs" whole; a Latin-1 read
        // would split each into two characters.
        const QString content = QString::fromUtf8(line.text);
        if (!content.isEmpty())
            text += QString(line.indent, u'\t') + content;
        // Every entry, empty or not, ends in CRLF, so the whole text ends with one too.
        text += QStringLiteral("\r\n");
    }
    return text;
}

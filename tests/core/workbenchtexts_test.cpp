// The texts of the status and function-key bars and of F1: the captions and hints per state, the
// panel widths and titles, the help text.
#include "workbench/status/functionkeys.h"
#include "workbench/status/headertimer.h"
#include "workbench/status/helptext.h"

#include "testfiles.h"

#include <gtest/gtest.h>

namespace {

// Only the five captions that vary are listed; F1, F9 and F10 are the same in every context and
// are written into the test itself.
struct CaptionCase
{
    const char *name;
    // The focused document kind, std::nullopt when the browser has focus, followed by two flags;
    // the cases show F8-Transform needs both flags true and an XML, XSL or browser focus.
    FunctionKeyContext context;
    // An empty string marks a key with no function, while a single space marks a blocked F8; the
    // two are compared exactly and must not be swapped.
    const char16_t *f2;
    const char16_t *f3;
    const char16_t *f6;
    const char16_t *f7;
    const char16_t *f8;
};

void PrintTo(const CaptionCase &c, std::ostream *os) { *os << c.name; }

class NormalCaptionsTest : public testing::TestWithParam<CaptionCase> {};

TEST_P(NormalCaptionsTest, FollowTheFocusedEditorAndTheDocuments)
{
    const CaptionCase &c = GetParam();
    // Captions are held by slot, not by key number: slots 0 to 7 hold F1, F2, F3, F6, F7, F8, F9
    // and F10, since F4 and F5 have no caption.
    const QString expected[FunctionKeyCount] = {QStringLiteral("F1-Hilfe"), QString::fromUtf16(c.f2),
                                                QString::fromUtf16(c.f3),    QString::fromUtf16(c.f6),
                                                QString::fromUtf16(c.f7),    QString::fromUtf16(c.f8),
                                                QStringLiteral("F9-Menü"),   QStringLiteral("F10-Beenden")};
    const FunctionKeyCaptions captions = NormalFunctionKeyCaptions(c.context);
    // Each slot is checked on its own, and a failure reports the slot index, so slot 3 means F6.
    for (int key = 0; key < FunctionKeyCount; ++key)
        EXPECT_EQ(captions[size_t(key)].caption, expected[key]) << "key " << key;
}

// XSD and HTML focus blank F8 even when both flags are true; HTML also has no F6 or F7; browser
// focus clears F2 to F7 but keeps F8.
const CaptionCase kCaptionCases[] = {
    {"XmlFocusedBothDocuments", {DocumentKind::Xml, true, true}, u"F2-Öffnen XML", u"F3-Speich. XML", u"F6-Format XML",
     u"F7-Valid XML", u"F8-Transform"},
    {"XsdFocusedBlocksF8", {DocumentKind::Xsd, true, true}, u"F2-Öffnen XSD", u"F3-Speich. XSD", u"F6-Format XSD",
     u"F7-Valid XSD", u" "},
    {"XslFocused", {DocumentKind::Xsl, true, true}, u"F2-Öffnen XSL", u"F3-Speich. XSL", u"F6-Format XSL",
     u"F7-Valid XSL", u"F8-Transform"},
    {"HtmlFocusedHasNoFormatOrValidation", {DocumentKind::Html, true, true}, u"F2-Öffnen HTML", u"F3-Speich. HTML", u"",
     u"", u" "},
    {"BrowserFocused", {std::nullopt, true, true}, u"", u"", u"", u"", u"F8-Transform"},
    {"XmlTemplateOnly", {DocumentKind::Xml, false, true}, u"F2-Öffnen XML", u"F3-Speich. XML", u"F6-Format XML",
     u"F7-Valid XML", u" "},
    {"BlankStylesheet", {DocumentKind::Xml, true, false}, u"F2-Öffnen XML", u"F3-Speich. XML", u"F6-Format XML",
     u"F7-Valid XML", u" "},
};

INSTANTIATE_TEST_SUITE_P(FunctionKeys, NormalCaptionsTest, testing::ValuesIn(kCaptionCases),
                         [](const testing::TestParamInfo<CaptionCase> &info) { return info.param.name; });

// The first panel gets the bar width minus the sum of the other panels: the six widths add to 500,
// and 938 - 500 = 338.
TEST(StatusTextsTest, FirstPanelTakesWhatTheOthersLeave)
{
    EXPECT_EQ(FirstPanelWidth(938, 100 + 160 + 50 + 80 + 50 + 60), 338);
}

// Each call moves the first character to the end, so a title of length 3 returns to itself after
// three calls; a single character and an empty string come back unchanged.
TEST(StatusTextsTest, TaskbarTitleScrolls)
{
    EXPECT_EQ(RotatedTitle(QStringLiteral("ABC")), QStringLiteral("BCA"));
    EXPECT_EQ(RotatedTitle(RotatedTitle(RotatedTitle(QStringLiteral("ABC")))), QStringLiteral("ABC"));
    EXPECT_EQ(RotatedTitle(QStringLiteral("A")), QStringLiteral("A"));
    EXPECT_EQ(RotatedTitle(QString()), QString());
}

// With a total of 602, an upper area of 100 is below half and the hint asks to enlarge the upper
// area; at exactly 301, half, the hint names the lower area, so a tie counts against the lower
// one.
TEST(StatusTextsTest, TabBottomHintNamesTheSmallerArea)
{
    EXPECT_EQ(TabBottomHint(100, 602), QStringLiteral("Oberes Sichtfeld vergößern."));
    EXPECT_EQ(TabBottomHint(301, 602), QStringLiteral("Unteres Sichtfeld vergößern."));
}

// The expected text is matched character for character, including the tabs, the CRLF line endings
// and the doubled space after Transformation, so any change to the wording or layout of the help
// text must also be made here.
TEST(StatusTextsTest, HelpTextIsTheWholeText)
{
    const QString expected = QStringLiteral(
        "\r\n"
        "\tHilfestellung:\r\n"
        "\r\n"
        "\tFunktionstastenbelegung:\r\n"
        "\tF1 - Diese Hilfe\r\n"
        "\tF2 - Datei im aktuellem Fenster öffnen\r\n"
        "\tF3 - Datei des aktuellen Fensters speichern unter ...\r\n"
        "\tF6 - XML-Formatierung der Daten des aktuellen Fensters\r\n"
        "\tF7 - XML-Valiedierung der Daten des aktuellen Fensters\r\n"
        "\tF8 - Transformation  XML-XSL->HTML; Ctrl + F8 - Erstellung der Schema-Dokumentation aus XSD\r\n"
        "\tF9 - Anzeige des Hauptmenüs (Bitte den Punkt \"Einstellungen\" beachten!)\r\n"
        "\tF10 - Anwendung beenden\r\n"
        "\r\n"
        "\tSonder-Tastenbelegung (ohne Nachfrage):\r\n"
        "\tCtrl + F2 - Daten im aktuellen Fenster neu laden (nur, wenn vorher eine Datei geladen wurde)\r\n"
        "\tCtrl + F3 - Daten des aktuellen Fensters speichern (nur, wenn vorher eine Datei geladen wurde)\r\n"
        "\tCtrl + Leertaste - Syntaxhilfe (keine Gewähr auf Vollständigkeit - Zuarbeit an den Autor erwünscht!)\r\n"
        "\r\n"
        "\tCtrl + F - Suchen\r\n"
        "\tCtrl + G - Gehe zu Zeilennummer\r\n"
        "\tCtrl + H - Suchen und Ersetzen\r\n"
        "\tCtrl + P - Druckvorschau\r\n"
        "\r\n"
        "\tRegister:\r\n"
        "\tRegister \"XML\" - Bearbeitung von XML-Dateien. Extra Menü über rechte Maustaste erreichbar.\r\n"
        "\tRegister \"XSL\" - Bearbeitung von XSL-Stylesheet-Dateien. Extra Menü über rechte Maustaste erreichbar.\r\n"
        "\tRegister \"XSD\" - Bearbeitung von XSD-Schemata-Dateien. Extra Menü über rechte Maustaste erreichbar.\r\n"
        "\tRegister \"Ansicht Browser\" - Browseransicht der angeforderten Ergebnisse. Extra Menü über rechte Maustaste erreichbar.\r\n"
        "\tRegister \"Ansicht HTML\" - Ansicht der angeforderten Ergebnisse im HTML-Format. Extra Menü über rechte Maustaste\r\n"
        "\terreichbar.\r\n"
        "\r\n"
        "\tNach ausgeführten Operationen wird eine Informationen im obersten Bereich des Programms ausgegeben.\r\n"
        "\tGeringfügige Fehler oder nicht ausführbare Operationen, welche korrigierbar sind, wird ein Warnhinweis sowie\r\n"
        "\tein Warnsignal ausgegeben. Schwerwiegendere Fehler werden mit einer zu bestätigenden Meldung angezeigt.\r\n"
        "\r\n"
        "\tDas Programm kann als auch Konsolenanwendung von der Kommandozeile heraus mit folgenden Parametern aufgerufen werden:\r\n"
        "\tvarerad /? Hilfe aus der Kommandozeile\r\n"
        "\tvarerad /d filename.xsd filename.html log.txt\r\n"
        "\t\tErzeugt aus xsd-Datei \"filname.xsd\" eine Schemadokumentation \"filename.html\" und gibt das Ergebnis in die Datei \"log.txt\" aus\r\n"
        "\tvarerad /d filename.xsd filename.html\r\n"
        "\t\tErzeugt aus xsd-Datei \"filname.xsd\" eine Schemadokumentation \"filename.html\". Das Ergebnis wird auf der Konsole ausgegeben.\r\n"
        "\tvarerad /v filename.xml logfile.txt\r\n"
        "\t\tParst die XML-Datei filename.xml auf Fehler. Das Ergebnis wird in die Datei logfile.txt ausgegeben.\r\n"
        "\tvarerad /v filename.xml filename.xsd logfile.txt\r\n"
        "\t\tValidiert die XML-Datei filename.xml gegen die Schema-Datei filename.xsd. Das Ergebnis wird in die Datei logfile.txt ausgegeben.\r\n"
        "\tHinweis: Ist die Datei logfile.txt schon vorhanden, wird das Ergebnis in die Datei eingefügt. Somit ist eine kontrollierbare Stapelverarbeitung möglich.\r\n");
    // HelpText takes no arguments, so the text cannot depend on the focused editor or on which
    // documents are loaded.
    EXPECT_EQ(HelpText(), expected);
}

} // namespace

/*
 * Computes the caption and hint of all eight panels for the design, normal, Ctrl and Alt states as
 * plain values, without touching widgets. Normal captions follow the kind of the focused editor
 * and whether both XML and XSL hold an element; the Ctrl and Alt sets never change.
 * FunctionKeyCode maps a panel to its Qt key so that a click can find the action bound to that
 * key.
 */
#include "workbench/status/functionkeys.h"

namespace {

// Empty caption and hint; a panel given it shows nothing.
FunctionKeyCaption Blank() { return {}; }

// F2, F3, F6 and F7 for an editor kind; HTML has no format or validation keys.
void SetEditorCaptions(FunctionKeyCaptions &captions, DocumentKind kind)
{
    // Any kind other than XML, XSL and XSD is named "HTML".
    const QString name = kind == DocumentKind::Xml ? QStringLiteral("XML")
                       : kind == DocumentKind::Xsl ? QStringLiteral("XSL")
                       : kind == DocumentKind::Xsd ? QStringLiteral("XSD")
                                                   : QStringLiteral("HTML");
    // Indices 1 to 4 are F2, F3, F6 and F7 in FunctionKey order.
    captions[1] = {QStringLiteral("F2-Öffnen ") + name, name + QStringLiteral(" - Datei öffnen")};
    captions[2] = {QStringLiteral("F3-Speich. ") + name, name + QStringLiteral(" - Datei speichern")};
    // For HTML, F6 and F7 keep what the caller set, which is blank in NormalFunctionKeyCaptions.
    if (kind == DocumentKind::Html)
        return;
    captions[3] = {QStringLiteral("F6-Format ") + name, name + QStringLiteral(" formatieren")};
    captions[4] = {QStringLiteral("F7-Valid ") + name, name + QStringLiteral(" validieren")};
}

// Example: both documents hold an element and the XSD editor has the focus, so F8 stays blank;
// with no focused editor the empty optional matches neither kind and F8 is offered.
bool TransformationPossible(const FunctionKeyContext &context)
{
    const bool blockedByFocus = context.focusedEditor == DocumentKind::Html
                             || context.focusedEditor == DocumentKind::Xsd;
    return context.xmlHoldsElement && context.xslHoldsElement && !blockedByFocus;
}

} // namespace

FunctionKeyCaptions DesignFunctionKeyCaptions()
{
    return {{{QStringLiteral("F1-Hilfe"), QStringLiteral("Kleine Hilfestellung")},
             {QStringLiteral("F2-Öffnen"), QStringLiteral("Datei im aktuellen Register öffnen")},
             {QStringLiteral("F3-Speichern"), QStringLiteral("Daten des aktuellen Registers speichern")},
             {QStringLiteral("F6-Formatieren"), QStringLiteral("XML-Formatierung")},
             {QStringLiteral("F7-Validieren"), QStringLiteral("XML-Validierung")},
             {QStringLiteral("F8-Transform"), QStringLiteral("XSL - Transformation ( XML + XSL )  ->  HTML")},
             {QStringLiteral("F9-Menü"), QStringLiteral("Menü anzeigen")},
             {QStringLiteral("F10-Beenden"), QStringLiteral("Programm beenden")}}};
}

FunctionKeyCaptions NormalFunctionKeyCaptions(const FunctionKeyContext &context)
{
    FunctionKeyCaptions captions;
    captions[0] = {QStringLiteral("F1-Hilfe"), QStringLiteral("Kleine Hilfestellung")};
    // With no focused editor, F2 to F7 stay blank apart from F8's own rule.
    if (context.focusedEditor)
        SetEditorCaptions(captions, *context.focusedEditor);
    captions[5] = TransformationPossible(context)
                    ? FunctionKeyCaption{QStringLiteral("F8-Transform"), QStringLiteral("XML und XSL zu HTML-Transformation")}
                    : FunctionKeyCaption{QStringLiteral(" "), QString()};
    captions[6] = {QStringLiteral("F9-Menü"), QStringLiteral("Menü öffnen")};
    captions[7] = {QStringLiteral("F10-Beenden"), QStringLiteral("VareRAD beenden")};
    return captions;
}

FunctionKeyCaptions CtrlFunctionKeyCaptions()
{
    return {{{QStringLiteral(" "), QString()},
             {QStringLiteral("F2-Neu laden"), QStringLiteral("Neu laden der zuletzt geöffnenten Datei")},
             {QStringLiteral("F3-Sichern"), QStringLiteral("Daten sichern")},
             Blank(),
             {QStringLiteral("F7-XML<->XSD"), QStringLiteral("XML gegen XSL validieren")},
             {QStringLiteral("F8-XSD Doku"), QStringLiteral("Generierung der W3C-Schema-Dokumentation")},
             Blank(),
             Blank()}};
}

FunctionKeyCaptions AltFunctionKeyCaptions()
{
    // Only F8 gets a caption; the other seven panels are blank while Alt is held.
    FunctionKeyCaptions captions;
    captions[5] = {QStringLiteral("F8-Browserans."), QStringLiteral("Browseransicht der Daten")};
    return captions;
}

int FunctionKeyCode(FunctionKey key)
{
    static const int codes[FunctionKeyCount] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F6,
                                                Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10};
    // Indexed by the enumerator's position, in the same order as the panels.
    return codes[int(key)];
}

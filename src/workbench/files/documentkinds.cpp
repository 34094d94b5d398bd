/*
 * Holds the one constant table of per-kind settings and the lookups over it. KindInfo picks a row
 * by the enum's value, KindForFileName matches a file's lower-case extension against each row's
 * accepted extensions in table order, and KindOfRole and RoleOfKind map between editor kinds and
 * engine roles. The table is built on the first call to Registry and lives until the program ends,
 * so the references KindInfo hands out stay valid.
 */
#include "workbench/files/documentkinds.h"

#include <QFileInfo>

namespace {

// The first template line of both the XML and the XSL rows, defined once and shared by them.
const QString Iso88591Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

// The rows stand in enum order (Xml, Xsl, Xsd, Html, values 0 to 3), which KindInfo relies on when
// it indexes by the kind's value. Each row is filled by position in DocumentKindInfo's member
// order, so a field added to the struct needs a value at the same place in all four rows.
const std::array<DocumentKindInfo, 4> &Registry()
{
    // A function-local static is initialised once, on first use, even when several threads call at
    // once. In each template an empty QString is an empty line between the opening and closing
    // lines. The HTML row sits on the bottom page control, has no tree panel names (nullptr),
    // takes no completion list and reads its files without encoding handling.
    static const std::array<DocumentKindInfo, 4> rows{{
        {DocumentKind::Xml, "seXML", PageControlId::Top, 0, "tabXML", QStringLiteral("&1 XML"),
         QStringLiteral("XML bearbeiten"), false, "RegisterXML", QStringLiteral("Register XML"),
         QStringLiteral("Alt+1"), "PanXML", "tvXML", "btn_XML", true,
         QStringLiteral("XML - Datei öffnen"), QStringLiteral("XML - Datei speichern unter..."),
         QStringLiteral("noname.xml"), QStringLiteral("xml"), QStringLiteral("XML - Datei öffnen"),
         QStringLiteral("XML-Datei speichern unter ..."), {QStringLiteral(".xml")}, true,
         QStringLiteral("Möchten Sie die Änderung des XML-Dokumentes speichern?"), QStringLiteral("XML -"),
         QStringLiteral("XML"), QStringLiteral("Schließen Sie bitte die XML-Baumansicht!"),
         QStringLiteral("XML-Dateien|*.xml"), {Iso88591Declaration}},
        {DocumentKind::Xsl, "seXSL", PageControlId::Top, 1, "tabXSL", QStringLiteral("&2 XSL"),
         QStringLiteral("XSL - Stylesheet bearbeiten"), false, "RegisterXSL",
         QStringLiteral("Register XSL"), QStringLiteral("Alt+2"), "PanXSL", "TVXSL", "btn_XSL", true,
         QStringLiteral("XSL - Datei öffnen"), QStringLiteral("XSL - Datei speichern unter..."),
         QStringLiteral("noname.xsl"), QStringLiteral("xsl"), QStringLiteral("XSL - Datei öffnen"),
         QStringLiteral("XSL-Datei speichern unter ..."), {QStringLiteral(".xsl")}, true,
         QStringLiteral("Möchten Sie die Änderung des XSL-Dokumentes speichern?"), QStringLiteral("XSL -"),
         QStringLiteral("XSL"), QStringLiteral("Schließen Sie bitte die XSL-Baumansicht!"),
         QStringLiteral("XSL-Dateien|*.xsl"),
         {Iso88591Declaration,
          QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"),
          QString(), QStringLiteral("</xsl:stylesheet>")}},
        {DocumentKind::Xsd, "seXSD", PageControlId::Top, 2, "tabXSD", QStringLiteral("&3 XSD"),
         QStringLiteral("XSD - Schema bearbeiten"), false, "RegisterXSD", QStringLiteral("Register XSD"),
         QStringLiteral("Alt+3"), "PanXSD", "tvXSD", "btn_xsd", true,
         QStringLiteral("XSD - Datei öffnen"), QStringLiteral("XSD - Datei speichern unter..."),
         QStringLiteral("noname.xsd"), QStringLiteral("xsd"), QStringLiteral("XSD - Datei öffnen"),
         QStringLiteral("XSD-Datei speichern unter ..."), {QStringLiteral(".xsd")}, true,
         QStringLiteral("Möchten Sie die Änderung des XSD-Dokumentes speichern?"), QStringLiteral("XSD -"),
         QStringLiteral("XSD"), QStringLiteral("Schließen Sie bitte die XSD-Baumansicht!"),
         QStringLiteral("XSD-Dateien|*.xsd"),
         {QStringLiteral("<?xml version=\"1.0\"?>"),
          QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"), QString(),
          QStringLiteral("</xs:schema>")}},
        {DocumentKind::Html, "seHTML", PageControlId::Bottom, 1, "tabHTML", QStringLiteral("&5 Ansicht HTML "),
         QStringLiteral("HTML bearbeiten"), true, "RegisterHTML", QStringLiteral("Register HTML"),
         QStringLiteral("Alt+5"), nullptr, nullptr, nullptr, false,
         QStringLiteral("HTML - Datei öffnen"), QStringLiteral("HTML - Datei speichern unter..."),
         QStringLiteral("noname.html"), QStringLiteral("html"), QStringLiteral("HTML - Datei öffnen"),
         QStringLiteral("HTML-Datei speichern unter ..."), {QStringLiteral(".html"), QStringLiteral(".htm")}, false,
         QStringLiteral("Möchten Sie die Änderung des HTML-Dokumentes speichern?"), QString(), QString(), QString(),
         QStringLiteral("HTML-Dateien|*.html|HTM-Dateien|*.htm"),
         {QStringLiteral("<html>"), QStringLiteral("<body>"), QString(), QStringLiteral("</body>"),
          QStringLiteral("</html>")}},
    }};
    return rows;
}

} // namespace

const DocumentKindInfo &KindInfo(DocumentKind kind)
{
    // No range check: kind must be one of the four enum values. For example, Xsd has value 2 and
    // gets the third row.
    return Registry()[size_t(kind)];
}

bool KindForFileName(const QString &path, DocumentKind *kind)
{
    // QFileInfo::suffix is the text after the last dot, so "Data.Backup.XML" gives "xml" and then
    // ".xml". A name without a dot, or ending in one, gives an empty suffix and no kind.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return false;
    const QString extension = QLatin1Char('.') + suffix;
    // The first row listing the extension wins. Both ".html" and ".htm" lead to Html. On false,
    // *kind is left untouched.
    for (const DocumentKindInfo &row : Registry()) {
        if (row.acceptedExtensions.contains(extension)) {
            *kind = row.kind;
            return true;
        }
    }
    return false;
}

DocumentKind KindOfRole(DocumentRole role)
{
    switch (role) {
    case DocumentRole::Xml: return DocumentKind::Xml;
    case DocumentRole::Stylesheet: return DocumentKind::Xsl;
    case DocumentRole::Schema: return DocumentKind::Xsd;
    }
    // Reached only for a value outside the enumerators, such as one cast from an int.
    return DocumentKind::Xml;
}

// Html shares the Xml role, so RoleOfKind(Html) followed by KindOfRole gives Xml, not Html.
DocumentRole RoleOfKind(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Xsl: return DocumentRole::Stylesheet;
    case DocumentKind::Xsd: return DocumentRole::Schema;
    case DocumentKind::Xml:
    case DocumentKind::Html: return DocumentRole::Xml;
    }
    return DocumentRole::Xml;
}

// Completion from a schema in a real main window: the schema in the XSD editor or the one the
// XML document names, Ctrl+Space and a typed "<" at a table of caret places, the list's order
// (the schema's entries, then the fixed ones), the hints, taking entries, and a schema that
// does not compile.
#include "workbench/editor/completionentries.h"
#include "workbench/editor/completionlist.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbenchfixture.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The schema the completion tests read. It covers documentation on order, an extension of the
// named type document (which adds title and lang), a choice between repeated items and the group
// services, an optional ref to priority, the enumerated attribute state and the required id.
// Expected orders below follow these declarations; for example, the base type's title comes before
// customer.
const QString kOrderSchema = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
    "  <xs:element name=\"order\">\r\n"
    "    <xs:annotation><xs:documentation>Eine Bestellung\r\nmit Positionen.</xs:documentation></xs:annotation>\r\n"
    "    <xs:complexType><xs:complexContent><xs:extension base=\"document\">\r\n"
    "      <xs:sequence>\r\n"
    "        <xs:element name=\"customer\" type=\"xs:string\">\r\n"
    "          <xs:annotation><xs:documentation>Wer bestellt.</xs:documentation></xs:annotation>\r\n"
    "        </xs:element>\r\n"
    "        <xs:choice>\r\n"
    "          <xs:element name=\"item\" type=\"item\" maxOccurs=\"unbounded\"/>\r\n"
    "          <xs:group ref=\"services\"/>\r\n"
    "        </xs:choice>\r\n"
    "        <xs:element ref=\"priority\" minOccurs=\"0\"/>\r\n"
    "      </xs:sequence>\r\n"
    "      <xs:attribute name=\"state\" type=\"state\"/>\r\n"
    "      <xs:attribute name=\"id\" type=\"xs:ID\" use=\"required\">\r\n"
    "        <xs:annotation><xs:documentation>Die Bestellnummer.</xs:documentation></xs:annotation>\r\n"
    "      </xs:attribute>\r\n"
    "    </xs:extension></xs:complexContent></xs:complexType>\r\n"
    "  </xs:element>\r\n"
    "  <xs:complexType name=\"document\">\r\n"
    "    <xs:sequence><xs:element name=\"title\" type=\"xs:string\" minOccurs=\"0\"/></xs:sequence>\r\n"
    "    <xs:attribute name=\"lang\" type=\"xs:language\"/>\r\n"
    "  </xs:complexType>\r\n"
    "  <xs:group name=\"services\"><xs:sequence>\r\n"
    "    <xs:element name=\"service\" type=\"xs:string\"/>\r\n"
    "    <xs:element name=\"hours\" type=\"xs:int\" minOccurs=\"0\"/>\r\n"
    "  </xs:sequence></xs:group>\r\n"
    "  <xs:complexType name=\"item\">\r\n"
    "    <xs:attribute name=\"count\" type=\"xs:int\"/>\r\n"
    "    <xs:attribute name=\"sku\" type=\"xs:string\" use=\"required\"/>\r\n"
    "  </xs:complexType>\r\n"
    "  <xs:simpleType name=\"state\"><xs:restriction base=\"xs:string\">\r\n"
    "    <xs:enumeration value=\"open\"/>\r\n"
    "    <xs:enumeration value=\"closed\"><xs:annotation><xs:documentation>Abgeschlossen.</xs:documentation>"
    "</xs:annotation></xs:enumeration>\r\n"
    "  </xs:restriction></xs:simpleType>\r\n"
    "  <xs:element name=\"priority\"><xs:simpleType><xs:restriction base=\"xs:string\">\r\n"
    "    <xs:enumeration value=\"low\"/><xs:enumeration value=\"high\"/>\r\n"
    "  </xs:restriction></xs:simpleType></xs:element>\r\n"
    "</xs:schema>\r\n");

// Well-formed, but its element's type is declared nowhere: libxml2 does not compile it.
const QString kUncompilableSchema = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
    "  <xs:element name=\"order\" type=\"missing\"/>\r\n"
    "</xs:schema>\r\n");

// The caret's place in a row's text.
constexpr QChar kCaret = u'|';

// Returns false instead of aborting, so callers can QVERIFY the result. Truncate replaces earlier
// content, which the last test needs when it rewrites order.xsd in place.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Turns indices into the fixed XmlCompletionEntries table into their shown texts, keeping the
// order of the indices.
QStringList Shown(const QList<int> &indices)
{
    QStringList texts;
    for (int index : indices)
        texts.append(XmlCompletionEntries().at(index).shown);
    return texts;
}

// The fixed entries for the word before the caret, which follow the schema's.
QStringList FixedEntriesFor(const QString &textBeforeCaret)
{
    // Builds the expected tail with the same word extraction and matching the list uses. The tests
    // therefore check the order and the schema's part, not the content of the fixed table.
    return Shown(MatchingCompletionEntries(CompletionWordBefore(textBeforeCaret)));
}

} // namespace

class SchemaCompletionTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    DocumentEditor *xml() const { return window()->editor(DocumentKind::Xml); }
    // The window has one completion list. Its editor() tells which editor it currently serves.
    CompletionList *list() const { return window()->completionList(); }
    StatusMessageStrip *strip() const { return window()->controls().pan_info; }

    // A fresh window; without a schema its XSD editor keeps the template, an empty schema.
    void openWindow(const QString &schema = {})
    {
        fixture->createWindow();
        strip()->setPauseForTests(0);
        strip()->setBeepForTests([] {});
        // Clears the strip before the schema is set, so the next notice comes from this test.
        forgetStatus();
        // An empty argument keeps the template in the XSD editor.
        if (!schema.isEmpty())
            window()->editor(DocumentKind::Xsd)->setTextUnchanged(schema);
    }
    // The strip keeps its last text; an empty one tells that no notice came since.
    void forgetStatus()
    {
        // Clears every strip label without a pixmap, that is the text labels, and keeps icon
        // labels. strip()->text() then stays empty until a new notice arrives.
        for (QLabel *label : strip()->findChildren<QLabel *>())
            if (label->pixmap().isNull())
                label->clear();
    }
    // The row's text in the XML editor, the caret where its "|" stands; the text before it.
    QString putWithCaret(const QString &textWithCaret)
    {
        // The row must contain a caret mark; the assert stops debug builds on a row without one.
        const qsizetype caret = textWithCaret.indexOf(kCaret);
        Q_ASSERT(caret >= 0);
        QString text = textWithCaret;
        text.remove(caret, 1);
        xml()->setTextUnchanged(text);
        xml()->setFocus();
        // SCI_GOTOPOS takes a byte offset into the UTF-8 text. The text before the mark is
        // therefore measured in UTF-8 bytes; a character such as ö counts as two.
        xml()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(text.left(caret).toUtf8().size()));
        // The text before the caret, which FixedEntriesFor needs to compute the expected fixed
        // entries.
        return text.left(caret);
    }
    void pressCtrlSpace() { QTest::keyClick(xml(), Qt::Key_Space, Qt::ControlModifier); }
    // The editor's text with "|" at the caret.
    QString textWithCaret() const
    {
        const QByteArray text = xml()->text().toUtf8();
        // Scintilla's current position is a byte offset, so the text is split as UTF-8 bytes and
        // each half decoded before the mark goes between them.
        const long caret = xml()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        return QString::fromUtf8(text.left(caret)) + kCaret + QString::fromUtf8(text.mid(caret));
    }

private Q_SLOTS:
    void proposalsFollowTheContentModel_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("typed"); // typed at the caret; empty: Ctrl+Space
        QTest::addColumn<QStringList>("schemaEntries");

        // Every document starts with this prolog, so even the document-element row has its caret
        // after a line of text.
        const QString start = QStringLiteral("<?xml version=\"1.0\"?>\r\n");
        const auto row = [&](const char *name, const QString &document, const char *typed, const QStringList &entries) {
            QTest::newRow(name) << start + document << QString::fromLatin1(typed) << entries;
        };
        // Typing "<" in an empty document proposes the schema's global elements, order and
        // priority, in declaration order.
        row("document element", QStringLiteral("|"), "<", {"order", "priority"});
        // Ctrl+Space in order's empty content offers the base type's title before customer. These
        // entries include the bracket because none was typed.
        row("content before the first child: base type's sequence first", QStringLiteral("<order id=\"1\">\r\n  |\r\n</order>"),
            "", {"<title", "<customer"});
        // After customer comes the choice: item, or service as the first element of the group.
        row("choice after the sequence's first element", QStringLiteral("<order id=\"1\"><customer>A</customer>\r\n  |\r\n</order>"),
            "<", {"item", "service"});
        // After one item, item may repeat or the optional priority may follow. service is not
        // offered, because the item branch of the choice is already taken.
        row("repeated element or what follows the choice",
            QStringLiteral("<order id=\"1\"><customer>A</customer><item sku=\"1\"/>\r\n  |\r\n</order>"), "<",
            {"item", "priority"});
        // Inside the group, the optional hours follows service, and then priority.
        row("through the group", QStringLiteral("<order id=\"1\"><customer>A</customer><service>B</service>\r\n  |\r\n</order>"),
            "<", {"hours", "priority"});
        // The typed "cu" narrows the content entries to customer.
        row("typed part of a name", QStringLiteral("<order id=\"1\">\r\n  <cu|\r\n</order>"), "", {"customer"});
        row("attributes, the required one first and marked", QStringLiteral("<order |></order>"), "",
            {"id (erforderlich)", "lang", "state"});
        row("attributes already there are left out", QStringLiteral("<order state=\"open\" |></order>"), "",
            {"id (erforderlich)", "lang"});
        // In item's start tag, the attributes of the item type: the required sku first, then
        // count.
        row("element of an extended type's member", QStringLiteral("<order id=\"1\"><customer>A</customer><item |"), "",
            {"sku (erforderlich)", "count"});
        // Inside the quotes of state, the enumeration values in declaration order.
        row("attribute value", QStringLiteral("<order id=\"1\" state=\"|\"></order>"), "", {"open", "closed"});
        // In priority's content, even after a space, its simple type's values are proposed.
        row("simple-typed element's values",
            QStringLiteral("<order id=\"1\"><customer>A</customer><item sku=\"1\"/><priority> |</priority></order>"), "",
            {"low", "high"});
        // Inside a comment the schema proposes nothing.
        row("nothing in a comment", QStringLiteral("<order id=\"1\"><!-- |"), "", {});
    }

    // The list shows the schema's entries for the caret's place, then the fixed ones for the
    // word before the caret.
    void proposalsFollowTheContentModel()
    {
        QFETCH(QString, document);
        QFETCH(QString, typed);
        QFETCH(QStringList, schemaEntries);
        openWindow(kOrderSchema);
        const QString before = putWithCaret(document);

        if (typed.isEmpty())
            pressCtrlSpace();
        else
            QTest::keyClicks(xml(), typed);

        // The list may stay closed only if both the schema part and the fixed part are empty.
        QVERIFY(list()->isOpen() || (schemaEntries.isEmpty() && FixedEntriesFor(before + typed).isEmpty()));
        // The exact order: the schema's entries first, then the fixed entries for the word before
        // the caret, typed text included.
        QCOMPARE(list()->shownItems(), schemaEntries + FixedEntriesFor(before + typed));
        // The first entry is selected when the list opens.
        QCOMPARE(list()->currentRow(), 0);
        QVERIFY2(fixture->messages.isEmpty(), qPrintable(fixture->messages.join(u'\n')));
    }

    // Of the typed characters only "<" opens the list, although the schema proposes elements
    // in content and attributes in a start tag.
    void onlyABracketOpensTheList()
    {
        openWindow(kOrderSchema);
        putWithCaret(QStringLiteral("<order id=\"1\">\r\n  |\r\n</order>"));
        // Letters and a space typed in content never open the list; on failure the message shows
        // the text with the caret mark.
        for (const QChar character : QStringLiteral("ab x")) {
            QTest::keyClicks(xml(), QString(character));
            QVERIFY2(!list()->isOpen(), qPrintable(textWithCaret()));
        }
        // The "<" after a space opens it.
        QTest::keyClicks(xml(), QStringLiteral(" <"));
        QVERIFY(list()->isOpen());
    }

    void typingFiltersTheSchemasEntries()
    {
        openWindow(kOrderSchema);
        putWithCaret(QStringLiteral("<order id=\"1\"><customer>A</customer>\r\n  |\r\n</order>"));
        QTest::keyClicks(xml(), QStringLiteral("<"));
        QCOMPARE(list()->shownItems().mid(0, 2), QStringList({"item", "service"}));

        // With "s" typed only service is left; the fixed entries are filtered out as well.
        QTest::keyClicks(xml(), QStringLiteral("s"));
        QCOMPARE(list()->shownItems(), QStringList({"service"}));
        QTest::keyClick(xml(), Qt::Key_Backspace);
        QCOMPARE(list()->shownItems().mid(0, 2), QStringList({"item", "service"}));
        // Deleting the "<" too leaves only the fixed entries for the text before the caret.
        QTest::keyClick(xml(), Qt::Key_Backspace);
        QCOMPARE(list()->shownItems(), FixedEntriesFor(QStringLiteral("<order id=\"1\"><customer>A</customer>\r\n  ")));
    }

    void theHintIsTheFirstLineOfTheDocumentation()
    {
        openWindow(kOrderSchema);
        putWithCaret(QStringLiteral("|"));
        QTest::keyClicks(xml(), QStringLiteral("<"));
        QCOMPARE(list()->shownItems().first(), QStringLiteral("order"));
        // The documentation "Eine Bestellung", a line break, "mit Positionen." gives only its
        // first line as the hint.
        QCOMPARE(list()->currentHint(), QStringLiteral("Eine Bestellung"));
        QTest::keyClick(xml(), Qt::Key_Down);
        QCOMPARE(list()->currentHint(), QString()); // priority has no documentation

        QTest::keyClick(xml(), Qt::Key_Escape);
        // Escape closes the list before the new text is put. In order's start tag the first entry
        // is id, whose documentation becomes the hint.
        putWithCaret(QStringLiteral("<order |></order>"));
        pressCtrlSpace();
        QCOMPARE(list()->currentHint(), QStringLiteral("Die Bestellnummer."));
    }

    void takingAnEntryWritesIt_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("result"); // with "|" at the caret

        // After the typed "<", one Down moves from item to service. Tab writes service after the
        // bracket, with the caret at the end of the name and no closing bracket added.
        QTest::newRow("element after <") << QStringLiteral("<order id=\"1\"><customer>A</customer>|") << "<" << 1
                                          << QStringLiteral("<order id=\"1\"><customer>A</customer><service|");
        // The first content entry, title, is written whole with its bracket, because none was
        // typed.
        QTest::newRow("element in content") << QStringLiteral("<order id=\"1\">\r\n  |") << "" << 0
                                            << QStringLiteral("<order id=\"1\">\r\n  <title|");
        // The upper-case "CU" still matches customer, and taking the entry replaces the typed
        // part.
        QTest::newRow("typed part replaced") << QStringLiteral("<order id=\"1\">\r\n  <CU|") << "" << 0
                                             << QStringLiteral("<order id=\"1\">\r\n  <customer|");
        // Taking an attribute writes it with empty quotes and leaves the caret between them.
        QTest::newRow("attribute with the caret between its quotes") << QStringLiteral("<order |></order>") << "" << 0
                                                                    << QStringLiteral("<order id=\"|\"></order>");
        // The typed "c" is replaced by the value it matched, closed.
        QTest::newRow("value") << QStringLiteral("<order id=\"1\" state=\"c|\"></order>") << "" << 0
                               << QStringLiteral("<order id=\"1\" state=\"closed|\"></order>");
    }

    void takingAnEntryWritesIt()
    {
        QFETCH(QString, document);
        QFETCH(QString, typed);
        QFETCH(int, downs);
        openWindow(kOrderSchema);
        putWithCaret(document);
        if (typed.isEmpty())
            pressCtrlSpace();
        else
            QTest::keyClicks(xml(), typed);
        QVERIFY(list()->isOpen());
        for (int down = 0; down < downs; ++down)
            QTest::keyClick(xml(), Qt::Key_Down);

        // Tab takes the selected entry.
        QTest::keyClick(xml(), Qt::Key_Tab);

        // QTEST compares the text and caret with the row's result column.
        QTEST(textWithCaret(), "result");
    }

    void anAttributeWithValuesOpensTheListForThem()
    {
        openWindow(kOrderSchema);
        putWithCaret(QStringLiteral("<order id=\"1\" |></order>"));
        pressCtrlSpace();
        // id is already present, so the list begins with lang and state.
        QCOMPARE(list()->shownItems().mid(0, 2), QStringList({"lang", "state"}));
        QTest::keyClick(xml(), Qt::Key_Down);
        QTest::keyClick(xml(), Qt::Key_Tab);
        // Taking an attribute that has enumerated values writes it and opens the list again at
        // once, with only those values.
        QCOMPARE(textWithCaret(), QStringLiteral("<order id=\"1\" state=\"|\"></order>"));
        QCOMPARE(list()->shownItems(), QStringList({"open", "closed"}));
        QTest::keyClick(xml(), Qt::Key_Down);
        QCOMPARE(list()->currentHint(), QStringLiteral("Abgeschlossen."));
        // Return takes the entry just as Tab does.
        QTest::keyClick(xml(), Qt::Key_Return);
        QCOMPARE(textWithCaret(), QStringLiteral("<order id=\"1\" state=\"closed|\"></order>"));
    }

    // The model follows the XSD editor's text at the next completion.
    void aChangedSchemaIsReadAgain()
    {
        openWindow(kOrderSchema);
        putWithCaret(QStringLiteral("<order |></order>"));
        pressCtrlSpace();
        QCOMPARE(list()->shownItems().mid(0, 3), QStringList({"id (erforderlich)", "lang", "state"}));
        QTest::keyClick(xml(), Qt::Key_Escape);

        DocumentEditor *xsd = window()->editor(DocumentKind::Xsd);
        // setText changes the text, renaming state to status. The next Ctrl+Space must read the
        // schema again instead of keeping the earlier model.
        xsd->setText(QString(kOrderSchema).replace(QStringLiteral("attribute name=\"state\""), QStringLiteral("attribute name=\"status\"")));
        pressCtrlSpace();
        QCOMPARE(list()->shownItems().mid(0, 3), QStringList({"id (erforderlich)", "lang", "status"}));
    }

    // The fixed list as it is, no message window, and one note in the strip for the schema.
    void aSchemaThatDoesNotCompileLeavesTheFixedList()
    {
        openWindow(kUncompilableSchema);
        const QString before = putWithCaret(QStringLiteral("<order |></order>"));
        pressCtrlSpace();
        QCOMPARE(list()->shownItems(), FixedEntriesFor(before));
        // The word before the caret matches every fixed entry, so the list is the whole table.
        QVERIFY(list()->shownItems().size() == XmlCompletionEntries().size());
        // The strip note holds libxml2's reason and the line of the schema where it was found.
        QCOMPARE(strip()->text(), QStringLiteral("Keine Vorschläge aus dem Schema: element decl. 'order', attribute 'type': "
                                                "The QName value 'missing' does not resolve to a(n) type definition. Zeile: 3"));
        QVERIFY(fixture->messages.isEmpty());

        QTest::keyClick(xml(), Qt::Key_Escape);
        // Clears the strip, so an empty text at the end proves that no second note was added.
        forgetStatus();
        putWithCaret(QStringLiteral("<order>|</order>"));
        // With the uncompiled schema, a typed "<" finds no schema entries and opens nothing.
        QTest::keyClicks(xml(), QStringLiteral("<"));
        QVERIFY2(!list()->isOpen(), "a typed \"<\" opens the list only for a schema's proposals");
        pressCtrlSpace();
        QCOMPARE(list()->shownItems(), FixedEntriesFor(QStringLiteral("<order><")));
        QCOMPARE(strip()->text(), QString()); // noted once per schema text
    }

    // Without a schema the list keeps to its own rules: "<" opens nothing, and filters an open list.
    void withoutASchemaATypedBracketOnlyFilters()
    {
        openWindow();
        const QString before = putWithCaret(QStringLiteral("<order>\r\n  |\r\n</order>"));
        QTest::keyClicks(xml(), QStringLiteral("<"));
        QVERIFY(!list()->isOpen());
        // Deletes the "<" again, so the word before the caret is back to what it was before the
        // key.
        QTest::keyClick(xml(), Qt::Key_Backspace);

        pressCtrlSpace();
        QCOMPARE(list()->shownItems(), FixedEntriesFor(before));
        QTest::keyClicks(xml(), QStringLiteral("<"));
        // In a list that is already open, a typed "<" filters the entries to those matching "<",
        // and some remain.
        QCOMPARE(list()->shownItems(), FixedEntriesFor(QStringLiteral("<")));
        QVERIFY(!list()->shownItems().isEmpty());
    }

    // A schema that is not even well-formed: the parser's reason, its lines joined, in the note.
    void aBrokenSchemaIsNotedWithItsWholeReason()
    {
        // The order element in this schema is never closed, so the schema is not well-formed.
        openWindow(QStringLiteral("<?xml version=\"1.0\"?>\r\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
                                  "  <xs:element name=\"order\">\r\n</xs:schema>\r\n"));
        const QString before = putWithCaret(QStringLiteral("<order |></order>"));
        pressCtrlSpace();
        QCOMPARE(list()->shownItems(), FixedEntriesFor(before));
        // The note joins the parser's reason and its position into one line.
        QCOMPARE(strip()->text(), QStringLiteral("Keine Vorschläge aus dem Schema: XSD - ParserFehler: </xs:schema> Opening and ending tag "
                                                "mismatch: element line 3 and schema Zeile:4, Position:13, FilePos:122"));
    }

    void theSchemaServesTheXmlEditorOnly()
    {
        openWindow(kOrderSchema);
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsl);
        DocumentEditor *xsl = window()->editor(DocumentKind::Xsl);
        // Bringing the XSL tab to the front makes the shared list serve the XSL editor.
        QCOMPARE(list()->editor(), xsl);
        xsl->setTextUnchanged(QStringLiteral("<order "));
        // Puts the caret at the end of the text, after "<order ".
        xsl->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QTest::keyClick(xsl, Qt::Key_Space, Qt::ControlModifier);
        // Only the fixed entries appear, although the schema in the XSD editor declares order's
        // attributes.
        QCOMPARE(list()->shownItems(), FixedEntriesFor(QStringLiteral("<order ")));
    }

    // Without a schema in the XSD editor, the one the document names beside its file serves;
    // one in the XSD editor goes before it.
    // A schema's includes resolve from its file's folder: saved elsewhere, the same text is
    // another schema.
    void includesResolveBesideTheSchemasFile()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        const QString main = QStringLiteral(
            "<?xml version=\"1.0\"?>\r\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
            "  <xs:include schemaLocation=\"types.xsd\"/>\r\n"
            "  <xs:element name=\"order\" type=\"orderType\"/>\r\n</xs:schema>\r\n");
        // Makes an included schema whose orderType declares one attribute with the given name. The
        // two folders differ only in that name.
        const auto types = [](const char *attribute) {
            return QStringLiteral("<?xml version=\"1.0\"?>\r\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
                                  "  <xs:complexType name=\"orderType\"><xs:attribute name=\"%1\"/></xs:complexType>\r\n"
                                  "</xs:schema>\r\n").arg(QLatin1String(attribute)).toUtf8();
        };
        QVERIFY(WriteFile(first.filePath(QStringLiteral("main.xsd")), main.toUtf8()));
        QVERIFY(WriteFile(first.filePath(QStringLiteral("types.xsd")), types("fromFirst")));
        QVERIFY(WriteFile(second.filePath(QStringLiteral("types.xsd")), types("fromSecond")));
        openWindow();
        // Opening main.xsd puts its text in the XSD editor, together with its file name in the
        // first folder.
        window()->fileCommands().OpenFileByExtension(first.filePath(QStringLiteral("main.xsd")));
        window()->tabs().GehZuRegisteClick(DocumentKind::Xml);
        putWithCaret(QStringLiteral("<order |/>"));
        pressCtrlSpace();
        // The include resolves next to main.xsd, so the attribute comes from the first folder's
        // types.xsd.
        QCOMPARE(list()->shownItems().first(), QStringLiteral("fromFirst"));
        QTest::keyClick(xml(), Qt::Key_Escape);

        // What Save as does to the name; the text stays.
        window()->documents().setFileName(DocumentKind::Xsd, second.filePath(QStringLiteral("main.xsd")));
        // Only the file name now points to the second folder. The same text includes that folder's
        // types.xsd, and the next completion shows its attribute.
        pressCtrlSpace();
        QCOMPARE(list()->shownItems().first(), QStringLiteral("fromSecond"));
    }

    void theSchemaTheDocumentNamesServesWithoutOneInTheEditor()
    {
        QTemporaryDir folder;
        const QString schema = folder.filePath(QStringLiteral("order.xsd"));
        QVERIFY(WriteFile(schema, kOrderSchema.toUtf8()));
        const QString document = folder.filePath(QStringLiteral("order.xml"));
        QVERIFY(WriteFile(document, "<?xml version=\"1.0\"?>\r\n<order xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                    "xsi:noNamespaceSchemaLocation=\"order.xsd\" >\r\n</order>\r\n"));
        openWindow();
        // Keeps the template text, so the XSD editor can be put back to it later.
        const QString xsdTemplate = window()->editor(DocumentKind::Xsd)->text();
        QVERIFY(xsdTemplate.contains(QStringLiteral("<xs:schema ")));
        window()->fileCommands().OpenFileByExtension(document);
        QCOMPARE(window()->documents().FileName(DocumentKind::Xml), document);
        const auto inTheStartTag = [&] {
            xml()->setFocus();
            // Puts the caret between the space and ">" in the start tag. indexOf counts characters
            // while SCI_GOTOPOS takes bytes; the two agree here because the text up to that point
            // is ASCII.
            xml()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(xml()->text().indexOf(QStringLiteral(" >")) + 1));
        };
        const auto attributesProposed = [&] {
            QTest::keyClick(xml(), Qt::Key_Escape);
            inTheStartTag();
            pressCtrlSpace();
            // Closes any open list, places the caret and proposes again, returning the first three
            // entries.
            return list()->shownItems().mid(0, 3);
        };
        const QStringList fromTheFile{"id (erforderlich)", "lang", "state"};
        // The XSD editor holds only the template, so the schema the document names with
        // noNamespaceSchemaLocation, found next to the document, supplies the attributes.
        QCOMPARE(attributesProposed(), fromTheFile);
        QCOMPARE(attributesProposed(), fromTheFile); // the model kept

        // One in the XSD editor goes first.
        DocumentEditor *xsd = window()->editor(DocumentKind::Xsd);
        xsd->setTextUnchanged(QString(kOrderSchema).replace(QStringLiteral("name=\"lang\""), QStringLiteral("name=\"language\"")));
        // A schema in the XSD editor takes precedence over the file, so its renamed lang shows.
        QCOMPARE(attributesProposed(), QStringList({"id (erforderlich)", "language", "state"}));

        // Back to the template, the file serves again, as it is on the disk at the time.
        xsd->setTextUnchanged(xsdTemplate);
        // Once the editor holds the template again, the file next to the document supplies the
        // attributes again.
        QCOMPARE(attributesProposed(), fromTheFile);
        // Rewrites the file on disk. The next completion must read the file anew and show
        // xml-lang.
        QVERIFY(WriteFile(schema, QString(kOrderSchema).replace(QStringLiteral("name=\"lang\""), QStringLiteral("name=\"xml-lang\"")).toUtf8()));
        QCOMPARE(attributesProposed(), QStringList({"id (erforderlich)", "xml-lang", "state"}));
    }
};

QTEST_MAIN(SchemaCompletionTest)
#include "schemacompletion_test.moc"

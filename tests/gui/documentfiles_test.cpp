// Documents through the real load and save: the bytes on disk, the text in the editor, and the
// bytes written back, per kind, encoding, mark, declaration and line break.
#include "byteforms.h"
#include "system/textcodec.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/documentfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

EditorHighlighter HighlighterOf(DocumentKind kind)
{
    return KindInfo(kind).htmlHighlighter ? EditorHighlighter::Html : EditorHighlighter::Xml;
}

} // namespace

Q_DECLARE_METATYPE(DocumentKind)

class DocumentFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A file opened and saved unchanged keeps its bytes. The XML family shows its lines without
    // a break after the last one and writes CR LF after every line.
    void loadShowsTheTextAndSaveWritesTheSameBytes_data()
    {
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        for (const ByteFormRow &row : ByteFormRows())
            QTest::newRow(row.name) << row.kind << row.bytes << row.text;
    }
    void loadShowsTheTextAndSaveWritesTheSameBytes()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir folder;
        const QString opened = folder.filePath(QStringLiteral("opened"));
        const QString saved = folder.filePath(QStringLiteral("saved"));
        QVERIFY(WriteAll(opened, bytes));
        DocumentEditor editor(HighlighterOf(kind));
        FileForm form;
        QString message;
        QVERIFY2(LoadFileIntoEditor(opened, &editor, kind, form, message), qPrintable(message));
        QCOMPARE(editor.text(), text);
        QVERIFY(!editor.hasSomethingToUndo());
        QVERIFY2(SaveEditorToFile(&editor, saved, kind, form, message), qPrintable(message));
        QCOMPARE(ReadAll(saved), bytes);
    }

    // A typed text is saved in the encoding its declaration names; a character the 8-bit code
    // page lacks becomes a character reference instead of being lost.
    void typedTextIsSavedAsItsDeclarationSays_data()
    {
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8 declaration gets the mark")
            << DocumentKind::Xml << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><a>ä</a>")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xC3\xA4</a>\r\n");
        QTest::newRow("UTF-16 declaration")
            << DocumentKind::Xsl << QStringLiteral("<?xml version='1.0' encoding='UTF-16'?><a/>")
            << Utf16Image(QStringLiteral("<?xml version='1.0' encoding='UTF-16'?><a/>\r\n"));
        // Without a declared encoding an XML parser reads UTF-8.
        QTest::newRow("no declaration is UTF-8 without mark")
            << DocumentKind::Xml << QStringLiteral("<a>ä☃</a>") << QByteArray("<a>\xC3\xA4\xE2\x98\x83</a>\r\n");
        QTest::newRow("lone line breaks become CR LF")
            << DocumentKind::Xsd << QStringLiteral("<a>\n<b/>\r</a>") << QByteArray("<a>\r\n<b/>\r\n</a>\r\n");
        // ISO-8859-1 is not Windows-1252: byte 0x80 would be read as the control U+0080.
        QTest::newRow("ISO-8859-1 declaration, euro and omega as references")
            << DocumentKind::Xml
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a t=\"€\">äÿ€Ω</a>")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a t=\"&#8364;\">\xE4\xFF&#8364;&#937;</a>\r\n");
        QTest::newRow("the XML template with a euro typed")
            << DocumentKind::Xml << KindInfo(DocumentKind::Xml).templateLines.join(QStringLiteral("\r\n")) + QStringLiteral("<a>€</a>")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>&#8364;</a>\r\n");
        QTest::newRow("HTML outside the code page, nothing after the last line")
            << DocumentKind::Html << QStringLiteral("<p>€☃</p>\r\n<p/>") << QByteArray("<p>\x80&#9731;</p>\r\n<p/>");
    }
    void typedTextIsSavedAsItsDeclarationSays()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        const QString saved = folder.filePath(QStringLiteral("saved"));
        DocumentEditor editor(HighlighterOf(kind));
        editor.insert(text);
        QVERIFY(editor.hasSomethingToUndo());
        FileForm form;
        QString message;
        QVERIFY2(SaveEditorToFile(&editor, saved, kind, form, message), qPrintable(message));
        QCOMPARE(ReadAll(saved), bytes);
        QVERIFY(!editor.hasSomethingToUndo());
    }

    // A file read, something typed at its start, saved: the form a file was read in holds while
    // the declaration names the same encoding; a changed declaration decides the encoding anew.
    // The line breaks stay the file's.
    void anEditedFileIsSavedInItsFormOrAsItsDeclarationSays_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("UTF-8 read, declared Latin-1")
            << QByteArray("<a>\xC3\xBC</a>\n") << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xFC</a>\n");
        QTest::newRow("UTF-8 read, declared UTF-16")
            << QByteArray("<a>\xC3\xBC</a>\n") << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")
            << Utf16Image(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>ü</a>\n"));
        QTest::newRow("8-bit read, declared UTF-8")
            << QByteArray("<a>\xFC</a>") << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xBC</a>");
        // Plain ASCII without a declared encoding is UTF-8 as well, as a parser reads it.
        QTest::newRow("ASCII read, umlaut typed") << QByteArray("<a/>") << QStringLiteral("ü")
                                                  << QByteArray("\xC3\xBC<a/>");
        // A file read as 8-bit text without a declaration keeps its code page.
        QTest::newRow("8-bit read without declaration, umlaut typed")
            << QByteArray("<a>\xE4</a>") << QStringLiteral("ü") << QByteArray("\xFC<a>\xE4</a>");
        // Lines added later get the file's first line break, and so do the others of a file of
        // mixed breaks.
        QTest::newRow("mixed line breaks, a line typed") << QByteArray("<a>\n<b/>\r\n</a>\n") << QStringLiteral("<c/>\r\n")
                                                         << QByteArray("<c/>\n<a>\n<b/>\n</a>\n");
        // The editor showed the byte 80 as the euro, which ISO-8859-1 reads as a control.
        QTest::newRow("a byte the declared encoding reads otherwise is saved as shown")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>\xE4\x80</a>\r\n") << QString()
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>\xE4&#8364;</a>\r\n");
    }
    void anEditedFileIsSavedInItsFormOrAsItsDeclarationSays()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("a.xml"));
        QVERIFY(WriteAll(path, bytes));
        DocumentEditor editor(EditorHighlighter::Xml);
        FileForm form;
        QString message;
        QVERIFY(LoadFileIntoEditor(path, &editor, DocumentKind::Xml, form, message));
        editor.insertAt(typed, 0, 0);
        QVERIFY(SaveEditorToFile(&editor, path, DocumentKind::Xml, form, message));
        QCOMPARE(ReadAll(path), saved);
    }

    // Large texts are converted in pieces: no piece boundary may split a character or a CR LF.
    void piecesOfALargeTextJoinSeamlessly_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("atBoundary");
        const QPair<const char *, QString> boundaries[] = {
            {"inside a two-byte character", QStringLiteral("ä")},
            {"inside a four-byte character", QStringLiteral("😀")},
            {"between CR and LF", QStringLiteral("\r\n")},
        };
        const QPair<const char *, FileEncoding> encodings[] = {
            {"Windows-1252", FileEncoding::Windows1252}, {"UTF-16", FileEncoding::Utf16Le}, {"UTF-8", FileEncoding::Utf8}};
        for (const auto &[encodingName, encoding] : encodings) {
            for (const auto &[boundaryName, text] : boundaries)
                QTest::addRow("%s, %s", encodingName, boundaryName) << int(encoding) << text;
        }
    }
    void piecesOfALargeTextJoinSeamlessly()
    {
        QFETCH(int, encoding);
        QFETCH(QString, atBoundary);
        // The first piece ends in the middle of what stands at the boundary.
        const QString text = QString(kDocumentPieceBytes - 1, u'a') + atBoundary + QStringLiteral("ö\nz\r");
        // A file of that encoding without a declaration, read and saved again.
        FileForm form;
        form.readFromFile = true;
        form.encoding = FileEncoding(encoding);
        QString expected = text;
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n').replace(u'\n', QLatin1String("\r\n"));
        expected += QLatin1String("\r\n");
        QByteArray expectedBytes;
        if (form.encoding == FileEncoding::Windows1252)
            expectedBytes = EncodeWindows1252(expected);
        else if (form.encoding == FileEncoding::Utf8)
            expectedBytes = expected.toUtf8();
        else
            expectedBytes = Utf16Image(expected).mid(2);
        QByteArray saved;
        QString refusal;
        QVERIFY(BytesAsSaved(text.toUtf8(), true, form, saved, refusal));
        QCOMPARE(saved.size(), expectedBytes.size());
        QCOMPARE(saved.right(40), expectedBytes.right(40));
        QVERIFY(saved == expectedBytes);
    }

    // Where no reference can stand for a character the encoding lacks, nothing is written.
    void aCharacterNoByteNorReferenceCanKeepRefusesTheSave()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("a.xml"));
        QVERIFY(WriteAll(path, "old"));
        DocumentEditor editor(EditorHighlighter::Xml);
        editor.insert(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a><!-- Ω --></a>"));
        FileForm form;
        QString message;
        QVERIFY(!SaveEditorToFile(&editor, path, DocumentKind::Xml, form, message));
        QCOMPARE(message, QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden.\r\nDas Zeichen „Ω“ in Zeile 2, "
                                         "Spalte 9 gibt es in der Kodierung ISO-8859-1 nicht, und dort, in einem Namen, "
                                         "einem Kommentar, einem CDATA-Abschnitt oder einer Verarbeitungsanweisung, kann "
                                         "es auch nicht als Zeichenreferenz stehen. Deklarieren Sie bitte die Kodierung "
                                         "UTF-8.").arg(path));
        QCOMPARE(ReadAll(path), QByteArray("old"));
        QVERIFY(editor.hasSomethingToUndo());
    }

    void unreadableFileLeavesTheEditorAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing.xml") << QByteArray() << QStringLiteral("Datei oder Verzeichnis nicht gefunden");
        QTest::newRow("folder") << QString() << QByteArray() << QStringLiteral("Ist ein Verzeichnis");
        QTest::newRow("binary") << QStringLiteral("binary.xml") << QByteArray("<a>\0</a>", 8)
                                << QStringLiteral("Die Datei enthält Nullzeichen und ist keine Textdatei");
        QTest::newRow("odd UTF-16") << QStringLiteral("odd.xml") << QByteArray("\xFF\xFE<\0a", 5)
                                    << QStringLiteral("Die UTF-16-Datei hat eine ungerade Anzahl von Bytes");
        QTest::newRow("UTF-16 with a lone surrogate") << QStringLiteral("surrogate.xml") << QByteArray("\xFF\xFE\x00\xD8<\0", 6)
                                                      << QStringLiteral("Die UTF-16-Datei enthält ungültige Zeichen");
    }
    void unreadableFileLeavesTheEditorAlone()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = name.isEmpty() ? folder.path() : folder.filePath(name);
        if (!bytes.isEmpty())
            QVERIFY(WriteAll(path, bytes));
        DocumentEditor editor(EditorHighlighter::Xml);
        editor.insert(QStringLiteral("<a/>"));
        const FileForm before{true, FileEncoding::Utf8, true, EncodingDeclaration::Utf8, LineBreak::Lf, false};
        FileForm form = before;
        QString message;
        QVERIFY(!LoadFileIntoEditor(path, &editor, DocumentKind::Xml, form, message));
        QCOMPARE(message, QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2.").arg(path, reason));
        QCOMPARE(editor.text(), QStringLiteral("<a/>"));
        QVERIFY(editor.hasSomethingToUndo());
        QCOMPARE(form, before);
    }
};

QTEST_MAIN(DocumentFilesTest)
#include "documentfiles_test.moc"

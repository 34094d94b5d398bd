// A file opened through the window's own Open, then checked, formatted and shown as a tree:
// every command sees the bytes the file holds, as /v does on the same file, for every byte form
// a document file comes in.
#include "byteforms.h"
#include "engineverdict.h"
#include "system/fileaccess.h"
#include "system/files.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/tree/xmltreemodel.h"
#include "workbench/tree/xmltreeview.h"
#include "workbench/xmlcommands/xmlcommands.h"
#include "xmlengine/documentlayout.h"
#include "xmlengine/documentoutline.h"
#include "xmlengine/textnormalization.h"
#include "xmlengine/validation.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What /v reports for the file: empty when it is well-formed.
QString FileReport(const QString &path)
{
    QString message;
    Verdict(ValidateXmlFiles(path, QString()), message);
    return message;
}

// Every node of an outline with its parent, line and label, one per line.
QString Described(const DocumentOutline &outline)
{
    QStringList nodes;
    for (qint32 node = 0; node < outline.size(); ++node)
        nodes << QStringLiteral("%1 %2 %3").arg(outline.node(node).parent).arg(outline.node(node).line).arg(outline.label(node));
    return nodes.join(u'\n');
}

// The outline of the file's own bytes.
QString FileOutline(const QString &path)
{
    return Described(OutlineXmlText(ReadWholeFile(path)));
}

QString Extension(DocumentKind kind)
{
    return KindInfo(kind).acceptedExtensions.first();
}

} // namespace

Q_DECLARE_METATYPE(DocumentKind)

class ByteRoadsTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    DocumentEditor *editor(DocumentKind kind) const { return window()->editor(kind); }
    StatusMessageStrip *strip() const { return window()->controls().pan_info; }

    // A fresh window with the kind's tab in front.
    void openWindowAt(DocumentKind kind)
    {
        fixture->createWindow();
        strip()->setPauseForTests(0);
        strip()->setBeepForTests([] {});
        window()->tabs().GehZuRegisteClick(kind);
    }
    // The file dialogs of Open and Save as answer with the file.
    void answerFileDialogsWith(const QString &path)
    {
        window()->fileCommands().setFileDialog([path](QWidget *, FileDialogRequest &request) {
            request.fileName = path;
            return true;
        });
    }
    // A fresh window with the row's file opened in its kind's tab through Open (F2).
    QString openRow(DocumentKind kind, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(QStringLiteral("document") + Extension(kind));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write the document");
        file.close();
        openWindowAt(kind);
        answerFileDialogsWith(path);
        run("actOpen");
        return path;
    }
    // Runs the action as its key does and waits until its work is done.
    void run(const char *action)
    {
        for (QLabel *label : strip()->findChildren<QLabel *>())
            if (label->pixmap().isNull())
                label->clear();
        fixture->messages.clear();
        ActionNamed(window()->actionList(), QLatin1String(action))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window()->xmlCommands().isBusy(), 20000);
    }
    static void addRows()
    {
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        for (const ByteFormRow &row : ByteFormRows()) {
            if (KindInfo(row.kind).encodingAwareFiles && !row.text.isEmpty())
                QTest::newRow(row.name) << row.kind << row.bytes << row.text;
        }
    }

    QTemporaryDir m_folder;

private Q_SLOTS:
    // Opened through the window and saved with Ctrl+F3 unchanged, every file keeps its bytes.
    void anOpenedFileSavedUnchangedKeepsItsBytes_data() { addRows(); }
    void anOpenedFileSavedUnchangedKeepsItsBytes()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QByteArray, bytes);
        const QString path = openRow(kind, bytes);
        run("actCtrlSave");
        QCOMPARE(ReadWholeFile(path), bytes);
    }

    void validateSeesWhatTheFileHolds_data() { addRows(); }
    void validateSeesWhatTheFileHolds()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path = openRow(kind, bytes);
        QCOMPARE(editor(kind)->text(), text);
        const QString report = FileReport(path);
        const QString label = KindInfo(kind).validationLabel;
        run("actValidate");
        if (report.isEmpty()) {
            QCOMPARE(fixture->messages, QStringList());
            QCOMPARE(strip()->text(), label + QStringLiteral(" Validierung erfolgreich abgeschlossen."));
        } else {
            QCOMPARE(fixture->messages, QStringList({label + u' ' + report}));
        }
    }

    // Edited in the window, a document gets the verdict from F7 that /v gives the file Ctrl+F3
    // writes of it: both count lines, columns and file positions in the bytes as saved.
    void anEditedDocumentGetsTheVerdictOfItsSavedFile_data() { addRows(); }
    void anEditedDocumentGetsTheVerdictOfItsSavedFile()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path = openRow(kind, bytes);
        const QString label = KindInfo(kind).validationLabel;
        for (const QString &edit : {QStringLiteral("\r\n<!-- \u00E4 -->"), QStringLiteral("\r\n<mehr>\u00E4</mehr>")}) {
            editor(kind)->setText(text + edit);
            run("actValidate");
            const QStringList errors = fixture->messages;
            const QString notice = strip()->text();
            run("actCtrlSave");
            QCOMPARE(fixture->messages, QStringList());
            const QString report = FileReport(path);
            if (report.isEmpty()) {
                QCOMPARE(errors, QStringList());
                QCOMPARE(notice, label + QStringLiteral(" Validierung erfolgreich abgeschlossen."));
            } else {
                QCOMPARE(errors, QStringList({label + u' ' + report}));
            }
        }
    }

    // Format's text is what its save writes: saved and read again it stays as it is, and the
    // file stays well-formed.
    void formatGivesTheTextItsSaveWrites_data() { addRows(); }
    void formatGivesTheTextItsSaveWrites()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QByteArray, bytes);
        const QString path = openRow(kind, bytes);
        const QString report = FileReport(path);
        run("actFormatXML");
        if (!report.isEmpty()) {
            QCOMPARE(fixture->messages, QStringList({QStringLiteral("Formatierung nicht möglich.\r\n") + report}));
            return;
        }
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(strip()->text(), QStringLiteral("Formatierung %1 erfolgreich durchgeführt.").arg(KindInfo(kind).formatLabel));
        const QString formatted = editor(kind)->text();
        run("actCtrlSave");
        QCOMPARE(FileReport(path), QString());
        run("actCtrlLoad");
        QCOMPARE(editor(kind)->text(), formatted);
    }

    // F6 through the window gives, for every byte form, what the layout's tree road gives for
    // the normalised text's bytes as saved, whichever road the command took.
    void formatGivesTheTreeRoadsLayout_data() { addRows(); }
    void formatGivesTheTreeRoadsLayout()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QByteArray, bytes);
        openRow(kind, bytes);
        const WorkbenchDocuments &documents = window()->documents();
        QByteArray asSaved;
        QByteArray throughTree;
        QString message;
        const bool laidOut = documents.bytesAsSaved(kind, NormalizeXmlText(editor(kind)->text()), asSaved, message)
                          && FormatXmlDocumentThroughTree(asSaved, throughTree, message);
        run("actFormatXML");
        if (!laidOut) {
            QCOMPARE(fixture->messages.size(), 1);
            return;
        }
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(editor(kind)->text(), QString::fromUtf8(documents.textAsSavedAndRead(kind, throughTree)));
    }

    void treeShowsWhatTheFileHolds_data() { addRows(); }
    void treeShowsWhatTheFileHolds()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QByteArray, bytes);
        const QString path = openRow(kind, bytes);
        const QString report = FileReport(path);
        QTest::mouseClick(window()->controls().treeButtons[size_t(kind)], Qt::LeftButton);
        if (!report.isEmpty()) {
            QCOMPARE(fixture->messages, QStringList({QStringLiteral("Baumansicht nicht möglich.\r\n") + report}));
            return;
        }
        QCOMPARE(fixture->messages, QStringList());
        const XmlTreeView *view = window()->controls().treeViews[size_t(kind)];
        QCOMPARE(Described(view->treeModel()->outline()), FileOutline(path));
    }

    // The XML template declares ISO-8859-1: a typed euro and omega are saved as references, as
    // parsers read them, and the check, the tree and Format see the very bytes the save writes.
    void theTemplateWithAEuroIsSavedAndCheckedAsParsersReadIt()
    {
        openWindowAt(DocumentKind::Xml);
        DocumentEditor *xml = editor(DocumentKind::Xml);
        xml->setText(xml->text() + QStringLiteral("\r\n<a t=\"€\">€Ω</a>"));
        run("actValidate");
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(strip()->text(), QStringLiteral("XML - Validierung erfolgreich abgeschlossen."));
        const QString path = m_folder.filePath(QStringLiteral("template.xml"));
        answerFileDialogsWith(path);
        run("actSaveAs");
        QCOMPARE(ReadWholeFile(path), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                                 "<a t=\"&#8364;\">&#8364;&#937;</a>\r\n"));
        QCOMPARE(FileReport(path), QString());
        QTest::mouseClick(window()->controls().treeButtons[size_t(DocumentKind::Xml)], Qt::LeftButton);
        const XmlTreeView *view = window()->controls().treeViews[size_t(DocumentKind::Xml)];
        QCOMPARE(Described(view->treeModel()->outline()), QStringLiteral("-1 2 a t = €\n0 2 €Ω"));
        QCOMPARE(Described(view->treeModel()->outline()), FileOutline(path));
    }

    // Where neither a byte nor a reference can keep a character, every road refuses alike.
    void aCharacterNothingCanKeepIsRefusedOnEveryRoad()
    {
        openWindowAt(DocumentKind::Xml);
        DocumentEditor *xml = editor(DocumentKind::Xml);
        xml->setText(xml->text() + QStringLiteral("\r\n<a><!-- Ω --></a>"));
        const QString refusal = QStringLiteral(
            "Das Zeichen „Ω“ in Zeile 2, Spalte 9 gibt es in der Kodierung ISO-8859-1 nicht, und dort, in einem Namen, "
            "einem Kommentar, einem CDATA-Abschnitt oder einer Verarbeitungsanweisung, kann es auch nicht als "
            "Zeichenreferenz stehen. Deklarieren Sie bitte die Kodierung UTF-8.");
        run("actValidate");
        QCOMPARE(fixture->messages, QStringList({QStringLiteral("XML - ") + refusal}));
        run("actFormatXML");
        QCOMPARE(fixture->messages, QStringList({QStringLiteral("Formatierung nicht möglich.\r\n") + refusal}));
        fixture->messages.clear();
        QTest::mouseClick(window()->controls().treeButtons[size_t(DocumentKind::Xml)], Qt::LeftButton);
        QCOMPARE(fixture->messages, QStringList({QStringLiteral("Baumansicht nicht möglich.\r\n") + refusal}));
        const QString path = m_folder.filePath(QStringLiteral("refused.xml"));
        answerFileDialogsWith(path);
        window()->tabs().GehZuRegisteClick(DocumentKind::Xml);
        run("actSaveAs");
        QCOMPARE(fixture->messages,
                 QStringList({QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden.\r\n").arg(path) + refusal}));
        QVERIFY(!QFile::exists(path));
    }

    // Under a Unicode form Format keeps every character as it stands, in text and comments.
    void formatKeepsCharactersOfAUtf8File()
    {
        openRow(DocumentKind::Xml, QByteArray("<a><!-- \xCE\xA9 --><b>\xCE\xA9</b></a>\r\n"));
        run("actFormatXML");
        const QString formatted = editor(DocumentKind::Xml)->text();
        QVERIFY2(formatted.contains(QStringLiteral("<!-- Ω -->")) && formatted.contains(QStringLiteral("<b>Ω</b>"))
                     && !formatted.contains(u'&'),
                 qPrintable(formatted));
    }
};

QTEST_MAIN(ByteRoadsTest)
#include "byteroads_test.moc"

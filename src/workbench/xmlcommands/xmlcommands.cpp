/*
 * Connects the XML menu commands to the engine. Each handler checks the active tab and the
 * editors, then turns editor texts into the bytes their files would hold. Validation and
 * formatting run at once on the window thread. Schema validation, transformation and documentation
 * hand captured copies to EngineJob for a worker thread. Their results come back through a shared
 * Outcome read in the finished callback, which marks the error place, emits the problem list, and
 * updates the HTML editor and the browser page.
 */
#include "workbench/xmlcommands/xmlcommands.h"

#include "browser/zerkwebbrowser.h"
#include "dialogs/messagesink.h"
#include "system/files.h"
#include "system/textcodec.h"
#include "system/texttrim.h"
#include "system/waitcursor.h"
#include "workbench/browserview/browserpage.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/editor/errorplacemarker.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/xmlcommands/enginejob.h"
#include "workbench/xmlcommands/xmlcommandrules.h"
#include "xmlengine/documentlayout.h"
#include "xmlengine/enginecancellation.h"
#include "xmlengine/grammarvalidation.h"
#include "xmlengine/textnormalization.h"
#include "xmlengine/transformation.h"
#include "xmlengine/validation.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryFile>

namespace {

// The running texts serve as progress notes; the stopped texts appear when Escape ends a run.
const QString kTransformationRunning = QStringLiteral("Transformation läuft … (Esc bricht ab)");
const QString kTransformationStopped = QStringLiteral("Transformation abgebrochen.");
const QString kValidationRunning = QStringLiteral("Validierung läuft … (Esc bricht ab)");
const QString kValidationStopped = QStringLiteral("Validierung abgebrochen.");
const QString kPageNotComplete =
    QStringLiteral("Die Seite wurde nicht vollständig geladen; das HTML-Register bleibt unverändert.");
const QString kPageWaitCancelled =
    QStringLiteral("Warten auf die Seite abgebrochen; das HTML-Register bleibt unverändert.");

// This is the browser page inside the HTML tab widget, as opposed to the editor tab that
// KindInfo's tabIndex names.
constexpr int kBrowserTabIndex = 0;

// What a worker hands back to the window thread.
struct Outcome
{
    // The worker fills these fields and only the finished callback reads them. A shared_ptr keeps
    // them alive for both threads, even when a stopped run's outcome is dropped.
    EngineResult result;
    QString text;
    QByteArray page;
};

// Replaces the editor's whole text, given as UTF-8, as one step that Ctrl+Z takes back; the
// document then counts as changed.
void ReplaceTextUndoably(DocumentEditor *editor, const QByteArray &bytes)
{
    // The begin/end pair groups the SETTEXT into a single undo step.
    editor->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.constData());
    editor->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    // The caret goes to the document's start after the replacement.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
}

void ReplaceTextUndoably(DocumentEditor *editor, const QString &text)
{
    ReplaceTextUndoably(editor, text.toUtf8());
}

// The documentation page made on the worker: the engine writes it to a file of its own,
// created with owner-only permissions and removed again on every path.
EngineResult CreateDocumentationPage(const QByteArray &schema, const QByteArray &stylesheet, const QString &location,
                                     QByteArray &page)
{
    // QTemporaryFile fills the X run with a unique suffix. The file is removed when `file` leaves
    // scope, on each of the three returns.
    QTemporaryFile file(QDir(GetTempDirectory()).filePath(QStringLiteral("VareRAD-XXXXXX.html")));
    if (!file.open())
        return EngineResult::failure(QStringLiteral("Datei \"%1\" kann nicht erstellt werden.").arg(file.fileTemplate()));
    // The engine writes the page by file name. The handle is still at position 0, so readAll reads
    // the whole page.
    EngineResult result = CreateSchemaDocumentation(schema, stylesheet, file.fileName(), location);
    if (result)
        page = file.readAll();
    return result;
}

// A text that cannot be saved is named by its kind's label, as the engine names the document
// of a load error ("XML - ...").
bool LabelledRefusal(DocumentKind kind, bool saved, QString &message)
{
    // Only a refusal gets the kind's label, a space, then the original message; a success leaves
    // the message untouched.
    if (!saved)
        message = KindInfo(kind).validationLabel + u' ' + message;
    return saved;
}

} // namespace

XmlCommands::XmlCommands(XmlCommandsContext context)
    : QObject(context.window)
    , m_context(std::move(context))
    , m_page(std::make_unique<BrowserPage>(m_context.browserTab))
    , m_job(new EngineJob(m_context.window))
    , m_marker(new ErrorPlaceMarker(this))
{
    // Each entry binds one action's triggered signal to its handler.
    const std::pair<ActionId, void (XmlCommands::*)()> commands[] = {
        {ActionId::actValidate, &XmlCommands::actValidateExecute},
        {ActionId::actValidateSchema, &XmlCommands::actValidateSchemaExecute},
        {ActionId::actFormatXML, &XmlCommands::actFormatXMLExecute},
        {ActionId::actTransform, &XmlCommands::actTransformExecute},
        {ActionId::actGetDoc, &XmlCommands::actGetDocExecute},
        {ActionId::actXMLtoEWB, &XmlCommands::actXMLtoEWBExecute},
        {ActionId::actEWBtoHTML, &XmlCommands::actEWBtoHTMLExecute},
    };
    for (const auto &[id, command] : commands)
        connect(m_context.actions.action(id), &QAction::triggered, this, command);
}

XmlCommands::~XmlCommands() = default;

bool XmlCommands::isBusy() const
{
    // Busy means an operation is still awaited. A stopped worker that is still ending does not
    // count, and a new start queues behind it inside EngineJob.
    return m_job->isRunning();
}

DocumentEditor *XmlCommands::editor(DocumentKind kind) const
{
    return m_context.documents.editor(kind);
}

QString XmlCommands::location(DocumentKind kind) const
{
    return DocumentLocation(kind, m_context.documents.FileName(kind));
}

bool XmlCommands::documentBytes(DocumentKind kind, QByteArray &bytes, QString &message) const
{
    // bytesAsSaved produces what saving the editor's text would write. On failure, the refusal
    // gets the kind's label.
    return LabelledRefusal(kind, m_context.documents.bytesAsSaved(kind, bytes, message), message);
}

bool XmlCommands::documentBytes(DocumentKind kind, const QString &text, QByteArray &bytes, QString &message) const
{
    // This overload takes a given text instead of the editor's, as actGetDocExecute does with the
    // normalised schema.
    return LabelledRefusal(kind, m_context.documents.bytesAsSaved(kind, text, bytes, message), message);
}

std::optional<CommandTarget> XmlCommands::targetUnlessTreePaneOpen()
{
    CommandTarget target = m_context.tabs.commandTarget();
    // A tree pane open over the target refuses the command with the target's own status text.
    if (!target.refusedForTreePane())
        return target;
    m_context.messages.ShowStatusMessage(target.treePaneRefusal, 1);
    return std::nullopt;
}

EngineResult XmlCommands::checkAsSaved(DocumentKind kind) const
{
    QByteArray bytes;
    QString refusal;
    // These are the bytes a save would write, not the editor text, so an encoding refusal surfaces
    // before the XML check.
    if (!m_context.documents.bytesAsSaved(kind, bytes, refusal))
        return EngineResult::failure(refusal);
    return ValidateXmlText(bytes);
}

void XmlCommands::markErrorPlace(DocumentKind kind, const EngineResult &result)
{
    // A result without a place leaves all marks as they are. Line and linepos are narrowed to int
    // for the marker.
    if (result.hasPlace())
        m_marker->mark(editor(kind), int(result.place.line), int(result.place.linepos), MarkReason(result.place.reason));
}

void XmlCommands::markErrorPlace(const EngineResult &result)
{
    // KindOfRole maps the document the result names to its editor, which may be another document
    // than the active one.
    if (result.hasPlace())
        markErrorPlace(KindOfRole(*result.document), result);
}

void XmlCommands::listProblems(EngineResult &result, std::optional<DocumentKind> checkedAsXml)
{
    // A document checked as XML is the kind's own, whatever its role in other commands.
    const DocumentRole role = checkedAsXml ? RoleOfKind(*checkedAsXml) : DocumentRole::Xml;
    result.listed(role);
    // Only a single-document check moves its problems to that kind's role. Results from the schema
    // validation keep the roles they carry.
    if (checkedAsXml)
        result.problems.moveTo(role);
    // The list is handed on as a shared const list, so every receiver reads one copy.
    Q_EMIT problemsListed(std::make_shared<const ProblemList>(std::move(result.problems)));
}

void XmlCommands::actValidateExecute()
{
    m_context.tabs.GetActiveControl();
    const std::optional<CommandTarget> target = targetUnlessTreePaneOpen();
    if (!target)
        return;
    const std::optional<DocumentKind> kind = target->kind;
    if (!kind) {
        m_context.messages.ShowStatusMessage(
            QStringLiteral("Für die Validierung ist kein Register aktiv! (F9 Menü->Gehe zu oder Klick auf das Register.)"), 1);
        return;
    }
    DocumentEditor *checked = editor(*kind);
    // An HTML target, or an empty editor, returns with no message at all.
    if (*kind == DocumentKind::Html || checked->length() == 0)
        return;
    const QString label = KindInfo(*kind).validationLabel;
    // Unlike the schema validation, this check runs synchronously on the window thread.
    EngineResult check = checkAsSaved(*kind);
    listProblems(check, kind);
    if (check) {
        m_marker->unmark(checked);
        m_context.messages.ShowStatusMessage(
            TrimBlanksAndControls(QStringLiteral("%1 Validierung erfolgreich abgeschlossen.").arg(label)), 1);
        return;
    }
    markErrorPlace(*kind, check);
    m_context.messages.ShowErrorMessage(QStringLiteral("%1 %2").arg(label, check.message));
}

void XmlCommands::actValidateSchemaExecute()
{
    m_context.tabs.GetActiveControl();
    m_context.refreshFunctionKeys();
    // While an operation runs, pressing the command again does nothing.
    if (isBusy())
        return;
    if (!editor(DocumentKind::Xml)->holdsElement()) {
        m_context.messages.ShowStatusMessage(QStringLiteral("Keine XML-Daten für eine Validierung gefunden."), 2);
        return;
    }
    QByteArray xml;
    QByteArray xsd;
    // The || skips the XSD bytes once the XML bytes fail, so refusal holds one message.
    if (QString refusal; !documentBytes(DocumentKind::Xml, xml, refusal) || !documentBytes(DocumentKind::Xsd, xsd, refusal)) {
        m_context.messages.ShowErrorMessage(refusal);
        return;
    }
    // Without a schema element the XSD editor may still hold a DTD, or be empty for the DTD the
    // document names.
    const SchemaRoad road = ChooseSchemaRoad(xml, xsd);
    // Only the XML Schema road requires an element in the XSD editor; other roads go on without
    // one.
    if (road == SchemaRoad::XmlSchema && !editor(DocumentKind::Xsd)->holdsElement()) {
        m_context.messages.ShowStatusMessage(QStringLiteral("Keine XSD-Daten für eine Validierung gefunden."), 2);
        return;
    }
    // Locations and bytes are gathered here and captured by value, so the worker touches nothing
    // of the window.
    const QString xmlLocation = location(DocumentKind::Xml);
    const QString schemaLocation = location(DocumentKind::Xsd);
    auto outcome = std::make_shared<Outcome>();
    m_job->start(
        kValidationRunning,
        [xml, xsd, xmlLocation, schemaLocation, outcome](const EngineCancellation &) {
            outcome->result = ValidateAgainstSchemaOfAnyKind(xml, xmlLocation, xsd, schemaLocation);
        },
        [this, outcome, road] {
            // listProblems gets no kind here, so problems keep the XML or XSD role the result gave
            // them.
            listProblems(outcome->result);
            if (outcome->result) {
                m_marker->unmark(editor(DocumentKind::Xml));
                m_marker->unmark(editor(DocumentKind::Xsd));
                m_context.messages.ShowStatusMessage(SchemaValidatedMessage(road), 1);
                return;
            }
            // Either the XML or the XSD editor is marked, depending on which document the result
            // names.
            markErrorPlace(outcome->result);
            m_context.messages.ShowErrorMessage(outcome->result.message);
        },
        [this] { m_context.messages.ShowStatusMessage(kValidationStopped, 2); });
}

void XmlCommands::actFormatXMLExecute()
{
    m_context.tabs.GetActiveControl();
    if (const std::optional<CommandTarget> target = targetUnlessTreePaneOpen()) {
        const std::optional<DocumentKind> kind = target->kind;
        if (kind && *kind != DocumentKind::Html) {
            m_context.tabs.setRememberedControl(target->editor);
            formatEditor(*kind);
        } else {
            m_context.messages.ShowStatusMessage(
                QStringLiteral("Für die Formatierung muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)"), 1);
        }
    }
    m_context.tabs.GetActiveControl();
}

void XmlCommands::formatEditor(DocumentKind kind)
{
    DocumentEditor *formatted = editor(kind);
    const QString original = formatted->text();
    // Normalised text is both the input for the save bytes and the fallback the editor gets if the
    // engine throws.
    const QString normalized = NormalizeXmlText(original);
    QByteArray layout;
    QString message;
    bool ok = false;
    try {
        // The wait cursor lasts only to the end of the try block, before any message box.
        const WaitCursor waiting;
        const WorkbenchDocuments &documents = m_context.documents;
        QByteArray bytes;
        // FormatXmlDocument runs only when the save bytes could be made; either failure leaves its
        // own message.
        ok = documents.bytesAsSaved(kind, normalized, bytes, message) && FormatXmlDocument(bytes, layout, message);
        // A refusal names the places of the editor's own text when that text has the error.
        if (EngineResult own = ok ? EngineResult::success() : checkAsSaved(kind); !own) {
            message = own.message;
            markErrorPlace(kind, own);
            listProblems(own, kind);
        }
    } catch (const std::exception &) {
        // The engine failed after the check passed: the editor gets the normalised text.
        ReplaceTextUndoably(formatted, normalized.toUtf8());
        return;
    }
    if (!ok) {
        m_context.messages.ShowErrorMessage(QStringLiteral("Formatierung nicht möglich.\r\n") + message);
        return;
    }
    // The editor shows what saving the layout writes: under an 8-bit encoding a character it
    // lacks stands as the reference the save writes for it. An edit: it takes a mark away.
    ReplaceTextUndoably(formatted, m_context.documents.textAsSavedAndRead(kind, layout));
    m_context.messages.ShowStatusMessage(
        QStringLiteral("Formatierung %1 erfolgreich durchgeführt.").arg(KindInfo(kind).formatLabel), 1);
}

void XmlCommands::actTransformExecute()
{
    m_context.tabs.rememberFocusedEditor();
    if (isBusy())
        return;
    // Each missing input gets its own status message, and focus goes back to the active control.
    if (!editor(DocumentKind::Xml)->holdsElement()) {
        m_context.messages.ShowStatusMessage(QStringLiteral("Keine XML-Daten für eine Transformation gefunden!"), 2);
        m_context.tabs.GetActiveControl();
        return;
    }
    if (!editor(DocumentKind::Xsl)->holdsElement()) {
        m_context.messages.ShowStatusMessage(QStringLiteral("Keine XSL-Daten für eine Transformation gefunden!"), 2);
        m_context.tabs.GetActiveControl();
        return;
    }
    QByteArray xml;
    QByteArray xsl;
    // The XSL bytes are made only when the XML bytes were accepted; the first refusal is shown
    // after the common prefix.
    if (QString refusal; !documentBytes(DocumentKind::Xml, xml, refusal) || !documentBytes(DocumentKind::Xsl, xsl, refusal)) {
        m_context.messages.ShowErrorMessage(QStringLiteral("Transformation nicht möglich.\r\n") + refusal);
        m_context.tabs.GetActiveControl();
        return;
    }
    const QString xmlLocation = location(DocumentKind::Xml);
    const QString xslLocation = location(DocumentKind::Xsl);
    auto outcome = std::make_shared<Outcome>();
    m_job->start(
        kTransformationRunning,
        [xml, xsl, xmlLocation, xslLocation, outcome](const EngineCancellation &) {
            // TransformXml writes its output into outcome->text, which only the finished callback
            // reads.
            outcome->result = TransformXml(xml, xsl, outcome->text, xslLocation, xmlLocation);
        },
        [this, outcome] {
            if (outcome->result) {
                showTransformation(outcome->text);
            } else {
                markErrorPlace(outcome->result);
                m_context.messages.ShowErrorMessage(QStringLiteral("Transformation nicht möglich.\r\n") + outcome->result.message);
            }
            // Focus goes back to the active control whether the transformation passed or failed.
            m_context.tabs.GetActiveControl();
        },
        [this] {
            m_context.messages.ShowStatusMessage(kTransformationStopped, 2);
            m_context.tabs.GetActiveControl();
        });
}

void XmlCommands::showTransformation(const QString &result)
{
    // A success clears the marks from both inputs. The browser is given the XML file's name to
    // resolve the page against.
    m_marker->unmark(editor(DocumentKind::Xml));
    m_marker->unmark(editor(DocumentKind::Xsl));
    m_page->show(result, m_context.documents.FileName(DocumentKind::Xml));
    putResultIntoHtmlEditor(result);
    m_context.tabs.setActiveTab(m_context.tabs.pageControlOf(DocumentKind::Html), kBrowserTabIndex);
    m_context.messages.ShowStatusMessage(QStringLiteral("Transformation erfolgreich durchgeführt."), 1);
}

void XmlCommands::actGetDocExecute()
{
    m_context.tabs.GetActiveControl();
    m_context.refreshFunctionKeys();
    if (isBusy())
        return;
    // The gate needs a root and one more start tag. The CR LF text it returns, not the editor's
    // raw text, becomes the bytes.
    const std::optional<QString> schema = SchemaDocumentationSource(editor(DocumentKind::Xsd)->text());
    if (!schema) {
        m_context.messages.ShowStatusMessage(
            QStringLiteral("Keine relevanten XSD-Daten für das Erstellen einer Dokumentation gefunden."), 2);
        return;
    }
    QByteArray schemaBytes;
    if (QString refusal; !documentBytes(DocumentKind::Xsd, *schema, schemaBytes, refusal)) {
        m_context.messages.ShowErrorMessage(refusal);
        return;
    }
    // The stylesheet comes from a resource, so only the schema can be refused.
    const QByteArray stylesheet = LoadResourceBytes(QStringLiteral("documentation"));
    const QString schemaLocation = location(DocumentKind::Xsd);
    auto outcome = std::make_shared<Outcome>();
    m_job->start(
        kTransformationRunning,
        [schemaBytes, stylesheet, schemaLocation, outcome](const EngineCancellation &) {
            outcome->result = CreateDocumentationPage(schemaBytes, stylesheet, schemaLocation, outcome->page);
        },
        [this, outcome] {
            if (outcome->result)
                showDocumentation(outcome->page);
            else if (outcome->result.message.isEmpty())
                m_context.messages.ShowStatusMessage(QStringLiteral("Schema - Dokumentation wurde nicht erstellt."), 2);
            else
                m_context.messages.ShowErrorMessage(outcome->result.message);
        },
        [this] { m_context.messages.ShowStatusMessage(kTransformationStopped, 2); });
}

void XmlCommands::showDocumentation(const QByteArray &page)
{
    // Wrapping the cursor in optional lets it end before the status message instead of at scope
    // end.
    std::optional<WaitCursor> waiting(std::in_place);
    setBrowserItemsVisible(false);
    // The page bytes are decoded as Windows-1252. The browser then gets the HTML editor's text, so
    // both show the same page.
    putResultIntoHtmlEditor(DecodeWindows1252(page));
    m_page->show(editor(DocumentKind::Html)->text(), m_context.documents.FileName(DocumentKind::Xsd));
    QTabWidget *lower = m_context.tabs.pageControlOf(DocumentKind::Html);
    m_context.tabs.setActiveTab(lower, kBrowserTabIndex);
    m_context.tabs.PCChange(lower);
    waiting.reset();
    m_context.messages.ShowStatusMessage(QStringLiteral("Schema - Dokumentation erfolgreich erstellt."), 1);
}

void XmlCommands::actXMLtoEWBExecute()
{
    m_context.refreshFunctionKeys();
    m_context.tabs.GetActiveControl();
    // The tree pane refusal is not checked here; only a missing kind stops the command.
    const std::optional<DocumentKind> kind = m_context.tabs.commandTarget().kind;
    if (!kind) {
        m_context.messages.ShowStatusMessage(
            QStringLiteral("Für die Transformation muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)"), 1);
        return;
    }
    setBrowserItemsVisible(true);
    // The browser shows the editor's current text, not the bytes a save would write.
    m_page->show(editor(*kind)->text(), m_context.documents.FileName(*kind));
    const bool copied = copyPageIntoHtmlEditor();
    showBrowserTab();
    // Every go-to menu item is unchecked once the browser view is shown.
    for (DocumentKind each : AllDocumentKinds)
        m_context.actions.menuItem(QLatin1String(KindInfo(each).gotoItemName))->setChecked(false);
    // The blank check runs only after a complete page was copied; otherwise the copy has already
    // put its own status message.
    if (copied && IsBlankText(m_page->visibleText()))
        m_context.messages.ShowStatusMessage(
            QStringLiteral("Für die Browseransicht stehen keine relevanten Daten zur Verfügung."), 1);
    showBrowserTab();
}

void XmlCommands::actEWBtoHTMLExecute()
{
    // When there is no page, or it did not load completely, nothing changes and the HTML tab is
    // not raised.
    if (!copyPageIntoHtmlEditor())
        return;
    DocumentEditor *html = editor(DocumentKind::Html);
    m_context.tabs.setActiveTab(m_context.tabs.pageControlOf(DocumentKind::Html), KindInfo(DocumentKind::Html).tabIndex);
    // The focus moves only when the editor can take it right now.
    if (CanTakeFocusNow(html))
        html->setFocus(Qt::OtherFocusReason);
}

// Changes made in the HTML editor and not yet saved stay one Ctrl+Z away; an unchanged text (a
// file's, or an earlier result) is replaced as a loaded file replaces it.
void XmlCommands::putResultIntoHtmlEditor(const QString &text)
{
    DocumentEditor *html = editor(DocumentKind::Html);
    // For example, right after a file is loaded there is nothing to undo, so setTextUnchanged
    // replaces the text and the document stays unchanged.
    if (html->hasSomethingToUndo())
        ReplaceTextUndoably(html, text);
    else
        html->setTextUnchanged(text);
}

// The HTML editor receives only a complete page, as one step that Ctrl+Z takes back: the text
// it held stays one step away, and the document counts as changed unless the text is the same.
bool XmlCommands::copyPageIntoHtmlEditor()
{
    // When no page exists yet, nothing is copied and no message appears.
    if (!m_page->exists())
        return false;
    QString source;
    const PageWait wait = m_page->source(source);
    // Anything but Complete leaves the HTML editor as it was; a cancelled wait and an incomplete
    // load get different texts.
    if (wait != PageWait::Complete) {
        m_context.messages.ShowStatusMessage(wait == PageWait::Cancelled ? kPageWaitCancelled : kPageNotComplete, 2);
        return false;
    }
    DocumentEditor *html = editor(DocumentKind::Html);
    // A text equal to the source is left alone, so no undo step is added and the document stays
    // unchanged.
    if (html->text() != source)
        ReplaceTextUndoably(html, source);
    return true;
}

void XmlCommands::setBrowserItemsVisible(bool visible)
{
    // Both browser-only actions show and hide together: visible after a browser view, hidden for a
    // documentation page.
    for (ActionId id : {ActionId::actEWBtoHTML, ActionId::actEWBSave})
        m_context.actions.action(id)->setVisible(visible);
}

void XmlCommands::showBrowserTab()
{
    m_context.tabs.setActiveTab(m_context.tabs.pageControlOf(DocumentKind::Html), kBrowserTabIndex);
}

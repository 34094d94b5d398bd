#pragma once

#include "workbench/files/documentkinds.h"
#include "workbench/shell/documenttabs.h"
#include "xmlengine/engineresult.h"

#include <QObject>

#include <functional>
#include <QString>

#include <memory>
#include <optional>

class BrowserPage;
class BrowserTab;
class DocumentEditor;
class EngineJob;
class ErrorPlaceMarker;
class MessageSink;
class QWidget;
class WorkbenchActions;
class WorkbenchDocuments;

// Everything the XML commands may touch, and nothing else.
struct XmlCommandsContext
{
    QWidget *window;
    WorkbenchDocuments &documents;
    DocumentTabs &tabs;
    WorkbenchActions &actions;
    // Brings the function-key captions up to date.
    std::function<void()> refreshFunctionKeys;
    MessageSink &messages;
    BrowserTab &browserTab;
};

// The commands that put the engine to work on the documents: Validate (F7), validation
// against the schema (Ctrl+F7), Format (F6), Transform (F8), the schema documentation
// (Ctrl+F8), the browser view (Alt+F8) and the HTML view. Transform, the schema validation
// and the documentation run on a worker thread that Escape stops.
class XmlCommands : public QObject
{
    Q_OBJECT

public:
    explicit XmlCommands(XmlCommandsContext context);
    ~XmlCommands() override;

    void actValidateExecute();
    void actValidateSchemaExecute();
    void actFormatXMLExecute();
    void actTransformExecute();
    void actGetDocExecute();
    void actXMLtoEWBExecute();
    void actEWBtoHTMLExecute();

    // True while an engine operation runs on the worker thread.
    bool isBusy() const;
    EngineJob &job() const { return *m_job; }
    const ErrorPlaceMarker &errorMarks() const { return *m_marker; }
    ErrorPlaceMarker &errorMarker() { return *m_marker; }

Q_SIGNALS:
    // A check ended (Validate, the schema validation, Format's check of a refused text): every
    // problem it found, none when it passed.
    void problemsListed(std::shared_ptr<const ProblemList> problems);

private:
    DocumentEditor *editor(DocumentKind kind) const;
    QString location(DocumentKind kind) const;
    // The document the command works on; shows the refusal while its tree pane is open.
    std::optional<CommandTarget> targetUnlessTreePaneOpen();
    // The kind's document (or a text made from it) as the bytes saving it writes; false, with
    // the reason behind the kind's label, when the text cannot be saved in its encoding.
    bool documentBytes(DocumentKind kind, QByteArray &bytes, QString &message) const;
    bool documentBytes(DocumentKind kind, const QString &text, QByteArray &bytes, QString &message) const;
    // The kind's document as saved, checked as Validate checks it; a text that cannot be saved
    // fails with the reason.
    EngineResult checkAsSaved(DocumentKind kind) const;
    // Marks the error's place in the kind's editor, or in the editor of the input the place
    // is in; nothing when the error has no place in an input.
    void markErrorPlace(DocumentKind kind, const EngineResult &result);
    void markErrorPlace(const EngineResult &result);
    // Hands the result's problems on; a failure lists at least its one error. A check of one
    // kind's text as XML lists every problem in that kind's editor.
    void listProblems(EngineResult &result, std::optional<DocumentKind> checkedAsXml = std::nullopt);
    void formatEditor(DocumentKind kind);
    void showTransformation(const QString &result);
    void showDocumentation(const QByteArray &page);
    // A command's result into the HTML editor.
    void putResultIntoHtmlEditor(const QString &text);
    // The page's source into the HTML editor once the page is complete; true when it is there.
    bool copyPageIntoHtmlEditor();
    void setBrowserItemsVisible(bool visible);
    void showBrowserTab();

    XmlCommandsContext m_context;
    std::unique_ptr<BrowserPage> m_page;
    EngineJob *m_job;
    ErrorPlaceMarker *m_marker;
};

#pragma once

#include <QObject>

#include <functional>
#include <memory>

class BrowserTab;
class DocumentTabs;
class EditorPrinter;
class MessageSink;
class QPrinter;
class QToolButton;
class QWidget;
class WorkbenchDocuments;
class WorkbenchActions;

// Everything printing may touch.
struct PrintCommandsContext
{
    QWidget *window;   // the focus, the preview's parent and size
    WorkbenchDocuments &documents;
    DocumentTabs &tabs;
    WorkbenchActions &actions;
    MessageSink &messages;
    BrowserTab &browserTab;            // its print preview, when the page has the focus
    QToolButton *printerSetupButton;   // btn_PrinterSetup
};

// The print preview of the remembered editor (or, with the focus in the browser view, the
// browser's own) and the printer set-up. The printer chosen in the
// set-up serves every later print of the program run; it is not stored.
class PrintCommands : public QObject
{
    Q_OBJECT

public:
    explicit PrintCommands(PrintCommandsContext context);
    ~PrintCommands() override;

    void actPrintPreviewExecute();
    void btn_PrinterSetupClick();

    EditorPrinter &printer() const { return *m_printer; }

    // The system's printer set-up dialog; tests choose a printer themselves. Returns whether
    // a choice was made.
    void setPrinterSetupForTests(std::function<bool(QPrinter &)> setup) { m_setupForTests = std::move(setup); }

private:
    PrintCommandsContext m_context;
    std::unique_ptr<EditorPrinter> m_printer;
    std::function<bool(QPrinter &)> m_setupForTests;
};

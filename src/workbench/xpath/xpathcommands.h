#pragma once

#include "xmlengine/problemlist.h"

#include <QObject>
#include <QStringList>

#include <memory>

struct CommandTarget;

class DocumentTabs;
class EngineJob;
class MessageSink;
class QWidget;
class WorkbenchActions;
class WorkbenchDocuments;

// Everything the XPath commands may touch, and nothing else.
struct XPathCommandsContext
{
    QWidget *window;
    WorkbenchDocuments &documents;
    DocumentTabs &tabs;
    WorkbenchActions &actions;
    MessageSink &messages;
    EngineJob &job; // the engine's one worker, shared with the XML commands
};

// "XPath auswerten ..." (Ctrl+Shift+X) evaluates an expression on the focused XML, XSL or XSD
// document as saved, on the engine's worker (Escape stops it): a number, string or boolean goes
// to the message strip, a node set to the list under "&6 Meldungen". "XPath kopieren" puts the
// path of the element at the caret on the clipboard.
class XPathCommands : public QObject
{
    Q_OBJECT

public:
    explicit XPathCommands(XPathCommandsContext context);

    void actXPathExecute();
    void actXPathCopyExecute();

    // The expressions of the run, the latest first.
    const QStringList &history() const { return m_history; }

Q_SIGNALS:
    // A node set to list, or the problem of a document that could not be read.
    void nodesListed(std::shared_ptr<const ProblemList> nodes);

private:
    bool acceptsTarget(const CommandTarget &target) const;
    void evaluate(DocumentRole role, const QByteArray &bytes, const QString &expression);

    XPathCommandsContext m_context;
    QStringList m_history;
};

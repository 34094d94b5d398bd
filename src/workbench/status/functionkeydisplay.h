#pragma once

#include "workbench/status/functionkeys.h"

#include <QObject>

class DocumentTabs;
class FunctionKeyBar;
class WorkbenchActions;
class WorkbenchDocuments;

// What the function-key captions may touch: the bar, the documents whose content decides
// whether F8 is offered, the tabs that name the focused editor, and the actions a click on a
// panel fires.
struct FunctionKeyDisplayContext
{
    QObject *owner;
    FunctionKeyBar *bar;
    const WorkbenchDocuments &documents;
    const DocumentTabs &tabs;
    const WorkbenchActions &actions;
};

// The captions of the function-key bar PanBottom: the normal ones follow the focused editor
// and the documents, Ctrl and Alt show their own while held; a click on a panel acts as if its
// key were pressed.
class FunctionKeyDisplay : public QObject
{
    Q_OBJECT

public:
    explicit FunctionKeyDisplay(FunctionKeyDisplayContext context);

    void RefreshFunctionKeyBar();
    void ShowCtrlFunctionKeys();
    void ShowAltFunctionKeys();
    void functionsTastenClick(FunctionKey key);

private:
    FunctionKeyContext functionKeyContext() const;
    void show(const FunctionKeyCaptions &captions);

    FunctionKeyDisplayContext m_context;
};

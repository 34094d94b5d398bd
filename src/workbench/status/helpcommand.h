#pragma once

#include <QObject>

class DocumentTabs;
class QAction;

// F1: the help text in the scrolling text window, then the focus back to the remembered
// control.
class HelpCommand : public QObject
{
    Q_OBJECT

public:
    HelpCommand(QAction *help, DocumentTabs &tabs);

    void actHilfeExecute();

private:
    DocumentTabs &m_tabs;
};

#pragma once

#include "system/desktopenvironment.h"
#include "system/mailclient.h"

#include <QObject>
#include <QString>
#include <QStringList>

class MessageSink;
class QAction;
class QMenu;
class QWidget;
class WorkbenchActions;

// What the desktop commands may touch: the window whose settings menu gets the file type
// items, the actions (the mail command), and the sink for questions and errors.
struct DesktopCommandsContext
{
    QWidget *window;
    WorkbenchActions &actions;
    MessageSink &messages;
};

// The commands that reach out to the desktop: giving the document file types to this
// program and back to the default browser, and the mail to the author.
class DesktopCommands : public QObject
{
    Q_OBJECT

public:
    explicit DesktopCommands(DesktopCommandsContext context, DesktopEnvironment environment = SystemDesktopEnvironment());

    // Registers the clicked item's extensions for this program, after asking.
    void actRegisterFileTypeExecute(QAction *item);
    // Hands the clicked item's extensions back to the default browser, after asking.
    void actDelRegisterFileTypeExecute(QAction *item);
    // Opens the mail program's compose window for a mail to the author.
    void actSendMailExecute();

    QMenu *registerMenu() const { return m_registerMenu; }
    QMenu *removalMenu() const { return m_removalMenu; }

    // Tests register another program path than the running test's.
    void setProgramForTests(const QString &name, const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    QStringList extensionsOf(const QAction *item) const;

    DesktopCommandsContext m_context;
    DesktopEnvironment m_environment;
    QString m_programName;
    QString m_programPath;
    QMenu *m_registerMenu = nullptr;
    QMenu *m_removalMenu = nullptr;
    bool m_mailQueryStarted = false;
};

// The question before a registration; `hint` names the file types ("htm und html").
QString RegisterQuestionText(const QString &hint);
// The question before a removal; `browserName` as BrowserDisplayName gives it.
QString RemovalQuestionText(const QString &browserName);
// The author's mail with the program's name and version in the subject.
MailFields AuthorMail();

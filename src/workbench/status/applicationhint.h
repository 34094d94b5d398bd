#pragma once

#include <QObject>
#include <QString>

class StatusBarPanels;

// The application hint: status panel 0 shows the hint of what the pointer rests on, or of what
// the program is doing, after one blank.
class ApplicationHint : public QObject
{
    Q_OBJECT

public:
    ApplicationHint(QObject *owner, StatusBarPanels *statusBar);

    void setApplicationHint(const QString &hint);
    QString applicationHint() const { return m_hint; }

private:
    StatusBarPanels *m_statusBar;
    QString m_hint;
};

#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

// Watches a window for its first paint, then writes "first paint after N ms" (counted from the
// start of the process) and the lines `details` gives to standard error and ends the message
// loop. Start-up benchmarks and smoke tests use it; the window itself stays unchanged.
class FirstPaintReport : public QObject
{
    Q_OBJECT

public:
    // Starts watching `window`; the report is owned by, and goes with, the window.
    FirstPaintReport(QWidget *window, std::function<QStringList()> details);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReportAndQuit();

    std::function<QStringList()> m_details;
    bool m_painted = false;
};

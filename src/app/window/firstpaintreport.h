#pragma once

#include <QObject>

class QWidget;

// Watches a window for its first paint, then writes "first paint after N ms" (counted from the
// start of the process) to standard error and ends the message loop. Start-up benchmarks and
// smoke tests use it; the window itself stays unchanged.
class FirstPaintReport : public QObject
{
    Q_OBJECT

public:
    // Starts watching `window`; the report is owned by, and goes with, the window.
    explicit FirstPaintReport(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReportAndQuit();

    bool m_painted = false;
};

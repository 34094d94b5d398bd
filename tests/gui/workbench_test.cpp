#include <QTest>

class WorkbenchTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(WorkbenchTest)
#include "workbench_test.moc"

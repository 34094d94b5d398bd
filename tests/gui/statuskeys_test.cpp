#include <QTest>

class StatuskeysTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(StatuskeysTest)
#include "statuskeys_test.moc"

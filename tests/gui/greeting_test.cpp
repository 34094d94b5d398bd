#include <QTest>

class GreetingTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(GreetingTest)
#include "greeting_test.moc"

#include <QTest>

class EditorsTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(EditorsTest)
#include "editors_test.moc"

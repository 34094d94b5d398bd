#include <QTest>

class DialogsTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"

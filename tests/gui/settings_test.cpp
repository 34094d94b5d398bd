#include <QTest>

class SettingsTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"

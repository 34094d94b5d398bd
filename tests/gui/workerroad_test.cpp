// The road by which work leaves the window thread: the outcome arrives once, on the caller's
// side, whichever way the caller waits; a fault of the work is thrown again there.
#include "system/workerroad.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>

namespace {

constexpr uint DeepStackBytes = 64u * 1024 * 1024;

WorkerWaiting Waiting(const QString &road, const std::function<void(QThread &)> &whileWaiting = {})
{
    if (road == u"paints")
        return {.windowPaints = true};
    if (road == u"deep stack")
        return {.stackBytes = DeepStackBytes, .patienceMs = 20, .whileWaiting = whileWaiting};
    return {};
}

} // namespace

class WorkerRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roads_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("blocked") << QStringLiteral("blocked");
        QTest::newRow("window paints") << QStringLiteral("paints");
        QTest::newRow("deep stack") << QStringLiteral("deep stack");
    }

    void theOutcomeArrivesOnceFromAnotherThread_data() { roads_data(); }
    void theOutcomeArrivesOnceFromAnotherThread()
    {
        QFETCH(QString, road);
        int runs = 0;
        QThread *worker = nullptr;
        QVERIFY(RunOnWorker([&] {
            ++runs;
            worker = QThread::currentThread();
        }, Waiting(road)));
        QCOMPARE(runs, 1);
        QVERIFY(worker != nullptr);
        QVERIFY(worker != QThread::currentThread());
    }

    void aFaultOfTheWorkIsThrownAgainHere_data() { roads_data(); }
    void aFaultOfTheWorkIsThrownAgainHere()
    {
        QFETCH(QString, road);
        int caught = 0;
        try {
            RunOnWorker([] { throw std::runtime_error("kaputt"); }, Waiting(road));
        } catch (const std::runtime_error &failure) {
            QCOMPARE(QByteArray(failure.what()), QByteArray("kaputt"));
            ++caught;
        }
        QCOMPARE(caught, 1);
    }

    // The wait window of a long search opens once, and only when the work outlasts the patience.
    void patienceEndsOnceForLongWorkOnly_data()
    {
        QTest::addColumn<int>("workMs");
        QTest::addColumn<int>("calls");
        QTest::newRow("quick") << 0 << 0;
        QTest::newRow("long") << 300 << 1;
    }
    void patienceEndsOnceForLongWorkOnly()
    {
        QFETCH(int, workMs);
        QFETCH(int, calls);
        int waited = 0;
        bool finishedWhenHandedOver = true;
        RunOnWorker([&] { QThread::msleep(workMs); }, Waiting(QStringLiteral("deep stack"), [&](QThread &thread) {
                        ++waited;
                        finishedWhenHandedOver = thread.isFinished();
                    }));
        QCOMPARE(waited, calls);
        if (calls > 0)
            QVERIFY(!finishedWhenHandedOver);
    }

    // While the tree's parse runs, the window's timers go on (the clock in the header, the note).
    void theWindowsTimersRunWhileItPaints()
    {
        std::atomic<bool> release = false;
        QTimer timer;
        int ticks = 0;
        connect(&timer, &QTimer::timeout, this, [&] {
            if (++ticks == 3)
                release = true;
        });
        timer.start(10);
        RunOnWorker([&] {
            const QDeadlineTimer patience(2000);
            while (!release && !patience.hasExpired())
                QThread::msleep(5);
        }, Waiting(QStringLiteral("paints")));
        QVERIFY(ticks >= 3);
    }
};

QTEST_MAIN(WorkerRoadTest)
#include "workerroad_test.moc"

/*
 * Tests that an EngineCancellation stops an XSLT transformation running on another thread. It must
 * only reach a transformation that runs inside a CancellationScope for that object on the same
 * thread. TransformWatching opens the scope on the calling thread, transforms a fixed input with
 * TransformXml, and turns the EngineResult into an ok flag and a message through Verdict. kRunaway
 * cannot finish in the test's time, so a quick end after cancel() shows the cancellation worked.
 * kCopy finishes at once and must succeed when its scope is not cancelled or when there is no
 * scope at all.
 */
#include "engineverdict.h"
#include "xmlengine/enginecancellation.h"
#include "savedbytes.h"
#include "xmlengine/transformation.h"

#include <QElapsedTimer>

#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A template that calls itself twice per level, 40 levels deep: about 2^41 calls, far too
// many to finish, yet never deeper than the template depth limit.
const QString kRunaway = QStringLiteral(
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:template match=\"/\"><out><xsl:call-template name=\"grow\"/></out></xsl:template>"
    "<xsl:template name=\"grow\"><xsl:param name=\"level\" select=\"0\"/>"
    "<xsl:if test=\"$level &lt; 40\">"
    "<xsl:call-template name=\"grow\"><xsl:with-param name=\"level\" select=\"$level + 1\"/></xsl:call-template>"
    "<xsl:call-template name=\"grow\"><xsl:with-param name=\"level\" select=\"$level + 1\"/></xsl:call-template>"
    "</xsl:if></xsl:template></xsl:stylesheet>");

// Copies the text of the input's <a> into <b>, so the input "<a>x</a>" yields "<b>x</b>".
const QString kCopy = QStringLiteral(
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:template match=\"/\"><b><xsl:value-of select=\"a\"/></b></xsl:template></xsl:stylesheet>");

// Carries a transformation's verdict, output and message back from the worker thread through a
// std::future.
struct Outcome
{
    // Stays false unless Verdict reports success.
    bool ok = false;
    QString result;
    QString message;
};

Outcome TransformWatching(const EngineCancellation &cancellation, const QString &xsl)
{
    // The scope is built on the thread that runs the transformation. The second test relies on a
    // scope reaching only its own thread.
    const CancellationScope scope(cancellation);
    Outcome outcome;
    outcome.ok = Verdict(TransformXml(AsSaved(QStringLiteral("<a>x</a>")), AsSaved(xsl), outcome.result), outcome.message);
    return outcome;
}

TEST(EngineCancellation, StopsARunawayTransformationFromAnotherThread)
{
    EngineCancellation cancellation;
    // std::launch::async forces a new thread. The lambda holds cancellation by reference, and the
    // future returned by std::async waits for the task when it is destroyed.
    std::future<Outcome> running = std::async(std::launch::async, [&] { return TransformWatching(cancellation, kRunaway); });
    // If the transformation ended within 300 ms by itself, the cancellation below would prove
    // nothing.
    EXPECT_EQ(running.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "ended by itself";
    QElapsedTimer stopping;
    // The timer starts just before cancel(), so it measures only how long the stop takes.
    stopping.start();
    cancellation.cancel();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The stop must come within one second of cancel().
    EXPECT_LT(stopping.elapsed(), 1000);
    const Outcome outcome = running.get();
    EXPECT_FALSE(outcome.ok);
    // A cancelled run must leave no partial output behind.
    EXPECT_TRUE(outcome.result.isEmpty());
}

TEST(EngineCancellation, LeavesOtherTransformationsAlone)
{
    EngineCancellation cancelled;
    // Cancelled before any transformation uses it.
    cancelled.cancel();
    EngineCancellation untouched;
    // A cancelled scope on one thread does not stop a transformation on another.
    const CancellationScope elsewhere(cancelled);
    // Runs under its own, never cancelled object, on a new thread, while this thread holds the
    // cancelled scope.
    std::future<Outcome> other = std::async(std::launch::async, [&] { return TransformWatching(untouched, kCopy); });
    const Outcome outcome = other.get();
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_NE(outcome.result.indexOf(QStringLiteral("<b>x</b>")), -1);
    // Nor does one outside any scope stop.
    QString result;
    QString message;
    // The new thread opens no scope, so the transformation runs without any cancellation and must
    // succeed.
    EXPECT_TRUE(std::async(std::launch::async, [&] { return Verdict(TransformXml(AsSaved(QStringLiteral("<a>x</a>")), AsSaved(kCopy), result), message); }).get());
}

} // namespace

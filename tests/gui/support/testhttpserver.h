#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTcpServer>

// How the test server answers one path.
struct TestResponse
{
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    TestResponse(int status = 200, QByteArray body = {}, Headers headers = {})
        : status(status)
        , body(std::move(body))
        , headers(std::move(headers))
    {
    }

    int status;
    QByteArray body;
    Headers headers; // besides Content-Length and Connection
    bool sendLength = true;      // false: the end of the body is the end of the connection
    qint64 announcedLength = -1; // a Content-Length other than the body's
    qint64 closeAfter = -1;      // the connection breaks after this many body bytes
    bool stall = false;          // the headers come, then nothing
    int chunkBytes = 0;          // the body comes in pieces of this size ...
    int chunkMilliseconds = 0;   // ... this far apart
};

// A small HTTP/1.1 server on 127.0.0.1 for the update tests: one answer per path, 404 for any
// other, every connection closed after its answer. It runs in the test's own event loop.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    TestHttpServer();

    // "http://127.0.0.1:<port>"
    QString address() const;
    void setResponse(const QString &path, const TestResponse &response);
    // The paths asked for, in order.
    QStringList requestedPaths;

private:
    void answer(QTcpSocket *socket, const QString &path);

    QTcpServer m_server;
    QHash<QString, TestResponse> m_responses;
};

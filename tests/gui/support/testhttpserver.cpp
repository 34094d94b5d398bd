/*
 * Serves canned HTTP answers on a local port. For each connection the constructor gathers request
 * bytes until the blank line that ends the headers, takes the path from the request line, records
 * it and hands it to answer. answer looks the path up in the responses given to setResponse,
 * writes the status line and headers, then sends the body whole, cut short, in timed pieces or not
 * at all, as the response asks.
 */
#include "testhttpserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Gives only the reason phrase of the status line; any status not listed gets the word Status.
QByteArray ReasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Sends the body piece by piece with pauses, then closes.
void SendInPieces(QTcpSocket *socket, QByteArray rest, int pieceBytes, int milliseconds)
{
    QPointer<QTcpSocket> alive = socket;
    if (!alive)
        return;
    socket->write(rest.left(pieceBytes));
    rest.remove(0, pieceBytes);
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    // The socket is the timer's context object, so once the socket is deleted after a disconnect
    // the remaining pieces are never sent.
    QTimer::singleShot(milliseconds, socket, [socket, rest, pieceBytes, milliseconds] {
        SendInPieces(socket, rest, pieceBytes, milliseconds);
    });
}

} // namespace

TestHttpServer::TestHttpServer()
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("the test server cannot listen on 127.0.0.1");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Each connection gets one answer; bytes that arrive after it are ignored.
                if (socket->property("answered").toBool())
                    return;
                // The request builds up in a dynamic property across readyRead signals, because
                // the headers may arrive over several reads.
                QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                socket->setProperty("request", request);
                if (!request.contains("\r\n\r\n"))
                    return;
                socket->setProperty("answered", true);
                // The request line "GET /u.xml HTTP/1.1" splits on spaces into three parts and
                // value(1) gives "/u.xml"; a line with no space gives an empty path.
                const QString path = QString::fromLatin1(request.left(request.indexOf("\r\n")).split(' ').value(1));
                requestedPaths << path;
                answer(socket, path);
            });
        }
    });
}

QString TestHttpServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void TestHttpServer::setResponse(const QString &path, const TestResponse &response)
{
    m_responses.insert(path, response);
}

void TestHttpServer::answer(QTcpSocket *socket, const QString &path)
{
    const TestResponse response = m_responses.value(path, TestResponse{404, "not here"});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + ReasonOf(response.status) + "\r\n";
    if (response.sendLength) {
        const qint64 length = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // A stalled response keeps the connection open, so the client gets the headers and then waits.
    if (response.stall)
        return;
    QByteArray body = response.body;
    if (response.closeAfter >= 0) {
        socket->write(body.left(response.closeAfter));
        socket->disconnectFromHost();
        return;
    }
    if (response.chunkBytes > 0) {
        SendInPieces(socket, body, response.chunkBytes, response.chunkMilliseconds);
        return;
    }
    socket->write(body);
    socket->disconnectFromHost();
}

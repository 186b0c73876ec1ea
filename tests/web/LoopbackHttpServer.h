/*
 * Serves canned responses to code under test. Each new socket gathers bytes until the headers are
 * complete, then its path is looked up, the whole answer is written and the connection is closed.
 * All of this happens in slots, so nothing is answered while the event loop stands still. Routes
 * are read when a request is answered, so they can be added or replaced between requests.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

namespace mosk::test {

// A tiny HTTP/1.1 server on 127.0.0.1 with a free port, answering GET requests from a table
// of paths (anything else: 404) and recording every path asked for. One request per
// connection. Runs on the test's event loop.
class LoopbackHttpServer : public QObject {
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    LoopbackHttpServer() {
        // Port 0 lets the system pick a free port, which port() then reports. Whether listening
        // worked can be read from isListening().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path)); }

    // A second call for the same path replaces the first. The path must be given without a query,
    // since read() cuts that off before the lookup.
    void route(const QByteArray& path, Response response) { m_routes.insert(path, std::move(response)); }
    void page(const QByteArray& path, const QByteArray& html) {
        route(path, Response{200, "text/html; charset=utf-8", html, {}});
    }

    // Paths asked for, in order (without the query).
    const QList<QByteArray>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void accept() {
        // Several connections may be waiting by the time this runs, so all of them are taken.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket) {
        // TCP may deliver a request in pieces, so what has come so far is kept per socket until
        // the blank line arrives.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) {
            return;
        }
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        // This ends the life of the entry that buffer refers to, so the request line has to be
        // copied out before it.
        m_buffers.remove(socket);
        // "GET /a?b=1 HTTP/1.1" gives "/a?b=1" here and "/a" after the cut. A line without a
        // second word gives an empty path, not an error.
        QByteArray path = requestLine.value(1);
        if (const qsizetype query = path.indexOf('?'); query >= 0) {
            path.truncate(query);
        }
        m_requests.append(path);
        const Response response = m_routes.value(path, Response{404, "text/plain", "not found", {}});
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " " + reason(response.status) + "\r\n";
        answer += "Content-Type: " + response.contentType + "\r\n";
        answer += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        answer += "Cache-Control: no-store\r\nConnection: close\r\n";
        for (const auto& [name, value] : response.headers) {
            answer += name + ": " + value + "\r\n";
        }
        answer += "\r\n" + response.body;
        socket->write(answer);
        // Closes only after the bytes still waiting have been written, so the answer is not cut
        // short.
        socket->disconnectFromHost();
    }

    static QByteArray reason(int status) {
        switch (status) {
        case 200:
            return "OK";
        case 203:
            return "Non-Authoritative Information";
        case 304:
            return "Not Modified";
        case 404:
            return "Not Found";
        default:
            return "Status";
        }
    }

    QTcpServer m_server;
    QHash<QByteArray, Response> m_routes;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QByteArray> m_requests;
};

}  // namespace mosk::test

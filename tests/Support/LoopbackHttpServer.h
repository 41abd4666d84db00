#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// A small HTTP/1.1 server on 127.0.0.1 and a random port, running on its own thread so a
// client may block the test thread. It records every request and answers as told:
// a queued response first, else the handler, else the default response (200, empty).
// One request per connection; it answers with "Connection: close".
class LoopbackHttpServer
{
public:
    using Header = QPair<QByteArray, QByteArray>;

    struct Request
    {
        QByteArray method;
        QByteArray path; // request target as sent, query included
        QList<Header> headers;
        QByteArray body;

        // First header of that name (case-insensitive); empty when absent.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
    };

    struct Response
    {
        int status = 200;
        QList<Header> headers;
        QByteArray body;
        int delayMilliseconds = 0; // before anything is written
        // Written in pieces of this many bytes, with a pause between them (0: at once).
        int chunkBytes = 0;
        int chunkDelayMilliseconds = 0;
        // No Content-Length: the body ends when the server closes the connection.
        bool closeDelimited = false;

        static Response json(int status, const QByteArray &body);
        static Response text(int status, const QByteArray &body);
    };

    using Handler = std::function<Response(const Request &)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    void setDefaultResponse(const Response &response);
    void enqueueResponse(const Response &response);
    // Called on the server thread.
    void setHandler(Handler handler);

    QList<Request> requests() const;
    int requestCount() const;
    // Requests whose client hung up before the whole answer was written.
    int abandonedCount() const;
    // Spins the caller's event loop until that many requests arrived or the time is up.
    bool waitForRequests(int count, int timeoutMilliseconds = 5000) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    class Thread;
    std::unique_ptr<Thread> m_thread;
};

/*
 * Serves HTTP on a thread of its own: Thread runs an event loop around a QTcpServer, and each
 * accepted socket gets a Connection. A Connection buffers bytes until the header end, parses the
 * request line and headers, waits for Content-Length bytes of body, asks the shared State for a
 * response and writes it, possibly after a delay or in timed pieces, before closing. State is
 * shared through a shared_ptr between the test thread and the server thread, and its mutex guards
 * the queue, handler, default response, recorded requests and abandoned count. The constructor
 * blocks until the thread reports its port through a promise; the destructor quits the loop and
 * joins the thread.
 */
#include "Support/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <deque>
#include <future>

struct LoopbackHttpServer::State
{
    mutable QMutex mutex;
    std::deque<Response> queue;
    Handler handler;
    Response defaultResponse;
    QList<Request> requests;
    int abandoned = 0;
    quint16 port = 0;

    // Each request is recorded before a response is chosen, so requests() lists it whichever
    // source answers: the queue front first, then the handler, then the default.
    Response responseFor(const Request &request)
    {
        QMutexLocker lock(&mutex);
        requests.append(request);
        if (!queue.empty()) {
            Response next = queue.front();
            queue.pop_front();
            return next;
        }
        // The handler is copied and the lock released before the call, so a handler that calls
        // back into the server, e.g. requests(), does not block on the non-recursive mutex.
        if (handler) {
            Handler copy = handler;
            lock.unlock();
            return copy(request);
        }
        return defaultResponse;
    }
};

namespace {

// Codes not listed get the generic phrase "Status"; clients read the numeric code.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Reads one request from a connection and answers it.
class Connection : public QObject
{
public:
    // Parented to the socket, so the socket's deleteLater on disconnect also deletes this
    // Connection and its pending timers.
    Connection(QTcpSocket *socket, std::shared_ptr<LoopbackHttpServer::State> state)
        : QObject(socket)
        , m_socket(socket)
        , m_state(std::move(state))
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Counts only a connection whose response was chosen but not completely written when the
        // peer hung up; finish sets m_written before closing, so a normal close is not counted.
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            if (m_answered && !m_written) {
                QMutexLocker lock(&m_state->mutex);
                ++m_state->abandoned;
            }
        });
    }

private:
    void read()
    {
        // Bytes arriving after a response was chosen are ignored: one request per connection.
        if (m_answered)
            return;
        m_buffer += m_socket->readAll();
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Lines are split on the newline and trimmed, so CRLF endings leave no trailing carriage
        // return.
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        LoopbackHttpServer::Request request;
        // E.g. "GET /v1/models?x=1 HTTP/1.1" gives method "GET" and path "/v1/models?x=1"; missing
        // parts become empty.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Skips lines with no colon or a colon at the start, which have no header name.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        const qsizetype bodyStart = headerEnd + 4;
        // E.g. header end at 100 gives a body start of 104; with 150 bytes buffered and
        // Content-Length 60, only 46 body bytes are here, so it returns and waits for the next
        // readyRead.
        if (m_buffer.size() - bodyStart < contentLength) {
            // A client that asks first (curl does, git's WebDAV requests too) would otherwise
            // wait a second before it sends the body.
            if (!m_continued && request.header("expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
                m_continued = true;
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }
        request.body = m_buffer.mid(bodyStart, contentLength);
        // Set before the response is chosen, so a client that disconnects during a delayed or
        // chunked write counts as abandoned.
        m_answered = true;

        // Runs on the server thread, which is why a handler is called there.
        const LoopbackHttpServer::Response response = m_state->responseFor(request);
        // The timer is owned by this Connection, so it is dropped if the socket goes away first.
        if (response.delayMilliseconds > 0)
            QTimer::singleShot(response.delayMilliseconds, this, [this, response] { write(response); });
        else
            write(response);
    }

    void write(const LoopbackHttpServer::Response &response)
    {
        QByteArray out =
            "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        bool hasLength = false;
        for (const auto &[name, value] : response.headers) {
            out += name + ": " + value + "\r\n";
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                hasLength = true;
        }
        // Content-Length is added only when the given headers lack one and the response is not
        // close-delimited; otherwise the client reads until the connection closes.
        if (!hasLength && !response.closeDelimited)
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        // A zero or negative chunk size sends headers and body in one write.
        if (response.chunkBytes <= 0) {
            out += response.body;
            m_socket->write(out);
            finish();
            return;
        }
        m_socket->write(out);
        writeChunks(response.body, response.chunkBytes, response.chunkDelayMilliseconds);
    }

    // Each step writes the first `size` bytes and schedules the remainder after `delay`; e.g. a
    // 10-byte body with chunkBytes 4 goes out as 4, 4 and 2 bytes, and the empty rest then calls
    // finish.
    void writeChunks(QByteArray rest, int size, int delay)
    {
        if (rest.isEmpty()) {
            finish();
            return;
        }
        m_socket->write(rest.left(size));
        QTimer::singleShot(delay, this, [this, rest = rest.mid(size), size, delay] { writeChunks(rest, size, delay); });
    }

    void finish()
    {
        // Marked written before disconnecting so the disconnected handler does not count this
        // connection as abandoned; disconnectFromHost still flushes bytes waiting to be written
        // before closing.
        m_written = true;
        m_socket->disconnectFromHost();
    }

    QTcpSocket *m_socket;
    std::shared_ptr<LoopbackHttpServer::State> m_state;
    QByteArray m_buffer;
    bool m_answered = false;
    bool m_continued = false;
    bool m_written = false;
};

} // namespace

class LoopbackHttpServer::Thread : public QThread
{
public:
    explicit Thread(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    // Fulfilled once by run: with the listening port, or 0 when listening fails.
    std::promise<quint16> ready;

protected:
    void run() override
    {
        QTcpServer server;
        // Sockets are taken in this thread, so each Connection and its timers live on the server
        // thread's event loop.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                new Connection(socket, m_state);
        });
        // On failure run returns without an event loop, and port() then reports 0.
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            ready.set_value(0);
            return;
        }
        ready.set_value(server.serverPort());
        // Runs until the destructor calls quit; the stack QTcpServer is destroyed only after exec
        // returns.
        exec();
    }

private:
    std::shared_ptr<State> m_state;
};

QByteArray LoopbackHttpServer::Request::header(const QByteArray &name) const
{
    // Returns the first match in arrival order, so a repeated header yields its first value.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool LoopbackHttpServer::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::json(int status, const QByteArray &body)
{
    Response response;
    response.status = status;
    // Only Content-Type is set; write adds Content-Length from the body size.
    response.headers = {{"Content-Type", "application/json"}};
    response.body = body;
    return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::text(int status, const QByteArray &body)
{
    Response response;
    response.status = status;
    response.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    response.body = body;
    return response;
}

LoopbackHttpServer::LoopbackHttpServer()
    : m_state(std::make_shared<State>())
    , m_thread(std::make_unique<Thread>(m_state))
{
    std::future<quint16> port = m_thread->ready.get_future();
    m_thread->start();
    // get blocks the constructor until run has either listened or failed.
    m_state->port = port.get();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_thread->quit();
    // Joining before m_state is released lets the server's Connections finish with the shared
    // State still alive.
    m_thread->wait();
}

quint16 LoopbackHttpServer::port() const
{
    return m_state->port;
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::setDefaultResponse(const Response &response)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->defaultResponse = response;
}

void LoopbackHttpServer::enqueueResponse(const Response &response)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->queue.push_back(response);
}

void LoopbackHttpServer::setHandler(Handler handler)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->handler = std::move(handler);
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

int LoopbackHttpServer::requestCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return int(m_state->requests.size());
}

int LoopbackHttpServer::abandonedCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->abandoned;
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMilliseconds) const
{
    // Each poll takes the state lock through requestCount while qWaitFor spins the caller's event
    // loop.
    return QTest::qWaitFor([this, count] { return requestCount() >= count; }, timeoutMilliseconds);
}

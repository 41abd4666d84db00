/*
 * Tests HttpClient against a LoopbackHttpServer that records every request it receives and plays
 * back queued or handler-built responses. gtest builds a new fixture for each test, so each test
 * gets its own server and client. The fixture also gives a helper that builds a request to a path
 * on the server, and errorOf, which sends a request and returns the HttpError it fails with. The
 * tests cover the address rule checked before sending, statuses passed back as answers, body caps,
 * idle time-outs, redirect limits, cancellation, client destruction and gzip replies. The server's
 * request and abandoned counts show what actually crossed the wire.
 */
#include "Platform/AppError.h"
#include "Platform/Async.h"
#include "Platform/HttpClient.h"
#include "Platform/HttpError.h"
#include "Platform/Process.h"

#include "Support/AwaitFuture.h"
#include "Support/LoopbackHttpServer.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Response = LoopbackHttpServer::Response;

class HttpClientTest : public ::testing::Test
{
protected:
    LoopbackHttpServer server;
    HttpClient client;

    // Builds a request on the server's base URL and leaves every other field at its default, so
    // each test sets only what it checks, such as the method, cap or time-out.
    HttpRequest get(const QString &path)
    {
        HttpRequest request;
        request.url = QUrl(server.baseUrl() + path);
        return request;
    }

    // awaitResult rethrows the failure of the send. An HttpError is caught and returned for
    // inspection, and any other exception passes through. A send that succeeds becomes a
    // runtime_error, so the test fails instead of reading a default error.
    HttpError errorOf(HttpRequest request)
    {
        try {
            awaitResult(client.send(std::move(request)));
        } catch (const HttpError &error) {
            return error;
        }
        throw std::runtime_error("the request did not fail with HttpError");
    }

    // Builds a redirect to the given Location, with status 302 unless the caller asks for another,
    // such as 307.
    static Response redirectTo(const QByteArray &location, int status = 302)
    {
        Response response = Response::text(status, "moved");
        response.headers.append({"Location", location});
        return response;
    }
};

} // namespace

// isAllowedURL is static and is checked without a server. https is allowed to any host, but http
// only to a loopback host: 127.x.x.x, ::1, or localhost in any letter case. Hosts that only begin
// with a loopback name are refused, as are other schemes, a missing host, and empty or unparsable
// text.
TEST(HttpClientRuleTest, OnlyHttpsOrHttpToALoopbackHostIsAllowed)
{
    const QList<QPair<const char *, bool>> cases = {
        {"https://api.example.com/v1", true},
        {"HTTPS://api.example.com/v1", true},
        {"http://127.0.0.1:8080/v1", true},
        {"http://127.1.2.3/v1", true},
        {"http://[::1]:9/v1", true},
        {"http://localhost/v1", true},
        {"http://LocalHost:80/v1", true},
        {"http://api.example.com/v1", false},
        {"http://10.0.0.1:8080/v1", false},
        {"http://127.0.0.1.evil.example/v1", false},
        {"http://localhost.evil.example/v1", false},
        {"http://[::2]/v1", false},
        {"ftp://127.0.0.1/v1", false},
        {"ftp://api.example.com/v1", false},
        {"file:///tmp/v1", false},
        {"https:///v1", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto &[url, allowed] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(HttpClient::isAllowedURL(QUrl(QString::fromLatin1(url))), allowed);
    }
}

// Both URLs carry the server's port, yet each fails with invalidURL and the server's count stays
// at zero, so the refusal happens before any connection. Had the .invalid host been tried, it
// would have failed as a network error instead.
TEST_F(HttpClientTest, ARefusedAddressSendsNothing)
{
    const QString port = QString::number(server.port());
    for (const QString &url : {"ftp://127.0.0.1:" + port + "/a", "http://ravidiv.invalid:" + port + "/a"}) {
        SCOPED_TRACE(url.toStdString());
        HttpRequest request;
        request.url = QUrl(url);
        EXPECT_EQ(errorOf(request).kind(), HttpError::Kind::invalidURL);
    }
    EXPECT_EQ(server.requestCount(), 0);

    // The loopback names that do reach the server.
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        HttpRequest request;
        request.url = QUrl("http://" + host + ":" + port + "/a");
        EXPECT_EQ(awaitResult(client.send(request)).statusCode, 200);
    }
    // One request for each loopback name shows that the rule lets both through to the same server.
    EXPECT_EQ(server.requestCount(), 2);
}

// An error status such as 404 or 401 resolves the future with a response carrying the server's
// body, not with an HttpError.
TEST_F(HttpClientTest, AnyStatusIsAnAnswerWithItsBodyAndHeadersGoOut)
{
    server.enqueueResponse(Response::json(404, R"({"message":"Not Found"})"));
    server.enqueueResponse(Response::json(401, "no key"));
    HttpRequest request = get("/items?page=2");
    request.method = HttpRequest::Method::post;
    request.addHeader("Content-Type", "application/json");
    request.addHeader("X-Probe", "1");
    request.body = "{\"q\":1}";
    const HttpResponse missing = awaitResult(client.send(request));
    EXPECT_EQ(missing.statusCode, 404);
    EXPECT_EQ(missing.body, R"({"message":"Not Found"})");
    EXPECT_EQ(awaitResult(client.send(get("/"))).body, "no key");

    // The POST was awaited before the second send, so it is the first request the server recorded.
    // Its method, path with query, extra header and body went out as set.
    const LoopbackHttpServer::Request sent = server.requests().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/items?page=2");
    EXPECT_EQ(sent.header("X-Probe"), "1");
    EXPECT_EQ(sent.body, "{\"q\":1}");
}

// Listening on port 0 takes a free port. Closing the listener before sending leaves nothing on it,
// so the connection is refused. The error keeps Qt's network error code, and its localized text
// starts with a fixed prefix.
TEST_F(HttpClientTest, AHostThatDoesNotAnswerIsANetworkError)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    const HttpError error = errorOf(request);
    EXPECT_EQ(error.kind(), HttpError::Kind::network);
    EXPECT_EQ(error.networkError(), QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("无法连接服务器：")));
}

// The cap is inclusive: with maxResponseBytes at 1000, a 1000-byte body arrives whole and a
// 1001-byte body fails with tooLarge. Both a body with a declared length and one that ends only
// when the server closes are checked. The second cannot be judged before it is read.
TEST_F(HttpClientTest, BodiesPastTheCapAreRefusedWithOrWithoutADeclaredLength)
{
    struct Case
    {
        const char *name;
        int size;
        bool closeDelimited;
        bool refused;
    };
    const Case cases[] = {
        {"at the cap, declared", 1000, false, false},
        {"at the cap, until close", 1000, true, false},
        {"one byte over, declared", 1001, false, true},
        {"one byte over, until close", 1001, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Response response = Response::text(200, QByteArray(c.size, 'x'));
        response.closeDelimited = c.closeDelimited;
        server.enqueueResponse(response);
        HttpRequest request = get("/");
        request.maxResponseBytes = 1000;
        if (c.refused) {
            const HttpError error = errorOf(request);
            EXPECT_EQ(error.kind(), HttpError::Kind::tooLarge);
            EXPECT_EQ(error.localizedDescription(), QStringLiteral("服务器的回复超过 1000 字节限制，已停止读取"));
        } else {
            EXPECT_EQ(awaitResult(client.send(request)).body.size(), c.size);
        }
    }
}

// The cap must stop reading early, not after the whole body. At 64 KiB every 20 ms, 16 MiB is 256
// pieces, about 5 s, while the 100 KiB cap is passed by the second piece. abandonedCount rising by
// one shows that the client dropped the connection.
TEST_F(HttpClientTest, AHugeBodyIsAbandonedNotDownloaded)
{
    for (const bool closeDelimited : {false, true}) {
        SCOPED_TRACE(closeDelimited ? "until close" : "declared");
        // 16 MiB in 64 KiB pieces would take seconds to arrive whole.
        Response huge = Response::text(200, QByteArray(16 * 1024 * 1024, 'x'));
        huge.chunkBytes = 64 * 1024;
        huge.chunkDelayMilliseconds = 20;
        huge.closeDelimited = closeDelimited;
        server.enqueueResponse(huge);
        // Read before sending, so the wait below counts only this case's abandonment.
        const int abandoned = server.abandonedCount();
        HttpRequest request = get("/");
        request.maxResponseBytes = 100 * 1024;
        EXPECT_EQ(errorOf(request).kind(), HttpError::Kind::tooLarge);
        // A loaded machine can take seconds to let the server see the client go.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.abandonedCount() == abandoned + 1; }, 20000));
    }
}

// The time-out restarts with each arrival of bytes and does not bound the whole exchange. A reply
// held back 3 s still hits a 200 ms time-out as timedOut with Qt's TimeoutError.
TEST_F(HttpClientTest, TheTimeOutCountsFromTheLastBytes)
{
    Response stalled = Response::text(200, "late");
    stalled.delayMilliseconds = 3000;
    server.enqueueResponse(stalled);
    HttpRequest request = get("/");
    request.timeoutMilliseconds = 200;
    const HttpError error = errorOf(request);
    EXPECT_EQ(error.kind(), HttpError::Kind::timedOut);
    EXPECT_EQ(error.networkError(), QNetworkReply::TimeoutError);

    // Longer than the time-out in all (2 s), but never silent for that long; the margin
    // between a piece's delay and the time-out keeps a loaded machine from failing it.
    Response trickle = Response::text(200, "abcdefghij");
    trickle.chunkBytes = 1;
    trickle.chunkDelayMilliseconds = 200;
    trickle.closeDelimited = true;
    server.enqueueResponse(trickle);
    request.timeoutMilliseconds = 1200;
    EXPECT_EQ(awaitResult(client.send(request)).body, "abcdefghij");
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithinTheHostAndTheRule)
{
    const QByteArray port = QByteArray::number(server.port());
    struct Case
    {
        const char *name;
        QByteArray location;
        bool followed;
    };
    const Case cases[] = {
        {"a path on the same host", "/moved", true},
        {"the same host spelled out", "http://127.0.0.1:" + port + "/moved", true},
        {"another loopback name", "http://localhost:" + port + "/moved", false},
        {"another loopback address", "http://127.0.0.2:" + port + "/moved", false},
        {"an outside host over https", "https://ravidiv.invalid/moved", false},
        {"another scheme on the same host", "ftp://127.0.0.1:" + port + "/moved", false},
    };
    // The handler serves /moved, the target that the followed cases reach. Each case queues its
    // own 307 for /start.
    server.setHandler([](const LoopbackHttpServer::Request &request) {
        return request.path == "/moved" ? Response::text(200, "here") : redirectTo("unused");
    });
    // A redirect is followed only to the same scheme, host and port, given either as a path or
    // spelled out in full. Another loopback name or address, an outside https host, or another
    // scheme is refused with redirectRefused and status 307, and the second request never goes
    // out.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueueResponse(redirectTo(c.location, 307));
        const int before = server.requestCount();
        if (c.followed) {
            const HttpResponse response = awaitResult(client.send(get("/start")));
            EXPECT_EQ(response.body, "here");
            EXPECT_EQ(response.url.path(), QStringLiteral("/moved"));
            // Two requests: the one that got the 307 and the followed /moved.
            EXPECT_EQ(server.requestCount(), before + 2);
        } else {
            const HttpError error = errorOf(get("/start"));
            EXPECT_EQ(error.kind(), HttpError::Kind::redirectRefused);
            EXPECT_EQ(error.statusCode(), 307);
            // The refusal message must not echo the refused Location.
            EXPECT_FALSE(error.localizedDescription().contains(QStringLiteral("/moved")));
            EXPECT_EQ(server.requestCount(), before + 1);
        }
    }

    // A loop on the same host ends after five hops.
    server.setHandler([](const LoopbackHttpServer::Request &) { return redirectTo("/again"); });
    const int before = server.requestCount();
    // Every hop answers with another redirect to /again. The first request plus five followed hops
    // make six, and the sixth redirect ends as TooManyRedirectsError.
    EXPECT_EQ(errorOf(get("/again")).networkError(), QNetworkReply::TooManyRedirectsError);
    EXPECT_EQ(server.requestCount(), before + 6);
}

// The request carries a cancellation token that can be cancelled on the calling thread or on a
// pool thread. Either way the future fails with CancellationError well inside the 10 s delay, and
// the server sees the connection dropped. A token already cancelled stops the send before anything
// goes out.
TEST_F(HttpClientTest, CancellingAbortsTheRequestFromAnyThread)
{
    for (const bool fromPool : {false, true}) {
        SCOPED_TRACE(fromPool ? "cancelled on a pool thread" : "cancelled on the GUI thread");
        Response late = Response::text(200, "late");
        late.delayMilliseconds = 10000;
        server.enqueueResponse(late);
        const int requests = server.requestCount();
        const int abandoned = server.abandonedCount();
        HttpRequest request = get("/");
        QFuture<HttpResponse> reply = client.send(request);
        // Cancels only after the server holds the request, so what is tested is aborting a request
        // in flight.
        ASSERT_TRUE(server.waitForRequests(requests + 1));
        // The lambda captures a copy of the token, and cancelling that copy must reach the
        // request, so copies share one state.
        if (fromPool)
            Async::run([token = request.cancellation] { token.cancel(); }).waitForFinished();
        else
            request.cancellation.cancel();
        EXPECT_THROW(awaitResult(reply, 3000), CancellationError);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.abandonedCount() == abandoned + 1; }, 20000));
    }

    // Already cancelled: nothing goes out.
    HttpRequest request = get("/");
    request.cancellation.cancel();
    const int before = server.requestCount();
    EXPECT_THROW(awaitResult(client.send(request)), CancellationError);
    // With a 200 ms limit, waitForRequests returns false because no request arrived.
    EXPECT_FALSE(server.waitForRequests(before + 1, 200));
}

// send may be called from a pool thread. Async::run's future yields send's own future, which is
// awaited in turn for the reply.
TEST_F(HttpClientTest, SentFromAPoolThreadItRunsOnTheClientsThread)
{
    server.setDefaultResponse(Response::text(200, "ok"));
    QFuture<QFuture<HttpResponse>> started = Async::run([this] { return client.send(get("/")); });
    EXPECT_EQ(awaitResult(awaitResult(started)).body, "ok");
}

// Destroying the client while its request waits on a 10 s reply ends the future with
// CancellationError within 1 s, instead of leaving it pending.
TEST_F(HttpClientTest, AClientThatGoesAwayEndsItsRequestsAsCancelled)
{
    Response late = Response::text(200, "late");
    late.delayMilliseconds = 10000;
    server.setDefaultResponse(late);
    auto shortLived = std::make_unique<HttpClient>();
    QFuture<HttpResponse> reply = shortLived->send(get("/"));
    ASSERT_TRUE(server.waitForRequests(1));
    shortLived.reset();
    EXPECT_THROW(awaitResult(reply, 1000), CancellationError);
}

namespace {

// Pipes a shell command's output through the gzip tool via Process::run. A failed run is flagged
// by EXPECT_TRUE, and whatever standard output exists is still returned.
QByteArray gzipped(const QByteArray &shellSource)
{
    Process::Request request;
    request.program = QStringLiteral("/bin/sh");
    request.arguments = {QStringLiteral("-c"), QString::fromUtf8(shellSource) + QStringLiteral(" | gzip -c")};
    const Process::Result result = Process::run(request);
    EXPECT_TRUE(result.succeeded());
    return result.standardOutput;
}

// Marks the body as gzip-encoded, so the client inflates it on arrival.
Response encoded(const QByteArray &body)
{
    Response response = Response::text(200, body);
    response.headers.append(LoopbackHttpServer::Header("Content-Encoding", "gzip"));
    return response;
}

} // namespace

// Qt inflates a gzip reply on the way in: the cap counts what it gives, and a reply that
// does not inflate, or that Qt stops inflating, is a failure, never a short success.
TEST_F(HttpClientTest, CompressedRepliesAreCappedInflatedAndNeverCutShort)
{
    // "compressed reply " is 17 bytes, so text is 17 × 500 = 8500 bytes. small inflates to exactly
    // the cap set below and must arrive whole.
    const QByteArray text = QByteArray("compressed reply ").repeated(500);
    const QByteArray small = gzipped("printf '" + text + "'");
    // 32 MiB of zeros in about 32 KiB.
    const QByteArray bomb = gzipped("head -c 33554432 /dev/zero");
    // The compressed bomb is far under the default cap, so only counting inflated bytes can refuse
    // it.
    ASSERT_LT(bomb.size(), 100 * 1024);
    // A gzip header is its first 10 bytes. Filler after it lets inflation start and then fail.
    QByteArray broken = bomb.left(10);
    for (int i = 0; i < 60000; ++i)
        broken.append(char((i * 7919) >> 3));

    server.enqueueResponse(encoded(small));
    HttpRequest request = get("/small");
    request.maxResponseBytes = text.size();
    EXPECT_EQ(awaitResult(client.send(request)).body, text);

    server.enqueueResponse(encoded(bomb));
    request = get("/bomb");
    // Sent with the default cap, the 32 MiB that inflation would produce is refused with the
    // tooLarge message naming 1048576 bytes.
    EXPECT_EQ(errorOf(request).localizedDescription(), QStringLiteral("服务器的回复超过 1048576 字节限制，已停止读取"));

    server.enqueueResponse(encoded(broken));
    const HttpError error = errorOf(get("/broken"));
    // A stream that stops inflating is reported as undecodable and never returned as a short body.
    EXPECT_EQ(error.kind(), HttpError::Kind::undecodable);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("服务器的回复无法解压，已丢弃"));
}

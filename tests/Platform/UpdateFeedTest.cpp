/*
 * Tests update feed handling in two parts. UpdateFeed::parseLatest turns RSS bytes into an
 * UpdateFeedItem or throws UpdateFeedError with a Kind. UpdateFeedFetcher fetches those bytes over
 * HTTP and reports its failures with the same error type. The parsing cases cover picking the
 * newest item, reducing release notes to plain text, dropping non-web links, refusing broken or
 * oversized feeds, and ordering versions. The fetching cases run against a LoopbackHttpServer
 * whose queued replies produce redirects, a stall, an oversized body and an error status.
 */
#include "Platform/UpdateFeed.h"
#include "Platform/UpdateFeedError.h"
#include "Platform/UpdateFeedFetcher.h"

#include "Support/AwaitFuture.h"
#include "Support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace {

// Wraps item XML in an RSS 2.0 channel that declares the sparkle prefix, so each test writes only
// its <item> elements; feed("") gives a valid channel with no items.
QByteArray feed(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Ravidiv</title>"
        + items + "</channel></rss>";
}

// Returns the Kind that parseLatest throws. A feed that parses records a failure and returns
// invalidURL, which no parse case expects, so the comparison fails too.
UpdateFeedError::Kind parseError(const QByteArray &xml)
{
    try {
        UpdateFeed::parseLatest(xml);
    } catch (const UpdateFeedError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "parsed without error";
    return UpdateFeedError::Kind::invalidURL;
}

} // namespace

TEST(UpdateFeedTest, ReadsTheNewestItemFromElementsOrEnclosureAttributes)
{
    const QByteArray xml =
        feed("<item><title>0.9</title><sparkle:version>90</sparkle:version>"
             "<sparkle:shortVersionString>0.9.0</sparkle:shortVersionString></item>"
             "<item><title>Ravidiv 1.2</title>"
             "<description><![CDATA[<h2>新功能</h2><ul><li>更快的历史</li><li>A &amp; B</li></ul>"
             "<script>alert(1)</script>]]></description>"
             "<link>https://ravidiv.app/releases/1.2</link>"
             "<enclosure url=\"https://ravidiv.app/d/ravidiv-1.2.tar.gz\" sparkle:version=\"120\" "
             "sparkle:shortVersionString=\"1.2.0\" length=\"1\" type=\"application/octet-stream\"/></item>"
             "<item><title>no version</title></item>");
    // The 1.2.0 item wins over the 0.9.0 item and the item with no version; its version and build
    // come from the enclosure's sparkle attributes.
    const UpdateFeedItem item = UpdateFeed::parseLatest(xml);
    EXPECT_EQ(item.version, "1.2.0");
    EXPECT_EQ(item.build, "120");
    EXPECT_EQ(item.title, "Ravidiv 1.2");
    EXPECT_EQ(item.link, QUrl("https://ravidiv.app/releases/1.2"));
    EXPECT_EQ(item.downloadURL, QUrl("https://ravidiv.app/d/ravidiv-1.2.tar.gz"));
    // The notes lose their tags and the script content, list items become bullet lines, and &amp;
    // is decoded to &.
    EXPECT_EQ(item.notes, QStringLiteral("新功能\n• 更快的历史\n• A & B"));
}

TEST(UpdateFeedTest, LinksOtherThanWebPagesAreDropped)
{
    const UpdateFeedItem item =
        UpdateFeed::parseLatest(feed("<item><sparkle:version>2.0</sparkle:version><link>javascript:alert(1)</link>"
                                     "<sparkle:releaseNotesLink>file:///etc/passwd</sparkle:releaseNotesLink>"
                                     "<enclosure url=\"https://ravidiv.app/d/2.0\"/></item>"));
    EXPECT_EQ(item.version, "2.0");
    // With no shortVersionString, the sparkle:version value becomes the version and build stays
    // empty.
    EXPECT_TRUE(item.build.isEmpty());
    // Falls through to the one web address the item has.
    EXPECT_EQ(item.link, QUrl("https://ravidiv.app/d/2.0"));
}

TEST(UpdateFeedTest, RefusesFeedsThatAreNotReadable)
{
    struct Case
    {
        const char *name;
        QByteArray xml;
        UpdateFeedError::Kind kind;
    };
    // Any XML error gives malformed, even one after a good item, or a prefix that is used without
    // being declared. Only a well-formed channel with no versioned item gives noVersion. A body
    // over maxFeedBytes gives tooLarge even though the XML before the padding is valid.
    const QList<Case> cases = {
        {"empty", QByteArray(), UpdateFeedError::Kind::malformed},
        {"html page", "<html><body>502 Bad Gateway</body></html>", UpdateFeedError::Kind::malformed},
        {"truncated", feed("<item><sparkle:version>2.0</sparkle:version></item>").left(150),
         UpdateFeedError::Kind::malformed},
        {"broken after a good item", feed("<item><sparkle:version>2.0</sparkle:version></item><item>&bogus;</item>"),
         UpdateFeedError::Kind::malformed},
        {"undeclared prefix", "<rss><channel><item><sparkle:version>2</sparkle:version></item></channel></rss>",
         UpdateFeedError::Kind::malformed},
        {"no channel", "<rss version=\"2.0\"></rss>", UpdateFeedError::Kind::malformed},
        {"no items", feed(""), UpdateFeedError::Kind::noVersion},
        {"items without versions", feed("<item><title>x</title></item>"), UpdateFeedError::Kind::noVersion},
        {"over the size cap",
         feed("<item><sparkle:version>2</sparkle:version></item>") + QByteArray(UpdateFeed::maxFeedBytes, ' '),
         UpdateFeedError::Kind::tooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseError(c.xml), c.kind);
    }
}

TEST(UpdateFeedTest, ErrorTextsAreChinese)
{
    // httpStatus takes the status code as its third argument, and malformed takes a detail string
    // as its second; each is placed into the message text.
    EXPECT_EQ(UpdateFeedError(UpdateFeedError::Kind::httpStatus, {}, 500).localizedDescription(),
              QStringLiteral("更新服务器返回了错误（HTTP 500）"));
    EXPECT_EQ(UpdateFeedError(UpdateFeedError::Kind::malformed, QStringLiteral("缺少 channel")).localizedDescription(),
              QStringLiteral("更新信息格式不正确：缺少 channel"));
}

TEST(UpdateFeedTest, ComparesVersionsByTheirParts)
{
    struct Case
    {
        const char *a;
        const char *b;
        int expected;
    };
    // Missing trailing parts count as zero (0.1 equals 0.1.0), and a pre-release suffix sorts
    // below the plain release (1.0b1 < 1.0). Pre-release numbers compare as numbers (b2 < b10) and
    // a leading v is ignored. Word suffixes compare as text (beta > alpha), and a number too long
    // for 64 bits still compares above 1.
    const QList<Case> cases = {
        {"1.2.0", "1.2.0", 0},    {"1.10.0", "1.9.9", 1},       {"0.1.0", "0.1", 0},
        {"0.1.1", "0.1", 1},      {"1.0b1", "1.0", -1},         {"1.0", "1.0rc2", 1},
        {"1.0b2", "1.0b10", -1},  {"v2.0", "2.0.0", 0},         {"2", "10", -1},
        {"1.0.0", "1.0.0.1", -1}, {"1.0-beta", "1.0-alpha", 1}, {"99999999999999999999999", "1", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(UpdateFeed::compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected);
        // Swapping the arguments must negate the result, so every row also checks that the order
        // is antisymmetric.
        EXPECT_EQ(UpdateFeed::compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.expected);
    }
}

TEST(UpdateFeedTest, OnlyHttpsOrLoopbackHttpMayBeFetched)
{
    const QList<QPair<const char *, bool>> cases = {
        {"https://updates.ravidiv.app/a", true},
        {"http://127.0.0.1:8080/a", true},
        {"http://localhost/a", true},
        {"http://[::1]:9/a", true},
        {"http://updates.ravidiv.app/a", false},
        {"http://127.0.0.1.evil.example/a", false},
        {"ftp://updates.ravidiv.app/a", false},
        {"file:///etc/passwd", false},
        {"https://user:pw@updates.ravidiv.app/a", false},
        {"https:///nohost", false},
    };
    for (const auto &[url, allowed] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(UpdateFeedFetcher::isAllowedURL(QUrl(QString::fromLatin1(url))), allowed);
    }
}

TEST(UpdateFeedFetcherTest, FetchFailuresGiveTheFeedsOwnErrors)
{
    using Response = LoopbackHttpServer::Response;
    LoopbackHttpServer server;
    const QByteArray port = QByteArray::number(server.port());
    // Builds a 302 reply with an empty body and the given Location header.
    auto redirect = [](const QByteArray &location) {
        Response response = Response::text(302, "");
        response.headers.append({"Location", location});
        return response;
    };
    // Sends a valid body only after 3000 ms, well past the 1000 ms transfer timeout set below.
    Response stalled = Response::text(200, "<rss/>");
    stalled.delayMilliseconds = 3000;
    struct Case
    {
        const char *name;
        QList<Response> responses;
        QString expected; // the error text, or the body when empty
    };
    // The server hands out each case's replies in order. Only the first case needs two, because
    // the fetcher follows a redirect to a path on the same host. A redirect to http on another
    // host, or to localhost instead of the server's own address, is refused without a second
    // request.
    const QList<Case> cases = {
        {"moved within the host", {redirect("/feed.xml"), Response::text(200, "<rss/>")}, QString()},
        {"moved to plain http elsewhere",
         {redirect("http://updates.ravidiv.invalid/feed.xml")},
         QStringLiteral("更新地址必须使用 HTTPS")},
        {"moved to another host",
         {redirect("http://localhost:" + port + "/feed.xml")},
         QStringLiteral("无法连接更新服务器：服务器要求转到 http://localhost:") + QString::fromLatin1(port)
             + QStringLiteral("，已拒绝：只跟随同一主机内的安全地址")},
        {"no answer in time", {stalled}, QStringLiteral("连接更新服务器超时")},
        {"over the cap", {Response::text(200, QByteArray(2000, 'x'))}, QStringLiteral("更新信息过大，已停止读取")},
        {"not found", {Response::text(404, "<rss/>")}, QStringLiteral("更新服务器返回了错误（HTTP 404）")},
    };
    UpdateFeedFetcher fetcher;
    // Well below the stalled reply's delay, well above a loaded machine's scheduling delays.
    fetcher.setTransferTimeout(1000);
    // The 2000-byte body in the over-the-cap case exceeds this 1000-byte limit, so reading stops
    // there.
    fetcher.setMaxBytes(1000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const Response &response : c.responses)
            server.enqueueResponse(response);
        // The server and fetcher are shared across cases, so counting from before keeps each
        // case's checks to its own requests.
        const int before = server.requestCount();
        QFuture<QByteArray> bytes = fetcher.fetch(QUrl(server.baseUrl() + "/appcast.xml"));
        try {
            const QByteArray body = awaitResult(bytes);
            EXPECT_TRUE(c.expected.isEmpty()) << "fetched";
            EXPECT_EQ(body, "<rss/>");
        } catch (const UpdateFeedError &error) {
            EXPECT_EQ(error.localizedDescription(), c.expected);
        }
        // The server records on its own thread, possibly after the client has given up.
        EXPECT_TRUE(waitUntil([&] { return server.requestCount() >= before + c.responses.size(); }, 5000));
        // Exactly the queued number of requests arrived; a refused redirect adds none, and a
        // followed one adds exactly one.
        EXPECT_EQ(server.requestCount(), before + c.responses.size());
        ASSERT_GT(server.requestCount(), before);
        // The first request of each case must send the Accept header that lists the RSS and XML
        // types.
        EXPECT_EQ(server.requests().at(before).header("Accept"), "application/rss+xml, application/xml, text/xml");
    }
}

/*
 * Exercises the chat-completions client behind CustomAIService and OpenAIService against a
 * LoopbackHttpServer on the local host. Each test queues canned responses (or sets a default one)
 * and calls sendMessage or testConnection. It blocks on the returned future with awaitResult, then
 * checks either the parsed AIResponse or the thrown error type, plus the requests the server
 * recorded. The errorFor helper wraps the send-and-catch pattern, so a test names the error type
 * it expects from one response.
 */
#include "Platform/AppError.h"
#include "Platform/Async.h"
#include "Services/AI/AIError.h"
#include "Services/AI/AIJsonError.h"
#include "Services/AI/AITransportError.h"
#include "Services/AI/CustomAIService.h"
#include "Services/AI/OpenAIService.h"

#include "Support/AwaitFuture.h"
#include "Support/LoopbackHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Response = LoopbackHttpServer::Response;

// A well-formed reply whose content keeps leading spaces and a newline, so the tests can see the
// text is not trimmed. Usage adds up: 12 + 3 = 15 tokens.
const QByteArray completion =
    R"({"id":"x","choices":[{"index":0,"message":{"role":"assistant","content":"  你好\n"}}],"usage":{"prompt_tokens":12,"completion_tokens":3,"total_tokens":15}})";

// A two-message conversation used by most sends; its order and roles are checked in the request
// body.
const QList<ChatMessage> messages = {{QStringLiteral("system"), QStringLiteral("你是助手")},
                                     {QStringLiteral("user"), QStringLiteral("写提交消息")}};

class ChatCompletionsClientTest : public ::testing::Test
{
protected:
    LoopbackHttpServer server;

    // The base is the server's URL plus the suffix; the key defaults to "sk-test", and
    // std::nullopt makes a keyless service.
    CustomAIService service(const QString &suffix, std::optional<QString> key = QStringLiteral("sk-test"))
    {
        return CustomAIService(server.baseUrl() + suffix, std::move(key));
    }

    // The error an answer of the server turns into.
    template<typename Error> Error errorFor(const Response &response)
    {
        // The response answers the very next request, which errorFor always sends to "/v1" with
        // model "m".
        server.enqueueResponse(response);
        try {
            awaitResult(service("/v1").sendMessage(messages, "m"));
        } catch (const Error &error) {
            return error;
        }
        // Reached when the send succeeds; an exception of another type propagates out uncaught
        // instead.
        throw std::runtime_error("expected error was not thrown");
    }
};

} // namespace

TEST_F(ChatCompletionsClientTest, SendsTheRequestTheServiceExpects)
{
    server.enqueueResponse(Response::json(200, completion));
    const AIResponse response = awaitResult(service("/v1").sendMessage(messages, "gpt-4o-mini"));

    EXPECT_EQ(response.content, QStringLiteral("  你好\n"));
    ASSERT_TRUE(response.usage);
    // The usage block maps to UsageInfo in prompt, completion, total order: 12, 3, 15.
    EXPECT_EQ(*response.usage, (UsageInfo{12, 3, 15}));

    ASSERT_EQ(server.requestCount(), 1);
    const LoopbackHttpServer::Request request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(request.header("Content-Type"), "application/json");

    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // QJsonObject::keys() is sorted, so this pins the body to exactly these three fields.
    EXPECT_EQ(body.keys(), QStringList({"messages", "model", "temperature"}));
    EXPECT_EQ(body.value("model").toString(), "gpt-4o-mini");
    // The temperature is fixed at 0.7; no caller here sets it.
    EXPECT_EQ(body.value("temperature").toDouble(), 0.7);
    const QJsonArray sent = body.value("messages").toArray();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject(), (QJsonObject{{"role", "system"}, {"content", QStringLiteral("你是助手")}}));
    EXPECT_EQ(sent[1].toObject(), (QJsonObject{{"role", "user"}, {"content", QStringLiteral("写提交消息")}}));
}

TEST_F(ChatCompletionsClientTest, EndpointJoinsTheBaseWithOneSlash)
{
    struct Case
    {
        const char *suffix;
        const char *path;
    };
    // At most one trailing slash is dropped before "/chat/completions" is added. So "/v1/" ends
    // like "/v1", "/v1//" keeps one extra slash, and an empty suffix puts the path at the server's
    // root.
    const Case cases[] = {{"/v1", "/v1/chat/completions"},
                          {"/v1/", "/v1/chat/completions"},
                          {"/v1//", "/v1//chat/completions"},
                          {"", "/chat/completions"}};
    // A default response answers every request, so the loop queues nothing.
    server.setDefaultResponse(Response::json(200, completion));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        // Counting before and after proves each case sent exactly one request, so last() belongs
        // to that case.
        const int before = server.requestCount();
        awaitResult(service(c.suffix).sendMessage(messages, "m"));
        ASSERT_EQ(server.requestCount(), before + 1);
        EXPECT_EQ(server.requests().last().path, c.path);
    }
    // endpoint() is read without sending; a service built from a key alone uses the public base.
    EXPECT_EQ(OpenAIService("k").endpoint(), QStringLiteral("https://api.openai.com/v1/chat/completions"));
}

TEST_F(ChatCompletionsClientTest, AuthorizationHeaderOnlyWithAKey)
{
    server.setDefaultResponse(Response::json(200, completion));
    // A nullopt key sends no Authorization header, while an empty key still sends the bare scheme
    // word.
    awaitResult(service("/v1", std::nullopt).sendMessage(messages, "m"));
    EXPECT_FALSE(server.requests().last().hasHeader("Authorization"));
    awaitResult(service("/v1", QString()).sendMessage(messages, "m"));
    EXPECT_EQ(server.requests().last().header("Authorization"), "Bearer");

    // The OpenAI service always sends its key.
    awaitResult(OpenAIService(QStringLiteral("sk-o"), server.baseUrl() + "/v1").sendMessage(messages, "m"));
    // The second constructor argument overrides the base, so this OpenAI request reaches the
    // loopback server.
    EXPECT_EQ(server.requests().last().header("Authorization"), "Bearer sk-o");
    EXPECT_EQ(server.requests().last().path, "/v1/chat/completions");
}

TEST_F(ChatCompletionsClientTest, StatusOtherThan200IsAnApiErrorWithTheBody)
{
    const QByteArray unauthorized = R"({"error":{"message":"Incorrect API key provided"}})";
    // A 401 becomes an apiError that keeps the status and appends the raw body to the localized
    // prefix.
    const AIError error = errorFor<AIError>(Response::json(401, unauthorized));
    EXPECT_EQ(error.kind(), AIError::Kind::apiError);
    EXPECT_EQ(error.statusCode(), 401);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("AI API 错误（401）：") + QString::fromUtf8(unauthorized));

    // Another 2xx with a valid body is still an error.
    EXPECT_EQ(errorFor<AIError>(Response::json(201, completion)).statusCode(), 201);
    // An empty body leaves only the prefix with the status in it.
    EXPECT_EQ(errorFor<AIError>(Response::json(500, "")).localizedDescription(),
              QStringLiteral("AI API 错误（500）："));
    // A body that is not valid UTF-8 is replaced by a fixed message() text instead of its bytes.
    EXPECT_EQ(errorFor<AIError>(Response::text(502, QByteArray("\xff\xfe", 2))).message(), QStringLiteral("未知错误"));
    // A redirect is not followed (it could carry the key elsewhere).
    Response redirect = Response::text(302, "moved");
    // The Location names another host; the 302 status coming back as the error shows the client
    // stopped there.
    redirect.headers.append(LoopbackHttpServer::Header("Location", "http://127.0.0.2:1/steal"));
    EXPECT_EQ(errorFor<AIError>(redirect).statusCode(), 302);
    // One request for each errorFor call (401, 201, 500, 502, 302), so nothing was retried.
    EXPECT_EQ(server.requestCount(), 5);
}

TEST_F(ChatCompletionsClientTest, RepliesWithoutContentAreInvalid)
{
    // Each body parses as JSON but has no string at choices[0].message.content. The cases cover an
    // empty array, null or numeric content, wrong types at each level, no choices key and a
    // top-level array.
    const QByteArray cases[] = {
        R"({"choices":[]})",
        R"({"choices":[{"message":{"role":"assistant","content":null}}]})",
        R"({"choices":[{"message":{"content":5}}]})",
        R"({"choices":[{"message":"hi"}]})",
        R"({"choices":["hi"]})",
        R"({"choices":{}})",
        R"({"object":"chat.completion"})",
        R"([{"choices":[]}])",
    };
    for (const QByteArray &body : cases) {
        SCOPED_TRACE(body.constData());
        // Valid JSON in the wrong shape is invalidResponse; unparsable bodies, in the next test,
        // raise AIJsonError instead.
        EXPECT_EQ(errorFor<AIError>(Response::json(200, body)).kind(), AIError::Kind::invalidResponse);
    }
    EXPECT_EQ(AIError::invalidResponse().localizedDescription(), QStringLiteral("AI 服务返回了无效响应"));
}

TEST_F(ChatCompletionsClientTest, BodiesThatAreNotJsonGiveTheParserError)
{
    // HTML, a bare number and an empty body all fail document parsing, and the exception carries
    // the parser's error.
    for (const QByteArray &body : {QByteArray("<html>busy</html>"), QByteArray("42"), QByteArray()}) {
        SCOPED_TRACE(body.constData());
        const AIJsonError error = errorFor<AIJsonError>(Response::json(200, body));
        EXPECT_NE(error.parseError().error, QJsonParseError::NoError);
    }
}

TEST_F(ChatCompletionsClientTest, UsageIsReadLeniently)
{
    struct Case
    {
        QByteArray usage;
        std::optional<UsageInfo> expected;
    };
    // Each usage field is read on its own, and one that is not a JSON integer counts as 0. Here
    // "7" is a string and 1.5 is fractional, so only total_tokens 9 survives. A missing, null or
    // array usage gives no UsageInfo.
    const Case cases[] = {
        {R"(,"usage":{"total_tokens":42})", UsageInfo{0, 0, 42}},
        {R"(,"usage":{"prompt_tokens":"7","completion_tokens":1.5,"total_tokens":9})", UsageInfo{0, 0, 9}},
        {"", std::nullopt},
        {R"(,"usage":null)", std::nullopt},
        {R"(,"usage":[1,2])", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.usage.constData());
        // The usage text is spliced in before the closing brace, so the empty case leaves no usage
        // key.
        server.enqueueResponse(Response::json(200, R"({"choices":[{"message":{"content":"ok"}}])" + c.usage + "}"));
        EXPECT_EQ(awaitResult(service("/v1").sendMessage(messages, "m")).usage, c.expected);
    }
}

TEST_F(ChatCompletionsClientTest, KeyGoesOnlyToHttpsOrLoopback)
{
    // Refused bases: plain http to a non-loopback host (a private address included), other
    // schemes, text that is no URL, an empty base and a hostless URL.
    const char *refused[] = {
        "http://example.com/v1",  "ftp://127.0.0.1/v1", "file:///tmp/v1", "not a url", "", "http:///v1",
        "http://10.0.0.1:8080/v1"};
    for (const char *base : refused) {
        SCOPED_TRACE(base);
        try {
            awaitResult(CustomAIService(QString::fromUtf8(base), QStringLiteral("sk")).sendMessage(messages, "m"));
            FAIL() << "sent";
        } catch (const AIError &error) {
            EXPECT_EQ(error.kind(), AIError::Kind::invalidURL);
            EXPECT_EQ(error.localizedDescription(), QStringLiteral("无效的 URL"));
        }
    }
    // Zero requests proves every refusal happens before anything is sent.
    EXPECT_EQ(server.requestCount(), 0);

    server.setDefaultResponse(Response::json(200, completion));
    // localhost by name counts as loopback, so plain http is allowed to it.
    awaitResult(CustomAIService(QStringLiteral("http://localhost:%1/v1").arg(server.port()), QStringLiteral("sk"))
                    .sendMessage(messages, "m"));
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ChatCompletionsClientTest, TransportFailuresPassThroughAndTestConnectionAnswersFalse)
{
    // Port 0 takes a free port, and closing the listener at once leaves a port where connections
    // are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    CustomAIService unreachable(QStringLiteral("http://127.0.0.1:%1/v1").arg(port), QStringLiteral("sk"));
    // A connection failure surfaces as AITransportError rather than AIError, and testConnection
    // turns it into false.
    EXPECT_THROW(awaitResult(unreachable.sendMessage(messages, "m")), AITransportError);
    EXPECT_FALSE(awaitResult(unreachable.testConnection()));

    server.enqueueResponse(Response::json(200, completion));
    EXPECT_TRUE(awaitResult(service("/v1").testConnection()));
    const QJsonObject body = QJsonDocument::fromJson(server.requests().last().body).object();
    // testConnection sends a fixed probe: model "default" with a single user message "test".
    EXPECT_EQ(body.value("model").toString(), "default");
    EXPECT_EQ(body.value("messages").toArray().first().toObject(),
              (QJsonObject{{"role", "user"}, {"content", "test"}}));
}

TEST_F(ChatCompletionsClientTest, SendsFromAnyThreadAndDeliversAnswersAndErrors)
{
    server.enqueueResponse(Response::json(200, completion));
    // The delay makes the 429 arrive late, checking that a late error still reaches the caller as
    // an AIError with its status.
    Response slow = Response::json(429, "slow down");
    slow.delayMilliseconds = 50;
    server.enqueueResponse(slow);
    auto custom = std::make_shared<CustomAIService>(server.baseUrl() + "/v1", QStringLiteral("k"));
    // Started from a pool thread, as a caller that prepared the request there would.
    QFuture<QFuture<AIResponse>> fromPool = Async::run([custom] { return custom->sendMessage(messages, "m"); });
    // The outer future yields the inner one from the pool thread; awaiting both shows the reply
    // arrives though sending started off the main thread.
    EXPECT_EQ(awaitResult(awaitResult(fromPool)).content, QStringLiteral("  你好\n"));
    try {
        // This send gets the second queued response, the delayed 429.
        awaitResult(custom->sendMessage(messages, "m"));
        FAIL() << "no error";
    } catch (const AIError &error) {
        EXPECT_EQ(error.statusCode(), 429);
    }
}

TEST_F(ChatCompletionsClientTest, ACancelledRequestIsAbortedAndNeverShown)
{
    // The ten-second delay keeps the reply pending well past awaitResult's 5000 ms limit, so only
    // the cancellation can end it in time.
    Response late = Response::json(200, completion);
    late.delayMilliseconds = 10000;
    server.enqueueResponse(late);
    Async::CancellationToken token;
    QFuture<AIResponse> reply = service("/v1").sendMessage(messages, "m", token);
    // Cancelling only once the server holds the request makes this an abort of an in-flight reply.
    ASSERT_TRUE(server.waitForRequests(1));
    token.cancel();
    try {
        awaitResult(reply, 5000);
        FAIL() << "answered";
    } catch (const CancellationError &error) {
        // describeError gives empty text for a cancellation, so nothing is shown to the user.
        EXPECT_TRUE(describeError(std::make_exception_ptr(error)).isEmpty());
    }
    // The server counts the dropped connection as abandoned before it could answer.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.abandonedCount() == 1; }, 5000));

    // Cancelled before it starts: nothing is sent.
    EXPECT_THROW(awaitResult(service("/v1").sendMessage(messages, "m", token)), CancellationError);
    // Still one request: the already-cancelled token stops the second send before it starts.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ChatCompletionsClientTest, ARedirectWithinTheHostIsFollowedWithTheKey)
{
    // A 308 keeps the method and body, and the relative Location keeps the request on the same
    // host and port.
    Response moved = Response::text(308, "");
    moved.headers.append(LoopbackHttpServer::Header("Location", "/v2/chat/completions"));
    server.enqueueResponse(moved);
    server.enqueueResponse(Response::json(200, completion));
    EXPECT_EQ(awaitResult(service("/v1").sendMessage(messages, "m")).content, QStringLiteral("  你好\n"));
    ASSERT_EQ(server.requestCount(), 2);
    const LoopbackHttpServer::Request followed = server.requests().last();
    EXPECT_EQ(followed.method, "POST");
    EXPECT_EQ(followed.path, "/v2/chat/completions");
    EXPECT_EQ(followed.header("Authorization"), "Bearer sk-test");
    // The followed request repeats the original body byte for byte, sent with the same key.
    EXPECT_EQ(followed.body, server.requests().first().body);
}

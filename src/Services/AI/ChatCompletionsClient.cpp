/*
 * Builds, sends and checks one chat-completions request. send first turns the endpoint text into a
 * URL through endpointUrl, then posts a compact JSON body from requestBody, with the header's
 * time, size and cancellation limits and an optional bearer key. The HTTP client's future is
 * continued so that a reply goes through parseReply and each HttpError kind is mapped onto the AI
 * error types. As a result, callers of send see only AI errors or a cancellation, whether a
 * failure came from the URL, the wire or the reply.
 */
#include "Services/AI/ChatCompletionsClient.h"

#include "Services/AI/AIError.h"
#include "Services/AI/AIJsonError.h"
#include "Services/AI/AITransportError.h"

#include "Platform/HttpClient.h"
#include "Platform/HttpError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace ChatCompletionsClient {

namespace {

// Reads a token count leniently, so an odd usage object never fails the whole reply: a missing or
// non-number field gives 0, a fraction such as 12.5 gives 0, and 40 gives 40.
qint64 integerOrZero(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // A fraction is not an integer count.
    if (number != double(qint64(number)))
        return 0;
    return qint64(number);
}

} // namespace

QUrl endpointUrl(const QString &endpointText)
{
    // StrictMode parses without tolerant repairs, so a malformed text is left invalid rather than
    // guessed at.
    const QUrl url(endpointText, QUrl::StrictMode);
    if (!HttpClient::isAllowedURL(url))
        throw AIError::invalidURL();
    return url;
}

QByteArray requestBody(const QList<ChatMessage> &messages, const QString &model)
{
    QJsonArray list;
    // Message order is kept; each message becomes its role/content object.
    for (const ChatMessage &message : messages)
        list.append(message.toJsonObject());
    const QJsonObject body{{QStringLiteral("model"), model},
                           {QStringLiteral("messages"), list},
                           {QStringLiteral("temperature"), temperature}};
    // Compact output, so no indentation or newlines are sent.
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

AIResponse parseReply(int statusCode, const QByteArray &body)
{
    // Any other status, including other 2xx codes such as 201, counts as an API error that carries
    // the body as its message.
    if (statusCode != 200) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString message = decoder(body);
        // A body that is not valid UTF-8 is replaced by a fixed text rather than passing garbled
        // characters into the error.
        if (decoder.hasError())
            message = QStringLiteral("未知错误");
        throw AIError::apiError(statusCode, message);
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // A syntax error keeps Qt's parse error for the caller; every structural fault below becomes
    // invalidResponse instead.
    if (parseError.error != QJsonParseError::NoError)
        throw AIJsonError(parseError);
    if (!document.isObject())
        throw AIError::invalidResponse();
    const QJsonObject root = document.object();

    const QJsonValue choices = root.value(QStringLiteral("choices"));
    // An empty choices array is refused as well; only the first choice is ever read.
    if (!choices.isArray() || choices.toArray().isEmpty())
        throw AIError::invalidResponse();
    const QJsonValue first = choices.toArray().first();
    if (!first.isObject())
        throw AIError::invalidResponse();
    const QJsonValue message = first.toObject().value(QStringLiteral("message"));
    if (!message.isObject())
        throw AIError::invalidResponse();
    const QJsonValue content = message.toObject().value(QStringLiteral("content"));
    // A null, missing or non-string content is refused, since only a JSON string counts as the
    // answer.
    if (!content.isString())
        throw AIError::invalidResponse();

    // Usage stays empty unless the reply has a usage object; a usage object with missing counts
    // still gives UsageInfo, with zeros in those places.
    AIResponse response{content.toString(), std::nullopt};
    const QJsonValue usage = root.value(QStringLiteral("usage"));
    if (usage.isObject()) {
        const QJsonObject counts = usage.toObject();
        response.usage = UsageInfo{integerOrZero(counts, QStringLiteral("prompt_tokens")),
                                   integerOrZero(counts, QStringLiteral("completion_tokens")),
                                   integerOrZero(counts, QStringLiteral("total_tokens"))};
    }
    return response;
}

QFuture<AIResponse> send(HttpClient &http, const QString &endpointText, const std::optional<QString> &apiKey,
                         const QList<ChatMessage> &messages, const QString &model,
                         const Async::CancellationToken &cancellation)
{
    HttpRequest request;
    // A refused endpoint becomes a failed future, so callers meet every failure in the same way
    // and send never throws synchronously.
    try {
        request.url = endpointUrl(endpointText);
    } catch (const AIError &error) {
        return QtFuture::makeExceptionalFuture<AIResponse>(error);
    }
    request.method = HttpRequest::Method::post;
    request.addHeader("Content-Type", "application/json");
    // Without a key, no Authorization header is sent at all.
    if (apiKey)
        request.addHeader("Authorization", "Bearer " + apiKey->toUtf8());
    request.body = requestBody(messages, model);
    request.timeoutMilliseconds = timeoutMilliseconds;
    request.maxResponseBytes = maxReplyBytes;
    request.cancellation = cancellation;

    // The continuation has no context object, so it runs wherever the HTTP future is fulfilled;
    // what it throws becomes the failure of the returned future.
    return http.send(std::move(request)).then([](QFuture<HttpResponse> reply) {
        try {
            // Exceptions that are not HttpError, such as a cancellation, are not caught here and
            // pass through unchanged.
            const HttpResponse response = reply.result();
            return parseReply(response.statusCode, response.body);
        } catch (const HttpError &error) {
            switch (error.kind()) {
            case HttpError::Kind::invalidURL: throw AIError::invalidURL();
            case HttpError::Kind::redirectRefused:
                // Reported as the answer it was, with why it went no further.
                throw AIError::apiError(error.statusCode(), error.localizedDescription());
            case HttpError::Kind::tooLarge:
            case HttpError::Kind::undecodable: throw AIError::invalidResponse();
            case HttpError::Kind::timedOut:
            case HttpError::Kind::network:
                // Both kinds keep the network code, which AITransportError uses to choose its
                // prefix; a time-out carries the client's readable description, and a network
                // failure carries the raw detail.
                throw AITransportError(error.networkError(),
                                       error.kind() == HttpError::Kind::timedOut ? error.localizedDescription()
                                                                                 : error.detail());
            }
            // Reached only for a kind the switch does not list; the original HttpError then
            // propagates.
            throw;
        }
    });
}

} // namespace ChatCompletionsClient

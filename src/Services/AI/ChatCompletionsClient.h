#pragma once

#include "Platform/Async.h"
#include "Services/AI/AIResponse.h"
#include "Services/AI/ChatMessage.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class HttpClient;

// The wire part shared by both chat services: one POST to a chat-completions endpoint
// through the HTTP client and the checks of its reply.
namespace ChatCompletionsClient {

constexpr int timeoutMilliseconds = 60000;
// Far above any chat answer; only a runaway server reaches it.
constexpr qint64 maxReplyBytes = 8 * 1024 * 1024;
constexpr double temperature = 0.7;

// The endpoint URL of an endpoint text, or AIError::invalidURL. Only https, or http on a
// loopback host, is accepted: the request carries the API key.
QUrl endpointUrl(const QString &endpointText);

// {"model": …, "messages": [{"role", "content"}…], "temperature": 0.7}
QByteArray requestBody(const QList<ChatMessage> &messages, const QString &model);

// Checks an HTTP reply: status exactly 200, a JSON object with a first choice whose
// message content is text; usage when present. Throws AIError or AIJsonError.
AIResponse parseReply(int statusCode, const QByteArray &body);

// Sends the request and parses the reply. Fails with AIError, AIJsonError,
// AITransportError or CancellationError. A redirect to another host is not followed.
QFuture<AIResponse> send(HttpClient &http, const QString &endpointText, const std::optional<QString> &apiKey,
                         const QList<ChatMessage> &messages, const QString &model,
                         const Async::CancellationToken &cancellation);

} // namespace ChatCompletionsClient

#pragma once

#include "Services/AI/AIResponse.h"
#include "Services/AI/ChatMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The wire part shared by both chat services: one blocking POST to a chat-completions
// endpoint and the checks of its reply. Runs a local event loop, so it works on the GUI
// thread in tests and on pool threads in the program.
namespace ChatCompletionsClient {

constexpr int timeoutMilliseconds = 60000;
constexpr double temperature = 0.7;

// The endpoint URL of an endpoint text, or AIError::invalidURL. Only https, or http on a
// loopback host, is accepted: the request carries the API key.
QUrl endpointUrl(const QString &endpointText);

// {"model": …, "messages": [{"role", "content"}…], "temperature": 0.7}
QByteArray requestBody(const QList<ChatMessage> &messages, const QString &model);

// Checks an HTTP reply: status exactly 200, a JSON object with a first choice whose
// message content is text; usage when present. Throws AIError or AIJsonError.
AIResponse parseReply(int statusCode, const QByteArray &body);

// Sends the request and parses the reply. Throws AIError, AIJsonError or AITransportError.
AIResponse send(const QString &endpointText, const std::optional<QString> &apiKey,
                const QList<ChatMessage> &messages, const QString &model);

} // namespace ChatCompletionsClient

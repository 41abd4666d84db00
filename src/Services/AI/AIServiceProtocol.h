#pragma once

#include "Platform/Async.h"
#include "Services/AI/AIResponse.h"
#include "Services/AI/ChatMessage.h"

#include <QFuture>
#include <QList>
#include <QString>

// A chat-completions service. Requests go out through the program's HTTP client on the
// GUI thread and never block: callers continue with then(context, …). May be called from
// any thread; a service holds only its base URL and key.
class AIServiceProtocol
{
public:
    virtual ~AIServiceProtocol() = default;

    // Fails with AIError, AIJsonError or AITransportError; with CancellationError once
    // `cancellation` is cancelled (the request is aborted).
    virtual QFuture<AIResponse> sendMessage(const QList<ChatMessage> &messages, const QString &model,
                                            const Async::CancellationToken &cancellation = {}) = 0;
    // True when a test request got a usable answer; never fails.
    virtual QFuture<bool> testConnection() = 0;

protected:
    // testConnection of a service: one "test" message to `model`.
    QFuture<bool> answersTestMessage(const QString &model);
};

#pragma once

#include "Services/AI/AIResponse.h"
#include "Services/AI/ChatMessage.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <memory>

// A chat-completions service. sendMessage blocks until the reply is in (it runs its own
// event loop): GUI code calls sendMessageAsync and continues with then(context, …).
class AIServiceProtocol : public std::enable_shared_from_this<AIServiceProtocol>
{
public:
    virtual ~AIServiceProtocol() = default;

    // Throws AIError, AIJsonError or AITransportError.
    virtual AIResponse sendMessage(const QList<ChatMessage> &messages, const QString &model) = 0;
    // True when a test request got a usable answer; never throws.
    virtual bool testConnection() = 0;

    // sendMessage on the pool; the service is kept alive until the reply is in. The
    // service must be owned by a shared_ptr (the factory's are).
    QFuture<AIResponse> sendMessageAsync(const QList<ChatMessage> &messages, const QString &model);
};

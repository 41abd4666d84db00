#include "Services/AI/AIServiceProtocol.h"

#include "Platform/Async.h"

QFuture<AIResponse> AIServiceProtocol::sendMessageAsync(const QList<ChatMessage> &messages, const QString &model)
{
    std::shared_ptr<AIServiceProtocol> self = shared_from_this();
    return Async::run([self, messages, model] { return self->sendMessage(messages, model); });
}

/*
 * Gives every service's connection test one shared body: a single "test" user message is sent to
 * `model`, any answer gives true and any exception from the reply gives false.
 */
#include "Services/AI/AIServiceProtocol.h"

QFuture<bool> AIServiceProtocol::answersTestMessage(const QString &model)
{
    return sendMessage({ChatMessage{QStringLiteral("user"), QStringLiteral("test")}}, model)
        .then([](QFuture<AIResponse> reply) {
            try {
                // result() rethrows whatever failure the reply future holds, so every failure
                // kind, cancellation included, lands in the catch.
                reply.result();
                return true;
            } catch (...) {
                return false;
            }
        });
}

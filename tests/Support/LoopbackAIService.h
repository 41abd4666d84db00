#pragma once

#include "Models/UserConfig.h"
#include "Support/InMemoryKeychain.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/TempUserDefaults.h"
#include "Utilities/Constants.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The settings, keyring and chat endpoint of a test that talks to the AI: a custom service
// at http://127.0.0.1:<port>/v1 of a LoopbackHttpServer, its key in an in-memory keyring.
struct LoopbackAIService
{
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults, keychain};
    LoopbackHttpServer server;

    LoopbackAIService() { configure(AIServiceType::custom, server.baseUrl() + QStringLiteral("/v1")); }

    // Saves a configuration of that type and base URL; the custom key stays in the keyring.
    void configure(AIServiceType type, const std::optional<QString> &baseURL = std::nullopt)
    {
        configure(store, keychain, type, baseURL);
    }
    static void configure(UserDefaultsManager &settings, KeychainManager &keys, AIServiceType type,
                          const std::optional<QString> &baseURL = std::nullopt)
    {
        UserConfig config;
        config.aiServiceType = type;
        config.customAPIBaseURL = baseURL;
        config.defaultModel = QStringLiteral("test-model");
        settings.saveUserConfig(config);
        keys.save(QStringLiteral("sk-test"), Constants::Keychain::customAPIKey);
    }

    // A chat-completions reply whose first choice says `content`.
    static LoopbackHttpServer::Response answer(const QString &content, int delayMilliseconds = 0)
    {
        const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"), content}};
        const QJsonObject body{
            {QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}}}};
        LoopbackHttpServer::Response response =
            LoopbackHttpServer::Response::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
        response.delayMilliseconds = delayMilliseconds;
        return response;
    }

    // The messages of the request with that index, as sent.
    QJsonArray sentMessages(int index) const
    {
        const QJsonObject body = QJsonDocument::fromJson(server.requests().at(index).body).object();
        return body.value(QStringLiteral("messages")).toArray();
    }
    QString sentContent(int index, int message) const
    {
        return sentMessages(index).at(message).toObject().value(QStringLiteral("content")).toString();
    }
};

#include "Services/AI/ChatCompletionsClient.h"

#include "Services/AI/AIError.h"
#include "Services/AI/AIJsonError.h"
#include "Services/AI/AITransportError.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace ChatCompletionsClient {

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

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
    const QUrl url(endpointText, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw AIError::invalidURL();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host()))
        return url;
    throw AIError::invalidURL();
}

QByteArray requestBody(const QList<ChatMessage> &messages, const QString &model)
{
    QJsonArray list;
    for (const ChatMessage &message : messages)
        list.append(message.toJsonObject());
    const QJsonObject body{{QStringLiteral("model"), model},
                           {QStringLiteral("messages"), list},
                           {QStringLiteral("temperature"), temperature}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

AIResponse parseReply(int statusCode, const QByteArray &body)
{
    if (statusCode != 200) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString message = decoder(body);
        if (decoder.hasError())
            message = QStringLiteral("未知错误");
        throw AIError::apiError(statusCode, message);
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw AIJsonError(parseError);
    if (!document.isObject())
        throw AIError::invalidResponse();
    const QJsonObject root = document.object();

    const QJsonValue choices = root.value(QStringLiteral("choices"));
    if (!choices.isArray() || choices.toArray().isEmpty())
        throw AIError::invalidResponse();
    const QJsonValue first = choices.toArray().first();
    if (!first.isObject())
        throw AIError::invalidResponse();
    const QJsonValue message = first.toObject().value(QStringLiteral("message"));
    if (!message.isObject())
        throw AIError::invalidResponse();
    const QJsonValue content = message.toObject().value(QStringLiteral("content"));
    if (!content.isString())
        throw AIError::invalidResponse();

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

AIResponse send(const QString &endpointText, const std::optional<QString> &apiKey,
                const QList<ChatMessage> &messages, const QString &model)
{
    const QUrl url = endpointUrl(endpointText);

    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMilliseconds);
    // A redirect could carry the key to another host: a 3xx is reported, not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (apiKey)
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + apiKey->toUtf8());

    QNetworkAccessManager manager;
    if (isLoopbackHost(url.host()))
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = manager.post(request, requestBody(messages, model));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    delete reply;

    if (!status.isValid()) {
        if (error != QNetworkReply::NoError)
            throw AITransportError(error, errorText);
        throw AIError::invalidResponse();
    }
    return parseReply(status.toInt(), body);
}

} // namespace ChatCompletionsClient

/*
 * Names each hosting platform for display, for its command-line tool and by its default host, and
 * moves the hosting records between memory and JSON. Each toJson writes a JSON object keyed by
 * field, enumerations as their raw text and URLs through urlText, and each read rebuilds the
 * record from a JsonObjectReader over the same keys. The qHash overloads combine the fields so the
 * records can key hashed containers, and belongsToRepository ties an entity ID to a repository
 * identity.
 */
#include "Models/Hosting.h"

#include "Models/JsonCoding.h"
#include "Models/RecordHashing.h"

// Any platform other than gitlab takes the GitHub form, and the three functions below follow the
// same rule.
QString rawValue(HostingPlatform platform)
{
    return platform == HostingPlatform::gitlab ? QStringLiteral("gitlab") : QStringLiteral("github");
}

QString displayName(HostingPlatform platform)
{
    return platform == HostingPlatform::gitlab ? QStringLiteral("GitLab") : QStringLiteral("GitHub");
}

QString cliExecutableName(HostingPlatform platform)
{
    return platform == HostingPlatform::gitlab ? QStringLiteral("glab") : QStringLiteral("gh");
}

QString defaultHost(HostingPlatform platform)
{
    return platform == HostingPlatform::gitlab ? QStringLiteral("gitlab.com") : QStringLiteral("github.com");
}

namespace HostingJsonForm {
QString urlText(const QUrl &url)
{
    // Fully encoded text keeps percent escapes as they are; the readers parse it back with
    // absoluteURL.
    return url.toString(QUrl::FullyEncoded);
}
} // namespace HostingJsonForm

using HostingJsonForm::urlText;

QString RemoteRepositoryIdentity::repositoryPath() const
{
    return namespaceName + u'/' + name;
}

QString RemoteRepositoryIdentity::cliRepositoryArgument() const
{
    // The default host is left out, so the tool gets org/repo, while any other host gives
    // host/org/repo; this comparison is case-sensitive, unlike belongsToRepository.
    if (host == defaultHost(platform))
        return repositoryPath();
    return host + u'/' + repositoryPath();
}

QJsonObject RemoteRepositoryIdentity::toJson() const
{
    // namespaceName is stored under the key namespace; read has to use the same keys.
    return {{QStringLiteral("platform"), rawValue(platform)},
            {QStringLiteral("host"), host},
            {QStringLiteral("namespace"), namespaceName},
            {QStringLiteral("name"), name},
            {QStringLiteral("remoteName"), remoteName}};
}

RemoteRepositoryIdentity RemoteRepositoryIdentity::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // The braced list fills the members in their declaration order, so its order has to follow the
    // struct's.
    return {in["platform"].enumeration<HostingPlatform>(), in["host"].string(), in["namespace"].string(),
            in["name"].string(), in["remoteName"].string()};
}

size_t qHash(const RemoteRepositoryIdentity &identity, size_t seed)
{
    return qHashMulti(seed, identity.platform, identity.host, identity.namespaceName, identity.name,
                      identity.remoteName);
}

QString RemoteEntityID::id() const
{
    // Platform github, host github.com, path org/repo and number 42 give
    // github:github.com:org/repo#42.
    return rawValue(platform) + u':' + host + u':' + repositoryPath + u'#' + QString::number(number);
}

QJsonObject RemoteEntityID::toJson() const
{
    return {{QStringLiteral("platform"), rawValue(platform)},
            {QStringLiteral("host"), host},
            {QStringLiteral("repositoryPath"), repositoryPath},
            {QStringLiteral("number"), number}};
}

RemoteEntityID RemoteEntityID::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    return {in["platform"].enumeration<HostingPlatform>(), in["host"].string(), in["repositoryPath"].string(),
            in["number"].integer()};
}

size_t qHash(const RemoteEntityID &entity, size_t seed)
{
    return qHashMulti(seed, entity.platform, entity.host, entity.repositoryPath, entity.number);
}

bool belongsToRepository(const RemoteEntityID &entity, const RemoteRepositoryIdentity &identity)
{
    // The platform must match exactly while host and path ignore case, so Org/Repo on GitHub.com
    // belongs to org/repo on github.com; remoteName plays no part.
    return entity.platform == identity.platform && entity.host.compare(identity.host, Qt::CaseInsensitive) == 0
        && entity.repositoryPath.compare(identity.repositoryPath(), Qt::CaseInsensitive) == 0;
}

QJsonObject PlatformUser::toJson() const
{
    // The user name is always written; each optional field goes through insertOptional, the URLs
    // as fully encoded text.
    QJsonObject object{{QStringLiteral("username"), username}};
    JsonCoding::insertOptional(object, "displayName", displayName);
    JsonCoding::insertOptional(object, "avatarURL", avatarURL, urlText);
    JsonCoding::insertOptional(object, "profileURL", profileURL, urlText);
    return object;
}

PlatformUser PlatformUser::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // The URLs are read back through absoluteURL, the counterpart of urlText.
    return {in["username"].string(), in.optional("displayName", &JsonValueReader::string),
            in.optional("avatarURL", &JsonValueReader::absoluteURL),
            in.optional("profileURL", &JsonValueReader::absoluteURL)};
}

size_t qHash(const PlatformUser &user, size_t seed)
{
    return qHashMulti(seed, user.username, qHashOptional(user.displayName), qHashOptional(user.avatarURL),
                      qHashOptional(user.profileURL));
}

QJsonObject PlatformLabel::toJson() const
{
    QJsonObject object{{QStringLiteral("name"), name}};
    JsonCoding::insertOptional(object, "colorHex", colorHex);
    return object;
}

PlatformLabel PlatformLabel::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    return {in["name"].string(), in.optional("colorHex", &JsonValueReader::string)};
}

size_t qHash(const PlatformLabel &label, size_t seed)
{
    return qHashMulti(seed, label.name, qHashOptional(label.colorHex));
}

QString rawValue(ProviderCapability capability)
{
    // Each raw text spells the case name; an out-of-range value gives empty text.
    switch (capability) {
    case ProviderCapability::workItems: return QStringLiteral("workItems");
    case ProviderCapability::workItemCustomStatus: return QStringLiteral("workItemCustomStatus");
    case ProviderCapability::workItemPriority: return QStringLiteral("workItemPriority");
    case ProviderCapability::changeRequests: return QStringLiteral("changeRequests");
    case ProviderCapability::approvals: return QStringLiteral("approvals");
    case ProviderCapability::changesRequestedReview: return QStringLiteral("changesRequestedReview");
    case ProviderCapability::changeRequestsMerge: return QStringLiteral("changeRequestsMerge");
    case ProviderCapability::inlineComments: return QStringLiteral("inlineComments");
    case ProviderCapability::checks: return QStringLiteral("checks");
    case ProviderCapability::notifications: return QStringLiteral("notifications");
    }
    return {};
}

QString rawValue(ProviderNotificationKind kind)
{
    switch (kind) {
    case ProviderNotificationKind::issue: return QStringLiteral("issue");
    case ProviderNotificationKind::changeRequest: return QStringLiteral("changeRequest");
    case ProviderNotificationKind::mention: return QStringLiteral("mention");
    case ProviderNotificationKind::assignment: return QStringLiteral("assignment");
    case ProviderNotificationKind::ci: return QStringLiteral("ci");
    case ProviderNotificationKind::other: return QStringLiteral("other");
    }
    return {};
}

QJsonObject ProviderNotification::toJson() const
{
    // updatedAt is written through JsonCoding::storedDate and read back with the reader's
    // storedDate.
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("platform"), rawValue(platform)},
                       {QStringLiteral("host"), host},
                       {QStringLiteral("kind"), rawValue(kind)},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("reason"), reason},
                       {QStringLiteral("repositoryPath"), repositoryPath},
                       {QStringLiteral("isUnread"), isUnread},
                       {QStringLiteral("updatedAt"), JsonCoding::storedDate(updatedAt)}};
    JsonCoding::insertOptional(object, "webURL", webURL, urlText);
    return object;
}

ProviderNotification ProviderNotification::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // The fields are assigned one by one, so unlike the braced reads above this does not depend on
    // declaration order.
    ProviderNotification notification;
    notification.id = in["id"].string();
    notification.platform = in["platform"].enumeration<HostingPlatform>();
    notification.host = in["host"].string();
    notification.kind = in["kind"].enumeration<ProviderNotificationKind>();
    notification.title = in["title"].string();
    notification.reason = in["reason"].string();
    notification.repositoryPath = in["repositoryPath"].string();
    notification.webURL = in.optional("webURL", &JsonValueReader::absoluteURL);
    notification.isUnread = in["isUnread"].boolean();
    notification.updatedAt = in["updatedAt"].storedDate();
    return notification;
}

size_t qHash(const ProviderNotification &notification, size_t seed)
{
    // Every field enters the hash, the optional webURL through qHashOptional.
    return qHashMulti(seed, notification.id, notification.platform, notification.host, notification.kind,
                      notification.title, notification.reason, notification.repositoryPath,
                      qHashOptional(notification.webURL), notification.isUnread, notification.updatedAt);
}

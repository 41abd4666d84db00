#pragma once

#include "Models/EnumCoding.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

class JsonValueReader;

// Where hosting data lives: which service, which project, which item, which person.
// Stored forms: keys are the field names, enums their raw values, URLs absolute strings,
// dates seconds since 2001 (JsonCoding); an empty optional is left out and a missing or null
// one reads as absent; anything else missing or malformed fails the whole enclosing value.

enum class HostingPlatform { github, gitlab };

QString rawValue(HostingPlatform platform);
template<> inline QList<HostingPlatform> allCases<HostingPlatform>()
{
    return {HostingPlatform::github, HostingPlatform::gitlab};
}
// "GitHub", "GitLab".
QString displayName(HostingPlatform platform);
// "gh", "glab".
QString cliExecutableName(HostingPlatform platform);
// The host of the platform's public instance: "github.com", "gitlab.com".
QString defaultHost(HostingPlatform platform);

// The hosting project of a local repository.
struct RemoteRepositoryIdentity
{
    HostingPlatform platform = HostingPlatform::github;
    // Lower-case host name without scheme, user, port or path.
    QString host{};
    // Owner, organisation or group path; may hold "/" (nested groups). Stored as "namespace".
    QString namespaceName{};
    // Without a trailing ".git".
    QString name{};
    // The git remote the identity was read from.
    QString remoteName{};

    // namespace + "/" + name, nothing trimmed or escaped.
    QString repositoryPath() const;
    // What follows "--repo" in gh commands: the short path on the platform's own public host
    // (exact, case-sensitive comparison), else host + "/" + path.
    QString cliRepositoryArgument() const;

    QJsonObject toJson() const;
    static RemoteRepositoryIdentity read(const JsonValueReader &value);

    bool operator==(const RemoteRepositoryIdentity &) const = default;
};
size_t qHash(const RemoteRepositoryIdentity &identity, size_t seed = 0);

// One issue or one pull/merge request.
struct RemoteEntityID
{
    HostingPlatform platform = HostingPlatform::github;
    QString host{};
    QString repositoryPath{};
    // GitHub's issue or pull request number, GitLab's project-local iid.
    qint64 number = 0;

    // "github:H:group/sub/app#42": fields as they are, "#" the last separator.
    QString id() const;

    QJsonObject toJson() const;
    static RemoteEntityID read(const JsonValueReader &value);

    bool operator==(const RemoteEntityID &) const = default;
};
size_t qHash(const RemoteEntityID &entity, size_t seed = 0);

// Whether the issue or request is of the project: same platform, host and repository path,
// letter case ignored in the host and the path as the hosts ignore it. An action on an item
// of another project (a window that switched repository since) is never run.
bool belongsToRepository(const RemoteEntityID &entity, const RemoteRepositoryIdentity &identity);

// A person on a host. Identity is the user name; equality takes every field.
struct PlatformUser
{
    QString username{};
    std::optional<QString> displayName{};
    std::optional<QUrl> avatarURL{};
    std::optional<QUrl> profileURL{};

    const QString &id() const { return username; }

    QJsonObject toJson() const;
    static PlatformUser read(const JsonValueReader &value);

    bool operator==(const PlatformUser &) const = default;
};
size_t qHash(const PlatformUser &user, size_t seed = 0);

// A label of an issue or request. Identity is the name; equality takes the colour too.
struct PlatformLabel
{
    QString name{};
    // As the host reports it; none when the host gives none.
    std::optional<QString> colorHex{};

    const QString &id() const { return name; }

    QJsonObject toJson() const;
    static PlatformLabel read(const JsonValueReader &value);

    bool operator==(const PlatformLabel &) const = default;
};
size_t qHash(const PlatformLabel &label, size_t seed = 0);

// What a provider may offer for a host. Raw values are the case names.
enum class ProviderCapability {
    workItems,
    workItemCustomStatus,
    workItemPriority,
    changeRequests,
    approvals,
    changesRequestedReview,
    changeRequestsMerge,
    inlineComments,
    checks,
    notifications,
};

QString rawValue(ProviderCapability capability);
template<> inline QList<ProviderCapability> allCases<ProviderCapability>()
{
    using C = ProviderCapability;
    return {C::workItems, C::workItemCustomStatus,   C::workItemPriority,    C::changeRequests,
            C::approvals, C::changesRequestedReview, C::changeRequestsMerge, C::inlineComments,
            C::checks,    C::notifications};
}

// Whether the host's tool can be used now. Equal when the case and its payload are equal.
struct ProviderConnectionState
{
    // The tool was found but its login check failed; the message is that check's failure text.
    struct Unauthenticated
    {
        QString message{};
        bool operator==(const Unauthenticated &) const = default;
    };
    struct Ready
    {
        PlatformUser account{};
        QString version{};
        bool operator==(const Ready &) const = default;
    };
    // The tool answered, but its answer was unusable.
    struct Failed
    {
        QString message{};
        bool operator==(const Failed &) const = default;
    };
    struct ExecutableMissing
    {
        bool operator==(const ExecutableMissing &) const = default;
    };

    std::variant<Unauthenticated, Ready, Failed, ExecutableMissing> value{ExecutableMissing{}};

    static ProviderConnectionState unauthenticated(QString message) { return {Unauthenticated{std::move(message)}}; }
    static ProviderConnectionState ready(PlatformUser account, QString version)
    {
        return {Ready{std::move(account), std::move(version)}};
    }
    static ProviderConnectionState failed(QString message) { return {Failed{std::move(message)}}; }
    static ProviderConnectionState executableMissing() { return {ExecutableMissing{}}; }

    template<typename Case> const Case *as() const { return std::get_if<Case>(&value); }

    bool operator==(const ProviderConnectionState &) const = default;
};

// A provider's answer for one host. Never stored.
struct ProviderStatus
{
    HostingPlatform platform = HostingPlatform::github;
    // Exactly as asked for.
    QString host{};
    // The located tool; none when it was not found.
    std::optional<QString> executablePath{};
    ProviderConnectionState state{};
    // Compared as a set. The providers fill it only when the state is ready.
    QSet<ProviderCapability> capabilities{};

    bool operator==(const ProviderStatus &) const = default;
};

// What a host notification or to-do is about. Raw values are the case names.
enum class ProviderNotificationKind { issue, changeRequest, mention, assignment, ci, other };

QString rawValue(ProviderNotificationKind kind);
template<> inline QList<ProviderNotificationKind> allCases<ProviderNotificationKind>()
{
    using K = ProviderNotificationKind;
    return {K::issue, K::changeRequest, K::mention, K::assignment, K::ci, K::other};
}

// One item of the signed-in user's inbox on a host (a GitHub thread or a GitLab to-do).
struct ProviderNotification
{
    // The host's identifier, as text; also what marking it read takes.
    QString id{};
    HostingPlatform platform = HostingPlatform::github;
    QString host{};
    ProviderNotificationKind kind = ProviderNotificationKind::other;
    QString title{};
    QString reason{};
    // namespace + "/" + name on the host.
    QString repositoryPath{};
    std::optional<QUrl> webURL{};
    bool isUnread = false;
    QDateTime updatedAt{};

    QJsonObject toJson() const;
    static ProviderNotification read(const JsonValueReader &value);

    bool operator==(const ProviderNotification &) const = default;
};
size_t qHash(const ProviderNotification &notification, size_t seed = 0);

namespace HostingJsonForm {
// URLs are kept as their absolute, fully encoded text.
QString urlText(const QUrl &url);
} // namespace HostingJsonForm

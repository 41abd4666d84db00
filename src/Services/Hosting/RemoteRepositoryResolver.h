#pragma once

#include "Models/Hosting.h"
#include "Models/Repository.h"
#include "Platform/AppError.h"

#include <QString>

#include <optional>

class RemoteRepositoryResolutionError final : public AppErrorBase<RemoteRepositoryResolutionError>
{
public:
    enum class Kind { invalidRemoteURL, unsupportedHost, noRemote };

    // `remoteURL` exactly as it was handed to the parser.
    static RemoteRepositoryResolutionError invalidRemoteURL(QString remoteURL)
    {
        return {Kind::invalidRemoteURL, std::move(remoteURL)};
    }
    // `host` lower-cased.
    static RemoteRepositoryResolutionError unsupportedHost(QString host)
    {
        return {Kind::unsupportedHost, std::move(host)};
    }
    static RemoteRepositoryResolutionError noRemote() { return {Kind::noRemote, {}}; }

    Kind kind() const { return m_kind; }
    const QString &payload() const { return m_payload; }

    // The URL is shown with its user-info masked: a remote URL may carry a token.
    QString localizedDescription() const override;

    bool operator==(const RemoteRepositoryResolutionError &other) const
    {
        return m_kind == other.m_kind && m_payload == other.m_payload;
    }

private:
    RemoteRepositoryResolutionError(Kind kind, QString payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    {
    }

    Kind m_kind;
    QString m_payload;
};

// A remote URL taken apart: host lower-cased, path parts in their own case.
struct ParsedRemoteURL
{
    QString host{};
    // One or more path parts joined by "/".
    QString namespaceName{};
    QString name{};

    bool operator==(const ParsedRemoteURL &) const = default;
};

// The only reader of remote URLs for hosting: which platform, host and project a remote
// names. Stateless; every call throws RemoteRepositoryResolutionError.
class RemoteRepositoryResolver
{
public:
    // Through the repository's preferred remote.
    RemoteRepositoryIdentity resolve(const Repository &repository,
                                     std::optional<HostingPlatform> preferredPlatform) const;
    // A preferred platform is taken whatever the host; without one the host decides.
    RemoteRepositoryIdentity resolve(const GitRemote &remote, std::optional<HostingPlatform> preferredPlatform) const;
    // The same as resolve(remote, …), called right after a new platform override is stored.
    RemoteRepositoryIdentity resolveWithOverride(const GitRemote &remote,
                                                 std::optional<HostingPlatform> preferredPlatform) const;
    // The lower-cased host of the remote's URL, whatever platform it is; the override key.
    QString host(const GitRemote &remote) const;

    // A URL with scheme and host (path decoded; port and user dropped), else the scp form
    // "user@host:path" (an "@" before the first ":"). Fewer than two path parts fail.
    ParsedRemoteURL parse(const QString &remoteURL) const;

private:
    // The push URL unless it is the empty text; blanks count as present.
    static const QString &chosenURL(const GitRemote &remote);
};

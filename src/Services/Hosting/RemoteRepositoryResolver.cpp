/*
 * Splits a git remote's URL into host, namespace and name, then picks the hosting platform from a
 * preference or from the host text. parse accepts the URL form and the scp form, checks the host
 * with isHostName, and strips slashes and a ".git" suffix from the path. resolve and host build on
 * parse through chosenURL. Each failure is thrown as a RemoteRepositoryResolutionError.
 */
#include "Services/Hosting/RemoteRepositoryResolver.h"

#include "Platform/Redaction.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// The host becomes a settings key, a --hostname value and part of texts: a name of letters,
// digits, "." and "-" (not starting with "-" or "."), with an optional port, or nothing.
bool isHostName(const QString &host)
{
    // Example: "gitlab.example.com:8443" matches; "-bad.com", "a_b.com" and "host:123456" do not.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.-]*(:[0-9]{1,5})?$"));
    return name.match(host).hasMatch();
}

} // namespace

QString RemoteRepositoryResolutionError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::invalidRemoteURL: return QStringLiteral("无法解析远端地址：") + Redaction::maskUrlUserInfo(m_payload);
    case Kind::unsupportedHost:
        return QStringLiteral("无法自动判断 ") + m_payload + QStringLiteral(" 使用 GitHub 还是 GitLab");
    case Kind::noRemote: return QStringLiteral("当前仓库没有可用远端");
    }
    return {};
}

const QString &RemoteRepositoryResolver::chosenURL(const GitRemote &remote)
{
    return remote.pushURL.isEmpty() ? remote.fetchURL : remote.pushURL;
}

ParsedRemoteURL RemoteRepositoryResolver::parse(const QString &remoteURL) const
{
    QString host;
    QString path;
    const QUrl url(remoteURL, QUrl::StrictMode);
    // Without a scheme or a host, QUrl's result is not used, and the text is read in scp form
    // instead.
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) {
        // An international name in its ASCII form, the one the tools and the network use.
        host = url.host(QUrl::EncodeUnicode).toLower();
        path = url.path(QUrl::FullyDecoded);
    } else {
        const qsizetype colon = remoteURL.indexOf(u':');
        if (colon < 0)
            throw RemoteRepositoryResolutionError::invalidRemoteURL(remoteURL);
        const QStringView before = QStringView(remoteURL).left(colon);
        const qsizetype at = before.lastIndexOf(u'@');
        if (at < 0)
            throw RemoteRepositoryResolutionError::invalidRemoteURL(remoteURL);
        host = before.sliced(at + 1).toString().toLower();
        path = remoteURL.sliced(colon + 1);
    }
    if (!isHostName(host))
        throw RemoteRepositoryResolutionError::invalidRemoteURL(remoteURL);

    // Slashes are trimmed first, so "Tool.git/" still loses its suffix; ".git" is removed once,
    // and only in lower case.
    QStringView rest(path);
    while (rest.startsWith(u'/'))
        rest = rest.sliced(1);
    while (rest.endsWith(u'/'))
        rest.chop(1);
    if (rest.endsWith(QLatin1String(".git")))
        rest.chop(4);
    QStringList parts;
    for (QStringView part : rest.split(u'/', Qt::SkipEmptyParts))
        parts.append(part.toString());
    // Example: "group/sub/proj" gives namespace "group/sub" and name "proj"; a single part such as
    // "proj" fails.
    if (parts.size() < 2)
        throw RemoteRepositoryResolutionError::invalidRemoteURL(remoteURL);
    const QString name = parts.takeLast();
    return {host, parts.join(u'/'), name};
}

RemoteRepositoryIdentity RemoteRepositoryResolver::resolve(const GitRemote &remote,
                                                           std::optional<HostingPlatform> preferredPlatform) const
{
    const ParsedRemoteURL parsed = parse(chosenURL(remote));
    HostingPlatform platform = HostingPlatform::github;
    if (preferredPlatform) {
        platform = *preferredPlatform;
    } else if (parsed.host == defaultHost(HostingPlatform::github) || parsed.host.contains(QLatin1String("github"))) {
        platform = HostingPlatform::github;
    } else if (parsed.host == defaultHost(HostingPlatform::gitlab) || parsed.host.contains(QLatin1String("gitlab"))) {
        platform = HostingPlatform::gitlab;
    } else {
        throw RemoteRepositoryResolutionError::unsupportedHost(parsed.host);
    }
    return {platform, parsed.host, parsed.namespaceName, parsed.name, remote.name};
}

RemoteRepositoryIdentity RemoteRepositoryResolver::resolve(const Repository &repository,
                                                           std::optional<HostingPlatform> preferredPlatform) const
{
    // When there is no preferred remote, the call fails with noRemote before any URL is read.
    const std::optional<GitRemote> remote = repository.preferredRemote();
    if (!remote)
        throw RemoteRepositoryResolutionError::noRemote();
    return resolve(*remote, preferredPlatform);
}

RemoteRepositoryIdentity RemoteRepositoryResolver::resolveWithOverride(
    const GitRemote &remote, std::optional<HostingPlatform> preferredPlatform) const
{
    return resolve(remote, preferredPlatform);
}

QString RemoteRepositoryResolver::host(const GitRemote &remote) const
{
    return parse(chosenURL(remote)).host;
}

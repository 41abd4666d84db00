/*
 * Keeps the records of local repositories and their git remotes: path normalisation and identity,
 * the choice of the remote to use, removal of credentials from remote URLs, and the stored JSON
 * form. toJson and read are a pair; read accepts both the "remotes" array and the older form that
 * kept only URLs. encodeList and decodeList apply them to a whole list, and decoding skips
 * unreadable records instead of failing.
 */
#include "Models/Repository.h"

#include "Models/FilePaths.h"
#include "Models/JsonCoding.h"
#include "Models/StoredJson.h"
#include "Utilities/StringUtils.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>

GitRemote::GitRemote(QString name, QString fetchURL, std::optional<QString> pushURL)
    : name(std::move(name))
    , fetchURL(std::move(fetchURL))
{
    // Uses the member, not the parameter, because the parameter fetchURL has already been moved
    // from. Without a push URL, the remote pushes where it fetches.
    this->pushURL = pushURL.value_or(this->fetchURL);
}

size_t qHash(const GitRemote &remote, size_t seed)
{
    return qHashMulti(seed, remote.name, remote.fetchURL, remote.pushURL);
}

QString Repository::normalizePath(const QString &path)
{
    // The tilde is expanded before symlinks are resolved, so "~/x" and a link to the same
    // directory normalise alike.
    return FilePaths::resolvingSymlinks(FilePaths::expandingTilde(path));
}

QString Repository::normalizedPath() const
{
    return normalizePath(path);
}

bool Repository::isSameRepository(const Repository &other) const
{
    // Only the normalised paths are compared, so two records with different ids but the same
    // directory count as the same repository.
    return normalizedPath() == other.normalizedPath();
}

std::optional<GitRemote> Repository::preferredRemote() const
{
    // Order of choice: the remote that upstreamRemoteName names, if one exists; else "origin";
    // else the first listed; else none. Example: upstreamRemoteName "fork" with remotes [upstream,
    // origin] gives origin.
    if (upstreamRemoteName) {
        for (const GitRemote &remote : remotes) {
            if (remote.name == *upstreamRemoteName)
                return remote;
        }
    }
    for (const GitRemote &remote : remotes) {
        if (remote.name == u"origin")
            return remote;
    }
    if (!remotes.isEmpty())
        return remotes.first();
    return std::nullopt;
}

QString remoteURLWithoutCredentials(const QString &url)
{
    const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
    // Text with no "://", or with one at the very start, is returned unchanged; this covers
    // scp-like "git@host:path".
    if (schemeEnd <= 0)
        return url;
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = url.size();
    for (const QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = url.indexOf(stop, authorityStart);
        if (at >= 0)
            authorityEnd = std::min(authorityEnd, at);
    }
    // The last "@" before the end of the authority splits user info from the host, so an "@"
    // inside a password does not cut too early, and an "@" only in the path is never reached.
    const qsizetype at = url.lastIndexOf(u'@', authorityEnd - 1);
    if (at < authorityStart)
        return url;
    const QString scheme = url.left(schemeEnd).toLower();
    const QString userInfo = url.mid(authorityStart, at - authorityStart);
    QString kept;
    if (scheme != u"http" && scheme != u"https") {
        const qsizetype colon = userInfo.indexOf(u':');
        kept = colon < 0 ? userInfo : userInfo.left(colon);
    }
    return url.left(authorityStart) + (kept.isEmpty() ? QString() : kept + u'@') + url.mid(at + 1);
}

namespace {

QJsonObject remoteToJson(const GitRemote &remote)
{
    QJsonObject object;
    object.insert(QStringLiteral("name"), remote.name);
    object.insert(QStringLiteral("fetchURL"), remoteURLWithoutCredentials(remote.fetchURL));
    object.insert(QStringLiteral("pushURL"), remoteURLWithoutCredentials(remote.pushURL));
    return object;
}

GitRemote readRemote(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // URLs are stripped on reading as well as on writing, so a stored record holding credentials
    // still yields remotes without them.
    return GitRemote(in["name"].string(), remoteURLWithoutCredentials(in["fetchURL"].string()),
                     remoteURLWithoutCredentials(in["pushURL"].string()));
}

} // namespace

QJsonObject Repository::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), StoredJson::uuidText(id));
    object.insert(QStringLiteral("path"), path);
    object.insert(QStringLiteral("name"), name);
    if (currentBranch)
        object.insert(QStringLiteral("currentBranch"), *currentBranch);

    QJsonArray remoteArray;
    QList<QString> urls;
    for (const GitRemote &remote : remotes) {
        const QJsonObject remoteObject = remoteToJson(remote);
        remoteArray.append(remoteObject);
        // remoteURLs holds the stripped fetch and push URLs, each once, sorted by code point so
        // the output does not depend on the order of the remotes.
        for (const char *key : {"fetchURL", "pushURL"}) {
            const QString url = remoteObject.value(QLatin1String(key)).toString();
            if (!urls.contains(url))
                urls.append(url);
        }
    }
    std::sort(urls.begin(), urls.end(), StringUtils::codePointLess);
    object.insert(QStringLiteral("remotes"), remoteArray);

    if (upstreamRemoteName)
        object.insert(QStringLiteral("upstreamRemoteName"), *upstreamRemoteName);
    object.insert(QStringLiteral("remoteURLs"), QJsonArray::fromStringList(urls));
    object.insert(QStringLiteral("lastAccessed"), JsonCoding::storedDate(lastAccessed));
    return object;
}

Repository Repository::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    Repository repository;
    repository.id = in["id"].uuid();
    repository.path = in["path"].string();
    repository.name = in["name"].string();
    repository.currentBranch = in.optional("currentBranch", &JsonValueReader::string);
    repository.upstreamRemoteName = in.optional("upstreamRemoteName", &JsonValueReader::string);
    repository.lastAccessed = in["lastAccessed"].storedDate();

    // A present "remotes" array wins, and remoteURLs is then not read; one bad element in it fails
    // the whole record.
    if (const auto remotes =
            in.optional("remotes", [](const JsonValueReader &list) { return list.list(readRemote); })) {
        repository.remotes = *remotes;
        return repository;
    }
    // The older form kept only URLs: the first becomes "origin", the k-th later one "remote-k".
    const QList<QString> urls = in.optional("remoteURLs", [](const JsonValueReader &list) {
                                      return list.list(&JsonValueReader::string);
                                  }).value_or(QList<QString>());
    for (qsizetype position = 0; position < urls.size(); ++position) {
        // Example: ["a", "b", "c"] gives origin, remote-1 and remote-2, each pushing where it
        // fetches.
        const QString remoteName = position == 0 ? QStringLiteral("origin") : QStringLiteral("remote-%1").arg(position);
        repository.remotes.append(GitRemote(remoteName, remoteURLWithoutCredentials(urls.at(position))));
    }
    return repository;
}

std::optional<Repository> Repository::fromJson(const QJsonObject &object, QString *error)
{
    QString reason;
    // tryRead turns a thrown JsonDecodingError into none plus its description, which is then
    // prefixed for the caller.
    std::optional<Repository> repository = JsonCoding::tryRead([&] { return read(JsonValueReader(object)); }, &reason);
    if (!repository && error)
        *error = QStringLiteral("存储的仓库记录无法读取：") + reason;
    return repository;
}

QByteArray Repository::encodeList(const QList<Repository> &repositories)
{
    return JsonCoding::compact(JsonCoding::array(repositories, &Repository::toJson));
}

QList<Repository> Repository::decodeList(const QByteArray &data, int *skippedCount)
{
    // Text that is not a JSON array gives an empty list; records that fail read are skipped and
    // counted in skippedCount.
    return JsonCoding::decodeLenientList(data, read, skippedCount).value_or(QList<Repository>());
}

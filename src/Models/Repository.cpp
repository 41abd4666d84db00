#include "Models/Repository.h"

#include "Models/FilePaths.h"
#include "Models/StoredJson.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>

GitRemote::GitRemote(QString name, QString fetchURL, std::optional<QString> pushURL)
    : name(std::move(name))
    , fetchURL(std::move(fetchURL))
{
    this->pushURL = pushURL.value_or(this->fetchURL);
}

size_t qHash(const GitRemote &remote, size_t seed)
{
    return qHashMulti(seed, remote.name, remote.fetchURL, remote.pushURL);
}

QString Repository::normalizePath(const QString &path)
{
    return FilePaths::resolvingSymlinks(FilePaths::expandingTilde(path));
}

QString Repository::normalizedPath() const
{
    return normalizePath(path);
}

bool Repository::isSameRepository(const Repository &other) const
{
    return normalizedPath() == other.normalizedPath();
}

std::optional<GitRemote> Repository::preferredRemote() const
{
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
    if (schemeEnd <= 0)
        return url;
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = url.size();
    for (const QChar stop : { u'/', u'?', u'#' }) {
        const qsizetype at = url.indexOf(stop, authorityStart);
        if (at >= 0)
            authorityEnd = std::min(authorityEnd, at);
    }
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

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Code-point order, which differs from UTF-16 order only around surrogates.
bool codePointLess(const QString &left, const QString &right)
{
    return left.toUcs4() < right.toUcs4();
}

struct Reader {
    const QJsonObject &object;
    QString error;

    std::optional<QString> required(const char *key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isString()) {
            fail(key);
            return std::nullopt;
        }
        return value.toString();
    }

    // Ok with nothing when absent or null; fails for another type.
    bool optional(const char *key, std::optional<QString> &out)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (isMissing(value))
            return true;
        if (!value.isString()) {
            fail(key);
            return false;
        }
        out = value.toString();
        return true;
    }

    void fail(const char *key)
    {
        if (error.isEmpty())
            error = QStringLiteral("存储的仓库记录缺少或无法读取字段 \"%1\"").arg(QLatin1String(key));
    }
};

std::optional<GitRemote> remoteFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue fetchURL = object.value(QLatin1String("fetchURL"));
    const QJsonValue pushURL = object.value(QLatin1String("pushURL"));
    if (!name.isString() || !fetchURL.isString() || !pushURL.isString())
        return std::nullopt;
    return GitRemote(name.toString(), remoteURLWithoutCredentials(fetchURL.toString()),
                     remoteURLWithoutCredentials(pushURL.toString()));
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
        for (const char *key : { "fetchURL", "pushURL" }) {
            const QString url = remoteObject.value(QLatin1String(key)).toString();
            if (!urls.contains(url))
                urls.append(url);
        }
    }
    std::sort(urls.begin(), urls.end(), codePointLess);
    object.insert(QStringLiteral("remotes"), remoteArray);

    if (upstreamRemoteName)
        object.insert(QStringLiteral("upstreamRemoteName"), *upstreamRemoteName);
    object.insert(QStringLiteral("remoteURLs"), QJsonArray::fromStringList(urls));
    object.insert(QStringLiteral("lastAccessed"), StoredJson::secondsSinceReferenceDate(lastAccessed));
    return object;
}

std::optional<Repository> Repository::fromJson(const QJsonObject &object, QString *error)
{
    Reader reader { object, {} };
    auto failed = [&]() -> std::optional<Repository> {
        if (error)
            *error = reader.error;
        return std::nullopt;
    };

    Repository repository;
    const std::optional<QString> idText = reader.required("id");
    if (!idText)
        return failed();
    const std::optional<QUuid> id = StoredJson::uuidFromText(*idText);
    if (!id) {
        reader.fail("id");
        return failed();
    }
    repository.id = *id;

    const std::optional<QString> path = reader.required("path");
    const std::optional<QString> name = path ? reader.required("name") : std::nullopt;
    if (!path || !name)
        return failed();
    repository.path = *path;
    repository.name = *name;
    if (!reader.optional("currentBranch", repository.currentBranch)
        || !reader.optional("upstreamRemoteName", repository.upstreamRemoteName))
        return failed();

    const QJsonValue lastAccessed = object.value(QLatin1String("lastAccessed"));
    if (!lastAccessed.isDouble()) {
        reader.fail("lastAccessed");
        return failed();
    }
    repository.lastAccessed = StoredJson::dateFromSecondsSinceReferenceDate(lastAccessed.toDouble());

    const QJsonValue remotes = object.value(QLatin1String("remotes"));
    if (!isMissing(remotes)) {
        if (!remotes.isArray()) {
            reader.fail("remotes");
            return failed();
        }
        for (const QJsonValue &element : remotes.toArray()) {
            const std::optional<GitRemote> remote = remoteFromJson(element);
            if (!remote) {
                reader.fail("remotes");
                return failed();
            }
            repository.remotes.append(*remote);
        }
        return repository;
    }

    // The older form kept only URLs: the first becomes "origin", the k-th later one "remote-k".
    const QJsonValue urls = object.value(QLatin1String("remoteURLs"));
    if (isMissing(urls))
        return repository;
    if (!urls.isArray()) {
        reader.fail("remoteURLs");
        return failed();
    }
    const QJsonArray urlArray = urls.toArray();
    for (qsizetype position = 0; position < urlArray.size(); ++position) {
        const QJsonValue url = urlArray.at(position);
        if (!url.isString()) {
            reader.fail("remoteURLs");
            return failed();
        }
        const QString remoteName = position == 0 ? QStringLiteral("origin") : QStringLiteral("remote-%1").arg(position);
        repository.remotes.append(GitRemote(remoteName, remoteURLWithoutCredentials(url.toString())));
    }
    return repository;
}

QByteArray Repository::encodeList(const QList<Repository> &repositories)
{
    QJsonArray array;
    for (const Repository &repository : repositories)
        array.append(repository.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<Repository> Repository::decodeList(const QByteArray &data, int *skippedCount)
{
    QList<Repository> repositories;
    int skipped = 0;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (document.isArray()) {
        for (const QJsonValue &element : document.array()) {
            std::optional<Repository> repository;
            if (element.isObject())
                repository = fromJson(element.toObject());
            if (repository)
                repositories.append(std::move(*repository));
            else
                ++skipped;
        }
    }
    if (skippedCount)
        *skippedCount = skipped;
    return repositories;
}

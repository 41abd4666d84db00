#pragma once

#include "Models/GitRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class JsonValueReader;

struct GitRemote
{
    QString name{};
    QString fetchURL{};
    QString pushURL{};

    GitRemote() = default;
    // Without a push URL the remote pushes where it fetches.
    GitRemote(QString name, QString fetchURL, std::optional<QString> pushURL = std::nullopt);

    bool operator==(const GitRemote &) const = default;
};

size_t qHash(const GitRemote &remote, size_t seed = 0);

// A local repository the user has opened. Two values denote the same repository when
// their normalized paths are equal; `id` and `path` are not the test.
struct Repository
{
    QUuid id = QUuid::createUuid();
    QString path{};
    QString name{};
    std::optional<QString> currentBranch{};
    QList<GitRemote> remotes{};
    std::optional<QString> upstreamRemoteName{};
    QDateTime lastAccessed{};

    QString normalizedPath() const;
    bool isSameRepository(const Repository &other) const;

    // Tilde expanded, absolute, symbolic links resolved, dot segments and trailing slash
    // removed. Never fails: a part of the path that does not exist is kept lexically.
    static QString normalizePath(const QString &path);

    // The remote that identifies the repository on a host: the upstream's remote, else
    // "origin", else the first one.
    std::optional<GitRemote> preferredRemote() const;

    // The stored object form. URLs are written without credentials.
    QJsonObject toJson() const;
    // Nothing when the object is unreadable; `error` then names the first problem.
    static std::optional<Repository> fromJson(const QJsonObject &object, QString *error = nullptr);
    // The same, throwing JsonDecodingError with the key path.
    static Repository read(const JsonValueReader &value);

    // The remembered list as compact JSON array text.
    static QByteArray encodeList(const QList<Repository> &repositories);
    // An element that cannot be read is skipped, so one damaged entry costs only itself;
    // text that is not a JSON array gives an empty list.
    static QList<Repository> decodeList(const QByteArray &data, int *skippedCount = nullptr);
};

// A remote URL with any secret removed before it is kept: for http and https the whole
// user-info goes (a token often stands in for the user name), for other schemes only the
// password. scp-like "user@host:path" has no password and is kept as it is.
QString remoteURLWithoutCredentials(const QString &url);

// Repository facts handed to the AI assistant.
struct RepoContext
{
    QString path{};
    QString currentBranch{};
    QList<FileChange> uncommittedChanges{};
    QList<QString> localBranches{};
    QList<QString> remoteBranches{};
    QList<Commit> recentCommits{};
};

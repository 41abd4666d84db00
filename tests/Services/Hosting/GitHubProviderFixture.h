#pragma once

#include "Platform/AppError.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/GitHubCLIProvider.h"
#include "Support/FakeCli.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// A GitHub provider whose only gh is the fake (an installed gh never answers). The
// repository folder has a blank and Chinese in its name.
class GitHubProviderTest : public ::testing::Test
{
protected:
    GitHubProviderTest() { QDir().mkpath(folder()); }

    GitHubCLIProvider provider(double timeoutSeconds = GitHubCLIProvider::kDefaultTimeoutSeconds) const
    {
        return GitHubCLIProvider(runner, gh.locator(), timeoutSeconds);
    }

    // No gh anywhere.
    GitHubCLIProvider missingProvider() const { return GitHubCLIProvider(runner, FakeCli::emptyLocator()); }

    QString folder() const { return root.filePath(QStringLiteral("my repo 仓库")); }

    QList<QStringList> argvs() const
    {
        QList<QStringList> all;
        for (const FakeCli::Invocation &call : gh.invocations())
            all.append(call.arguments);
        return all;
    }

    mutable CLICommandRunner runner;
    FakeCli gh;
    QTemporaryDir root;
};

// The error `call` throws, or nothing (a test failure) when it throws none or another type.
template<typename Error, typename F> std::optional<Error> thrownBy(F &&call)
{
    try {
        call();
    } catch (const Error &error) {
        return error;
    } catch (const std::exception &other) {
        ADD_FAILURE() << "another error: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "nothing was thrown";
    return std::nullopt;
}

// The text a screen would show for what `call` throws; "(no error)" when it throws nothing.
template<typename F> QString failureText(F &&call)
{
    try {
        call();
    } catch (const AppError &error) {
        return error.localizedDescription();
    }
    return QStringLiteral("(no error)");
}

// `json` (one object) with `key` set to `value`, or removed when `value` is undefined.
inline QByteArray withKey(const QByteArray &json, const char *key, const QJsonValue &value)
{
    QJsonObject object = QJsonDocument::fromJson(json).object();
    if (value.isUndefined())
        object.remove(QLatin1String(key));
    else
        object.insert(QLatin1String(key), value);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

inline const RemoteRepositoryIdentity &dotComIdentity()
{
    static const RemoteRepositoryIdentity identity{HostingPlatform::github, QStringLiteral("github.com"),
                                                   QStringLiteral("octo"), QStringLiteral("app"),
                                                   QStringLiteral("origin")};
    return identity;
}

inline const RemoteRepositoryIdentity &enterpriseIdentity()
{
    static const RemoteRepositoryIdentity identity{HostingPlatform::github, QStringLiteral("ghe.example.com"),
                                                   QStringLiteral("team"), QStringLiteral("tool"),
                                                   QStringLiteral("upstream")};
    return identity;
}

// An issue as gh 2.23 prints it for the provider's field list (author {id,is_bot,login,name},
// labels with id, description and color, milestone an object or null).
inline QByteArray issueJSON(qint64 number, const QString &repositoryWebAddress, const QStringList &labels,
                            const char *state = "OPEN")
{
    QByteArray labelList;
    for (const QString &name : labels) {
        if (!labelList.isEmpty())
            labelList += ',';
        labelList += R"({"id":"LA_)" + QByteArray::number(qHash(name) % 100000) + R"(","name":")" + name.toUtf8()
            + R"(","description":"","color":"ededed"})";
    }
    return R"({"assignees":[],"author":{"id":"MDQ6VXNlcjE=","is_bot":false,"login":"octocat","name":"The Octocat"},"body":"",)"
           R"("closedAt":null,"createdAt":"2024-05-01T08:30:00Z","labels":[)"
        + labelList + R"(],"milestone":null,"number":)" + QByteArray::number(number) + R"(,"state":")" + state
        + R"(","title":"Issue )" + QByteArray::number(number) + R"(","updatedAt":"2024-05-02T09:00:00Z","url":")"
        + repositoryWebAddress.toUtf8() + "/issues/" + QByteArray::number(number) + R"("})";
}

// A pull request as gh 2.23 prints it for the provider's field list; `checks` is the JSON
// array of its status check roll-up.
inline QByteArray pullRequestJSON(qint64 number, const QString &repositoryWebAddress, const QByteArray &checks = "[]")
{
    const QByteArray n = QByteArray::number(number);
    return R"({"additions":12,"assignees":[{"id":"U_2","login":"hubot","name":"Hubot"}],)"
           R"("author":{"id":"U_1","is_bot":false,"login":"octocat","name":"The Octocat"},"baseRefName":"main",)"
           R"("body":"Fixes #3","changedFiles":2,"closedAt":null,"createdAt":"2024-05-01T08:30:00Z","deletions":3,)"
           R"("headRefName":"feature/x","isDraft":true,"labels":[{"id":"LA_1","name":"bug","description":"","color":"d73a4a"}],)"
           R"("mergeStateStatus":"BLOCKED","mergeable":"MERGEABLE","mergedAt":null,"number":)"
        + n
        + R"(,"reviewDecision":"REVIEW_REQUIRED","reviewRequests":[{"__typename":"User","login":"monalisa"},)"
          R"({"__typename":"Team","name":"Core","slug":"octo/core"}],"state":"OPEN","statusCheckRollup":)"
        + checks + R"(,"title":"Add x","updatedAt":"2024-05-01T09:00:00Z","url":")" + repositoryWebAddress.toUtf8()
        + "/pull/" + n + R"("})";
}

// A notification thread as gh api prints it; `apiURL` is the subject's API address (none for
// a subject without one, such as a check suite).
inline QByteArray notificationThreadJSON(const char *id, const char *reason, const char *type, const char *apiURL,
                                         const char *repository = "octo/app", bool unread = true)
{
    const QByteArray url = apiURL ? "\"" + QByteArray(apiURL) + "\"" : QByteArray("null");
    return R"({"id":")" + QByteArray(id) + R"(","unread":)" + (unread ? "true" : "false") + R"(,"reason":")" + reason
        + R"(","updated_at":"2024-05-01T08:30:00Z","last_read_at":null,"subject":{"title":"Subject )" + id
        + R"(","url":)" + url + R"(,"latest_comment_url":null,"type":")" + type
        + R"("},"repository":{"id":1,"full_name":")" + repository + R"(","html_url":"https://github.com/)" + repository
        + R"(","private":false},"url":"https://api.github.com/notifications/threads/)" + id
        + R"(","subscription_url":"https://api.github.com/notifications/threads/)" + id + R"(/subscription"})";
}

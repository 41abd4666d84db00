#pragma once

#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/GitHubCLIProvider.h"
#include "Support/FakeCli.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// A GitHub provider whose only gh is the fake (an installed gh never answers). The
// repository folder has a blank and Chinese in its name.
class GitHubProviderTest : public ::testing::Test
{
protected:
    GitHubProviderTest()
    {
        QDir().mkpath(folder());
    }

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
template <typename Error, typename F>
std::optional<Error> thrownBy(F &&call)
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

inline const RemoteRepositoryIdentity &dotComIdentity()
{
    static const RemoteRepositoryIdentity identity { HostingPlatform::github, QStringLiteral("github.com"),
                                                     QStringLiteral("octo"), QStringLiteral("app"), QStringLiteral("origin") };
    return identity;
}

inline const RemoteRepositoryIdentity &enterpriseIdentity()
{
    static const RemoteRepositoryIdentity identity { HostingPlatform::github, QStringLiteral("ghe.example.com"),
                                                     QStringLiteral("team"), QStringLiteral("tool"), QStringLiteral("upstream") };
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

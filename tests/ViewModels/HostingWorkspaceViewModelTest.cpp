#include "ViewModels/HostingWorkspaceFixture.h"

#include "Support/AwaitFuture.h"
#include "Utilities/SettingsKeys.h"
#include "ViewModels/HostingWorkspaceError.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using State = ProviderConnectionState;

// The text requireContext() fails with; empty when it hands out a context.
QString unavailableText(const HostingWorkspaceViewModel &model)
{
    try {
        (void)model.requireContext();
    } catch (const HostingWorkspaceError &error) {
        EXPECT_EQ(error.kind(), HostingWorkspaceError::Kind::unavailable);
        return error.localizedDescription();
    }
    return {};
}

ProviderStatus readyStatus(HostingPlatform platform, const QString &host, const FakeCli &cli, const QString &user,
                           const QString &version)
{
    return {platform, host, cli.path(), State::ready(PlatformUser{user}, version),
            platform == HostingPlatform::github ? GitHubCLIProvider::capabilities()
                                                : GitLabCLIProvider::capabilities()};
}

class HostingWorkspaceViewModelTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
};

} // namespace

TEST_F(HostingWorkspaceViewModelTest, BeforeAnyLoadThereIsNoContextNoQueryAndNothingStored)
{
    EXPECT_EQ(unavailableText(*model), "当前仓库尚未识别为 GitHub 或 GitLab 仓库");

    QSignalSpy refreshing(model.get(), &HostingWorkspaceViewModel::isRefreshingChanged);
    QSignalSpy status(model.get(), &HostingWorkspaceViewModel::providerStatusChanged);
    EXPECT_TRUE(model->refreshProviderStatus().isFinished());
    EXPECT_TRUE(model->setPlatformOverride(HostingPlatform::gitlab).isFinished());
    EXPECT_EQ(refreshing.count(), 0);
    EXPECT_EQ(status.count(), 0);
    EXPECT_FALSE(model->platformOverride());
    EXPECT_FALSE(defaults.defaults().contains(SettingsKeys::hostingPlatformOverrides));
    EXPECT_TRUE(gh.invocations().isEmpty());
    EXPECT_TRUE(glab.invocations().isEmpty());
}

TEST_F(HostingWorkspaceViewModelTest, LoadsThatFindNoHostingProjectSayWhy)
{
    struct Case
    {
        const char *name;
        QList<GitRemote> remotes;
        QString message;
    };
    const Case cases[] = {
        {"no remote", {}, "当前仓库没有可用远端"},
        {"a local path", {GitRemote("origin", "/srv/git/app.git")}, "无法解析远端地址：/srv/git/app.git"},
        {"one path part, token masked",
         {GitRemote("origin", "https://octo:ghp_secret@github.com/app")},
         "无法解析远端地址：https://***@github.com/app"},
        {"a host of neither platform",
         {GitRemote("origin", "git@Code.Example.com:team/app.git")},
         "无法自动判断 code.example.com 使用 GitHub 还是 GitLab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Repository repository = this->repository({});
        repository.remotes = c.remotes;
        const QFuture<void> loaded = model->load(repository);
        EXPECT_TRUE(loaded.isFinished()) << "nothing to ask a host";
        ASSERT_TRUE(model->repository());
        EXPECT_EQ(model->repository()->remotes, c.remotes);
        EXPECT_FALSE(model->identity());
        EXPECT_FALSE(model->providerStatus());
        EXPECT_FALSE(model->isRefreshing());
        EXPECT_FALSE(model->platformOverride());
        EXPECT_EQ(model->errorMessage(), c.message);
        EXPECT_EQ(unavailableText(*model), c.message);
    }
    EXPECT_TRUE(gh.invocations().isEmpty());
    EXPECT_TRUE(glab.invocations().isEmpty());
}

TEST_F(HostingWorkspaceViewModelTest, ChoosingThePlatformOfAnUnknownHostStoresItAndAsksThatTool)
{
    const QString host = QStringLiteral("code.example.com");
    gitlabReady(host, QStringLiteral("alice"));
    const Repository repository = this->repository(QStringLiteral("https://Code.Example.com/team/sub/app.git"));
    ASSERT_TRUE(awaitFuture(model->load(repository)));
    EXPECT_EQ(model->errorMessage(), "无法自动判断 code.example.com 使用 GitHub 还是 GitLab");

    ASSERT_TRUE(awaitFuture(model->setPlatformOverride(HostingPlatform::gitlab)));
    EXPECT_EQ(defaults.defaults().value(SettingsKeys::hostingPlatformOverrides).toMap(),
              (QVariantMap{{host, QStringLiteral("gitlab")}}));
    EXPECT_EQ(model->platformOverride(), HostingPlatform::gitlab);
    EXPECT_EQ(model->identity(),
              (RemoteRepositoryIdentity{HostingPlatform::gitlab, host, "team/sub", "app", "origin"}));
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->isRefreshing());
    EXPECT_EQ(model->providerStatus(), readyStatus(HostingPlatform::gitlab, host, glab, "alice", "glab 1.36.0"));
    EXPECT_TRUE(gh.invocations().isEmpty());

    const HostingRepositoryContext context = model->requireContext();
    EXPECT_EQ(context.repository.path, repository.path);
    EXPECT_EQ(context.identity, *model->identity());
    ASSERT_TRUE(context.provider);
    EXPECT_EQ(context.provider->platform(), HostingPlatform::gitlab);
    EXPECT_TRUE(context.repositoryURL().isLocalFile());
    EXPECT_EQ(context.repositoryURL().toLocalFile(), repository.path + "/");
    // Each context has a provider of its own.
    EXPECT_NE(model->requireContext().provider, context.provider);

    // The choice holds for the next load of any repository on that host.
    ASSERT_TRUE(awaitFuture(model->load(this->repository(QStringLiteral("git@code.example.com:other/tool.git")))));
    EXPECT_EQ(model->platformOverride(), HostingPlatform::gitlab);
    EXPECT_EQ(model->identity()->platform, HostingPlatform::gitlab);
}

TEST_F(HostingWorkspaceViewModelTest, AStoredChoiceWinsOverTheHostsNameUnlessItNamesNoPlatform)
{
    gitlabReady(QStringLiteral("github.example.com"), QStringLiteral("alice"));
    githubReady(QStringLiteral("github.example.org"), QStringLiteral("octo"));
    defaults.defaults().setValue(SettingsKeys::hostingPlatformOverrides,
                                 QVariantMap{{QStringLiteral("github.example.com"), QStringLiteral("gitlab")},
                                             {QStringLiteral("github.example.org"), QStringLiteral("bitbucket")}});

    ASSERT_TRUE(awaitFuture(model->load(repository(QStringLiteral("https://github.example.com/team/app")))));
    EXPECT_EQ(model->platformOverride(), HostingPlatform::gitlab);
    EXPECT_EQ(model->identity()->platform, HostingPlatform::gitlab);
    EXPECT_EQ(model->providerStatus()->platform, HostingPlatform::gitlab);

    ASSERT_TRUE(awaitFuture(model->load(repository(QStringLiteral("https://github.example.org/team/app")))));
    EXPECT_EQ(model->platformOverride(), std::nullopt);
    EXPECT_EQ(model->identity()->platform, HostingPlatform::github);
    EXPECT_EQ(model->providerStatus(),
              readyStatus(HostingPlatform::github, "github.example.org", gh, "octo", "gh version 2.23.0"));

    // A repository without remotes keeps the choice shown by the load before.
    ASSERT_TRUE(awaitFuture(model->load(repository(QStringLiteral("https://github.example.com/team/app")))));
    Repository bare = repository({});
    bare.remotes.clear();
    ASSERT_TRUE(awaitFuture(model->load(bare)));
    EXPECT_EQ(model->platformOverride(), HostingPlatform::gitlab);
    EXPECT_EQ(model->errorMessage(), "当前仓库没有可用远端");
    // …and choosing a platform for it stores nothing.
    const QVariant stored = defaults.defaults().value(SettingsKeys::hostingPlatformOverrides);
    EXPECT_TRUE(model->setPlatformOverride(HostingPlatform::github).isFinished());
    EXPECT_EQ(defaults.defaults().value(SettingsKeys::hostingPlatformOverrides), stored);
}

TEST_F(HostingWorkspaceViewModelTest, LoadingAgainStartsOverAndChoosingThePlatformInEffectStillAsks)
{
    const QString host = QStringLiteral("github.com");
    githubReady(host, QStringLiteral("octo"));
    const Repository repository = this->repository(QStringLiteral("https://github.com/octo/app.git"));
    ASSERT_TRUE(awaitFuture(model->load(repository)));
    const ProviderStatus ready = readyStatus(HostingPlatform::github, host, gh, "octo", "gh version 2.23.0");
    ASSERT_EQ(model->providerStatus(), ready);

    // The same repository again: cleared at once, asked again.
    const QFuture<void> again = model->load(repository);
    EXPECT_TRUE(model->identity());
    EXPECT_FALSE(model->providerStatus());
    EXPECT_TRUE(model->isRefreshing());
    ASSERT_TRUE(awaitFuture(again));
    EXPECT_EQ(model->providerStatus(), ready);
    EXPECT_EQ(statusQueries(gh), 2);

    // Choosing GitHub, already in effect, stores it, resolves again and asks again, with
    // the status shown meanwhile.
    defaults.defaults().remove(SettingsKeys::hostingPlatformOverrides);
    const QFuture<void> chosen = model->setPlatformOverride(HostingPlatform::github);
    EXPECT_EQ(model->providerStatus(), ready);
    EXPECT_TRUE(model->isRefreshing());
    ASSERT_TRUE(awaitFuture(chosen));
    EXPECT_EQ(defaults.defaults().value(SettingsKeys::hostingPlatformOverrides).toMap(),
              (QVariantMap{{host, QStringLiteral("github")}}));
    EXPECT_EQ(model->platformOverride(), HostingPlatform::github);
    EXPECT_EQ(statusQueries(gh), 3);
    EXPECT_FALSE(model->isRefreshing());

    // Checking again keeps the status until the new one comes.
    const QFuture<void> refreshed = model->refreshProviderStatus();
    EXPECT_EQ(model->providerStatus(), ready);
    ASSERT_TRUE(awaitFuture(refreshed));
    EXPECT_EQ(statusQueries(gh), 4);
}

TEST_F(HostingWorkspaceViewModelTest, ALaterLoadDropsTheAnswerForTheRepositoryBefore)
{
    // A's gh would answer only after the provider's time-out; B's glab answers soon.
    githubReady(QStringLiteral("github.com"), QStringLiteral("octo"), 120);
    gitlabReady(QStringLiteral("gitlab.com"), QStringLiteral("alice"), 0.3);
    QList<std::pair<bool, std::optional<ProviderStatus>>> refreshing;
    QObject::connect(model.get(), &HostingWorkspaceViewModel::isRefreshingChanged, model.get(), [&] {
        refreshing.append({model->isRefreshing(), model->providerStatus()});
    });
    QList<std::optional<ProviderStatus>> statuses;
    QObject::connect(model.get(), &HostingWorkspaceViewModel::providerStatusChanged, model.get(),
                     [&] { statuses.append(model->providerStatus()); });

    const QFuture<void> loadA = model->load(repository(QStringLiteral("https://github.com/octo/a.git")));
    // The GUI thread does not wait for gh.
    EXPECT_FALSE(loadA.isFinished());
    EXPECT_TRUE(model->isRefreshing());
    EXPECT_EQ(model->identity()->name, "a");
    ASSERT_TRUE(waitUntil([&] { return !gh.invocations().isEmpty(); }));

    const QFuture<void> loadB = model->load(repository(QStringLiteral("https://gitlab.com/team/b.git")));
    EXPECT_EQ(model->identity()->name, "b");
    // A's child is stopped: its load ends long before gh would have answered.
    EXPECT_TRUE(awaitFuture(loadA, 20000));
    ASSERT_TRUE(awaitFuture(loadB));

    const ProviderStatus b = readyStatus(HostingPlatform::gitlab, "gitlab.com", glab, "alice", "glab 1.36.0");
    EXPECT_EQ(model->providerStatus(), b);
    EXPECT_EQ(statuses, (QList<std::optional<ProviderStatus>>{b})) << "A's answer never shows";
    const QList<std::pair<bool, std::optional<ProviderStatus>>> expected{{true, std::nullopt}, {false, b}};
    EXPECT_EQ(refreshing, expected) << "refreshing from A's start until B's status";
    EXPECT_EQ(statusQueries(gh), 0) << "gh never got past its version";
}

TEST_F(HostingWorkspaceViewModelTest, AMissingToolOrASlowHostIsAStatusNotAFailure)
{
    // No glab anywhere, and a gh that takes longer than its time-out.
    FakeCli slowGh;
    slowGh.on({"--version"}, slow(FakeCli::output("gh version 2.23.0\n"), 30));
    const HostingProviderRegistry providers(GitHubCLIProvider(defaultCommandRunner(), slowGh.locator(), 1),
                                            GitLabCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator()));
    const std::unique_ptr<HostingWorkspaceViewModel> hosting = makeModel(providers);

    ASSERT_TRUE(awaitFuture(hosting->load(repository(QStringLiteral("git@gitlab.com:team/app.git")))));
    EXPECT_EQ(hosting->providerStatus(),
              (ProviderStatus{HostingPlatform::gitlab, "gitlab.com", std::nullopt, State::executableMissing(), {}}));
    EXPECT_NO_THROW((void)hosting->requireContext()) << "a context whatever the tool's state";

    ASSERT_TRUE(awaitFuture(hosting->load(repository(QStringLiteral("https://github.com/octo/app.git")))));
    ASSERT_TRUE(hosting->providerStatus());
    EXPECT_EQ(hosting->providerStatus()->state, State::unauthenticated("命令 gh --version 在 1 秒后超时"));
    EXPECT_FALSE(hosting->isRefreshing());
}

TEST_F(HostingWorkspaceViewModelTest, ARepositorySwitchPublishesItsIdentityOnceWithItsRepositoryAndReason)
{
    githubReady(QStringLiteral("github.com"), QStringLiteral("octo"));
    gitlabReady(QStringLiteral("gitlab.com"), QStringLiteral("alice"));
    // What a screen that loads per identity sees each time the identity is announced.
    struct Seen
    {
        std::optional<QString> name;
        std::optional<QString> remoteURL;
        QString unavailable;
        bool operator==(const Seen &) const = default;
    };
    QList<Seen> seen;
    QObject::connect(model.get(), &HostingWorkspaceViewModel::identityChanged, model.get(), [&] {
        Seen now;
        if (model->identity())
            now.name = model->identity()->name;
        if (model->repository() && !model->repository()->remotes.isEmpty())
            now.remoteURL = model->repository()->remotes.constFirst().fetchURL;
        now.unavailable = unavailableText(*model);
        seen.append(now);
    });

    const QString a = QStringLiteral("https://github.com/octo/a.git");
    const QString b = QStringLiteral("https://gitlab.com/team/b.git");
    const QString odd = QStringLiteral("git@code.example.com:team/c.git");
    ASSERT_TRUE(awaitFuture(model->load(repository(a))));
    ASSERT_TRUE(awaitFuture(model->load(repository(b))));
    ASSERT_TRUE(awaitFuture(model->load(repository(odd))));
    ASSERT_TRUE(awaitFuture(model->load(repository(a))));
    // The same repository again keeps its identity: nothing to announce.
    ASSERT_TRUE(awaitFuture(model->load(repository(a))));

    const QString unknownHost = QStringLiteral("无法自动判断 code.example.com 使用 GitHub 还是 GitLab");
    const QList<Seen> expected{
        {QStringLiteral("a"), a, {}},
        {QStringLiteral("b"), b, {}},
        {std::nullopt, odd, unknownHost},
        {QStringLiteral("a"), a, {}},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(statusQueries(gh), 3);
    EXPECT_EQ(statusQueries(glab), 1);
}

#include "Services/Git/RepositoryService.h"

#include "Services/Git/GitError.h"
#include "Platform/GitCommandRunner.h"
#include "Support/TestRepo.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The real runner, with every command recorded.
class ScriptedGitRunner : public GitCommandRunner
{
public:
    GitCommandResult run(const GitCommand &command) override
    {
        calls << command.arguments;
        timeouts << command.timeoutSeconds;
        return GitCommandRunner::run(command);
    }
    std::vector<GitCommandResult> runAll(const std::vector<GitCommand> &commands) override
    {
        batches << int(commands.size());
        for (const GitCommand &command : commands) {
            calls << command.arguments;
            timeouts << command.timeoutSeconds;
        }
        return GitCommandRunner::runAll(commands);
    }
    QList<QStringList> calls;
    QList<double> timeouts;
    QList<int> batches; // sizes of the runAll calls
};

} // namespace

TEST(RepositoryServiceTest, FolderWithoutDotGitIsRefusedBeforeAnyProcess)
{
    QTemporaryDir dir;
    ScriptedGitRunner runner;
    RepositoryService service({&runner});
    try {
        service.openRepository(dir.path());
        FAIL();
    } catch (const GitError &e) {
        EXPECT_EQ(e.kind(), GitError::Kind::invalidPath);
        EXPECT_EQ(e.localizedDescription(), QStringLiteral("无效的路径"));
    }
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST(RepositoryServiceTest, OpensWithBranchSortedRemotesAndUpstream)
{
    auto bare = TestRepo::bare();
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    repo.addRemote(QStringLiteral("zeta"), QStringLiteral("https://example.com/z.git"));
    repo.addRemote(QStringLiteral("origin"), bare->path())
        .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
    repo.addRemote(QStringLiteral("Alpha"), QStringLiteral("https://token:x-oauth@example.com/a.git"));
    repo.git(
        {QStringLiteral("config"), QStringLiteral("remote.Alpha.pushurl"), QStringLiteral("git@example.com:a.git")});
    // A remote with a push URL only: git prints an empty fetch line for it.
    repo.git({QStringLiteral("config"), QStringLiteral("remote.pushonly.pushurl"), QStringLiteral("/srv/push.git")});

    ScriptedGitRunner runner;
    RepositoryService service({&runner});
    const Repository r = service.openRepository(repo.path() + QLatin1Char('/'));
    EXPECT_EQ(r.path, repo.path() + QLatin1Char('/'));
    EXPECT_EQ(r.name, QDir(repo.path()).dirName());
    EXPECT_EQ(r.currentBranch, QStringLiteral("main"));
    EXPECT_EQ(r.upstreamRemoteName, QStringLiteral("origin"));
    EXPECT_EQ(r.remotes,
              (QList<GitRemote>{
                  GitRemote(QStringLiteral("Alpha"), QStringLiteral("https://example.com/a.git"),
                            QStringLiteral("git@example.com:a.git")),
                  GitRemote(QStringLiteral("origin"), bare->path()),
                  GitRemote(QStringLiteral("pushonly"), QStringLiteral("/srv/push.git")),
                  GitRemote(QStringLiteral("zeta"), QStringLiteral("https://example.com/z.git")),
              }));
    EXPECT_TRUE(r.lastAccessed.isValid());
    EXPECT_NE(service.openRepository(repo.path()).id, r.id);
    for (const QStringList &call : runner.calls)
        EXPECT_NE(call.value(0), QStringLiteral("clone"));
}

TEST(RepositoryServiceTest, ParsesRemoteListing)
{
    const QString output = QStringLiteral("b\thttps://b (fetch)\n"
                                          "a\t/x (push)\n"
                                          "\n"
                                          "  c   /c1   (fetch)\n" // runs of blanks before the kind: not "(fetch)"
                                          "d\t/with blank (fetch)\n" // a URL with a blank: the line is ignored
                                          "b\thttps://b2 (push)\n"
                                          "e\t/e (other)\n"
                                          "a\t/y (push)\n");
    EXPECT_EQ(
        RepositoryService::parseRemotes(output),
        (QList<GitRemote>{GitRemote(QStringLiteral("a"), QStringLiteral("/y")),
                          GitRemote(QStringLiteral("b"), QStringLiteral("https://b"), QStringLiteral("https://b2"))}));
}

TEST(RepositoryServiceTest, UnbornDetachedAndLocalUpstream)
{
    RepositoryService service;
    TestRepo empty;
    Repository r = service.openRepository(empty.path());
    EXPECT_FALSE(r.currentBranch.has_value());
    EXPECT_FALSE(r.upstreamRemoteName.has_value());

    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    repo.git({QStringLiteral("branch"), QStringLiteral("--track"), QStringLiteral("local-up"), QStringLiteral("main")});
    EXPECT_FALSE(service.upstreamRemote(repo.path(), QStringLiteral("local-up")).has_value());
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
    r = service.openRepository(repo.path());
    EXPECT_EQ(r.currentBranch, QStringLiteral("HEAD"));
    EXPECT_FALSE(r.upstreamRemoteName.has_value());

    // A linked worktree's ".git" is a file.
    QTemporaryDir parent;
    const QString worktree = parent.path() + QStringLiteral("/wt");
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
              QStringLiteral("side"), worktree});
    EXPECT_EQ(service.openRepository(worktree).currentBranch, QStringLiteral("side"));
}

// Opening starts its reads together and makes the record the separate reads give: the
// upstream remote is the current branch's own (its name's case counts, the last value wins,
// "." and an empty value are none).
TEST(RepositoryServiceTest, OpeningStartsItsReadsTogether)
{
    struct Case
    {
        const char *name;
        QList<QStringList> config; // "config" arguments applied before opening
        QString checkout;
        std::optional<QString> upstream;
    };
    const QList<Case> cases{
        {"plain",
         {{QStringLiteral("branch.Feature.One.remote"), QStringLiteral("origin")}},
         QStringLiteral("Feature.One"),
         QStringLiteral("origin")},
        {"other case is another branch",
         {{QStringLiteral("branch.feature.one.remote"), QStringLiteral("origin")}},
         QStringLiteral("Feature.One"),
         std::nullopt},
        {"last value wins",
         {{QStringLiteral("branch.Feature.One.remote"), QStringLiteral("origin")},
          {QStringLiteral("--add"), QStringLiteral("branch.Feature.One.remote"), QStringLiteral("fork")}},
         QStringLiteral("Feature.One"),
         QStringLiteral("fork")},
        {"same repository",
         {{QStringLiteral("branch.Feature.One.remote"), QStringLiteral(".")}},
         QStringLiteral("Feature.One"),
         std::nullopt},
        {"empty value",
         {{QStringLiteral("branch.Feature.One.remote"), QString()}},
         QStringLiteral("Feature.One"),
         std::nullopt},
        {"none set", {}, QStringLiteral("Feature.One"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
        repo.addRemote(QStringLiteral("origin"), QStringLiteral("https://example.com/o.git"));
        repo.git({QStringLiteral("branch"), QStringLiteral("feature.one")});
        repo.checkoutNew(c.checkout);
        for (const QStringList &config : c.config)
            repo.git(QStringList{QStringLiteral("config")} + config);

        ScriptedGitRunner runner;
        RepositoryService service({&runner});
        const Repository opened = service.openRepository(repo.path());
        EXPECT_EQ(runner.batches, QList<int>{3});
        EXPECT_EQ(runner.calls.size(), 3);
        EXPECT_EQ(opened.upstreamRemoteName, c.upstream);
        EXPECT_EQ(opened.currentBranch, service.currentBranch(repo.path()));
        EXPECT_EQ(opened.remotes, service.getRemotes(repo.path()));
        EXPECT_EQ(opened.upstreamRemoteName, service.upstreamRemote(repo.path(), opened.currentBranch));
    }
}

TEST(RepositoryServiceTest, CloneAndInit)
{
    auto bare = TestRepo::bare();
    TestRepo seed;
    seed.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    seed.addRemote(QStringLiteral("origin"), bare->path())
        .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));

    QTemporaryDir dir;
    ScriptedGitRunner runner;
    RepositoryService service({&runner});
    const Repository clone = service.cloneRepository(bare->path(), dir.path() + QStringLiteral("/clone"));
    EXPECT_EQ(clone.currentBranch, QStringLiteral("main"));
    EXPECT_EQ(clone.upstreamRemoteName, QStringLiteral("origin"));
    ASSERT_FALSE(runner.calls.isEmpty());
    EXPECT_EQ(runner.calls.first(),
              (QStringList{QStringLiteral("clone"), QStringLiteral("--"), bare->path(),
                           dir.path() + QStringLiteral("/clone")}));
    // A long clone is not killed after a minute.
    EXPECT_LT(runner.timeouts.first(), 0);

    const Repository created = service.initRepository(dir.path() + QStringLiteral("/new/deep"));
    EXPECT_EQ(created.name, QStringLiteral("deep"));
    EXPECT_FALSE(created.currentBranch.has_value());
}

TEST(RepositoryServiceTest, FailedOrCancelledCloneLeavesNothingBehind)
{
    QTemporaryDir dir;
    ScriptedGitRunner runner;
    RepositoryService service({&runner});
    const QString target = dir.path() + QStringLiteral("/clone");

    try {
        service.cloneRepository(QStringLiteral("https://alice:hunter2@127.0.0.1:1/r.git"), target);
        FAIL();
    } catch (const AppError &e) {
        EXPECT_FALSE(e.localizedDescription().contains(QStringLiteral("hunter2")))
            << e.localizedDescription().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(target));

    Async::CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(service.cloneRepository(dir.path(), target, cancelled), CancellationError);
    EXPECT_FALSE(QFileInfo::exists(target));

    // A folder that was there, empty, stays (empty).
    QDir().mkpath(target);
    EXPECT_THROW(service.cloneRepository(dir.path() + QStringLiteral("/missing"), target), AppError);
    EXPECT_TRUE(QDir(target).exists());
    EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    runner.calls.clear();
    EXPECT_THROW(service.cloneRepository(QStringLiteral("--upload-pack=touch /tmp/pwned"), target), GitError);
    EXPECT_TRUE(runner.calls.isEmpty());
}

// git clones in the program's own working folder: a relative destination would land there.
TEST(RepositoryServiceTest, AnEmptyOrRelativeDestinationIsRefusedBeforeGit)
{
    QTemporaryDir workingFolder;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder.path()));
    ScriptedGitRunner runner;
    RepositoryService service({&runner});
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("保存路径不能为空")},
        {QStringLiteral("clone"), QStringLiteral("保存路径必须是完整路径：clone")},
        {QStringLiteral("sub/clone"), QStringLiteral("保存路径必须是完整路径：sub/clone")},
        {QStringLiteral("  "), QStringLiteral("保存路径必须是完整路径：  ")},
    };
    for (const auto &[destination, text] : cases) {
        SCOPED_TRACE(destination.toStdString());
        try {
            service.cloneRepository(QStringLiteral("https://example.com/app.git"), destination);
            ADD_FAILURE() << "cloned";
        } catch (const GitError &error) {
            EXPECT_EQ(error.message(), text);
        }
    }
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_TRUE(QDir(workingFolder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QDir::setCurrent(before);
}

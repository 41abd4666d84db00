/*
 * Tests GitWorkspaceService's staging, commit, remote-argument and commit-message helpers against
 * real temporary repositories, checking each result through git's own porcelain status, log and
 * rev-parse output. The staging tests build twin repositories and compare the batch calls
 * stagePaths and unstagePaths with one call per path, so a batch must leave the same status and
 * report the same first error. GitTrace counts git runs to bound how many processes large batches
 * start. Refusals are matched as exact texts through refusal(), often against missingRepository(),
 * so the checks must fire before any git command could run.
 */
#include "Services/Git/GitWorkspaceService.h"

#include "Support/GitTrace.h"
#include "Support/WorkingTreeChanges.h"

#include "WorkspaceOperationsTestSupport.h"

#include <gtest/gtest.h>

using namespace WorkspaceOperationsTest;

namespace {

// Porcelain v1 prints two status columns (index, then worktree) per path; tests compare the whole
// text, so both the set of entries and their order must match exactly.
QString status(const TestRepo &repo)
{
    return repo.git({QStringLiteral("status"), QStringLiteral("--porcelain=v1")});
}

// Calls `one` per path in order and stops at the first failure: the result many-path staging
// must give. Returns the failure's message, or an empty text.
QString onePerPath(const QStringList &paths, const std::function<void(const QString &)> &one)
{
    // Only GitError is caught; any other exception escapes and fails the test instead of becoming
    // an expected message.
    try {
        for (const QString &path : paths)
            one(path);
    } catch (const GitError &error) {
        return error.message();
    }
    return {};
}

// Counterpart of onePerPath for a single batch call: it yields the GitError message or an empty
// text, so the two results can be compared directly with EXPECT_EQ.
QString manyAtOnce(const std::function<void()> &many)
{
    try {
        many();
    } catch (const GitError &error) {
        return error.message();
    }
    return {};
}

// Names git could read as patterns, options or magic, beside plain ones.
const QStringList oddNames{QStringLiteral("*"),
                           QStringLiteral(":(glob)g.txt"),
                           QStringLiteral("-n"),
                           QStringLiteral("sp ace.txt"),
                           QStringLiteral("中文.txt"),
                           QStringLiteral("line\nbreak.txt"),
                           QStringLiteral("dir/inner.txt")};

// A repository with one change of each kind besides the odd names; `born` gives it a commit.
void fillChanges(TestRepo &repo, bool born)
{
    // With born false the repository has no commit at all, so the same paths are staged and
    // unstaged in an unborn repository.
    if (born) {
        repo.write(QStringLiteral("a.txt"), "1\n")
            .write(QStringLiteral("gone.txt"), "g\n")
            .commitAll(QStringLiteral("base"));
        // After the base commit, a.txt is modified and gone.txt is deleted; with new.txt below,
        // this gives a modified, a deleted and an untracked change.
        repo.write(QStringLiteral("a.txt"), "2\n").remove(QStringLiteral("gone.txt"));
    }
    // g.txt is not in changedPaths, so it stays untracked unless a listed name such as "*" or
    // ":(glob)g.txt" is read as a pattern instead of a literal file name.
    repo.write(QStringLiteral("new.txt"), "n\n").write(QStringLiteral("g.txt"), "glob target\n");
    // Each odd-named file holds its own name and a line feed; "dir/inner.txt" also creates a
    // subfolder.
    for (const QString &name : oddNames)
        repo.write(name, name.toUtf8() + '\n');
}

// Order is a.txt, gone.txt (born only), new.txt, then the seven odd names: 10 paths when born, 8
// when unborn.
QStringList changedPaths(bool born)
{
    QStringList paths{QStringLiteral("new.txt")};
    if (born)
        paths = QStringList{QStringLiteral("a.txt"), QStringLiteral("gone.txt")} + paths;
    return paths + oddNames;
}

// Names are d<i/100, two digits>/f<i, four digits>.txt, e.g. i = 1234 gives d12/f1234.txt, so each
// folder holds 100 files. Zero padding makes git's sorted output match creation order while i
// stays below 10000.
void writeFiles(TestRepo &repo, int count)
{
    for (int i = 0; i < count; ++i)
        repo.write(QStringLiteral("d%1/f%2.txt").arg(i / 100, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0')),
                   "x\n");
}

// Must build exactly the names writeFiles writes, in the same order, since tests compare git's
// sorted listing with this list.
QStringList fileNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("d%1/f%2.txt").arg(i / 100, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'));
    return names;
}

} // namespace

TEST(GitWorkspaceStagingTest, StageAndUnstageOnePath)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("one"));
    repo.write(QStringLiteral("a.txt"), "2\n").write(QStringLiteral("b.txt"), "new\n");

    // "M " in the first column means the change is in the index and the worktree matches it; b.txt
    // stays untracked and untouched.
    GitWorkspaceService::stage(QStringLiteral("a.txt"), repo.path());
    EXPECT_EQ(status(repo), QStringLiteral("M  a.txt\n?? b.txt\n"));
    // Unstaging moves the change back to the worktree column only; the file content is not
    // touched.
    GitWorkspaceService::unstage(QStringLiteral("a.txt"), repo.path());
    EXPECT_EQ(status(repo), QStringLiteral(" M a.txt\n?? b.txt\n"));
}

TEST(GitWorkspaceStagingTest, UnstageInUnbornRepositoryFallsBackToReset)
{
    TestRepo repo;
    repo.write(QStringLiteral("first.txt"), "x\n").add(QStringLiteral("first.txt"));
    ASSERT_EQ(status(repo), QStringLiteral("A  first.txt\n"));
    // With no commit there is no HEAD to copy the entry from, so unstaging must drop it from the
    // index, leaving the file untracked.
    GitWorkspaceService::unstage(QStringLiteral("first.txt"), repo.path());
    EXPECT_EQ(status(repo), QStringLiteral("?? first.txt\n"));
}

TEST(GitWorkspaceStagingTest, CommitTrimsMessageAndRefusesEmptyOne)
{
    TestRepo repo;
    repo.write(QStringLiteral("a.txt"), "1\n").add();
    // Leading and trailing whitespace is trimmed; %B prints the raw body, whose own line feed plus
    // the one log adds give the expected "\n\n".
    GitWorkspaceService::commit(QStringLiteral("  fix: typo \n"), repo.path());
    EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B")}),
              QStringLiteral("fix: typo\n\n"));

    // A whitespace-only message is refused against a missing repository, so the check runs before
    // git is ever started.
    EXPECT_EQ(refusal([] { GitWorkspaceService::commit(QStringLiteral(" \n\t"), missingRepository()); }),
              QStringLiteral("提交消息不能为空"));
    // The asynchronous form carries the refusal in its future.
    auto future = GitWorkspaceService::commitAsync(QStringLiteral(" "), repo.path());
    // The refusal is raised when waiting on the future, not when commitAsync is called.
    EXPECT_EQ(refusal([&] { future.waitForFinished(); }), QStringLiteral("提交消息不能为空"));
}

// The branch is always a full ref: a bare name is a refspec that "+" would force.
TEST(GitWorkspaceStagingTest, RemoteArgumentArrays)
{
    // One row per strategy with the git flag it must produce.
    struct Row
    {
        GitPullStrategy strategy;
        const char *flag;
    };
    for (const Row &row : {Row{GitPullStrategy::fastForwardOnly, "--ff-only"}, Row{GitPullStrategy::rebase, "--rebase"},
                           Row{GitPullStrategy::merge, "--no-rebase"}}) {
        SCOPED_TRACE(row.flag);
        // --end-of-options stands before the remote and ref so neither can be read as an option,
        // and "main" is expanded to refs/heads/main.
        EXPECT_EQ(GitWorkspaceService::pullArguments(row.strategy, QStringLiteral("origin"), QStringLiteral("main")),
                  (QStringList{QStringLiteral("pull"), QStringLiteral("--progress"), QString::fromLatin1(row.flag),
                               QStringLiteral("--end-of-options"), QStringLiteral("origin"),
                               QStringLiteral("refs/heads/main")}));
    }

    // Not trimmed: only an empty name means every remote (fetched one by one).
    EXPECT_EQ(GitWorkspaceService::fetchArguments(QStringLiteral("  ")),
              (QStringList{QStringLiteral("fetch"), QStringLiteral("--prune"), QStringLiteral("--progress"),
                           QStringLiteral("--end-of-options"), QStringLiteral("  ")}));
    // The push refspec names the same full ref on both sides with no leading "+", and
    // --set-upstream is always added.
    EXPECT_EQ(GitWorkspaceService::pushArguments(QStringLiteral("origin"), QStringLiteral("feature/x")),
              (QStringList{QStringLiteral("push"), QStringLiteral("--progress"), QStringLiteral("--set-upstream"),
                           QStringLiteral("--end-of-options"), QStringLiteral("origin"),
                           QStringLiteral("refs/heads/feature/x:refs/heads/feature/x")}));
}

TEST(GitWorkspaceStagingTest, FetchAndPushWithProgress)
{
    // RemoteSetup provides a shared origin (reached through a pointer) and two clones, local and
    // other.
    RemoteSetup setup;
    setup.other.commitFile(QStringLiteral("other.txt"), "other\n", QStringLiteral("from other"));
    QStringList pushLines;
    // The callback collects each progress line git prints; at least one is expected.
    GitWorkspaceService::push(QStringLiteral("origin"), QStringLiteral("main"), setup.other.path(),
                              [&](const QString &line) { pushLines << line; });
    EXPECT_FALSE(pushLines.isEmpty());
    EXPECT_EQ(setup.origin->git({QStringLiteral("rev-parse"), QStringLiteral("main")}).trimmed(), setup.other.head());
    // The upstream is set on every push.
    EXPECT_EQ(setup.other
                  .git({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("main@{upstream}")})
                  .trimmed(),
              QStringLiteral("origin/main"));

    // A branch deleted on the remote is pruned by the fetch of all remotes.
    setup.local.git(
        {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main:gone")});
    // other fetches now so it holds refs/remotes/origin/gone before the branch is deleted on
    // origin.
    setup.other.git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")});
    setup.local.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral(":gone")});
    // std::nullopt means every remote; the prune must then remove origin/gone, so rev-parse
    // --verify exits non-zero.
    auto fetched = GitWorkspaceService::fetchAsync(std::nullopt, setup.other.path(), {});
    fetched.waitForFinished();
    EXPECT_NE(setup.other.gitStatus({QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                     QStringLiteral("refs/remotes/origin/gone")}),
              0);

    // A named fetch brings other's pushed commit into local's origin/main.
    GitWorkspaceService::fetch(QStringLiteral("origin"), setup.local.path(), {});
    EXPECT_EQ(setup.local.git({QStringLiteral("rev-parse"), QStringLiteral("origin/main")}).trimmed(),
              setup.other.head());
}

TEST(GitWorkspaceStagingTest, PullWithEachStrategy)
{
    struct Row
    {
        GitPullStrategy strategy;
        bool localCommit;
        // A merge commit has two parents; fast-forward and rebase leave HEAD with one.
        int parentsOfHead;
    };
    // Fast-forward-only gets no local commit, since a diverged history makes it fail (see the next
    // test).
    for (const Row &row : {Row{GitPullStrategy::fastForwardOnly, false, 1}, Row{GitPullStrategy::rebase, true, 1},
                           Row{GitPullStrategy::merge, true, 2}}) {
        SCOPED_TRACE(rawValue(row.strategy).toStdString());
        RemoteSetup setup;
        setup.other.commitFile(QStringLiteral("remote.txt"), "r\n", QStringLiteral("remote side"));
        setup.other.pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
        const QString remoteTip = setup.other.head();
        if (row.localCommit)
            setup.local.commitFile(QStringLiteral("local.txt"), "l\n", QStringLiteral("local side"));

        GitWorkspaceService::pull(QStringLiteral("origin"), QStringLiteral("main"), row.strategy, setup.local.path(),
                                  {});

        const QStringList parents =
            setup.local.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%P")})
                .trimmed()
                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        EXPECT_EQ(parents.size(), row.parentsOfHead);
        // Whatever the strategy, the remote tip must end up as an ancestor of the new HEAD.
        EXPECT_EQ(setup.local.gitStatus({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), remoteTip,
                                         QStringLiteral("HEAD")}),
                  0);
        // A rebase replays the single local commit on top of the remote tip, so that tip is its
        // direct parent.
        if (row.strategy == GitPullStrategy::rebase)
            EXPECT_EQ(parents.value(0), remoteTip);
    }
}

TEST(GitWorkspaceStagingTest, FastForwardOnlyPullFailsOnDivergence)
{
    RemoteSetup setup;
    setup.other.commitFile(QStringLiteral("remote.txt"), "r\n", QStringLiteral("remote side"));
    setup.other.pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
    setup.local.commitFile(QStringLiteral("local.txt"), "l\n", QStringLiteral("local side"));
    const QString before = setup.local.head();
    EXPECT_THROW(GitWorkspaceService::pull(QStringLiteral("origin"), QStringLiteral("main"),
                                           GitPullStrategy::fastForwardOnly, setup.local.path(), {}),
                 GitError);
    // The failed pull must leave HEAD exactly where it was.
    EXPECT_EQ(setup.local.head(), before);
}

TEST(GitWorkspaceStagingTest, DetachedHeadIsReadFromRepository)
{
    RemoteSetup setup;
    // Detaching here puts local in detached HEAD while the caller still passes "main" as the
    // branch.
    setup.local.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
    // Whatever the branch label says, the repository's own state decides.
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::push(QStringLiteral("origin"), QStringLiteral("main"), setup.local.path(), {});
              }),
              QStringLiteral("分离 HEAD 状态下不能直接推送当前分支"));
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::pull(QStringLiteral("origin"), QStringLiteral("main"), GitPullStrategy::merge,
                                            setup.local.path(), {});
              }),
              QStringLiteral("分离 HEAD 状态下不能直接拉取当前分支"));

    // A branch whose name merely starts with "HEAD" is an ordinary branch.
    setup.local.checkoutNew(QStringLiteral("HEADline"));
    // Pushing from HEADline must create refs/heads/HEADline on origin, which the next check
    // verifies.
    GitWorkspaceService::push(QStringLiteral("origin"), QStringLiteral("HEADline"), setup.local.path(), {});
    EXPECT_EQ(setup.origin->gitStatus(
                  {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("refs/heads/HEADline")}),
              0);
}

TEST(GitWorkspaceStagingTest, OptionLikeRemoteNamesAreRefusedWithoutGit)
{
    // The repository does not exist, so reaching git would give a different error; the exact
    // refusal text shows validation ran first.
    const QString repo = missingRepository();
    EXPECT_EQ(refusal([&] { GitWorkspaceService::fetch(QStringLiteral("--upload-pack=touch /tmp/pwned"), repo, {}); }),
              QStringLiteral("远端名称不能以“-”开头：--upload-pack=touch /tmp/pwned"));
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::pull(QStringLiteral("-o"), QStringLiteral("main"), GitPullStrategy::merge, repo,
                                            {});
              }),
              QStringLiteral("远端名称不能以“-”开头：-o"));
    // Branch names are checked as well as remote names.
    EXPECT_EQ(
        refusal([&] { GitWorkspaceService::push(QStringLiteral("origin"), QStringLiteral("--force"), repo, {}); }),
        QStringLiteral("分支名称不能以“-”开头：--force"));
    // An empty remote name is refused for push, unlike fetch, where std::nullopt stands for every
    // remote.
    EXPECT_EQ(refusal([&] { GitWorkspaceService::push(QString(), QStringLiteral("main"), repo, {}); }),
              QStringLiteral("远端名称不能为空"));
}

TEST(GitWorkspaceStagingTest, CommitMessageContextScopes)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("one"));
    repo.write(QStringLiteral("a.txt"), "two\n").write(QStringLiteral("new.txt"), "fresh line\n");

    GitWorkspaceSnapshot snapshot;
    snapshot.currentBranch = QStringLiteral("main");
    snapshot.unstagedChanges = {
        makeChange(QStringLiteral("a.txt"), FileStatus::modified, WorkingTreeArea::unstaged),
        makeChange(QStringLiteral("new.txt"), FileStatus::untracked, WorkingTreeArea::unstaged)};
    // No staged changes exist, so the unstaged scope is used: branch, scope, a list of status and
    // path, then the diff, where the untracked file's content shows as added lines.
    const QString unstaged = GitWorkspaceService::commitMessageContext(snapshot, repo.path());
    EXPECT_TRUE(unstaged.startsWith(QStringLiteral(
        "当前分支：main\n使用范围：未暂存变更\n文件：\n- modified: a.txt\n- untracked: new.txt\n\n差异：\n")))
        << str(unstaged);
    EXPECT_TRUE(unstaged.contains(QStringLiteral("+two")));
    EXPECT_TRUE(unstaged.contains(QStringLiteral("+fresh line")));

    // Staged changes win; unstaged and untracked files are left out entirely.
    repo.add(QStringLiteral("a.txt"));
    // Once the snapshot lists a staged change, only the staged scope is used.
    snapshot.stagedChanges = {makeChange(QStringLiteral("a.txt"), FileStatus::modified, WorkingTreeArea::staged)};
    const QString staged = GitWorkspaceService::commitMessageContext(snapshot, repo.path());
    EXPECT_TRUE(staged.startsWith(
        QStringLiteral("当前分支：main\n使用范围：已暂存变更\n文件：\n- modified: a.txt\n\n差异：\n")));
    EXPECT_FALSE(staged.contains(QStringLiteral("fresh line")));

    // An empty snapshot is refused before any git command, hence the missing repository.
    EXPECT_EQ(refusal([] { GitWorkspaceService::commitMessageContext(GitWorkspaceSnapshot(), missingRepository()); }),
              QStringLiteral("当前工作区没有可用于生成提交消息的变更"));
}

TEST(GitWorkspaceStagingTest, CommitMessageContextCapsDiffAt24000Characters)
{
    // Each line is one emoji (one character, two UTF-16 units) and a line feed, so a cap
    // counted in units instead of characters would show.
    QByteArray big;
    // 20000 lines of two characters each give 40000 characters, well above the 24000-character
    // cap.
    for (int i = 0; i < 20000; ++i)
        big += "\xF0\x9F\x98\x80\n";
    struct Row
    {
        const char *name;
        QByteArray tracked;
        bool untrackedRead;
    };
    for (const Row &row :
         {Row{"tracked diff over the cap", big, false}, Row{"untracked diff fills the rest", "small\n", true}}) {
        SCOPED_TRACE(row.name);
        TestRepo repo;
        repo.commitFile(QStringLiteral("big.txt"), "start\n", QStringLiteral("one"));
        repo.write(QStringLiteral("big.txt"), row.tracked).write(QStringLiteral("u1.txt"), big);

        GitWorkspaceSnapshot snapshot;
        snapshot.currentBranch = QStringLiteral("main");
        snapshot.unstagedChanges = {
            makeChange(QStringLiteral("big.txt"), FileStatus::modified, WorkingTreeArea::unstaged),
            makeChange(QStringLiteral("u1.txt"), FileStatus::untracked, WorkingTreeArea::unstaged)};
        const QString context = GitWorkspaceService::commitMessageContext(snapshot, repo.path());
        const QString marker = QStringLiteral("\n\n差异：\n");
        // Only the text after the diff marker counts toward the cap.
        const QString diff = context.mid(context.indexOf(marker) + marker.size());
        qsizetype characters = 0;
        // Skipping high surrogates counts each emoji once, as one character, not as two UTF-16
        // units.
        for (QChar c : diff)
            characters += c.isHighSurrogate() ? 0 : 1;
        EXPECT_EQ(characters, 24000);
        EXPECT_EQ(diff.contains(QStringLiteral("/dev/null")), row.untrackedRead);
    }
}

TEST(GitWorkspaceStagingTest, CleanGeneratedCommitMessage)
{
    struct Row
    {
        const char *name;
        QString reply;
        QString expected;
    };
    // Rows show that only one outer pair of quotes is removed, a lone quote is kept, a fence is
    // stripped only when it wraps the reply, and a blank reply becomes empty.
    const QString fence = QStringLiteral("```");
    const Row rows[] = {
        {"fenced text block", fence + QStringLiteral("text\nfeat: add login\n") + fence,
         QStringLiteral("feat: add login")},
        {"bare fence", QStringLiteral("  ") + fence + QStringLiteral("\nfix: x\n") + fence + QStringLiteral("\n"),
         QStringLiteral("fix: x")},
        {"straight quotes", QStringLiteral("\"feat: a\""), QStringLiteral("feat: a")},
        {"curly quotes", QStringLiteral("\u201Cfeat: b\u201D"), QStringLiteral("feat: b")},
        {"one pair only", QStringLiteral("\"\"x\"\""), QStringLiteral("\"x\"")},
        {"single quote character", QStringLiteral("\""), QStringLiteral("\"")},
        {"fence only in the middle", QStringLiteral("feat: a ") + fence + QStringLiteral("b"),
         QStringLiteral("feat: a ") + fence + QStringLiteral("b")},
        {"blank", QStringLiteral(" \n "), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GitWorkspaceService::cleanGeneratedCommitMessage(row.reply), row.expected);
    }
}

// A file named like a glob stages and unstages only itself.
TEST(GitWorkspaceStagingTest, GlobLikePathsAreTakenLiterally)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("one"));
    repo.write(QStringLiteral("a.txt"), "2\n").write(QStringLiteral("*.txt"), "star\n");

    // Only the file literally named "*.txt" is staged; a.txt keeps its unstaged modification.
    GitWorkspaceService::stage(QStringLiteral("*.txt"), repo.path());
    EXPECT_EQ(status(repo), QStringLiteral("A  *.txt\n M a.txt\n"));
    GitWorkspaceService::stage(QStringLiteral("a.txt"), repo.path());
    // Unstaging "*.txt" must not unstage a.txt, which was just staged.
    GitWorkspaceService::unstage(QStringLiteral("*.txt"), repo.path());
    EXPECT_EQ(status(repo), QStringLiteral("M  a.txt\n?? *.txt\n"));
}

TEST(GitWorkspaceStagingTest, ManyPathsGiveTheResultOfOneCallPerPath)
{
    // A listed path that is gone by the time it is staged fails in git, wherever it stands.
    const QString vanished = QStringLiteral("vanished.txt");
    struct Row
    {
        const char *name;
        bool born;
        bool unstaging;
        // Index at which the vanished path is inserted into the path list, or -1 for none; e.g. 8
        // in an unborn repository appends it after all 8 paths.
        int vanishedAt;
    };
    for (const Row &row :
         {Row{"stage, nothing fails", true, false, -1}, Row{"stage, unborn", false, false, -1},
          Row{"stage, second fails", true, false, 1}, Row{"stage, first fails", true, false, 0},
          Row{"stage, last fails", false, false, 8}, Row{"unstage", true, true, -1},
          Row{"unstage, unborn", false, true, -1}, Row{"unstage, a path not in the index", true, true, 2}}) {
        SCOPED_TRACE(row.name);
        // Both repositories are filled identically, so their statuses can be compared after
        // per-path and batch runs.
        TestRepo single, batched;
        for (TestRepo *repo : {&single, &batched}) {
            fillChanges(*repo, row.born);
            if (row.unstaging)
                repo->git({QStringLiteral("add"), QStringLiteral("-A")});
        }
        QStringList paths = changedPaths(row.born);
        if (row.vanishedAt >= 0)
            paths.insert(row.vanishedAt, vanished);
        // Taken before any call so the check below can see that something was done.
        const QString before = status(single);

        QString expectedError;
        QString error;
        if (row.unstaging) {
            expectedError =
                onePerPath(paths, [&](const QString &p) { GitWorkspaceService::unstage(p, single.path()); });
            error = manyAtOnce([&] { GitWorkspaceService::unstagePaths(paths, batched.path()); });
        } else {
            expectedError = onePerPath(paths, [&](const QString &p) { GitWorkspaceService::stage(p, single.path()); });
            error = manyAtOnce([&] { GitWorkspaceService::stagePaths(paths, batched.path()); });
        }
        EXPECT_EQ(status(batched), status(single));
        EXPECT_EQ(error, expectedError);
        // Only staging must name the vanished path in its error; unstaging a path that is not in
        // the index does not.
        EXPECT_EQ(error.contains(vanished), row.vanishedAt >= 0 && !row.unstaging);
        // When the vanished path stands first, the first call fails and nothing changes; in every
        // other row some path is handled before any failure.
        if (row.vanishedAt != 0)
            EXPECT_NE(status(batched), before) << "nothing was done";
    }
}

TEST(GitWorkspaceStagingTest, ThousandsOfPathsTakeAFewGitRuns)
{
    // 2500 paths split into batches of 1000, 1000 and 500: three add runs and three progress
    // reports.
    const int count = 2500;
    TestRepo repo;
    repo.commitFile(QStringLiteral("base.txt"), "b\n", QStringLiteral("base"));
    writeFiles(repo, count);
    const QStringList paths = fileNames(count);

    QList<qsizetype> counts;
    {
        GitTrace trace;
        // The callback gets the running total of paths done after each batch.
        GitWorkspaceService::stagePaths(paths, repo.path(), [&](qsizetype done) { counts << done; });
        EXPECT_EQ(trace.count(QStringLiteral("add")), 3);
    }
    EXPECT_EQ(counts, (QList<qsizetype>{1000, 2000, 2500}));
    // Zero-padded names make git's sorted listing equal to the list, so every path must be staged.
    EXPECT_EQ(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")})
                  .split(u'\n', Qt::SkipEmptyParts),
              paths);

    counts.clear();
    {
        GitTrace trace;
        GitWorkspaceService::unstagePaths(paths, repo.path(), [&](qsizetype done) { counts << done; });
        // In a repository with a commit, unstaging uses restore for each batch and never reset.
        EXPECT_EQ(trace.count(QStringLiteral("restore")), 3);
        EXPECT_EQ(trace.count(QStringLiteral("reset")), 0);
    }
    EXPECT_EQ(counts, (QList<qsizetype>{1000, 2000, 2500}));
    EXPECT_EQ(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}), QString());

    // A failing path in the second batch: the batch before it and its own paths before it
    // are staged, the rest are not tried; finding it takes a handful of runs, not hundreds.
    QStringList failing = paths;
    // Index 1700 falls in the second batch (indices 1000 to 1999), after 700 of its paths.
    failing.insert(1700, QStringLiteral("vanished.txt"));
    counts.clear();
    GitTrace trace;
    EXPECT_TRUE(manyAtOnce([&] {
                    GitWorkspaceService::stagePaths(failing, repo.path(), [&](qsizetype done) { counts << done; });
                }).contains(QStringLiteral("vanished.txt")));
    // At most 22 add runs, far fewer than one run per path of the failing 1000-path batch.
    EXPECT_LE(trace.count(QStringLiteral("add")), 2 + 2 * 10);
    EXPECT_EQ(counts.value(0), 1000);
    // The last progress report counts every path before the failing one: 1000 from the first batch
    // plus 700.
    EXPECT_EQ(counts.last(), 1700);
    EXPECT_EQ(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")})
                  .split(u'\n', Qt::SkipEmptyParts),
              paths.mid(0, 1700));
}

TEST(GitWorkspaceStagingTest, ABatchThatCannotRunAtAllReportsItsFailureAndStagesNothing)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("base.txt"), "b\n", QStringLiteral("base"));
    writeFiles(repo, 1200);
    // Another git holds the index: every run fails, however small.
    repo.write(QStringLiteral(".git/index.lock"), "");
    GitTrace trace;
    EXPECT_TRUE(manyAtOnce([&] {
                    GitWorkspaceService::stagePaths(fileNames(1200), repo.path());
                }).contains(QStringLiteral("index.lock")));
    // At most 12 runs for 1200 paths, and the lock's message must reach the caller.
    EXPECT_LE(trace.count(QStringLiteral("add")), 2 + 10);
    repo.remove(QStringLiteral(".git/index.lock"));
    // The lock is removed first so git can read the index and show that nothing was staged.
    EXPECT_EQ(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}), QString());
}

// A repository's config can name a remote "-o", "--all" or "--push" ("git remote add --
// -o …", or a repository made elsewhere). Each name reaches git where it reads no option:
// the remotes and the snapshot load with every remote, fetching everything fetches the
// good remote and names the odd ones, and pull, whose fetch git runs without that
// position, refuses them with a clear text.
TEST(GitWorkspaceStagingTest, RemotesNamedLikeOptionsCostOnlyThemselves)
{
    RemoteSetup setup;
    setup.other.commitFile(QStringLiteral("other.txt"), "other\n", QStringLiteral("from other"));
    setup.other.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
    const QString path = setup.local.path();
    const QStringList odd{QStringLiteral("--all"), QStringLiteral("--push"), QStringLiteral("-o")};
    // "--" lets git accept each odd name as a remote; its URL is origin's path plus "-" and the
    // text after the name's last dash, e.g. "--all" gives "<origin>-all" and "-o" gives
    // "<origin>-o".
    for (const QString &name : odd)
        setup.local.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("--"), name,
                         setup.origin->path() + QStringLiteral("-") + name.mid(name.lastIndexOf(u'-') + 1)});

    QStringList listed;
    for (const GitRemoteInfo &remote : GitWorkspaceService::loadRemotes(path))
        listed << remote.name + u' ' + remote.fetchURL;
    // The expected order sorts the names by their bytes: "--all", "--push", "-o", then "origin".
    QStringList expected;
    for (const QString &name : odd)
        expected << name + u' ' + setup.origin->path() + u'-' + name.mid(name.lastIndexOf(u'-') + 1);
    expected << QStringLiteral("origin ") + setup.origin->path();
    EXPECT_EQ(listed, expected);
    const GitWorkspaceSnapshot snapshot = GitWorkspaceService::loadSnapshot(path);
    // The snapshot must load all four remotes, odd ones included.
    EXPECT_EQ(snapshot.remotes.size(), 4);

    const QString before = setup.local.git({QStringLiteral("rev-parse"), QStringLiteral("refs/remotes/origin/main")});
    // Fetching every remote fetches origin but still raises a refusal listing the odd names.
    const QString failure = refusal([&] { GitWorkspaceService::fetch(std::nullopt, path, {}); });
    EXPECT_NE(setup.local.git({QStringLiteral("rev-parse"), QStringLiteral("refs/remotes/origin/main")}), before)
        << "origin was fetched";
    // One line per odd name, three in all.
    EXPECT_EQ(failure.split(u'\n').size(), 3) << str(failure);
    for (const QString &name : odd)
        EXPECT_TRUE(failure.contains(QStringLiteral("远端名称不能以“-”开头：") + name)) << str(failure);

    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::pull(QStringLiteral("-o"), QStringLiteral("main"),
                                            GitPullStrategy::fastForwardOnly, path, {});
              }),
              QStringLiteral("远端名称不能以“-”开头：-o"));
}

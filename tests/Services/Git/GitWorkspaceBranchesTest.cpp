/*
 * Exercises GitWorkspaceService's branch operations on real temporary repositories. These cover
 * creating, switching with or without an automatic stash, checking out remote branches, renaming,
 * deleting, setting upstreams, merge, rebase and history operations, plus the preflight that
 * reports dirty paths and worktree conflicts. Many checks compare the text refusal returns with an
 * expected message, which shows the order of checks inside each operation. Names are trimmed
 * before use. Values starting with "-", or names git would resolve to another ref, are refused
 * before git runs.
 */
#include "Services/Git/GitWorkspaceService.h"

#include "Services/Git/BranchService.h"
#include "Services/Git/MergeService.h"

#include "WorkspaceOperationsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace WorkspaceOperationsTest;

namespace {

// Full object hash of a revision, without the trailing newline.
QString revParse(const TestRepo &repo, const QString &rev)
{
    return repo.git({QStringLiteral("rev-parse"), rev}).trimmed();
}

QString stashList(const TestRepo &repo)
{
    // Stash entries by their subject, one per line, newest first.
    return repo.git({QStringLiteral("stash"), QStringLiteral("list"), QStringLiteral("--format=%gs")});
}

bool refExists(const TestRepo &repo, const QString &ref)
{
    // show-ref --verify --quiet exits with 0 only when the full ref exists.
    return repo.gitStatus({QStringLiteral("show-ref"), QStringLiteral("--verify"), QStringLiteral("--quiet"), ref})
        == 0;
}

} // namespace

TEST(GitWorkspaceBranchesTest, CreateAndSwitchBranchAtStartPoint)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    const QString first = repo.head();
    repo.commitFile(QStringLiteral("a"), "2\n", QStringLiteral("two"));

    // Surrounding blanks and the newline are trimmed from the name, and the branch starts at the
    // older commit.
    GitWorkspaceService::createAndSwitchBranch(QStringLiteral("  feature/x \n"), first, repo.path());
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("feature/x"));
    EXPECT_EQ(repo.head(), first);

    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::createAndSwitchBranch(QStringLiteral("a b"), QStringLiteral("main"),
                                                             repo.path());
              }),
              QStringLiteral("无效的分支名称：a b"));
    // A refused name leaves the checked-out branch unchanged.
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("feature/x"));
}

TEST(GitWorkspaceBranchesTest, LocalBranchNameForRemoteBranch)
{
    struct Row
    {
        const char *remoteBranch;
        const char *remote;
        const char *expected;
    };
    // The remote prefix is dropped only when the name starts with exactly that remote followed by
    // a slash; an empty remote drops nothing.
    for (const Row &row :
         {Row{"origin/feature/x", "origin", "feature/x"}, Row{"upstream/main", "origin", "upstream/main"},
          Row{"origin2/main", "origin", "origin2/main"}, Row{"origin/main", "", "origin/main"}}) {
        SCOPED_TRACE(row.remoteBranch);
        EXPECT_EQ(
            GitWorkspaceService::localBranchName(QString::fromUtf8(row.remoteBranch), QString::fromUtf8(row.remote)),
            QString::fromUtf8(row.expected));
    }
}

TEST(GitWorkspaceBranchesTest, SwitchBranchWithAndWithoutAutomaticStash)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one")).branch(QStringLiteral("other"));

    // Clean tree: no stash is made.
    GitWorkspaceService::switchBranch(QStringLiteral("other"), BranchSwitchMode::stashAndSwitch, repo.path());
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("other"));
    // stashAndSwitch on a clean tree switches without making a stash entry.
    EXPECT_TRUE(stashList(repo).isEmpty());

    // Dirty tree with an untracked file: stashed with the fixed message, tree left clean.
    repo.write(QStringLiteral("a"), "dirty\n").write(QStringLiteral("loose.txt"), "u\n");
    GitWorkspaceService::switchBranch(QStringLiteral("main"), BranchSwitchMode::stashAndSwitch, repo.path());
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("main"));
    // The stash is made on the branch being left, and its message names the target branch.
    EXPECT_EQ(stashList(repo), QStringLiteral("On other: Ravidiv：切换到 main 前自动贮藏\n"));
    // An empty status shows the untracked file went into the stash too.
    EXPECT_TRUE(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}).isEmpty());

    // Direct: local changes go along.
    repo.write(QStringLiteral("b"), "new\n");
    GitWorkspaceService::switchBranch(QStringLiteral("other"), BranchSwitchMode::direct, repo.path());
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("other"));
    // Direct mode carries the untracked file over to the other branch.
    EXPECT_EQ(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}), QStringLiteral("?? b\n"));
}

TEST(GitWorkspaceBranchesTest, CheckoutRemoteBranchRefusalsInOrder)
{
    RemoteSetup setup;
    setup.other.checkoutNew(QStringLiteral("feature"))
        .commitFile(QStringLiteral("f"), "f\n", QStringLiteral("feature"));
    setup.other.pushUpstream(QStringLiteral("origin"), QStringLiteral("feature"));
    // Fetching makes origin/feature known to the local repository.
    setup.local.git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")});
    const QString path = setup.local.path();
    auto checkout = [&](const QString &remoteBranch, const QString &local) {
        return refusal(
            [&] { GitWorkspaceService::checkoutRemoteBranch(remoteBranch, local, BranchSwitchMode::direct, path); });
    };

    // A local name of only blanks is empty after trimming.
    EXPECT_EQ(checkout(QStringLiteral("origin/feature"), QStringLiteral("  ")), QStringLiteral("本地分支名称不能为空"));
    // The message shows the name after trimming.
    EXPECT_EQ(checkout(QStringLiteral("origin/feature"), QStringLiteral(" my feature ")),
              QStringLiteral("无效的本地分支名称：my feature"));
    // An existing local name is refused before the remote branch is looked up.
    EXPECT_EQ(checkout(QStringLiteral("origin/nothing"), QStringLiteral("main")),
              QStringLiteral("本地分支 main 已存在，请换一个名称"));
    // Only a free local name gets as far as the remote branch lookup.
    EXPECT_EQ(checkout(QStringLiteral("origin/nothing"), QStringLiteral("x")),
              QStringLiteral("远程分支 origin/nothing 不存在，请先抓取远端信息"));

    setup.local.write(QStringLiteral("base.txt"), "dirty\n");
    // The local name is trimmed and the dirty tree is stashed before the checkout.
    GitWorkspaceService::checkoutRemoteBranch(QStringLiteral("origin/feature"), QStringLiteral(" feature "),
                                              BranchSwitchMode::stashAndSwitch, path);
    EXPECT_EQ(setup.local.currentBranch(), QStringLiteral("feature"));
    // The new branch tracks the remote branch it came from.
    EXPECT_EQ(
        setup.local
            .git({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("feature@{upstream}")})
            .trimmed(),
        QStringLiteral("origin/feature"));
    EXPECT_EQ(stashList(setup.local), QStringLiteral("On main: Ravidiv：检出 origin/feature 前自动贮藏\n"));
}

TEST(GitWorkspaceBranchesTest, RenameDeleteUpstreamMergeAndRebase)
{
    RemoteSetup setup;
    TestRepo &repo = setup.local;
    repo.checkoutNew(QStringLiteral("topic")).commitFile(QStringLiteral("t"), "t\n", QStringLiteral("topic"));
    repo.checkout(QStringLiteral("main"));

    EXPECT_EQ(
        refusal([&] { GitWorkspaceService::renameBranch(QStringLiteral("topic"), QStringLiteral(" "), repo.path()); }),
        QStringLiteral("新分支名称不能为空"));
    // The new name is trimmed.
    GitWorkspaceService::renameBranch(QStringLiteral("topic"), QStringLiteral(" topic2 "), repo.path());
    EXPECT_TRUE(refExists(repo, QStringLiteral("refs/heads/topic2")));

    // "-d" leaves an unmerged branch alone and reports git's text; "-D" deletes it.
    const QString failure =
        refusal([&] { GitWorkspaceService::deleteBranch(QStringLiteral("topic2"), false, repo.path()); });
    // Git's failure text names the branch.
    EXPECT_TRUE(failure.contains(QStringLiteral("topic2"))) << str(failure);
    EXPECT_TRUE(refExists(repo, QStringLiteral("refs/heads/topic2")));
    // Kept so the branch can be recreated after the forced delete.
    const QString topicTip = revParse(repo, QStringLiteral("topic2"));
    GitWorkspaceService::deleteBranch(QStringLiteral("topic2"), true, repo.path());
    EXPECT_FALSE(refExists(repo, QStringLiteral("refs/heads/topic2")));

    repo.branch(QStringLiteral("tracked"));
    GitWorkspaceService::setUpstream(QStringLiteral("tracked"), QStringLiteral("origin/main"), repo.path());
    EXPECT_EQ(
        repo.git({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("tracked@{upstream}")})
            .trimmed(),
        QStringLiteral("origin/main"));

    // Recreated at its old tip, which is ahead of main, so the merge below can fast-forward.
    repo.git({QStringLiteral("branch"), QStringLiteral("topic"), topicTip});
    GitWorkspaceService::merge(QStringLiteral("topic"), repo.path());
    EXPECT_EQ(repo.head(), topicTip); // fast-forward

    repo.checkoutNew(QStringLiteral("side")).commitFile(QStringLiteral("s"), "s\n", QStringLiteral("side"));
    repo.checkout(QStringLiteral("main")).commitFile(QStringLiteral("m"), "m\n", QStringLiteral("main moves"));
    const QString mainTip = repo.head();
    repo.checkout(QStringLiteral("side"));
    GitWorkspaceService::rebase(QStringLiteral("main"), repo.path());
    // side's single commit now sits directly on main's new tip.
    EXPECT_EQ(revParse(repo, QStringLiteral("HEAD~1")), mainTip);
}

TEST(GitWorkspaceBranchesTest, MergeConflictIsReportedAndLeftInProgress)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("c"), "base\n", QStringLiteral("base")).checkoutNew(QStringLiteral("theirs"));
    repo.commitFile(QStringLiteral("c"), "theirs\n", QStringLiteral("theirs")).checkout(QStringLiteral("main"));
    repo.commitFile(QStringLiteral("c"), "ours\n", QStringLiteral("ours"));
    EXPECT_THROW(GitWorkspaceService::merge(QStringLiteral("theirs"), repo.path()), GitError);
    // MERGE_HEAD remains, so the merge is left in progress rather than aborted.
    EXPECT_TRUE(QFile::exists(repo.filePath(QStringLiteral(".git/MERGE_HEAD"))));
}

TEST(GitWorkspaceBranchesTest, HistoryOperationArguments)
{
    const QString rev = QStringLiteral("abc123");
    const QString eoo = QStringLiteral("--end-of-options");
    // --end-of-options comes before the revision so git cannot read it as an option; merge and
    // cherry-pick add --no-edit, and rebase does not.
    EXPECT_EQ(GitWorkspaceService::historyOperationArguments(GitHistoryOperation::merge, rev),
              (QStringList{QStringLiteral("merge"), QStringLiteral("--no-edit"), eoo, rev}));
    EXPECT_EQ(GitWorkspaceService::historyOperationArguments(GitHistoryOperation::rebase, rev),
              (QStringList{QStringLiteral("rebase"), eoo, rev}));
    EXPECT_EQ(GitWorkspaceService::historyOperationArguments(GitHistoryOperation::cherryPick, rev),
              (QStringList{QStringLiteral("cherry-pick"), QStringLiteral("--no-edit"), eoo, rev}));
}

TEST(GitWorkspaceBranchesTest, ApplyHistoryOperationChecksTreeAndRevision)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one")).checkoutNew(QStringLiteral("pick"));
    repo.commitFile(QStringLiteral("p"), "p\n", QStringLiteral("picked"));
    const QString picked = repo.head();
    repo.checkout(QStringLiteral("main"));

    // A revision of only blanks is refused as empty.
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::applyHistoryOperation(GitHistoryOperation::cherryPick, QStringLiteral(" "),
                                                             repo.path());
              }),
              QStringLiteral("提交 Hash 不能为空"));
    repo.write(QStringLiteral("untracked.txt"), "u\n");
    // An untracked file alone counts as an uncommitted change.
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::applyHistoryOperation(GitHistoryOperation::cherryPick, picked, repo.path());
              }),
              QStringLiteral("工作区存在未提交变更，请先提交或贮藏后再执行"));
    repo.remove(QStringLiteral("untracked.txt"));

    // A revision that names no commit fails at the verification, before anything changes.
    const QString tree = revParse(repo, QStringLiteral("HEAD^{tree}"));
    // A tree hash is a real object but not a commit.
    EXPECT_THROW(GitWorkspaceService::applyHistoryOperation(GitHistoryOperation::merge, tree, repo.path()), GitError);

    // Blanks around the hash are trimmed.
    GitWorkspaceService::applyHistoryOperation(GitHistoryOperation::cherryPick,
                                               QStringLiteral(" ") + picked + QStringLiteral(" "), repo.path());
    EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}),
              QStringLiteral("picked\n"));
    // The picked commit lands on main, and main stays checked out.
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("main"));
}

TEST(GitWorkspaceBranchesTest, OptionLikeNamesAreRefusedWithoutGit)
{
    // No repository exists at this path, so every refusal below must come before git runs.
    const QString repo = missingRepository();
    struct Row
    {
        const char *name;
        std::function<void()> call;
        QString message;
    };
    // Each message names the role of the refused value, such as start point, remote branch or
    // upstream.
    const Row rows[] = {
        {"create",
         [&] { GitWorkspaceService::createAndSwitchBranch(QStringLiteral("-D"), QStringLiteral("main"), repo); },
         QStringLiteral("分支名称不能以“-”开头：-D")},
        {"create start point",
         [&] { GitWorkspaceService::createAndSwitchBranch(QStringLiteral("x"), QStringLiteral("--orphan"), repo); },
         QStringLiteral("起点不能以“-”开头：--orphan")},
        {"switch",
         [&] { GitWorkspaceService::switchBranch(QStringLiteral("--detach"), BranchSwitchMode::stashAndSwitch, repo); },
         QStringLiteral("分支名称不能以“-”开头：--detach")},
        {"remote checkout local",
         [&] {
             GitWorkspaceService::checkoutRemoteBranch(QStringLiteral("origin/x"), QStringLiteral("-f"),
                                                       BranchSwitchMode::direct, repo);
         },
         QStringLiteral("本地分支名称不能以“-”开头：-f")},
        {"remote checkout remote",
         [&] {
             GitWorkspaceService::checkoutRemoteBranch(QStringLiteral("--orphan"), QStringLiteral("x"),
                                                       BranchSwitchMode::direct, repo);
         },
         QStringLiteral("远程分支不能以“-”开头：--orphan")},
        {"rename new", [&] { GitWorkspaceService::renameBranch(QStringLiteral("a"), QStringLiteral("-M"), repo); },
         QStringLiteral("新分支名称不能以“-”开头：-M")},
        {"rename old", [&] { GitWorkspaceService::renameBranch(QStringLiteral("-f"), QStringLiteral("b"), repo); },
         QStringLiteral("分支名称不能以“-”开头：-f")},
        {"delete", [&] { GitWorkspaceService::deleteBranch(QStringLiteral("-D"), false, repo); },
         QStringLiteral("分支名称不能以“-”开头：-D")},
        {"upstream",
         [&] { GitWorkspaceService::setUpstream(QStringLiteral("main"), QStringLiteral("--unset-upstream"), repo); },
         QStringLiteral("上游分支不能以“-”开头：--unset-upstream")},
        {"merge", [&] { GitWorkspaceService::merge(QStringLiteral("--abort"), repo); },
         QStringLiteral("分支名称不能以“-”开头：--abort")},
        {"rebase", [&] { GitWorkspaceService::rebase(QStringLiteral("--exec=sh"), repo); },
         QStringLiteral("分支名称不能以“-”开头：--exec=sh")},
        {"history",
         [&] {
             // The leading blank is trimmed before the dash check, so the message shows the bare
             // value.
             GitWorkspaceService::applyHistoryOperation(GitHistoryOperation::rebase, QStringLiteral(" --exec=sh"),
                                                        repo);
         },
         QStringLiteral("提交不能以“-”开头：--exec=sh")},
        {"empty create",
         [&] { GitWorkspaceService::createAndSwitchBranch(QStringLiteral(" \n"), QStringLiteral("main"), repo); },
         QStringLiteral("分支名称不能为空")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusal(row.call), row.message);
    }
}

TEST(GitWorkspaceBranchesTest, PreflightListsDirtyPathsOnceAndSorted)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("b.txt"), "1\n", QStringLiteral("one"))
        .commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("two"));
    // No remote source branch is given; on a clean tree nothing is dirty and no other worktree
    // holds the target.
    const auto clean = GitWorkspaceService::branchSwitchPreflight(QStringLiteral("other"), std::nullopt, repo.path());
    EXPECT_TRUE(clean.dirtyPaths.isEmpty());
    EXPECT_EQ(clean.targetBranch, QStringLiteral("other"));
    EXPECT_FALSE(clean.occupiedWorktreePath.has_value());

    // b.txt is staged and then changed again, yet it is listed only once.
    repo.write(QStringLiteral("b.txt"), "staged\n")
        .add(QStringLiteral("b.txt"))
        .write(QStringLiteral("b.txt"), "again\n");
    // The untracked file in a new folder is listed by its own path, not by the folder.
    repo.write(QStringLiteral("a.txt"), "2\n").write(QStringLiteral("z/new.txt"), "u\n");
    const auto dirty = GitWorkspaceService::branchSwitchPreflight(QStringLiteral("feature"),
                                                                  QStringLiteral("origin/feature"), repo.path());
    EXPECT_EQ(dirty.dirtyPaths,
              (QList<QString>{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("z/new.txt")}));
    // The remote branch given is passed back unchanged.
    EXPECT_EQ(dirty.sourceRemoteBranch, QStringLiteral("origin/feature"));
}

TEST(GitWorkspaceBranchesTest, PreflightFindsBranchUsedByAnotherWorktree)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one")).branch(QStringLiteral("busy"));
    QTemporaryDir parent;
    const QString worktree = QDir(parent.path()).filePath(QStringLiteral("busy-copy"));
    // A second worktree has busy checked out.
    repo.git(
        {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), worktree, QStringLiteral("busy")});

    const auto busy = GitWorkspaceService::branchSwitchPreflight(QStringLiteral("busy"), std::nullopt, repo.path());
    ASSERT_TRUE(busy.occupiedWorktreePath.has_value());
    // Compared as canonical paths, because the reported path may be spelled differently from the
    // one created.
    EXPECT_EQ(QDir(*busy.occupiedWorktreePath).canonicalPath(), QDir(worktree).canonicalPath());

    // The repository itself, reached through a link or with a trailing slash, does not occupy main.
    QTemporaryDir links;
    const QString linked = QDir(links.path()).filePath(QStringLiteral("repo"));
    ASSERT_TRUE(QFile::link(repo.path(), linked));
    for (const QString &path : {linked, repo.path() + QLatin1Char('/')}) {
        SCOPED_TRACE(str(path));
        EXPECT_FALSE(GitWorkspaceService::branchSwitchPreflight(QStringLiteral("main"), std::nullopt, path)
                         .occupiedWorktreePath);
    }
}

// git reads "@{-1}" as the branch checked out before and "@" as HEAD: taken as a branch
// name they made rename, delete and Git Flow finish act on another branch. Every service
// that takes a branch refuses them as names before git runs, and the repository keeps
// every branch where it was.
TEST(GitWorkspaceBranchesTest, NamesGitResolvesToAnotherBranchAreRefused)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    repo.branch(QStringLiteral("develop")).checkoutNew(QStringLiteral("feature"));
    repo.commitFile(QStringLiteral("f"), "f\n", QStringLiteral("feature work"));
    repo.checkout(QStringLiteral("main"));
    // "@{-1}" is now "feature" to git.
    const QString branches =
        repo.git({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname) %(objectname)")});
    const QString path = repo.path();
    BranchService branchService;
    MergeService mergeService;
    GitFlowConfiguration flow;

    // Git resolves each of these names to another ref or to HEAD.
    for (const QString &name : {QStringLiteral("@{-1}"), QStringLiteral("@{-2}"), QStringLiteral("@"),
                                QStringLiteral("feature@{u}"), QStringLiteral("HEAD")}) {
        SCOPED_TRACE(name.toStdString());
        const QString invalid = QStringLiteral("无效的分支名称：") + name;
        // The branch and merge services word their refusal differently from the workspace service.
        const QString invalidShort = QStringLiteral("无效的分支名：") + name;
        EXPECT_EQ(refusal([&] { GitWorkspaceService::renameBranch(name, QStringLiteral("renamed"), path); }), invalid);
        EXPECT_EQ(refusal([&] { GitWorkspaceService::deleteBranch(name, true, path); }), invalid);
        EXPECT_EQ(refusal([&] { GitWorkspaceService::switchBranch(name, BranchSwitchMode::direct, path); }), invalid);
        EXPECT_EQ(refusal([&] { GitWorkspaceService::setUpstream(name, QStringLiteral("main"), path); }), invalid);
        EXPECT_EQ(refusal([&] { GitWorkspaceService::gitFlowFinish(GitFlowBranchKind::release, name, flow, path); }),
                  invalid);
        // A configured production branch is checked the same way and gets its own message.
        GitFlowConfiguration odd = flow;
        odd.productionBranch = name;
        EXPECT_EQ(refusal([&] {
                      GitWorkspaceService::gitFlowFinish(GitFlowBranchKind::release, QStringLiteral("develop"), odd,
                                                         path);
                  }),
                  QStringLiteral("无效的生产分支名称：") + name);
        EXPECT_EQ(refusal([&] { branchService.deleteBranch(name, true, path); }), invalidShort);
        EXPECT_EQ(refusal([&] { branchService.checkoutBranch(name, path); }), invalidShort);
        EXPECT_EQ(
            refusal([&] { mergeService.merge(name, QStringLiteral("develop"), MergeStrategy::mergeCommit, path); }),
            invalidShort);
        // HEAD is not checked as a tag name.
        if (name != QLatin1String("HEAD")) {
            EXPECT_EQ(refusal([&] { GitWorkspaceService::deleteTag(name, path); }),
                      QStringLiteral("无效的标签名称：") + name);
        }
    }
    // Every ref still points at the object recorded before the loop, so no refused call moved
    // anything.
    EXPECT_EQ(repo.git({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname) %(objectname)")}),
              branches);
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("main"));
}

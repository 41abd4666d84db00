/*
 * Checks the tag, stash and worktree operations of GitWorkspaceService against real temporary
 * repositories. Pure argument builders are compared with exact git argument lists. Operations that
 * change a repository are checked through what git reports afterwards. Refusal tests expect the
 * exact message and that nothing in the repository changed.
 */
#include "Services/Git/GitWorkspaceService.h"

#include "WorkspaceOperationsTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace WorkspaceOperationsTest;

namespace {

// Expected before positional names in every built argument list, so git reads a name such as "-d"
// as a name and never as an option.
const QString eoo = QStringLiteral("--end-of-options");

// The %gs format gives one reflog subject per stash entry, newest first, such as "On main: saved";
// an empty result means no stash exists.
QString stashSubjects(const TestRepo &repo)
{
    return repo.git({QStringLiteral("stash"), QStringLiteral("list"), QStringLiteral("--format=%gs")});
}

QString porcelain(const TestRepo &repo)
{
    return repo.git({QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("--ignored")});
}

} // namespace

TEST(GitWorkspaceReferencesTest, CreateTagArguments)
{
    // A blank message gives a lightweight tag with no -a or -m, and the name is trimmed, so " v1 "
    // becomes "v1".
    EXPECT_EQ(GitWorkspaceService::createTagArguments(QStringLiteral(" v1 "), QStringLiteral("  ")),
              (QStringList{QStringLiteral("tag"), eoo, QStringLiteral("v1")}));
    // A non-blank message makes the tag annotated, and the message is trimmed before it is passed
    // after -m.
    EXPECT_EQ(GitWorkspaceService::createTagArguments(QStringLiteral("v1"), QStringLiteral(" release notes ")),
              (QStringList{QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("-m"),
                           QStringLiteral("release notes"), eoo, QStringLiteral("v1")}));
}

TEST(GitWorkspaceReferencesTest, CreateAndDeleteTags)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    // The trimmed name "light" is what ends up stored; the blank message makes this tag
    // lightweight.
    GitWorkspaceService::createTag(QStringLiteral(" light "), QStringLiteral("   "), repo.path());
    GitWorkspaceService::createTag(QStringLiteral("v1.0"), QStringLiteral(" first release "), repo.path());
    // A lightweight tag points straight at the commit, so cat-file reports its type as "commit".
    EXPECT_EQ(repo.git({QStringLiteral("cat-file"), QStringLiteral("-t"), QStringLiteral("light")}),
              QStringLiteral("commit\n"));
    // An annotated tag is its own object, so its type is "tag", and its subject is the trimmed
    // message.
    EXPECT_EQ(repo.git({QStringLiteral("cat-file"), QStringLiteral("-t"), QStringLiteral("v1.0")}),
              QStringLiteral("tag\n"));
    EXPECT_EQ(repo.git({QStringLiteral("tag"), QStringLiteral("-l"), QStringLiteral("--format=%(contents:subject)"),
                        QStringLiteral("v1.0")}),
              QStringLiteral("first release\n"));

    // Git ref names may not contain "..", so this name is refused and no tag is created.
    EXPECT_EQ(refusal([&] { GitWorkspaceService::createTag(QStringLiteral("bad..name"), QString(), repo.path()); }),
              QStringLiteral("无效的标签名称：bad..name"));
    // After the delete only the annotated tag is left.
    GitWorkspaceService::deleteTag(QStringLiteral("light"), repo.path());
    EXPECT_EQ(repo.git({QStringLiteral("tag")}), QStringLiteral("v1.0\n"));
}

TEST(GitWorkspaceReferencesTest, PushOneTagAndAllTags)
{
    RemoteSetup setup;
    setup.local.tag(QStringLiteral("v1")).tag(QStringLiteral("v2"), QStringLiteral("annotated"));
    QStringList lines;
    // Each output line of the push reaches this callback; the test only requires that at least one
    // arrived.
    auto one = GitWorkspaceService::pushTagAsync(QStringLiteral("v1"), QStringLiteral("origin"), setup.local.path(),
                                                 [&](const QString &line) { lines << line; });
    // The push runs in the background, so origin is only read once it has finished.
    one.waitForFinished();
    EXPECT_EQ(setup.origin->git({QStringLiteral("tag")}), QStringLiteral("v1\n"));
    EXPECT_FALSE(lines.isEmpty());

    // Pushing all tags adds v2 next to the v1 that is already on origin.
    GitWorkspaceService::pushTags(QStringLiteral("origin"), setup.local.path(), {});
    EXPECT_EQ(setup.origin->git({QStringLiteral("tag")}), QStringLiteral("v1\nv2\n"));
}

// A tag name is one name, never a refspec: "v1:refs/heads/main" must not move the
// remote's main branch.
TEST(GitWorkspaceReferencesTest, PushTagRefusesRefspecLikeNames)
{
    RemoteSetup setup;
    // Recorded before the attempts so the end of the test can show that origin's main never moved.
    const QString originMain = setup.origin->git({QStringLiteral("rev-parse"), QStringLiteral("main")});
    setup.local.commitFile(QStringLiteral("next.txt"), "next\n", QStringLiteral("next")).tag(QStringLiteral("v1"));
    // Each name is refused before anything is pushed, and the message repeats the name as it was
    // given.
    for (const QString &name : {QStringLiteral("v1:refs/heads/main"), QStringLiteral("v1:refs/heads/other")}) {
        SCOPED_TRACE(str(name));
        EXPECT_EQ(
            refusal([&] { GitWorkspaceService::pushTag(name, QStringLiteral("origin"), setup.local.path(), {}); }),
            QStringLiteral("无效的标签名称：") + name);
    }
    // Origin still has the same main, no new branch and no tags, so no part of the name acted as a
    // refspec.
    EXPECT_EQ(setup.origin->git({QStringLiteral("rev-parse"), QStringLiteral("main")}), originMain);
    EXPECT_EQ(setup.origin->git({QStringLiteral("branch")}), QStringLiteral("* main\n"));
    EXPECT_EQ(setup.origin->git({QStringLiteral("tag")}), QString());
}

TEST(GitWorkspaceReferencesTest, StashPushArguments)
{
    struct Row
    {
        GitStashContentScope scope;
        bool keepIndex;
        QString message;
        QStringList expected;
    };
    const QString stash = QStringLiteral("stash");
    const QString push = QStringLiteral("push");
    // Flags come in a fixed order: scope flag, then --keep-index, then --message with the trimmed
    // text; a blank message adds no --message at all.
    const Row rows[] = {
        {GitStashContentScope::trackedOnly, false, QStringLiteral("  "), {stash, push}},
        {GitStashContentScope::includeUntracked,
         false,
         QStringLiteral("m"),
         {stash, push, QStringLiteral("--include-untracked"), QStringLiteral("--message"), QStringLiteral("m")}},
        {GitStashContentScope::includeIgnored,
         true,
         QStringLiteral(" wip "),
         {stash, push, QStringLiteral("--all"), QStringLiteral("--keep-index"), QStringLiteral("--message"),
          QStringLiteral("wip")}},
    };
    // The scope's raw value labels each row, so a failure shows which row broke.
    for (const Row &row : rows) {
        SCOPED_TRACE(rawValue(row.scope).toStdString());
        EXPECT_EQ(GitWorkspaceService::stashPushArguments(row.message, row.scope, row.keepIndex), row.expected);
    }
}

TEST(GitWorkspaceReferencesTest, StashScopesTakeWhatTheySay)
{
    // Which files each scope takes away from the working tree.
    struct Row
    {
        GitStashContentScope scope;
        QString left;
    };
    // trackedOnly leaves the untracked new.txt and the ignored skip.log, includeUntracked leaves
    // only skip.log, and includeIgnored leaves nothing.
    const Row rows[] = {
        {GitStashContentScope::trackedOnly, QStringLiteral("?? new.txt\n!! skip.log\n")},
        {GitStashContentScope::includeUntracked, QStringLiteral("!! skip.log\n")},
        {GitStashContentScope::includeIgnored, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(rawValue(row.scope).toStdString());
        // Each row gets a fresh repository, so no stash or leftover file carries over from one row
        // to the next.
        TestRepo repo;
        repo.write(QStringLiteral(".gitignore"), "*.log\n")
            .commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
        repo.write(QStringLiteral("a"), "2\n")
            .write(QStringLiteral("new.txt"), "n\n")
            .write(QStringLiteral("skip.log"), "l\n");
        // Every scope takes the tracked change to "a"; the rows differ only in which untracked and
        // ignored files go too.
        GitWorkspaceService::stashPush(QStringLiteral(" saved "), row.scope, false, repo.path());
        EXPECT_EQ(porcelain(repo), row.left);
        // The stash subject holds the trimmed message and the branch it was made on.
        EXPECT_EQ(stashSubjects(repo), QStringLiteral("On main: saved\n"));
        // Untracked files live in the stash's third parent.
        const bool hasUntracked = repo.gitStatus({QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                                  QStringLiteral("--quiet"), QStringLiteral("stash@{0}^3")})
            == 0;
        // The rev-parse exit code is 0 only when a third parent exists, which is expected for
        // every scope except trackedOnly.
        EXPECT_EQ(hasUntracked, row.scope != GitStashContentScope::trackedOnly);
    }
}

TEST(GitWorkspaceReferencesTest, NothingToStashIsReadFromTheStashRef)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    // A clean tree has nothing to stash in any scope, so the push is refused with the fixed
    // nothing-to-stash message.
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::stashPush(QString(), GitStashContentScope::includeUntracked, false, repo.path());
              }),
              QStringLiteral("当前选择的范围内没有可贮藏变更"));

    // An older stash present: what counts is whether the ref moved, not whether it exists.
    repo.write(QStringLiteral("a"), "2\n");
    GitWorkspaceService::stashPush(QStringLiteral("first"), GitStashContentScope::trackedOnly, false, repo.path());
    // The tree is now dirty only through an untracked file, which lies outside the trackedOnly
    // scope.
    repo.write(QStringLiteral("u.txt"), "untracked only\n");
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::stashPush(QString(), GitStashContentScope::trackedOnly, false, repo.path());
              }),
              QStringLiteral("当前选择的范围内没有可贮藏变更"));
    // The refused push adds no entry, so "first" is still the only stash.
    EXPECT_EQ(stashSubjects(repo), QStringLiteral("On main: first\n"));
}

TEST(GitWorkspaceReferencesTest, KeepIndexApplyPopBranchDropAndClear)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    repo.write(QStringLiteral("a"), "staged\n").add(QStringLiteral("a"));
    // With keepIndex set, the staged change stays in the index and the working tree after the
    // stash is made.
    GitWorkspaceService::stashPush(QStringLiteral("keep"), GitStashContentScope::trackedOnly, true, repo.path());
    EXPECT_EQ(porcelain(repo), QStringLiteral("M  a\n")); // the index stays
    // Resetting hard before each step makes sure the change seen next can only come from the
    // stash.
    repo.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});

    // Applying with the index flag set brings the change back as staged, and applying keeps the
    // stash entry.
    GitWorkspaceService::stashApply(QStringLiteral("stash@{0}"), true, repo.path());
    EXPECT_EQ(porcelain(repo), QStringLiteral("M  a\n")); // the index restored
    EXPECT_EQ(stashSubjects(repo), QStringLiteral("On main: keep\n"));
    repo.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});

    // Popping without the index flag brings the change back unstaged and removes the entry,
    // leaving the list empty.
    GitWorkspaceService::stashPop(QStringLiteral("stash@{0}"), false, repo.path());
    EXPECT_EQ(porcelain(repo), QStringLiteral(" M a\n"));
    EXPECT_TRUE(stashSubjects(repo).isEmpty());

    GitWorkspaceService::stashPush(QStringLiteral("for branch"), GitStashContentScope::trackedOnly, false, repo.path());
    // A blank branch name is refused before the stash is touched, so the entry survives for the
    // next step.
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::stashBranch(QStringLiteral("  "), QStringLiteral("stash@{0}"), repo.path());
              }),
              QStringLiteral("分支名称不能为空"));
    // The trimmed name is checked out, the stashed change comes back unstaged, and the stash list
    // is empty again before the next push.
    GitWorkspaceService::stashBranch(QStringLiteral(" from-stash "), QStringLiteral("stash@{0}"), repo.path());
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("from-stash"));
    EXPECT_EQ(porcelain(repo), QStringLiteral(" M a\n"));

    // x holds the change restored on from-stash; after "a" changes again, y becomes stash@{0} and
    // x moves to stash@{1}.
    GitWorkspaceService::stashPush(QStringLiteral("x"), GitStashContentScope::trackedOnly, false, repo.path());
    repo.write(QStringLiteral("a"), "again\n");
    GitWorkspaceService::stashPush(QStringLiteral("y"), GitStashContentScope::trackedOnly, false, repo.path());
    // Dropping stash@{1} removes the older entry x and keeps y.
    GitWorkspaceService::stashDrop(QStringLiteral("stash@{1}"), repo.path());
    EXPECT_EQ(stashSubjects(repo), QStringLiteral("On from-stash: y\n"));
    GitWorkspaceService::stashClear(repo.path());
    EXPECT_TRUE(stashSubjects(repo).isEmpty());
}

TEST(GitWorkspaceReferencesTest, WorktreeArguments)
{
    const QString path = QStringLiteral("/tmp/wt");
    // An empty new-branch name and no name at all build the same arguments, with no -b.
    EXPECT_EQ(GitWorkspaceService::addWorktreeArguments(path, QString(), QStringLiteral("main")),
              (QStringList{QStringLiteral("worktree"), QStringLiteral("add"), eoo, path, QStringLiteral("main")}));
    EXPECT_EQ(GitWorkspaceService::addWorktreeArguments(path, std::nullopt, QStringLiteral("main")),
              (QStringList{QStringLiteral("worktree"), QStringLiteral("add"), eoo, path, QStringLiteral("main")}));
    // A given branch name adds -b before the separator, and the path and start point always come
    // after it.
    EXPECT_EQ(GitWorkspaceService::addWorktreeArguments(path, QStringLiteral("wt/copy"), QStringLiteral("main")),
              (QStringList{QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-b"),
                           QStringLiteral("wt/copy"), eoo, path, QStringLiteral("main")}));
}

TEST(GitWorkspaceReferencesTest, WorktreeLifecycle)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    QTemporaryDir parent;
    const QString target = QDir(parent.path()).filePath(QStringLiteral("copy"));
    // The new branch starts at main, which here is HEAD, and the worktree holds a checkout of "a".
    GitWorkspaceService::addWorktree(target, QStringLiteral("copy-branch"), QStringLiteral("main"), repo.path());
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/a")));
    EXPECT_EQ(repo.git({QStringLiteral("rev-parse"), QStringLiteral("copy-branch")}).trimmed(), repo.head());

    // A locked worktree shows a "locked" line in the porcelain list, and unlocking removes it.
    GitWorkspaceService::setWorktreeLocked(target, true, repo.path());
    EXPECT_TRUE(repo.git({QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")})
                    .contains(QStringLiteral("\nlocked")));
    GitWorkspaceService::setWorktreeLocked(target, false, repo.path());
    EXPECT_FALSE(repo.git({QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")})
                     .contains(QStringLiteral("\nlocked")));
    // Repair is called with no paths and with one path; both calls must finish without a refusal.
    GitWorkspaceService::repairWorktrees({}, repo.path());
    GitWorkspaceService::repairWorktrees({target}, repo.path());

    // Removing the worktree also deletes its directory from disk.
    GitWorkspaceService::removeWorktree(target, repo.path());
    EXPECT_FALSE(QFile::exists(target));

    const QString gone = QDir(parent.path()).filePath(QStringLiteral("gone"));
    // A detached worktree at HEAD, made with no new branch.
    GitWorkspaceService::addWorktree(gone, std::nullopt, repo.head(), repo.path());
    // Deleting the directory by hand leaves a stale entry that only pruning removes.
    QDir(gone).removeRecursively();
    GitWorkspaceService::pruneWorktrees(repo.path());
    EXPECT_FALSE(repo.git({QStringLiteral("worktree"), QStringLiteral("list")}).contains(gone));
}

TEST(GitWorkspaceReferencesTest, OptionLikeNamesAreRefusedWithoutGit)
{
    // The refusals checked below are expected to come out before any git command would need this
    // repository.
    const QString repo = missingRepository();
    struct Row
    {
        const char *name;
        std::function<void()> call;
        QString message;
    };
    // Each field is checked on its own: a name, remote, stash ref, branch, start point or worktree
    // path that starts with "-" is refused with a message naming that field and the value.
    const Row rows[] = {
        {"tag", [&] { GitWorkspaceService::createTag(QStringLiteral("-d"), QString(), repo); },
         QStringLiteral("标签名称不能以“-”开头：-d")},
        {"empty tag", [&] { GitWorkspaceService::createTag(QStringLiteral("  "), QString(), repo); },
         QStringLiteral("标签名称不能为空")},
        {"delete tag", [&] { GitWorkspaceService::deleteTag(QStringLiteral("-l"), repo); },
         QStringLiteral("标签名称不能以“-”开头：-l")},
        {"push tag remote",
         [&] { GitWorkspaceService::pushTag(QStringLiteral("v1"), QStringLiteral("--receive-pack=sh"), repo, {}); },
         QStringLiteral("远端名称不能以“-”开头：--receive-pack=sh")},
        {"push tags remote", [&] { GitWorkspaceService::pushTags(QStringLiteral("--mirror"), repo, {}); },
         QStringLiteral("远端名称不能以“-”开头：--mirror")},
        {"stash apply", [&] { GitWorkspaceService::stashApply(QStringLiteral("--quiet"), false, repo); },
         QStringLiteral("贮藏引用不能以“-”开头：--quiet")},
        {"stash drop", [&] { GitWorkspaceService::stashDrop(QStringLiteral("-q"), repo); },
         QStringLiteral("贮藏引用不能以“-”开头：-q")},
        {"stash branch",
         [&] { GitWorkspaceService::stashBranch(QStringLiteral("-b"), QStringLiteral("stash@{0}"), repo); },
         QStringLiteral("分支名称不能以“-”开头：-b")},
        {"worktree new branch",
         [&] {
             GitWorkspaceService::addWorktree(QStringLiteral("/tmp/x"), QStringLiteral("-B"), QStringLiteral("main"),
                                              repo);
         },
         QStringLiteral("分支名称不能以“-”开头：-B")},
        {"worktree commitish",
         [&] {
             GitWorkspaceService::addWorktree(QStringLiteral("/tmp/x"), std::nullopt, QStringLiteral("--orphan"), repo);
         },
         QStringLiteral("起点不能以“-”开头：--orphan")},
        {"worktree path", [&] { GitWorkspaceService::removeWorktree(QStringLiteral("--force"), repo); },
         QStringLiteral("Worktree 路径不能以“-”开头：--force")},
        {"worktree lock", [&] { GitWorkspaceService::setWorktreeLocked(QStringLiteral("--reason"), true, repo); },
         QStringLiteral("Worktree 路径不能以“-”开头：--reason")},
    };
    // The row name labels any failure, and the refusal text must match exactly.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusal(row.call), row.message);
    }
}

// Argv ends at U+0000: git would record what comes before it and succeed. Every text is
// refused naming its field, and the repository keeps what it had.
TEST(GitWorkspaceReferencesTest, TextsHoldingNulAreRefusedAndNothingIsRecorded)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("base"));
    // A staged change is present, so a commit or stash that got past the check would leave a mark
    // that the final checks can see.
    repo.write(QStringLiteral("a.txt"), "2\n").add();
    const QString head = repo.head();
    // The NUL sits in the middle, so a check that looked only at the start or end of the text
    // would miss it.
    const QString nul = QStringLiteral("subject") + QChar(u'\0') + QStringLiteral("rest");
    const QString path = repo.path();
    struct Case
    {
        const char *name;
        std::function<void()> call;
        QString text;
    };
    // Messages and names alike must be refused, each with a message naming its own field.
    const Case cases[] = {
        {"commit message", [&] { GitWorkspaceService::commit(nul, path); },
         QStringLiteral("提交消息含有空字符（U+0000），没有交给 git")},
        {"tag message", [&] { GitWorkspaceService::createTag(QStringLiteral("v1"), nul, path); },
         QStringLiteral("标签说明含有空字符（U+0000），没有交给 git")},
        {"stash message", [&] { GitWorkspaceService::stashPush(nul, GitStashContentScope::trackedOnly, false, path); },
         QStringLiteral("贮藏说明含有空字符（U+0000），没有交给 git")},
        {"tag name", [&] { GitWorkspaceService::createTag(QStringLiteral("v1") + nul, QString(), path); },
         QStringLiteral("标签名称含有空字符（U+0000），没有交给 git")},
        {"branch name",
         [&] { GitWorkspaceService::createAndSwitchBranch(QStringLiteral("b") + nul, QStringLiteral("HEAD"), path); },
         QStringLiteral("分支名称含有空字符（U+0000），没有交给 git")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.call), c.text);
    }
    // No commit, tag, matching branch or stash was made by any of the refused calls.
    EXPECT_EQ(repo.head(), head);
    EXPECT_EQ(repo.git({QStringLiteral("tag"), QStringLiteral("--list")}), QString());
    EXPECT_EQ(repo.git({QStringLiteral("branch"), QStringLiteral("--list"), QStringLiteral("b*")}), QString());
    EXPECT_EQ(stashSubjects(repo), QString());
    // a.txt is still staged, so the refused stash push did not take the staged change either.
    EXPECT_EQ(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}).trimmed(),
              QStringLiteral("a.txt"));
}

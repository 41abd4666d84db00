#include "Services/Git/GitWorkspaceService.h"

#include "Platform/LosslessText.h"

#include "Support/TestRepo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Service = GitWorkspaceService;

const WorkingTreeChange *changeAt(const QList<WorkingTreeChange> &list, const QString &path)
{
    for (const WorkingTreeChange &change : list)
        if (change.path == path)
            return &change;
    return nullptr;
}

QStringList branchNames(const QList<Branch> &branches)
{
    QStringList names;
    for (const Branch &b : branches)
        names << b.name;
    return names;
}

// Makes a text of several lines so that git still sees a renamed file as a rename.
QByteArray lines(const char *seed)
{
    QByteArray out;
    for (int i = 0; i < 12; ++i)
        out += QByteArray(seed) + ' ' + QByteArray::number(i) + '\n';
    return out;
}

// A conflicted rename in both directions: "orig" deleted on both sides (DD), each side's new
// name added by one side.
void makeRenameRenameConflict(TestRepo &repo)
{
    repo.commitFile(QStringLiteral("orig.txt"), lines("orig"), QStringLiteral("base"));
    repo.checkoutNew(QStringLiteral("one"));
    repo.git({QStringLiteral("mv"), QStringLiteral("orig.txt"), QStringLiteral("one.txt")});
    repo.commitAll(QStringLiteral("to one"));
    repo.checkout(QStringLiteral("main"));
    repo.git({QStringLiteral("mv"), QStringLiteral("orig.txt"), QStringLiteral("two.txt")});
    repo.commitAll(QStringLiteral("to two"));
    repo.merge(QStringLiteral("one"));
}

} // namespace

TEST(GitWorkspaceReadersTest, StatusCodesOnARealRepository)
{
    TestRepo repo;
    repo.write(QStringLiteral("mm.txt"), "one\n")
        .write(QStringLiteral("old.txt"), lines("moved"))
        .write(QStringLiteral("bin.dat"), QByteArray("\0\1\2\3", 4))
        .commitAll(QStringLiteral("base"));
    // MM: staged once, changed again.
    repo.write(QStringLiteral("mm.txt"), "one\ntwo\n")
        .add(QStringLiteral("mm.txt"))
        .write(QStringLiteral("mm.txt"), "one\ntwo\nthree\nfour\n");
    // RM: renamed in the index, then modified.
    repo.git({QStringLiteral("mv"), QStringLiteral("old.txt"), QStringLiteral("new.txt")});
    repo.write(QStringLiteral("new.txt"), lines("moved") + "extra\n");
    // A binary change and a file in an untracked folder.
    repo.write(QStringLiteral("bin.dat"), QByteArray("\0\1\2\3\4", 5));
    repo.write(QStringLiteral("fresh/deeper/file.txt"), "x\n");

    const auto changes = Service::loadWorkingTreeChanges(repo.path());

    const auto *stagedMM = changeAt(changes.staged, QStringLiteral("mm.txt"));
    const auto *unstagedMM = changeAt(changes.unstaged, QStringLiteral("mm.txt"));
    ASSERT_TRUE(stagedMM && unstagedMM);
    EXPECT_EQ(stagedMM->status, FileStatus::modified);
    EXPECT_EQ(stagedMM->additions, 1);
    EXPECT_EQ(stagedMM->deletions, 0);
    EXPECT_EQ(unstagedMM->additions, 2);

    const auto *stagedRename = changeAt(changes.staged, QStringLiteral("new.txt"));
    const auto *unstagedRename = changeAt(changes.unstaged, QStringLiteral("new.txt"));
    ASSERT_TRUE(stagedRename && unstagedRename);
    EXPECT_EQ(stagedRename->status, FileStatus::renamed);
    EXPECT_EQ(stagedRename->oldPath, QStringLiteral("old.txt"));
    EXPECT_EQ(stagedRename->additions, 12); // renames are not detected by the counts
    EXPECT_EQ(unstagedRename->status, FileStatus::modified);
    EXPECT_EQ(unstagedRename->oldPath, QStringLiteral("old.txt"));
    EXPECT_EQ(unstagedRename->additions, 1);
    EXPECT_FALSE(changeAt(changes.staged, QStringLiteral("old.txt")));
    EXPECT_FALSE(changeAt(changes.unstaged, QStringLiteral("old.txt")));

    const auto *binary = changeAt(changes.unstaged, QStringLiteral("bin.dat"));
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->additions, std::nullopt);
    EXPECT_EQ(binary->deletions, std::nullopt);

    const auto *untracked = changeAt(changes.unstaged, QStringLiteral("fresh/deeper/file.txt"));
    ASSERT_TRUE(untracked);
    EXPECT_EQ(untracked->status, FileStatus::untracked);
    EXPECT_EQ(untracked->additions, std::nullopt);
}

TEST(GitWorkspaceReadersTest, ConflictCodesOnARealRepository)
{
    struct Row
    {
        const char *name;
        std::function<void(TestRepo &)> setUp;
        QString path;
        FileStatus staged;
        FileStatus unstaged;
    };
    const std::vector<Row> rows{
        {"UU", [](TestRepo &r) { r.makeMergeConflict(); }, QStringLiteral("conflict.txt"), FileStatus::modified,
         FileStatus::modified},
        {"AA",
         [](TestRepo &r) {
             r.commitFile(QStringLiteral("base.txt"), "b\n", QStringLiteral("base"));
             r.checkoutNew(QStringLiteral("other"))
                 .commitFile(QStringLiteral("both.txt"), "theirs\n", QStringLiteral("theirs"));
             r.checkout(QStringLiteral("main"))
                 .commitFile(QStringLiteral("both.txt"), "ours\n", QStringLiteral("ours"));
             r.merge(QStringLiteral("other"));
         },
         QStringLiteral("both.txt"), FileStatus::added, FileStatus::added},
        {"DD", makeRenameRenameConflict, QStringLiteral("orig.txt"), FileStatus::deleted, FileStatus::deleted},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TestRepo repo;
        row.setUp(repo);
        QString status;
        repo.gitStatus({QStringLiteral("status"), QStringLiteral("--porcelain")}, &status);
        EXPECT_TRUE(status.contains(QString::fromLatin1(row.name) + u' ' + row.path)) << status.toStdString();
        const auto changes = Service::loadWorkingTreeChanges(repo.path());
        const auto *staged = changeAt(changes.staged, row.path);
        const auto *unstaged = changeAt(changes.unstaged, row.path);
        ASSERT_TRUE(staged && unstaged);
        EXPECT_EQ(staged->status, row.staged);
        EXPECT_EQ(unstaged->status, row.unstaged);
    }
}

TEST(GitWorkspaceReadersTest, FileBrowserOrderAndOddNames)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("seed"), "s\n", QStringLiteral("seed"));
    for (const char *name : {"file10", "file2", "c.txt", "B.txt", "a.txt", "tab\there", "中文.txt"})
        repo.write(QString::fromUtf8(name), "x\n");
    // A Latin-1 file name is not valid UTF-8; it must not empty the list.
    repo.git({QStringLiteral("-c"), QStringLiteral("alias.mk=!f() { printf x > \"$(printf 'caf\\351.txt')\"; }; f"),
              QStringLiteral("mk")});

    const auto changes = Service::loadWorkingTreeChanges(repo.path());
    QStringList paths;
    for (const auto &change : changes.unstaged)
        paths << LosslessText::displayed(change.path);
    ASSERT_EQ(paths.size(), 8) << paths.join(u',').toStdString();
    EXPECT_LT(paths.indexOf(QStringLiteral("a.txt")), paths.indexOf(QStringLiteral("B.txt")));
    EXPECT_LT(paths.indexOf(QStringLiteral("B.txt")), paths.indexOf(QStringLiteral("c.txt")));
    EXPECT_LT(paths.indexOf(QStringLiteral("file2")), paths.indexOf(QStringLiteral("file10")));
    EXPECT_TRUE(paths.contains(QStringLiteral("tab\there")));
    EXPECT_TRUE(paths.contains(QStringLiteral("中文.txt")));
    EXPECT_TRUE(paths.contains(QStringLiteral("caf\uFFFD.txt")));
    // Qt cannot name that file to remove it with the temporary folder.
    repo.git({QStringLiteral("-c"), QStringLiteral("alias.rmodd=!f() { rm -f \"$(printf 'caf\\351.txt')\"; }; f"),
              QStringLiteral("rmodd")});
}

TEST(GitWorkspaceReadersTest, CleanTreeAndFailureOutsideARepository)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    const auto clean = Service::loadWorkingTreeChanges(repo.path());
    EXPECT_TRUE(clean.staged.isEmpty());
    EXPECT_TRUE(clean.unstaged.isEmpty());

    QTemporaryDir plain;
    EXPECT_THROW(Service::loadWorkingTreeChanges(plain.path()), GitError);
    EXPECT_THROW(Service::loadBranches(plain.path(), QStringLiteral("refs/heads"), true, QString()), GitError);
}

TEST(GitWorkspaceReadersTest, DetachedAndUnbornHead)
{
    TestRepo unborn;
    EXPECT_EQ(Service::currentBranchName(unborn.path()), QStringLiteral("main"));
    EXPECT_EQ(Service::headCommitHash(unborn.path()), QString());
    EXPECT_EQ(Service::trackingStatus(unborn.path()), BranchTrackingStatus::empty());
    EXPECT_TRUE(
        Service::loadBranches(unborn.path(), QStringLiteral("refs/heads"), true, QStringLiteral("main")).isEmpty());
    EXPECT_TRUE(Service::loadTags(unborn.path()).isEmpty());
    EXPECT_TRUE(Service::loadStashes(unborn.path()).isEmpty());

    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one")).branch(QStringLiteral("side"));
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
    const QString current = Service::currentBranchName(repo.path());
    EXPECT_EQ(current, QStringLiteral("HEAD（分离）"));
    EXPECT_EQ(Service::headCommitHash(repo.path()), repo.head());
    EXPECT_EQ(Service::trackingStatus(repo.path()), BranchTrackingStatus::empty());
    for (const Branch &b : Service::loadBranches(repo.path(), QStringLiteral("refs/heads"), true, current))
        EXPECT_FALSE(b.isCurrent) << b.name.toStdString();
}

TEST(GitWorkspaceReadersTest, BranchesTagsAndAheadBehind)
{
    auto remote = TestRepo::bare();
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("base"));
    repo.addRemote(QStringLiteral("origin"), remote->path())
        .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
    repo.checkoutNew(QStringLiteral("upstream-work"));
    for (int i = 0; i < 3; ++i)
        repo.commitFile(QStringLiteral("u%1").arg(i), "u\n", QStringLiteral("upstream %1").arg(i));
    const QString upstreamTip = repo.head();
    repo.checkout(QStringLiteral("main"));
    repo.commitFile(QStringLiteral("l1"), "l\n", QStringLiteral("local 1"))
        .commitFile(QStringLiteral("l2"), "l\n", QStringLiteral("local 2"));
    repo.git({QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/main"), upstreamTip});
    repo.tag(QStringLiteral("v1"), QStringLiteral("first release")).tag(QStringLiteral("light"));

    EXPECT_EQ(Service::trackingStatus(repo.path()), (BranchTrackingStatus{QStringLiteral("origin/main"), 2, 3}));

    const auto local = Service::loadBranches(repo.path(), QStringLiteral("refs/heads"), true, QStringLiteral("main"));
    // Newest commit first: main (local 2) is newer than upstream-work.
    EXPECT_EQ(branchNames(local), (QStringList{QStringLiteral("main"), QStringLiteral("upstream-work")}));
    EXPECT_TRUE(local[0].isCurrent);
    EXPECT_EQ(local[0].upstreamBranch, QStringLiteral("origin/main"));
    EXPECT_EQ(local[0].commitMessage, QStringLiteral("local 2"));
    EXPECT_EQ(local[0].lastCommitDate, QDateTime::fromSecsSinceEpoch(1700000000 + 6 * 60, Qt::UTC));
    EXPECT_EQ(local[1].upstreamBranch, std::nullopt);
    const auto remoteBranches =
        Service::loadBranches(repo.path(), QStringLiteral("refs/remotes"), false, QStringLiteral("main"));
    ASSERT_EQ(remoteBranches.size(), 1);
    EXPECT_EQ(remoteBranches[0].name, QStringLiteral("origin/main"));
    EXPECT_FALSE(remoteBranches[0].isCurrent);

    const auto tags = Service::loadTags(repo.path());
    ASSERT_EQ(tags.size(), 2);
    QStringList tagNames{tags[0].name, tags[1].name};
    tagNames.sort();
    EXPECT_EQ(tagNames, (QStringList{QStringLiteral("light"), QStringLiteral("v1")}));
    // Both mark the head commit; the annotated one has a note of its own, the lightweight one
    // is the commit and has its subject.
    const QString head = repo.git({QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("HEAD")});
    for (const auto &tag : tags) {
        SCOPED_TRACE(tag.name.toStdString());
        EXPECT_TRUE(tag.date.has_value());
        EXPECT_EQ(tag.isAnnotated, tag.name == QStringLiteral("v1"));
        EXPECT_EQ(tag.subject,
                  tag.name == QStringLiteral("v1") ? QStringLiteral("first release") : QStringLiteral("local 2"));
        EXPECT_EQ(tag.shortHash, head.trimmed());
        EXPECT_EQ(tag.commitSubject, QStringLiteral("local 2"));
        EXPECT_EQ(tag.commitDate, QDateTime::fromSecsSinceEpoch(1700000000 + 6 * 60, Qt::UTC));
    }
}

TEST(GitWorkspaceReadersTest, UndecodableSubjectKeepsItsBranchAndTag)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    // A commit object written byte by byte: git commit would turn the Latin-1 byte into UTF-8.
    const QByteArray tree = repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD^{tree}")}).trimmed().toLatin1();
    repo.write(QStringLiteral(".commit"),
               "tree " + tree + "\nparent " + repo.head().toLatin1()
                   + "\nauthor A <a@b> 1700000000 +0000\ncommitter A <a@b> 1700000000 +0000\n\n"
                     "caf\xe9 \x0c form feed \xe2\x80\xa8 line sep\n");
    const QString odd = repo.git({QStringLiteral("hash-object"), QStringLiteral("-t"), QStringLiteral("commit"),
                                  QStringLiteral("-w"), QStringLiteral(".commit")})
                            .trimmed();
    repo.git({QStringLiteral("update-ref"), QStringLiteral("refs/heads/main"), odd});
    repo.branch(QStringLiteral("odd")).tag(QStringLiteral("odd-tag"));

    const auto branches =
        Service::loadBranches(repo.path(), QStringLiteral("refs/heads"), true, QStringLiteral("main"));
    ASSERT_EQ(branches.size(), 2);
    for (const Branch &b : branches) {
        EXPECT_TRUE(b.commitMessage->startsWith(QStringLiteral("caf\uFFFD"))) << b.commitMessage->toStdString();
        EXPECT_TRUE(b.commitMessage->contains(QChar(0x2028)));
    }
    const auto tags = Service::loadTags(repo.path());
    ASSERT_EQ(tags.size(), 1);
    EXPECT_TRUE(tags[0].subject.contains(QChar(0x0c)));
}

TEST(GitWorkspaceReadersTest, RemotesAndStashes)
{
    auto bare = TestRepo::bare();
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    EXPECT_TRUE(Service::loadRemotes(repo.path()).isEmpty());
    repo.addRemote(QStringLiteral("origin"), bare->path())
        .addRemote(QStringLiteral("mirror"), QStringLiteral("https://example.com/r.git"));
    repo.git({QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("--push"), QStringLiteral("mirror"),
              QStringLiteral("ssh://push/r.git")});
    const auto remotes = Service::loadRemotes(repo.path());
    ASSERT_EQ(remotes.size(), 2);
    EXPECT_EQ(remotes[0],
              (GitRemoteInfo{QStringLiteral("mirror"), QStringLiteral("https://example.com/r.git"),
                             QStringLiteral("ssh://push/r.git")}));
    EXPECT_EQ(remotes[1], (GitRemoteInfo{QStringLiteral("origin"), bare->path(), bare->path()}));

    repo.write(QStringLiteral("a"), "2\n");
    repo.git({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-m"),
              QStringLiteral("first")});
    repo.checkoutNew(QStringLiteral("feature/x")).write(QStringLiteral("a"), "3\n");
    repo.git({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-q")});
    const auto stashes = Service::loadStashes(repo.path());
    ASSERT_EQ(stashes.size(), 2);
    EXPECT_EQ(stashes[0].reference, QStringLiteral("stash@{0}"));
    EXPECT_EQ(stashes[0].originalBranch, QStringLiteral("feature/x"));
    EXPECT_TRUE(stashes[0].summary.startsWith(QStringLiteral("WIP on feature/x:")));
    EXPECT_EQ(stashes[1].index, 1);
    EXPECT_EQ(stashes[1].summary, QStringLiteral("On main: first"));
    EXPECT_EQ(stashes[1].originalBranch, QStringLiteral("main"));
    EXPECT_EQ(stashes[1].author, QStringLiteral("Test User"));
    EXPECT_EQ(stashes[1].parentHashes.size(), 2);
}

TEST(GitWorkspaceReadersTest, LinkedAndLockedWorktrees)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    QTemporaryDir parent;
    const QString base = QDir(parent.path()).canonicalPath();
    const QString detached = base + QStringLiteral("/detached wt");
    const QString locked = base + QStringLiteral("/locked");
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("--detach"),
              detached});
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
              QStringLiteral("wt-branch"), locked});
    repo.git({QStringLiteral("worktree"), QStringLiteral("lock"), QStringLiteral("--reason"),
              QStringLiteral("on a usb disk"), locked});

    const auto worktrees = Service::loadWorktrees(repo.path());
    ASSERT_EQ(worktrees.size(), 3);
    EXPECT_EQ(worktrees[0].path, repo.path());
    EXPECT_EQ(worktrees[0].branch, QStringLiteral("main"));
    EXPECT_EQ(worktrees[1].path, detached);
    EXPECT_TRUE(worktrees[1].isDetached);
    EXPECT_EQ(worktrees[1].branch, std::nullopt);
    EXPECT_EQ(worktrees[1].headHash, repo.head());
    EXPECT_EQ(worktrees[2].path, locked);
    EXPECT_TRUE(worktrees[2].isLocked);
    EXPECT_EQ(worktrees[2].branch, QStringLiteral("wt-branch"));
    EXPECT_FALSE(worktrees[0].isLocked);
}

TEST(GitWorkspaceReadersTest, Submodules)
{
    TestRepo library;
    library.commitFile(QStringLiteral("lib.c"), "int x;\n", QStringLiteral("lib"));
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    EXPECT_TRUE(Service::loadSubmodules(repo.path()).isEmpty());

    repo.git({QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always"), QStringLiteral("submodule"),
              QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("--name"), QStringLiteral("my lib"),
              library.path(), QStringLiteral("libs/my lib")});
    repo.commitAll(QStringLiteral("add submodule"));
    // A second one that is only declared, never initialised.
    repo.git({QStringLiteral("config"), QStringLiteral("--file"), QStringLiteral(".gitmodules"),
              QStringLiteral("submodule.other.path"), QStringLiteral("other")});
    // Declared with a token in its address: the listing shows the address without it.
    repo.git({QStringLiteral("config"), QStringLiteral("--file"), QStringLiteral(".gitmodules"),
              QStringLiteral("submodule.other.url"), QStringLiteral("https://deploy:s3cret@example.com/other.git")});
    repo.git({QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("--cacheinfo"),
              QStringLiteral("160000,%1,other").arg(library.head())});

    const auto submodules = Service::loadSubmodules(repo.path());
    ASSERT_EQ(submodules.size(), 2);
    const GitSubmoduleInfo &mine = submodules[0].path == QStringLiteral("libs/my lib") ? submodules[0] : submodules[1];
    const GitSubmoduleInfo &other = submodules[0].path == QStringLiteral("other") ? submodules[0] : submodules[1];
    EXPECT_EQ(mine.path, QStringLiteral("libs/my lib"));
    EXPECT_EQ(mine.name, QStringLiteral("my lib"));
    EXPECT_EQ(mine.url, library.path());
    EXPECT_EQ(mine.commitHash, library.head());
    EXPECT_TRUE(mine.isInitialized);
    EXPECT_FALSE(mine.hasDifferentCommit);
    EXPECT_EQ(other.path, QStringLiteral("other"));
    EXPECT_EQ(other.url, QStringLiteral("https://example.com/other.git"));
    EXPECT_FALSE(other.isInitialized);
}

namespace {

// The submodule read, alone and within the snapshot (which learns of a deleted ".gitmodules"
// from its status read), gives what git's own "submodule status --recursive" lists: `lines`
// lines, with `states` (when set) as their first column.
void expectGitsOwnListing(const TestRepo &repo, int lines, const QString &states)
{
    // Where git stops with an error, the lines it listed before are the listing.
    QString listing;
    repo.gitStatus({QStringLiteral("submodule"), QStringLiteral("status"), QStringLiteral("--recursive")}, &listing);
    const QList<GitSubmoduleInfo> expected = GitWorkspaceParsers::parseSubmoduleStatus(listing.toUtf8(), {});
    ASSERT_EQ(expected.size(), lines) << listing.toStdString();
    if (!states.isNull()) {
        QString listed;
        for (const GitSubmoduleInfo &info : expected)
            listed += !info.isInitialized ? u'-' : info.hasDifferentCommit ? u'+' : info.hasMergeConflict ? u'U' : u' ';
        ASSERT_EQ(listed, states) << listing.toStdString();
    }
    for (const QList<GitSubmoduleInfo> &read :
         {Service::loadSubmodules(repo.path()), Service::loadSnapshot(repo.path()).submodules}) {
        ASSERT_EQ(read.size(), expected.size()) << listing.toStdString();
        for (qsizetype i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(expected[i].path.toStdString());
            EXPECT_EQ(read[i].path, expected[i].path);
            EXPECT_EQ(read[i].commitHash, expected[i].commitHash);
            EXPECT_EQ(read[i].isInitialized, expected[i].isInitialized);
            EXPECT_EQ(read[i].hasDifferentCommit, expected[i].hasDifferentCommit);
            EXPECT_EQ(read[i].hasMergeConflict, expected[i].hasMergeConflict);
        }
    }
}

} // namespace

// The submodule read gives what git's own "submodule status --recursive" lists, state by state.
TEST(GitWorkspaceReadersTest, SubmoduleStatesMatchGitsOwnListing)
{
    const QStringList allowFile{QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always")};
    struct Case
    {
        std::string name;
        std::function<void(TestRepo &repo, TestRepo &library, TestRepo &inner)> make;
        int expected; // lines git lists
        QString states = QString(); // when set, git's first column, line by line
    };
    // `library` at `path`, itself holding `inner`, both checked out.
    const auto checkOutNested = [&](TestRepo &repo, TestRepo &library, const TestRepo &inner, const QString &path) {
        library.addSubmodule(inner, QStringLiteral("inner"));
        repo.addSubmodule(library, path);
        repo.git(allowFile
                 + QStringList{QStringLiteral("submodule"), QStringLiteral("update"), QStringLiteral("-q"),
                               QStringLiteral("--init"), QStringLiteral("--recursive")});
    };
    const std::vector<Case> cases = {
        {"none declared", [](TestRepo &, TestRepo &, TestRepo &) {}, 0},
        {"at the recorded commit, with one inside it",
         [&](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             checkOutNested(repo, library, inner, QStringLiteral("libs/my lib"));
         },
         2},
        {"inner one not initialised",
         [&](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             library.addSubmodule(inner, QStringLiteral("inner"));
             repo.addSubmodule(library, QStringLiteral("lib"));
         },
         2},
        {"checked out at another commit",
         [](TestRepo &repo, TestRepo &library, TestRepo &) {
             repo.addSubmodule(library, QStringLiteral("lib"));
             repo.moveSubmoduleCheckout(library, QStringLiteral("lib"));
         },
         1},
        {"removed working copy",
         [](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             repo.addSubmodule(library, QStringLiteral("lib")).addSubmodule(inner, QStringLiteral("second"));
             repo.deinitSubmodule(QStringLiteral("lib"));
         },
         2},
        {"in conflict",
         [](TestRepo &repo, TestRepo &library, TestRepo &) {
             repo.makeSubmoduleConflict(library, QStringLiteral("lib"));
         },
         1},
        {"active by pattern, not by URL",
         [](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             repo.addSubmodule(library, QStringLiteral("libs/a")).addSubmodule(inner, QStringLiteral("other/b"));
             for (const QString &name : {QStringLiteral("libs/a"), QStringLiteral("other/b")})
                 for (const char *key : {".url", ".active"})
                     repo.git({QStringLiteral("config"), QStringLiteral("--unset"),
                               QStringLiteral("submodule.") + name + QLatin1String(key)});
             repo.git({QStringLiteral("config"), QStringLiteral("submodule.active"), QStringLiteral("li*")});
         },
         2, QStringLiteral(" -")},
        {"switched off by its own flag",
         [](TestRepo &repo, TestRepo &library, TestRepo &) {
             repo.addSubmodule(library, QStringLiteral("lib"));
             repo.git({QStringLiteral("config"), QStringLiteral("submodule.lib.active"), QStringLiteral("false")});
         },
         1},
        // Without the file in the work tree git reads the index's copy, here one entry ahead
        // of HEAD's (HEAD's would stop the listing at "second").
        {".gitmodules deleted in the work tree only",
         [&](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             repo.addSubmodule(library, QStringLiteral("lib"));
             repo.git(allowFile
                      + QStringList{QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"),
                                    inner.path(), QStringLiteral("second")});
             QFile::remove(repo.path() + QStringLiteral("/.gitmodules"));
         },
         2},
        {"deleted in the index and the work tree, still at HEAD",
         [](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             repo.addSubmodule(library, QStringLiteral("lib")).addSubmodule(inner, QStringLiteral("second"));
             repo.git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral(".gitmodules")});
         },
         2},
        {"renamed away in the index",
         [](TestRepo &repo, TestRepo &library, TestRepo &) {
             repo.addSubmodule(library, QStringLiteral("lib")).deinitSubmodule(QStringLiteral("lib"));
             repo.git({QStringLiteral("mv"), QStringLiteral(".gitmodules"), QStringLiteral("modules.txt")});
         },
         1},
        // The same inside a checked-out submodule.
        {"the inner .gitmodules deleted in the submodule's work tree",
         [&](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             checkOutNested(repo, library, inner, QStringLiteral("lib"));
             QFile::remove(repo.path() + QStringLiteral("/lib/.gitmodules"));
         },
         2, QStringLiteral("  ")},
        {"the inner .gitmodules deleted in the submodule's index, still at its HEAD",
         [&](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             checkOutNested(repo, library, inner, QStringLiteral("lib"));
             repo.git({QStringLiteral("-C"), QStringLiteral("lib"), QStringLiteral("rm"), QStringLiteral("-q"),
                       QStringLiteral("--cached"), QStringLiteral(".gitmodules")});
             QFile::remove(repo.path() + QStringLiteral("/lib/.gitmodules"));
         },
         2, QStringLiteral("  ")},
        {"the inner .gitmodules only in the submodule's index, deleted from its work tree",
         [&](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             repo.addSubmodule(library, QStringLiteral("lib"));
             repo.git(allowFile
                      + QStringList{QStringLiteral("-C"), QStringLiteral("lib"), QStringLiteral("submodule"),
                                    QStringLiteral("add"), QStringLiteral("-q"), inner.path(),
                                    QStringLiteral("inner")});
             QFile::remove(repo.path() + QStringLiteral("/lib/.gitmodules"));
         },
         2, QStringLiteral("  ")},
        // git reads no names from an unmerged ".gitmodules" and stops at the first submodule.
        {".gitmodules in conflict",
         [](TestRepo &repo, TestRepo &library, TestRepo &inner) {
             repo.checkoutNew(QStringLiteral("topic")).addSubmodule(inner, QStringLiteral("other"));
             repo.checkout(QStringLiteral("main")).addSubmodule(library, QStringLiteral("lib"));
             repo.merge(QStringLiteral("topic"));
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo inner, library, repo;
        inner.commitFile(QStringLiteral("inner.c"), "int i;\n", QStringLiteral("inner"));
        library.commitFile(QStringLiteral("lib.c"), "int x;\n", QStringLiteral("lib"));
        repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
        c.make(repo, library, inner);

        expectGitsOwnListing(repo, c.expected, c.states);
    }
}

// "submodule.active" values as git matches them: pathspec magic, wildcards, folders, and
// values git refuses (it stops at the first submodule that asks).
TEST(GitWorkspaceReadersTest, SubmoduleActivePatternsMatchGitsOwn)
{
    TestRepo library, repo;
    library.commitFile(QStringLiteral("lib.c"), "int x;\n", QStringLiteral("lib"));
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    // Three checked-out submodules, none with a URL or a flag of its own.
    for (const char *path : {"libs/a", "libs/b", "other/c"}) {
        repo.addSubmodule(library, QString::fromLatin1(path));
        for (const char *key : {"url", "active"})
            repo.git({QStringLiteral("config"), QStringLiteral("--unset"),
                      QStringLiteral("submodule.%1.%2").arg(QLatin1String(path), QLatin1String(key))});
    }
    struct Case
    {
        QStringList values;
        const char *states; // git's first column for libs/a, libs/b, other/c; "" when git refuses
    };
    const std::vector<Case> cases = {
        {{QStringLiteral(".")}, "   "},
        {{QStringLiteral("li*")}, "  -"},
        {{QStringLiteral("libs/")}, "  -"},
        {{QStringLiteral("libs/a"), QStringLiteral("other")}, " - "},
        {{QStringLiteral(":(exclude)libs/a")}, "-  "},
        {{QStringLiteral(":!other"), QStringLiteral(":^libs/b")}, " --"},
        {{QStringLiteral(":(glob)libs/*")}, "  -"},
        {{QStringLiteral("libs/[a]")}, " --"},
        {{QStringLiteral(":(icase)LIBS/B")}, "- -"},
        {{QStringLiteral("l*"), QStringLiteral(":(exclude)libs/b")}, " --"},
        {{QStringLiteral("./libs/../other")}, "-- "},
        {{QStringLiteral("-l*")}, "---"},
        {{QString()}, ""},
        {{QStringLiteral(":(bogus)x")}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values.join(QStringLiteral(", ")).toStdString());
        repo.gitStatus({QStringLiteral("config"), QStringLiteral("--unset-all"), QStringLiteral("submodule.active")});
        for (const QString &value : c.values)
            repo.git({QStringLiteral("config"), QStringLiteral("--add"), QStringLiteral("submodule.active"), value});
        const QString states = QString::fromLatin1(c.states);
        expectGitsOwnListing(repo, int(states.size()), states);
    }
}

TEST(GitWorkspaceReadersTest, OperationKindsWithTheirMarkers)
{
    {
        SCOPED_TRACE("merge");
        TestRepo repo;
        repo.makeMergeConflict(QStringLiteral("b.txt"));
        repo.write(QStringLiteral("a.txt"), "x\n");
        const auto status = Service::loadOperationStatus(repo.path());
        ASSERT_TRUE(status);
        EXPECT_EQ(status->kind, GitOperationKind::merge);
        EXPECT_EQ(status->conflictPaths, (QList<QString>{QStringLiteral("b.txt")}));
        EXPECT_EQ(status->progress, std::nullopt);
        EXPECT_TRUE(Service::gitPathExists(QStringLiteral("MERGE_HEAD"), repo.path()));
        EXPECT_FALSE(Service::gitPathExists(QStringLiteral("REVERT_HEAD"), repo.path()));
    }
    {
        SCOPED_TRACE("rebase at step 3 of 7");
        TestRepo repo;
        repo.commitFile(QStringLiteral("c.txt"), "base\n", QStringLiteral("base"));
        repo.checkoutNew(QStringLiteral("topic"));
        for (int i = 1; i <= 7; ++i) {
            if (i == 3)
                repo.commitFile(QStringLiteral("c.txt"), "topic\n", QStringLiteral("step 3"));
            else
                repo.commitFile(QStringLiteral("f%1").arg(i), "x\n", QStringLiteral("step %1").arg(i));
        }
        repo.checkout(QStringLiteral("main"))
            .commitFile(QStringLiteral("c.txt"), "main\n", QStringLiteral("main side"));
        repo.checkout(QStringLiteral("topic"));
        EXPECT_NE(repo.gitStatus({QStringLiteral("rebase"), QStringLiteral("main")}), 0);
        const auto status = Service::loadOperationStatus(repo.path());
        ASSERT_TRUE(status);
        EXPECT_EQ(status->kind, GitOperationKind::rebase);
        EXPECT_EQ(status->progress, QStringLiteral("第 3 / 7 步"));
        EXPECT_EQ(Service::rebaseProgress(repo.path()), QStringLiteral("第 3 / 7 步"));
        EXPECT_EQ(status->conflictPaths, (QList<QString>{QStringLiteral("c.txt")}));
    }
    auto conflictOn = [](TestRepo &repo, const QStringList &command) {
        repo.commitFile(QStringLiteral("x"), "base\n", QStringLiteral("base"));
        repo.checkoutNew(QStringLiteral("other")).commitFile(QStringLiteral("x"), "theirs\n", QStringLiteral("theirs"));
        const QString theirs = repo.head();
        repo.checkout(QStringLiteral("main")).commitFile(QStringLiteral("x"), "ours\n", QStringLiteral("ours"));
        repo.commitFile(QStringLiteral("x"), "ours again\n", QStringLiteral("ours again"));
        QStringList args = command;
        args << (command.first() == QStringLiteral("revert")
                     ? repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD~1")}).trimmed()
                     : theirs);
        EXPECT_NE(repo.gitStatus(args), 0);
    };
    {
        SCOPED_TRACE("cherry-pick, then a merge marker too");
        TestRepo repo;
        conflictOn(repo, {QStringLiteral("cherry-pick")});
        auto status = Service::loadOperationStatus(repo.path());
        ASSERT_TRUE(status);
        EXPECT_EQ(status->kind, GitOperationKind::cherryPick);
        EXPECT_EQ(status->conflictPaths, (QList<QString>{QStringLiteral("x")}));
        // Both markers: the merge marker is tested first and wins.
        QFile::copy(repo.filePath(QStringLiteral(".git/CHERRY_PICK_HEAD")),
                    repo.filePath(QStringLiteral(".git/MERGE_HEAD")));
        status = Service::loadOperationStatus(repo.path());
        ASSERT_TRUE(status);
        EXPECT_EQ(status->kind, GitOperationKind::merge);
    }
    {
        SCOPED_TRACE("revert");
        TestRepo repo;
        conflictOn(repo, {QStringLiteral("revert"), QStringLiteral("--no-edit")});
        const auto status = Service::loadOperationStatus(repo.path());
        ASSERT_TRUE(status);
        EXPECT_EQ(status->kind, GitOperationKind::revert);
    }
    {
        SCOPED_TRACE("nothing in progress");
        TestRepo repo;
        repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
        EXPECT_EQ(Service::loadOperationStatus(repo.path()), std::nullopt);
        EXPECT_EQ(Service::rebaseProgress(repo.path()), std::nullopt);
    }
}

TEST(GitWorkspaceReadersTest, OperationMarkersOfALinkedWorktree)
{
    TestRepo repo;
    repo.makeMergeConflict();
    QTemporaryDir parent;
    const QString linked = QDir(parent.path()).canonicalPath() + QStringLiteral("/linked");
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("--detach"),
              linked, QStringLiteral("theirs")});
    // The main worktree's merge is not the linked worktree's.
    EXPECT_EQ(Service::loadOperationStatus(linked), std::nullopt);
    EXPECT_TRUE(Service::loadOperationStatus(repo.path()).has_value());
}

TEST(GitWorkspaceReadersTest, GitFlowDetection)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    for (const char *name : {"develop", "feature/a", "hotfix/b", "Feature/c", "release-x"})
        repo.branch(QString::fromLatin1(name));
    EXPECT_EQ(Service::loadGitFlowState(repo.path()), GitFlowState::empty());

    auto set = [&repo](const char *key, const char *value) {
        repo.git({QStringLiteral("config"), QStringLiteral("--local"), QString::fromLatin1(key),
                  QString::fromLatin1(value)});
    };
    set("gitflow.branch.master", "main");
    set("gitflow.prefix.feature", "feature/");
    // Without the development branch there is no configuration.
    EXPECT_EQ(Service::loadGitFlowState(repo.path()), GitFlowState::empty());
    EXPECT_EQ(Service::configValue(QStringLiteral("gitflow.branch.master"), repo.path()), QStringLiteral("main"));
    EXPECT_EQ(Service::configValue(QStringLiteral("gitflow.branch.develop"), repo.path()), std::nullopt);

    set("gitflow.branch.develop", "develop");
    set("gitflow.prefix.feature", "");
    const GitFlowState state = Service::loadGitFlowState(repo.path());
    ASSERT_TRUE(state.configuration);
    EXPECT_EQ(*state.configuration,
              (GitFlowConfiguration{QStringLiteral("main"), QStringLiteral("develop"), QStringLiteral("feature/"),
                                    QStringLiteral("release/"), QStringLiteral("hotfix/")}));
    QStringList active = state.activeBranches;
    active.sort();
    EXPECT_EQ(active, (QStringList{QStringLiteral("feature/a"), QStringLiteral("hotfix/b")}));

    const GitWorkspaceSnapshot snapshot = Service::loadSnapshot(repo.path());
    EXPECT_EQ(snapshot.gitFlow.configuration, state.configuration);
    EXPECT_EQ(snapshot.gitFlow.activeBranches, state.activeBranches);
}

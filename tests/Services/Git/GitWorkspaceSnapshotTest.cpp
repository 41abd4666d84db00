/*
 * Tests how a workspace snapshot is built: loadSnapshot, refreshWorkingTree and their async forms.
 * Results are checked against real repositories and against a GIT_TRACE2 log of every git process
 * started. GitTrace points git's trace at a temporary file for its lifetime and parses the start
 * and exit lines. Fixture builds a repository with a remote, tags, a stash, a worktree and dirty
 * files. prepareWithLibrary gives the case-table tests a repository plus a second one to add as a
 * submodule. The cases check field contents, the early change callback, when submodule commands
 * run, command counts and order, reference order, what a refresh carries over, unborn and detached
 * HEAD, which failure wins, and that the GUI thread stays free.
 */
#include "Services/Git/GitWorkspaceService.h"

#include "Platform/GitCommand.h"

#include "Support/TestRepo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

using Service = GitWorkspaceService;

// Records every git command started while it lives: GIT_TRACE2 reaches the children and
// logs each start, also of a command that fails before it finds a repository.
class GitTrace
{
public:
    // m_dir is declared before m_file, so the temporary directory exists when its file path is
    // built here.
    GitTrace()
        : m_file(m_dir.filePath(QStringLiteral("trace")))
    {
        // Every git started while this object lives inherits the variable, including git's own
        // child processes.
        qputenv("GIT_TRACE2", m_file.toLocal8Bit());
    }
    // The variable is process-wide, so only one GitTrace should be alive at a time.
    ~GitTrace() { qunsetenv("GIT_TRACE2"); }
    // The argument lists, e.g. "/usr/bin/git status --porcelain=v1 ...".
    QStringList commands() const
    {
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // 7 is the length of " start ": for "... start /usr/bin/git status", "/usr/bin/git
            // status" is kept.
            const qsizetype at = line.indexOf(" start ");
            if (at >= 0)
                out << QString::fromUtf8(line.mid(at + 7));
        }
        return out;
    }
    // The starts and ends in the order they happened: "start <arguments>" or "exit".
    QStringList events() const
    {
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (const qsizetype at = line.indexOf(" start "); at >= 0)
                out << QStringLiteral("start ") + QString::fromUtf8(line.mid(at + 7));
            else if (line.contains(" exit elapsed:"))
                out << QStringLiteral("exit");
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
};

QStringList snapshotBranchNames(const QList<Branch> &branches)
{
    QStringList out;
    for (const Branch &b : branches)
        out << b.name;
    return out;
}

// A repository with a remote, tags, a stash and a worktree.
struct Fixture
{
    // Default member initializers run in declaration order before the constructor body, so
    // remote->path() is ready for addRemote.
    std::unique_ptr<TestRepo> remote = TestRepo::bare();
    TestRepo repo;
    Fixture()
    {
        repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("one"));
        // Setting main's upstream to origin/main gives the tracking status checked as 0 ahead, 0
        // behind.
        repo.addRemote(QStringLiteral("origin"), remote->path())
            .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
        repo.checkoutNew(QStringLiteral("feature"))
            .commitFile(QStringLiteral("f.txt"), "f\n", QStringLiteral("feature work"));
        repo.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("feature")});
        repo.checkout(QStringLiteral("main"));
        // set-head creates refs/remotes/origin/HEAD, an entry the snapshot must drop.
        repo.git(
            {QStringLiteral("remote"), QStringLiteral("set-head"), QStringLiteral("origin"), QStringLiteral("main")});
        // Another remote-tracking name that ends in "/HEAD".
        repo.git({QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/topic/HEAD"), repo.head()});
        repo.tag(QStringLiteral("v1"));
        repo.write(QStringLiteral("a.txt"), "2\n");
        // The stash keeps "2". The later writes leave a.txt modified and new.txt untracked, which
        // gives the two unstaged changes the tests expect.
        repo.git({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-q")});
        repo.write(QStringLiteral("a.txt"), "3\n").write(QStringLiteral("new.txt"), "n\n");
    }
};

// A repository with a first commit and a library with one to take in as a submodule, then
// shaped by `make`.
void prepareWithLibrary(TestRepo &repo, TestRepo &library, const std::function<void(TestRepo &, TestRepo &)> &make)
{
    // The library needs a commit before it can be taken in as a submodule.
    library.commitFile(QStringLiteral("lib.c"), "int x;\n", QStringLiteral("lib"));
    repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    make(repo, library);
}

} // namespace

TEST(GitWorkspaceSnapshotTest, FullLoadReadsEveryField)
{
    Fixture f;
    // Created after the Fixture, so the trace holds only the load's commands, not the setup's.
    GitTrace trace;
    const GitWorkspaceSnapshot s = Service::loadSnapshot(f.repo.path());

    EXPECT_EQ(s.currentBranch, QStringLiteral("main"));
    EXPECT_EQ(s.headCommitHash, f.repo.head());
    EXPECT_EQ(s.tracking, (BranchTrackingStatus{QStringLiteral("origin/main"), 0, 0}));
    // The modified a.txt comes first and the untracked new.txt second.
    ASSERT_EQ(s.unstagedChanges.size(), 2);
    EXPECT_EQ(s.unstagedChanges[0].path, QStringLiteral("a.txt"));
    EXPECT_EQ(s.unstagedChanges[1].status, FileStatus::untracked);
    EXPECT_TRUE(s.stagedChanges.isEmpty());
    EXPECT_EQ(snapshotBranchNames(s.localBranches), (QStringList{QStringLiteral("feature"), QStringLiteral("main")}));
    // feature's commit is newer and branches are listed newest first, so main is at index 1 and is
    // the current one.
    EXPECT_TRUE(s.localBranches[1].isCurrent);
    // "/HEAD" entries are dropped, the rest keep git's order.
    EXPECT_EQ(snapshotBranchNames(s.remoteBranches),
              (QStringList{QStringLiteral("origin/feature"), QStringLiteral("origin/main")}));
    ASSERT_EQ(s.remotes.size(), 1);
    EXPECT_EQ(s.remotes[0].fetchURL, f.remote->path());
    ASSERT_EQ(s.tags.size(), 1);
    ASSERT_EQ(s.stashes.size(), 1);
    ASSERT_EQ(s.worktrees.size(), 1);
    EXPECT_EQ(s.operationStatus, std::nullopt);
    EXPECT_EQ(s.gitFlow, GitFlowState::empty());
    EXPECT_TRUE(s.submodules.isEmpty());

    // No ".gitmodules": no submodule command ran.
    const QStringList commands = trace.commands();
    // Guards against a trace that recorded nothing, which would let the loop below pass without
    // checking anything.
    EXPECT_FALSE(commands.isEmpty());
    for (const QString &command : commands)
        EXPECT_FALSE(command.contains(QStringLiteral("submodule"))) << command.toStdString();
}

// The change list told before the counts is the final list without them, and the final list
// is the one the status and count reads give in one step, on every kind of change.
TEST(GitWorkspaceSnapshotTest, TheEarlyListIsTheFinalOneWithoutItsCounts)
{
    struct Case
    {
        const char *name;
        std::function<void(TestRepo &repo, TestRepo &library)> make;
    };
    const std::vector<Case> cases = {
        {"rename, binary, untracked, both areas",
         [](TestRepo &repo, TestRepo &) {
             repo.commitFile(QStringLiteral("old.txt"), "1\n2\n3\n4\n5\n6\n", QStringLiteral("old"));
             repo.git({QStringLiteral("mv"), QStringLiteral("old.txt"), QStringLiteral("new.txt")});
             repo.write(QStringLiteral("new.txt"), "1\n2\n3\n4\n5\n6\n7\n");
             // A blob with NUL bytes is a binary file, staged next to the rename; a.txt and
             // dir/u.txt add unstaged and untracked entries.
             repo.write(QStringLiteral("blob.bin"), QByteArray("\0\1\2", 3)).add(QStringLiteral("blob.bin"));
             repo.write(QStringLiteral("a.txt"), "changed\n").write(QStringLiteral("dir/u.txt"), "u\n");
         }},
        {"conflict", [](TestRepo &repo, TestRepo &) { repo.makeMergeConflict(); }},
        {"submodule removed, with .gitmodules",
         [](TestRepo &repo, TestRepo &library) {
             repo.addSubmodule(library, QStringLiteral("lib")).deinitSubmodule(QStringLiteral("lib"));
         }},
        {"submodule at another commit",
         [](TestRepo &repo, TestRepo &library) {
             repo.addSubmodule(library, QStringLiteral("lib")).moveSubmoduleCheckout(library, QStringLiteral("lib"));
         }},
        {"submodule in conflict",
         [](TestRepo &repo, TestRepo &library) { repo.makeSubmoduleConflict(library, QStringLiteral("lib")); }},
        {"gitlink without .gitmodules",
         [](TestRepo &repo, TestRepo &library) {
             // Mode 160000 adds a gitlink straight to the index without any .gitmodules.
             repo.git({QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("--cacheinfo"),
                       QStringLiteral("160000,%1,linked").arg(library.head())});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo library, repo;
        prepareWithLibrary(repo, library, c.make);
        // Each case also gets one untracked file.
        repo.write(QStringLiteral("note.txt"), "n\n");

        std::optional<GitWorkspaceParsers::WorkingTreeChanges> early;
        const GitWorkspaceSnapshot s =
            Service::loadSnapshot(repo.path(), [&](const GitWorkspaceParsers::WorkingTreeChanges &changes) {
                EXPECT_FALSE(early.has_value());
                early = changes;
            });
        // A separate one-step read of the same tree is the reference for the final lists.
        const GitWorkspaceParsers::WorkingTreeChanges oneStep = Service::loadWorkingTreeChanges(repo.path());
        EXPECT_EQ(s.stagedChanges, oneStep.staged);
        EXPECT_EQ(s.unstagedChanges, oneStep.unstaged);
        ASSERT_TRUE(early.has_value());
        // Turns a final list into what the early one should be: counts cleared and every entry
        // marked as pending.
        const auto withoutCounts = [](QList<WorkingTreeChange> list) {
            for (WorkingTreeChange &change : list) {
                change.additions.reset();
                change.deletions.reset();
                change.lineCountsPending = true;
            }
            return list;
        };
        EXPECT_EQ(early->staged, withoutCounts(s.stagedChanges));
        EXPECT_EQ(early->unstaged, withoutCounts(s.unstagedChanges));
    }
}

// Submodule commands run only where git would find a ".gitmodules": in the work tree, or,
// when the status read shows it deleted there, in the index or HEAD. Other deletions, and a
// ".gitmodules" in a folder, start none.
TEST(GitWorkspaceSnapshotTest, SubmoduleCommandsOnlyWhereGitFindsAModulesFile)
{
    struct Case
    {
        const char *name;
        std::function<void(TestRepo &repo, TestRepo &library)> make;
        // The blob argument the single expected ".gitmodules" read names, or nullptr when no
        // submodule command may run.
        const char *modulesRead; // the one read of ".gitmodules" expected, or none
    };
    const std::vector<Case> cases = {
        {"deletions and a rename, no .gitmodules anywhere",
         [](TestRepo &repo, TestRepo &) {
             repo.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("b"));
             repo.commitFile(QStringLiteral("c.txt"), "c\n", QStringLiteral("c"));
             repo.commitFile(QStringLiteral("d.txt"), "d\n", QStringLiteral("d"));
             // a.txt is deleted in the work tree, b.txt through the index, and c.txt is renamed;
             // none of these is a top-level .gitmodules.
             QFile::remove(repo.path() + QStringLiteral("/a.txt"));
             repo.git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("b.txt")});
             repo.git({QStringLiteral("mv"), QStringLiteral("c.txt"), QStringLiteral("e.txt")});
         },
         nullptr},
        {"a .gitmodules in a folder, deleted",
         [](TestRepo &repo, TestRepo &) {
             // Only a top-level .gitmodules counts; deleting one inside a folder must not trigger
             // submodule reads.
             repo.commitFile(QStringLiteral("docs/.gitmodules"), "[submodule \"x\"]\n", QStringLiteral("docs"));
             QFile::remove(repo.path() + QStringLiteral("/docs/.gitmodules"));
         },
         nullptr},
        {".gitmodules deleted in the work tree",
         [](TestRepo &repo, TestRepo &library) {
             repo.addSubmodule(library, QStringLiteral("lib"));
             // Deleted only in the work tree, the file is still in the index, so it is read as
             // ":.gitmodules".
             QFile::remove(repo.path() + QStringLiteral("/.gitmodules"));
         },
         "--blob :.gitmodules"},
        {".gitmodules deleted in the index too",
         [](TestRepo &repo, TestRepo &library) {
             repo.addSubmodule(library, QStringLiteral("lib"));
             // "git rm" removes it from the index and the work tree, so it is read from HEAD.
             repo.git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral(".gitmodules")});
         },
         "--blob HEAD:.gitmodules"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo library, repo;
        prepareWithLibrary(repo, library, c.make);

        GitTrace trace;
        const GitWorkspaceSnapshot s = Service::loadSnapshot(repo.path());
        ASSERT_FALSE(trace.commands().isEmpty());
        QStringList submoduleCommands;
        for (const QString &command : trace.commands())
            if (command.contains(QStringLiteral("submodule")) || command.contains(QStringLiteral("ls-files")))
                submoduleCommands << command;
        if (!c.modulesRead) {
            EXPECT_TRUE(submoduleCommands.isEmpty()) << submoduleCommands.join(u'\n').toStdString();
            EXPECT_TRUE(s.submodules.isEmpty());
            continue;
        }
        // Exactly one read names the expected blob.
        EXPECT_EQ(submoduleCommands.filter(QLatin1String(c.modulesRead)).size(), 1)
            << submoduleCommands.join(u'\n').toStdString();
        // No read uses "--file", since the work-tree file is gone in these cases.
        EXPECT_TRUE(submoduleCommands.filter(QStringLiteral("--file")).isEmpty());
        ASSERT_EQ(s.submodules.size(), 1);
        EXPECT_EQ(s.submodules[0].path, QStringLiteral("lib"));
        EXPECT_EQ(s.submodules[0].url, library.path());
    }
}

// The change list is what the first screen shows: its status read starts first and ends
// before any other command starts; the rest comes in as few commands as the parts allow
// (one for-each-ref for every reference list, one rev-parse for HEAD and the markers).
TEST(GitWorkspaceSnapshotTest, TheStatusRunsAloneFirstAndEachListTakesOneCommand)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> load;
        // Each pair is a subcommand word and how many traced commands must contain it.
        std::vector<std::pair<const char *, int>> runs; // subcommand, how many times
    };
    const std::vector<Case> cases = {
        {"full load",
         [](const QString &path) { Service::loadSnapshot(path); },
         {{"status", 1},
          {"diff", 2},
          {"symbolic-ref", 1},
          {"for-each-ref", 1},
          {"rev-parse", 2},
          {"rev-list", 1},
          {"remote", 3},
          {"stash", 1},
          {"worktree", 1},
          {"config", 1}}},
        {"working-tree refresh",
         [](const QString &path) { Service::refreshWorkingTree(path, GitWorkspaceSnapshot::empty()); },
         {{"status", 1}, {"diff", 2}, {"symbolic-ref", 1}, {"rev-parse", 2}, {"rev-list", 1}}},
    };
    // One Fixture serves both cases; the loads only read it.
    Fixture f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GitTrace trace;
        c.load(f.repo.path());
        const QStringList events = trace.events();
        ASSERT_GE(events.size(), 2);
        EXPECT_TRUE(events[0].contains(QStringLiteral(" status "))) << events[0].toStdString();
        // The second event being an exit means the status command ended before any other command
        // started.
        EXPECT_EQ(events[1], QStringLiteral("exit")) << events.join(u'\n').toStdString();

        // The commands the load started (git's own children, such as the log a stash listing
        // runs, are not counted).
        QStringList commands = trace.commands();
        // Keeps only commands started through the executable's full path, which drops children git
        // starts itself.
        commands.removeIf([](const QString &command) { return !command.startsWith(GitCommand::executable() + u' '); });
        int expected = 0;
        for (const auto &[subcommand, runs] : c.runs) {
            expected += runs;
            // The word is padded with spaces, and each command gets a trailing space, so a
            // subcommand at the end still matches, while "diff" does not match "diff-index".
            const QString word = u' ' + QString::fromLatin1(subcommand) + u' ';
            const auto n = std::count_if(commands.cbegin(), commands.cend(),
                                         [&word](const QString &command) { return (command + u' ').contains(word); });
            EXPECT_EQ(n, runs) << subcommand << "\n" << commands.join(u'\n').toStdString();
        }
        // The total equals the sum of the expected runs, so no unlisted subcommand ran.
        EXPECT_EQ(commands.size(), expected) << commands.join(u'\n').toStdString();
    }
}

// The three reference lists come from one listing, each in the order of its own listing
// by git: newest first (branches by committer date, tags by creator date), equal dates by
// full name, names shortened as git shortens them where a branch and a tag share one.
TEST(GitWorkspaceSnapshotTest, ReferenceListsKeepGitsOwnOrder)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("one"));
    const QString first = repo.head();
    // Three branches on the first commit share a committer date, so git falls back to full-name
    // order for them.
    repo.branch(QStringLiteral("zeta")).branch(QStringLiteral("alpha")).branch(QStringLiteral("Upper"));
    repo.tag(QStringLiteral("light-old")).tag(QStringLiteral("b-note"), QStringLiteral("annotated on one"));
    repo.commitFile(QStringLiteral("a.txt"), "2\n", QStringLiteral("two"));
    // A branch and a tag both named "dup" make git shorten the tag to "tags/dup".
    repo.branch(QStringLiteral("middle")).branch(QStringLiteral("dup")).tag(QStringLiteral("dup"));
    repo.tag(QStringLiteral("a-note"), QStringLiteral("annotated on two"));
    repo.commitFile(QStringLiteral("a.txt"), "3\n", QStringLiteral("three"));
    repo.tag(QStringLiteral("light-new"));
    // Remote-tracking refs are written directly, with mixed dates, plus one under a second remote
    // name.
    for (const auto &[name, commit] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("origin/old"), first},
                                                  {QStringLiteral("origin/new"), repo.head()},
                                                  {QStringLiteral("origin/also-old"), first},
                                                  {QStringLiteral("upstream/main"), repo.head()}})
        repo.git({QStringLiteral("update-ref"), QStringLiteral("refs/remotes/") + name, commit});
    // Gives "middle" a local upstream, the only branch with upstreamBranch set.
    repo.git({QStringLiteral("branch"), QStringLiteral("-q"), QStringLiteral("--set-upstream-to=zeta"),
              QStringLiteral("middle")});

    // Asks git itself for each listing's order with the given sort key and prefix.
    const auto gitOrder = [&repo](const char *sort, const char *prefix) {
        return repo
            .git({QStringLiteral("for-each-ref"), QString::fromLatin1(sort),
                  QStringLiteral("--format=%(refname:short)"), QString::fromLatin1(prefix)})
            .split(u'\n', Qt::SkipEmptyParts);
    };
    const GitWorkspaceSnapshot s = Service::loadSnapshot(repo.path());
    EXPECT_EQ(snapshotBranchNames(s.localBranches), gitOrder("--sort=-committerdate", "refs/heads"));
    EXPECT_EQ(snapshotBranchNames(s.remoteBranches), gitOrder("--sort=-committerdate", "refs/remotes"));
    QStringList tags;
    for (const GitTagInfo &tag : s.tags)
        tags << tag.name;
    EXPECT_EQ(tags, gitOrder("--sort=-creatordate", "refs/tags"));
    EXPECT_TRUE(tags.contains(QStringLiteral("tags/dup"))) << tags.join(u' ').toStdString();
    // main, zeta, alpha, Upper, middle and dup.
    ASSERT_EQ(s.localBranches.size(), 6);
    for (const Branch &branch : s.localBranches) {
        EXPECT_EQ(branch.isCurrent, branch.name == QStringLiteral("main")) << branch.name.toStdString();
        EXPECT_EQ(branch.upstreamBranch,
                  branch.name == QStringLiteral("middle") ? std::optional(QStringLiteral("zeta")) : std::nullopt)
            << branch.name.toStdString();
    }
    // Each record is the one its own listing gives: tags peeled to their commits (each field
    // as the tag reader has it), branches with their commit's hash, subject and date.
    EXPECT_EQ(s.tags, Service::loadTags(repo.path()));
    const auto tag = std::find_if(s.tags.cbegin(), s.tags.cend(),
                                  [](const GitTagInfo &t) { return t.name == QStringLiteral("a-note"); });
    ASSERT_NE(tag, s.tags.cend());
    EXPECT_TRUE(tag->isAnnotated);
    EXPECT_EQ(tag->subject, QStringLiteral("annotated on two"));
    EXPECT_EQ(tag->commitSubject, QStringLiteral("two"));
    // The short hash is that of the commit the tag peels to, not of the tag object.
    EXPECT_EQ(tag->shortHash,
              repo.git({QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("refs/tags/a-note^{}")})
                  .trimmed());
    EXPECT_TRUE(tag->date.has_value());
    // main alone points at the third, newest commit, so it leads the list.
    EXPECT_EQ(s.localBranches[0].name, QStringLiteral("main"));
    EXPECT_EQ(s.localBranches[0].commitMessage, QStringLiteral("three"));
    EXPECT_TRUE(s.localBranches[0].lastCommitDate.has_value());
    EXPECT_EQ(s.localBranches[0].commitHash,
              repo.git({QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("main")}).trimmed());
}

TEST(GitWorkspaceSnapshotTest, RefreshAfterAnOutsideSwitch)
{
    Fixture f;
    const GitWorkspaceSnapshot before = Service::loadSnapshot(f.repo.path());
    ASSERT_EQ(before.currentBranch, QStringLiteral("main"));

    // Stashing with untracked files clears a.txt and new.txt so the switch succeeds; this makes a
    // second stash.
    f.repo.git(
        {QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("--include-untracked")});
    f.repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("feature")});
    f.repo.branch(QStringLiteral("created-later"));
    f.repo.write(QStringLiteral("f.txt"), "changed\n");

    // The previous snapshot is passed in, and only working-tree parts are reread.
    const GitWorkspaceSnapshot after = Service::refreshWorkingTree(f.repo.path(), before);
    EXPECT_EQ(after.currentBranch, QStringLiteral("feature"));
    EXPECT_EQ(after.headCommitHash, f.repo.head());
    // feature was pushed without setting an upstream, so tracking is empty.
    EXPECT_EQ(after.tracking, BranchTrackingStatus::empty());
    ASSERT_EQ(after.unstagedChanges.size(), 1);
    EXPECT_EQ(after.unstagedChanges[0].path, QStringLiteral("f.txt"));
    // Same branches with the same ids; only the current mark moved. The new branch is not read.
    ASSERT_EQ(after.localBranches.size(), before.localBranches.size());
    for (qsizetype i = 0; i < after.localBranches.size(); ++i) {
        EXPECT_EQ(after.localBranches[i].id, before.localBranches[i].id);
        EXPECT_EQ(after.localBranches[i].isCurrent, after.localBranches[i].name == QStringLiteral("feature"));
    }
    // Everything else comes from the previous snapshot as it was.
    EXPECT_EQ(snapshotBranchNames(after.remoteBranches), snapshotBranchNames(before.remoteBranches));
    EXPECT_EQ(after.stashes, before.stashes);
    EXPECT_EQ(after.tags, before.tags);
    // The refresh builds a new snapshot and leaves its input as it was.
    EXPECT_EQ(before.currentBranch, QStringLiteral("main")); // previous is untouched

    // A full load afterwards sees the new branch and gives new ids.
    const GitWorkspaceSnapshot full = Service::loadSnapshot(f.repo.path());
    EXPECT_TRUE(snapshotBranchNames(full.localBranches).contains(QStringLiteral("created-later")));
    // A full load assigns fresh ids, so even the first branch's id differs.
    EXPECT_NE(full.localBranches[0].id, after.localBranches[0].id);
    // The Fixture's stash plus the one pushed above.
    EXPECT_EQ(full.stashes.size(), 2);
}

TEST(GitWorkspaceSnapshotTest, RefreshFromEmptyAndOnDetachedHead)
{
    Fixture f;
    f.repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
    // Starting from an empty snapshot, only the working-tree parts are filled, so the branch, tag
    // and git-flow fields stay empty.
    const GitWorkspaceSnapshot fromEmpty = Service::refreshWorkingTree(f.repo.path(), GitWorkspaceSnapshot::empty());
    // The fixed label the service uses for a detached HEAD.
    EXPECT_EQ(fromEmpty.currentBranch, QStringLiteral("HEAD（分离）"));
    EXPECT_EQ(fromEmpty.headCommitHash, f.repo.head());
    EXPECT_TRUE(fromEmpty.localBranches.isEmpty());
    EXPECT_TRUE(fromEmpty.tags.isEmpty());
    EXPECT_EQ(fromEmpty.gitFlow, GitFlowState::empty());
    // The Fixture's modified a.txt and untracked new.txt.
    EXPECT_EQ(fromEmpty.unstagedChanges.size(), 2);

    const GitWorkspaceSnapshot full = Service::loadSnapshot(f.repo.path());
    // With HEAD detached, no local branch is marked current.
    for (const Branch &b : full.localBranches)
        EXPECT_FALSE(b.isCurrent);
}

TEST(GitWorkspaceSnapshotTest, UnbornRepository)
{
    TestRepo repo;
    // No commit yet: the branch name still comes from HEAD, the hash is empty and the added file
    // is staged.
    repo.write(QStringLiteral("first.txt"), "x\n").add(QStringLiteral("first.txt"));
    const GitWorkspaceSnapshot s = Service::loadSnapshot(repo.path());
    EXPECT_EQ(s.currentBranch, QStringLiteral("main"));
    EXPECT_EQ(s.headCommitHash, QString());
    ASSERT_EQ(s.stagedChanges.size(), 1);
    EXPECT_EQ(s.stagedChanges[0].status, FileStatus::added);
    EXPECT_TRUE(s.localBranches.isEmpty());
}

TEST(GitWorkspaceSnapshotTest, FailuresFollowThePartOrder)
{
    {
        SCOPED_TRACE("not a repository: the status read fails and nothing else runs");
        // A plain temporary folder is not a repository.
        QTemporaryDir plain;
        GitTrace trace;
        try {
            Service::loadSnapshot(plain.path());
            FAIL() << "expected a failure";
        } catch (const GitError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("not a git repository"))) << e.message().toStdString();
        }
        const QStringList commands = trace.commands();
        // Only the status command started; its failure stopped everything else.
        ASSERT_EQ(commands.size(), 1) << commands.join(u'\n').toStdString();
        EXPECT_TRUE(commands[0].contains(QStringLiteral(" status "))) << commands[0].toStdString();
    }

    // The unterminated section header makes .gitmodules fail to parse.
    auto breakSubmodules = [](TestRepo &repo) { repo.write(QStringLiteral(".gitmodules"), "[submodule \"x\"\n"); };
    auto breakStashes = [](TestRepo &repo) {
        // Writes a stash reference by hand so that reading stashes fails.
        repo.write(QStringLiteral(".git/refs/stash"), "1234567890123456789012345678901234567890\n");
    };
    {
        SCOPED_TRACE("submodules alone");
        Fixture f;
        breakSubmodules(f.repo);
        try {
            Service::loadSnapshot(f.repo.path());
            FAIL() << "expected a failure";
        } catch (const GitError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral(".gitmodules"))) << e.message().toStdString();
        }
        // The working-tree refresh does not read submodules.
        EXPECT_NO_THROW(Service::refreshWorkingTree(f.repo.path(), GitWorkspaceSnapshot::empty()));
    }
    {
        SCOPED_TRACE("stashes before submodules");
        Fixture f;
        // Clears the Fixture's stash first so the written file is the only stash reference.
        f.repo.git({QStringLiteral("stash"), QStringLiteral("clear")});
        breakSubmodules(f.repo);
        breakStashes(f.repo);
        try {
            Service::loadSnapshot(f.repo.path());
            FAIL() << "expected a failure";
        } catch (const GitError &e) {
            // Both parts are broken, but the stash error is the one thrown, so stashes fail before
            // submodules are read.
            EXPECT_FALSE(e.message().contains(QStringLiteral(".gitmodules"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("stash"))) << e.message().toStdString();
        }
    }
}

TEST(GitWorkspaceSnapshotTest, AsyncLoadKeepsTheGuiThreadFree)
{
    Fixture f;
    // Two hundred extra files make the load last long enough for timer ticks to land during it.
    for (int i = 0; i < 200; ++i)
        f.repo.write(QStringLiteral("bulk/%1.txt").arg(i), "x\n");

    int ticks = 0;
    int ticksWhileRunning = 0;
    QFuture<GitWorkspaceSnapshot> future = Service::loadSnapshotAsync(f.repo.path());
    QTimer timer;
    // A 1 ms timer on this thread counts how often it runs before the future finishes.
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (!future.isFinished())
            ++ticksWhileRunning;
    });
    timer.start();
    QEventLoop loop;
    QFutureWatcher<GitWorkspaceSnapshot> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // A 60 s cap ends the loop if the load hangs; the assertion below then fails.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    timer.stop();

    ASSERT_TRUE(future.isFinished());
    EXPECT_GT(ticksWhileRunning, 0) << "the GUI thread did not run while the load ran";
    const GitWorkspaceSnapshot s = future.result();
    // 202 is the 200 bulk files plus the Fixture's a.txt and new.txt.
    EXPECT_EQ(s.unstagedChanges.size(), 202);

    // The refresh form delivers its result the same way, errors included.
    QFuture<GitWorkspaceSnapshot> refresh = Service::refreshWorkingTreeAsync(f.repo.path(), s);
    // result() blocks until the refresh finishes.
    EXPECT_EQ(refresh.result().localBranches.size(), s.localBranches.size());

    QTemporaryDir plain;
    QFuture<GitWorkspaceSnapshot> failing = Service::loadSnapshotAsync(plain.path());
    // An error thrown on the worker thread is rethrown as GitError by waitForFinished.
    EXPECT_THROW(failing.waitForFinished(), GitError);
}

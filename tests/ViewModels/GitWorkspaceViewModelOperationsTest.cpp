// Worktrees and their parent folders, conflicts and operation control, Git Flow and
// submodules of the workspace view model, on real repositories.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Utilities/SettingsKeys.h"
#include "WorkspaceViewModelFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// An unreadable file yields "<missing>" rather than an empty array, so content checks cannot pass
// by accident on a file that is absent.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class GitWorkspaceViewModelOperationsTest : public WorkspaceViewModelFixture
{
protected:
    // Entry ids in the model's current in-memory order, which is the order the list tests compare
    // against.
    static QStringList ids(const GitWorkspaceViewModel &model)
    {
        QStringList out;
        for (const WorktreeParentEntry &entry : model.worktreeParentEntries())
            out << entry.id();
        return out;
    }
    // Entry ids decoded from the stored settings. "<absent>" means the key was never written. A
    // list that fails to decode gives an empty result.
    QStringList storedIds()
    {
        QStringList out;
        const auto data = defaults.defaults().data(SettingsKeys::worktreeParentEntries);
        if (!data)
            return {"<absent>"};
        for (const WorktreeParentEntry &entry :
             WorktreeParentEntry::decodeList(*data).value_or(QList<WorktreeParentEntry>{}))
            out << entry.id();
        return out;
    }
};

} // namespace

// ---- Parent folders ------------------------------------------------------------------------

TEST_F(GitWorkspaceViewModelOperationsTest, ParentEntriesAreRebuiltFromOlderKeysAndSavedBack)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    // The older pair of keys, preset "custom" with a trailing-slash path, is turned into "sibling"
    // plus "custom:/srv/trees". The trailing slash is dropped, and the result is written back
    // under the new entry and active-entry keys.
    defaults.defaults().setString(SettingsKeys::worktreeParentPreset, "custom");
    defaults.defaults().setString(SettingsKeys::worktreeParentDirectory, "/srv/trees/");

    auto model = open(repo.path());
    EXPECT_EQ(ids(*model), (QStringList{"sibling", "custom:/srv/trees"}));
    EXPECT_EQ(model->activeWorktreeParentID(), "custom:/srv/trees") << "no stored active id: the last entry";
    EXPECT_EQ(model->worktreeParentDirectory(), "/srv/trees");
    EXPECT_EQ(storedIds(), (QStringList{"sibling", "custom:/srv/trees"}));
    EXPECT_EQ(defaults.defaults().string(SettingsKeys::worktreeActiveParentEntry), "custom:/srv/trees");

    // The list now comes from the new key: changing the older ones changes nothing.
    defaults.defaults().setString(SettingsKeys::worktreeParentPreset, "codex");
    // The list is reopened after the old preset changed to "codex". It still reads the stored
    // entry list, so the older keys are ignored once that list exists.
    auto again = open(repo.path());
    EXPECT_EQ(ids(*again), (QStringList{"sibling", "custom:/srv/trees"}));
}

TEST_F(GitWorkspaceViewModelOperationsTest, OneUnreadableStoredEntryKeepsTheOthers)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    // The middle element names preset "later", which does not decode. Only that element is
    // dropped: codex and claudeCode survive, the older custom keys are not used, and the cleaned
    // list is saved back.
    defaults.defaults().setData(SettingsKeys::worktreeParentEntries,
                                R"([{"preset":"codex","customPath":""},{"preset":"later","customPath":""},)"
                                R"({"preset":"claudeCode","customPath":""}])");
    defaults.defaults().setString(SettingsKeys::worktreeActiveParentEntry, "codex");
    defaults.defaults().setString(SettingsKeys::worktreeParentPreset, "custom");
    defaults.defaults().setString(SettingsKeys::worktreeParentDirectory, "/old");

    auto model = open(repo.path());
    EXPECT_EQ(ids(*model), (QStringList{"codex", "claudeCode"})) << "not replaced by the older settings";
    EXPECT_EQ(model->activeWorktreeParentID(), "codex");
    // The codex preset resolves to ~/.codex/worktrees/ followed by the repository folder's name.
    EXPECT_EQ(model->worktreeParentDirectory(),
              QDir::homePath() + "/.codex/worktrees/" + QFileInfo(repo.path()).fileName());
    EXPECT_EQ(storedIds(), (QStringList{"codex", "claudeCode"}));
}

TEST_F(GitWorkspaceViewModelOperationsTest, ParentListChanges)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    auto model = open(repo.path());
    ASSERT_EQ(ids(*model), QStringList{"sibling"});
    // With no stored settings the list holds only "sibling", which resolves to a Worktrees folder
    // beside the repository.
    EXPECT_EQ(model->worktreeParentDirectory(), QFileInfo(repo.path()).path() + "/Worktrees");

    // Removing the last entry is refused. Adding the custom preset without a path adds nothing.
    model->removeWorktreeParent("sibling");
    EXPECT_EQ(ids(*model), QStringList{"sibling"}) << "the only entry stays";
    model->addWorktreeParent(WorktreeParentPreset::custom);
    EXPECT_EQ(ids(*model), QStringList{"sibling"});

    // A newly added preset becomes the active entry. claudeCode resolves to .claude/worktrees
    // inside the repository.
    model->addWorktreeParent(WorktreeParentPreset::claudeCode);
    EXPECT_EQ(model->activeWorktreeParentID(), "claudeCode");
    EXPECT_EQ(model->worktreeParentDirectory(), repo.path() + "/.claude/worktrees");

    // Custom paths are trimmed and lose their trailing slash. "/srv/x" is then a duplicate of the
    // first call and is ignored, and a blank path adds nothing.
    model->addCustomWorktreeParent("  /srv/x/  ");
    model->addCustomWorktreeParent("/srv/x");
    model->addCustomWorktreeParent("   ");
    EXPECT_EQ(ids(*model), (QStringList{"sibling", "claudeCode", "custom:/srv/x"}));
    EXPECT_EQ(model->worktreeParentPath("claudeCode"), repo.path() + "/.claude/worktrees");
    // An id not in the list still yields a path, here /srv/x, instead of an empty string.
    EXPECT_EQ(model->worktreeParentPath("nothing"), "/srv/x");

    // Selecting an unknown id leaves the active entry as it was.
    model->selectWorktreeParent("nothing");
    EXPECT_EQ(model->activeWorktreeParentID(), "custom:/srv/x");
    // Removing the active entry moves the selection to the first remaining entry. Both the list
    // and the active id are saved.
    model->removeWorktreeParent("custom:/srv/x");
    EXPECT_EQ(model->activeWorktreeParentID(), "sibling") << "the first remaining entry";
    EXPECT_EQ(model->worktreeParentDirectory(), QFileInfo(repo.path()).path() + "/Worktrees");
    EXPECT_EQ(storedIds(), (QStringList{"sibling", "claudeCode"}));
    EXPECT_EQ(defaults.defaults().string(SettingsKeys::worktreeActiveParentEntry), "sibling");
}

// ---- Worktree commands -----------------------------------------------------------------------

TEST_F(GitWorkspaceViewModelOperationsTest, WorktreeMustStayInsideItsParentFolder)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    QTemporaryDir parentDir;
    // The canonical form is used so this string matches the resolved worktree path that the
    // snapshot lists, even when the temporary folder sits behind a symlink.
    const QString parent = QDir(parentDir.path()).canonicalPath() + "/trees";
    auto model = open(repo.path());

    // Each name resolves to the parent itself or somewhere above it, and each is refused with the
    // containment message.
    for (const char *name : {"..", ".", "../x", "a/../../b", "./"}) {
        SCOPED_TRACE(name);
        model->setNoticeMessage(std::nullopt);
        ASSERT_TRUE(awaitFuture(model->addWorktree(name, "main", "wt", parent)));
        EXPECT_EQ(notice(*model), "Worktree 必须创建在指定父级目录内");
    }
    // The refusals happen before the parent folder is created, so "trees" still does not exist.
    EXPECT_FALSE(QFileInfo::exists(parent)) << "nothing was created for a refused name";
    ASSERT_TRUE(awaitFuture(model->addWorktree("  ", "main", "wt", parent)));
    EXPECT_EQ(notice(*model), "Worktree 目录名称不能为空");

    // The name is trimmed and may nest: " a/b " becomes parent/a/b on a new branch wt-ab.
    ASSERT_TRUE(awaitFuture(model->addWorktree(" a/b ", "main", "wt-ab", parent)));
    EXPECT_EQ(notice(*model), "Worktree a/b 已创建");
    EXPECT_TRUE(QFileInfo::exists(parent + "/a/b/a.txt"));
    // symbolic-ref exits with 0 only when HEAD names a branch, so the new worktree is on its
    // branch rather than detached.
    EXPECT_EQ(TestRepo(false).gitStatus({"-C", parent + "/a/b", "symbolic-ref", "--short", "HEAD"}), 0);
    bool listed = false;
    for (const GitWorktreeInfo &worktree : model->snapshot().worktrees)
        listed = listed || worktree.path == parent + "/a/b";
    EXPECT_TRUE(listed) << "the snapshot was reloaded";
}

// A folder inside the parent that is a link to somewhere else does not take the worktree
// out of its parent; a parent that is itself a link is still that parent.
TEST_F(GitWorkspaceViewModelOperationsTest, WorktreeContainmentFollowsLinks)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    QTemporaryDir parentDir;
    QTemporaryDir outside;
    const QString parent = QDir(parentDir.path()).canonicalPath() + "/trees";
    ASSERT_TRUE(QDir().mkpath(parent));
    // "escape" lies inside the parent by name but points to the second temporary folder. Following
    // it would place the worktree outside.
    ASSERT_TRUE(QFile::link(outside.path(), parent + "/escape"));
    auto model = open(repo.path());

    for (const char *name : {"escape", "escape/wt", "escape/deeper/wt"}) {
        SCOPED_TRACE(name);
        model->setNoticeMessage(std::nullopt);
        // Each attempt gets its own branch name from the hash, so a branch created by an earlier
        // attempt cannot cause the failure.
        ASSERT_TRUE(awaitFuture(model->addWorktree(name, "main", QString("wt-%1").arg(qHash(QString(name))), parent)));
        EXPECT_TRUE(notice(*model).contains("Worktree 必须创建在指定父级目录内")) << notice(*model).toStdString();
    }
    // Nothing was written through the link, and git lists only the main worktree. This shows no
    // worktree was half-created.
    EXPECT_TRUE(QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_EQ(repo.git({"worktree", "list", "--porcelain"}).count("worktree "), 1);

    QTemporaryDir links;
    const QString linkedParent = links.path() + "/trees-link";
    // Here the parent itself is the link. It is accepted, and the worktree appears in the real
    // folder it points to.
    ASSERT_TRUE(QFile::link(parent, linkedParent));
    ASSERT_TRUE(awaitFuture(model->addWorktree("inside", "main", "wt-inside", linkedParent)));
    EXPECT_EQ(notice(*model), "Worktree inside 已创建");
    EXPECT_TRUE(QFileInfo::exists(parent + "/inside/a.txt"));
}

TEST_F(GitWorkspaceViewModelOperationsTest, WorktreeInsideTheRepositoryIsNeverUntracked)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    auto model = open(repo.path());
    model->addWorktreeParent(WorktreeParentPreset::claudeCode);
    // With no parent given, the active entry is used. claudeCode was just added, so the worktree
    // lands in .claude/worktrees inside the repository.
    ASSERT_TRUE(awaitFuture(model->addWorktree("inside", "main", "wt-inside", std::nullopt)));
    ASSERT_EQ(notice(*model), "Worktree inside 已创建");
    ASSERT_TRUE(QFileInfo::exists(repo.path() + "/.claude/worktrees/inside/a.txt"));

    // Neither status nor "add -A" picks up the nested worktree, because a rooted, slash-ended rule
    // for it is written to .git/info/exclude.
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), "");
    repo.git({"add", "-A"});
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "");
    EXPECT_TRUE(readFile(repo.path() + "/.git/info/exclude").contains("\n/.claude/worktrees/inside/\n"));
}

TEST_F(GitWorkspaceViewModelOperationsTest, RemovingTheOpenWorktreeIsRefusedUnderAnySpelling)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    QTemporaryDir links;
    const QString link = links.path() + "/link";
    ASSERT_TRUE(QFile::link(repo.path(), link));
    auto model = open(repo.path());

    // The open worktree is refused however it is written: its own path, a symlink to it, the link
    // with a trailing slash, or a path with "/./" in it.
    for (const QString &spelling : {repo.path(), link, link + "/", repo.path() + "/./"}) {
        SCOPED_TRACE(spelling.toStdString());
        model->setNoticeMessage(std::nullopt);
        ASSERT_TRUE(awaitFuture(model->removeWorktree(spelling)));
        EXPECT_EQ(notice(*model), "不能移除当前正在使用的 Worktree");
    }
    EXPECT_TRUE(QFileInfo::exists(repo.path() + "/a.txt"));

    // Another worktree goes; one with local changes is git's refusal, shown.
    const QString other = links.path() + "/other";
    repo.git({"worktree", "add", "-q", "-b", "other", other, "main"});
    // Deleting a tracked file gives the other worktree a local change, so git refuses to remove it
    // and the model shows git's message.
    QFile::remove(other + "/a.txt");
    ASSERT_TRUE(awaitFuture(model->removeWorktree(other)));
    EXPECT_TRUE(notice(*model).startsWith("Git 命令执行失败: ")) << notice(*model).toStdString();
    // Restoring the file makes the worktree clean, so the second removal succeeds and deletes the
    // folder.
    repo.git({"-C", other, "checkout", "--", "a.txt"});
    ASSERT_TRUE(awaitFuture(model->removeWorktree(other)));
    EXPECT_EQ(notice(*model), "Worktree 已移除");
    EXPECT_FALSE(QFileInfo::exists(other));
}

// ---- Conflicts -----------------------------------------------------------------------------

TEST_F(GitWorkspaceViewModelOperationsTest, ResolveWithEditedText)
{
    TestRepo repo;
    repo.makeMergeConflict("conflict.txt");
    auto model = open(repo.path());
    // makeMergeConflict leaves a merge in progress, so the snapshot carries an operation status.
    ASSERT_TRUE(model->snapshot().operationStatus.has_value());

    ASSERT_TRUE(awaitFuture(model->loadConflict("conflict.txt")));
    ASSERT_TRUE(model->selectedConflict().has_value());
    EXPECT_EQ(model->selectedConflict()->current, "ours\n");
    EXPECT_EQ(model->selectedConflict()->incoming, "theirs\n");

    // A path that leads out of the repository is refused, even through a folder link.
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), repo.path() + "/escape"));
    for (const char *path : {"../evil.txt", "escape/evil.txt"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(awaitFuture(model->resolveConflict(path, "x\n")));
        // Both paths resolve outside the repository, one through ".." and one through a folder
        // link. Each is refused, and nothing is written in the outside folder.
        EXPECT_EQ(notice(*model), "Git 命令执行失败: 冲突文件路径不在当前仓库内");
    }
    EXPECT_FALSE(QFileInfo::exists(outside.path() + "/evil.txt"));
    EXPECT_TRUE(model->selectedConflict().has_value()) << "a failure keeps the loaded conflict";

    ASSERT_TRUE(awaitFuture(model->resolveConflict("conflict.txt", "both\n")));
    EXPECT_EQ(notice(*model), "冲突文件已标记为解决");
    EXPECT_FALSE(model->selectedConflict().has_value());
    EXPECT_EQ(readFile(repo.filePath("conflict.txt")), "both\n");
    // diff-filter=U lists unmerged paths. An empty list shows the resolution was staged.
    EXPECT_EQ(repo.git({"diff", "--name-only", "--diff-filter=U"}), "");
}

TEST_F(GitWorkspaceViewModelOperationsTest, AcceptTheSideThatDeletedTheFile)
{
    TestRepo repo;
    repo.commitFile("gone.txt", "base\n", "base");
    // theirs deletes gone.txt while main changes it, giving a modify/delete conflict. Only the
    // current side has the file.
    repo.checkoutNew("theirs").remove("gone.txt").commitAll("delete");
    repo.checkout("main").commitFile("gone.txt", "changed\n", "change");
    repo.merge("theirs");
    auto model = open(repo.path());

    ASSERT_TRUE(awaitFuture(model->loadConflict("gone.txt")));
    ASSERT_TRUE(model->selectedConflict().has_value());
    EXPECT_TRUE(model->selectedConflict()->currentExists);
    EXPECT_FALSE(model->selectedConflict()->incomingExists);

    // Only the loaded conflict can be resolved this way.
    ASSERT_TRUE(awaitFuture(model->acceptConflictSide("other.txt", false)));
    EXPECT_FALSE(model->noticeMessage().has_value());

    // The second argument false takes the incoming side, which deleted the file. The file is
    // removed from disk and from the index.
    ASSERT_TRUE(awaitFuture(model->acceptConflictSide("gone.txt", false)));
    EXPECT_EQ(notice(*model), "冲突文件已标记为解决");
    EXPECT_FALSE(model->selectedConflict().has_value());
    EXPECT_FALSE(QFileInfo::exists(repo.filePath("gone.txt")));
    EXPECT_EQ(repo.git({"ls-files", "--", "gone.txt"}), "");
}

TEST_F(GitWorkspaceViewModelOperationsTest, UndecodableFileIsResolvedOnlyByAWholeSide)
{
    TestRepo repo;
    // 0xff and 0xfe are not valid UTF-8, and the CRLF must survive untouched. The file cannot be
    // shown as text.
    const QByteArray ours("o\xff\xfe\r\nours\n");
    repo.commitFile("data.bin", "base\n", "base");
    repo.checkoutNew("theirs").commitFile("data.bin", "t\xff\n", "theirs");
    repo.checkout("main").commitFile("data.bin", ours, "ours");
    repo.merge("theirs");
    auto model = open(repo.path());
    ASSERT_TRUE(awaitFuture(model->loadConflict("data.bin")));
    const QByteArray before = readFile(repo.filePath("data.bin"));

    // A text resolution is refused with a git-failure message, and the working file keeps its
    // conflicted bytes.
    ASSERT_TRUE(awaitFuture(model->resolveConflict("data.bin", "text\n")));
    EXPECT_TRUE(notice(*model).startsWith("Git 命令执行失败: 二进制或非 UTF-8 文件不能按文本编辑"))
        << notice(*model).toStdString();
    EXPECT_EQ(readFile(repo.filePath("data.bin")), before);

    // true takes the current side, whose blob is written exactly as committed.
    ASSERT_TRUE(awaitFuture(model->acceptConflictSide("data.bin", true)));
    EXPECT_EQ(notice(*model), "冲突文件已标记为解决");
    EXPECT_EQ(readFile(repo.filePath("data.bin")), ours) << "taken byte for byte";
}

TEST_F(GitWorkspaceViewModelOperationsTest, OperationControlDuringAMerge)
{
    TestRepo repo;
    repo.makeMergeConflict("conflict.txt");
    auto model = open(repo.path());
    ASSERT_TRUE(model->snapshot().operationStatus.has_value());
    ASSERT_EQ(model->snapshot().operationStatus->kind, GitOperationKind::merge);
    // The reference revision is recorded so the failed skip below can be shown to trigger one
    // reload.
    const int revision = model->referenceRevision();

    // Skip is not supported for a merge. The refusal still bumps referenceRevision by exactly one,
    // ends the running state and leaves MERGE_HEAD in place.
    ASSERT_TRUE(awaitFuture(model->skipOperation()));
    EXPECT_EQ(notice(*model), "Git 命令执行失败: 合并操作不支持跳过");
    EXPECT_TRUE(QFileInfo::exists(repo.path() + "/.git/MERGE_HEAD"));
    EXPECT_EQ(model->referenceRevision(), revision + 1);
    EXPECT_FALSE(model->isRunningOperation());

    // Conflicts remain: git refuses, the snapshot is reloaded before the message.
    ASSERT_TRUE(awaitFuture(model->continueOperation()));
    EXPECT_TRUE(notice(*model).startsWith("Git 命令执行失败: ")) << notice(*model).toStdString();
    EXPECT_TRUE(model->snapshot().operationStatus.has_value());

    // Abort ends the merge: MERGE_HEAD is gone and the reloaded snapshot has no operation status.
    ASSERT_TRUE(awaitFuture(model->abortOperation()));
    EXPECT_EQ(notice(*model), "合并已中止");
    EXPECT_FALSE(QFileInfo::exists(repo.path() + "/.git/MERGE_HEAD"));
    EXPECT_FALSE(model->snapshot().operationStatus.has_value());

    // Nothing in progress: nothing happens.
    model->setNoticeMessage(std::nullopt);
    ASSERT_TRUE(awaitFuture(model->abortOperation()));
    EXPECT_FALSE(model->noticeMessage().has_value());
}

// ---- Git Flow and submodules ---------------------------------------------------------------

TEST_F(GitWorkspaceViewModelOperationsTest, GitFlowInitAndFinishARelease)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    auto model = open(repo.path());

    // Before a refresh has seen the settings, start does nothing.
    ASSERT_TRUE(awaitFuture(model->startGitFlowBranch(GitFlowBranchKind::release, "1.0")));
    EXPECT_FALSE(model->noticeMessage().has_value());

    // Naming a production branch that does not exist fails before any gitflow config is written,
    // so gitflow.branch.master stays unset.
    GitFlowConfiguration missing;
    missing.productionBranch = "nope";
    ASSERT_TRUE(awaitFuture(model->initGitFlow(missing)));
    EXPECT_EQ(notice(*model), "Git 命令执行失败: 生产分支 nope 不存在");
    EXPECT_NE(repo.gitStatus({"config", "--local", "gitflow.branch.master"}), 0);

    // A default configuration sets the develop branch. The reloaded snapshot then carries a Git
    // Flow configuration, which start needs.
    ASSERT_TRUE(awaitFuture(model->initGitFlow(GitFlowConfiguration())));
    EXPECT_EQ(notice(*model), "Git Flow 已初始化");
    EXPECT_EQ(repo.git({"config", "--local", "gitflow.branch.develop"}).trimmed(), "develop");
    ASSERT_TRUE(model->snapshot().gitFlow.configuration.has_value());

    // The version is trimmed, and the new release/1.0 branch is checked out.
    ASSERT_TRUE(awaitFuture(model->startGitFlowBranch(GitFlowBranchKind::release, " 1.0 ")));
    EXPECT_EQ(notice(*model), "发布分支已创建");
    EXPECT_EQ(repo.currentBranch(), "release/1.0");
    repo.commitFile("version.txt", "1.0\n", "version");
    const QString release = repo.head();

    // Finishing merges the release into main and develop, leaves develop checked out and deletes
    // the release branch.
    ASSERT_TRUE(awaitFuture(model->finishGitFlowBranch(GitFlowBranchKind::release, "release/1.0")));
    EXPECT_EQ(notice(*model), "release/1.0 已完成并合并");
    EXPECT_EQ(repo.currentBranch(), "develop");
    for (const char *target : {"main", "develop"}) {
        SCOPED_TRACE(target);
        // Exit code 0 means the release commit is an ancestor of the target.
        EXPECT_EQ(repo.gitStatus({"merge-base", "--is-ancestor", release, target}), 0);
        // Merged without fast-forward: the tip is a merge commit.
        EXPECT_EQ(repo.git({"rev-list", "--parents", "-n", "1", target}).split(' ').size(), 3);
    }
    EXPECT_NE(repo.gitStatus({"rev-parse", "--verify", "--quiet", "refs/heads/release/1.0"}), 0);
}

TEST_F(GitWorkspaceViewModelOperationsTest, SubmodulesUpdateAndSync)
{
    TestRepo library;
    library.commitFile("lib.txt", "lib\n", "lib");
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    // The -c setting lasts only for this command. deinit then empties lib, so the model's update
    // must fetch it again.
    repo.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", library.path(), "lib"});
    repo.commitAll("add lib");
    repo.git({"submodule", "deinit", "-q", "--force", "lib"});
    auto model = open(repo.path());

    // Update runs git, which needs the file transport allowed in this repository.
    repo.git({"config", "protocol.file.allow", "always"});
    // Update clones the library back into lib, which shows the submodule was initialised and
    // checked out.
    ASSERT_TRUE(awaitFuture(model->updateSubmodules({"lib"})));
    EXPECT_EQ(notice(*model), "Submodule 已更新");
    EXPECT_TRUE(QFileInfo::exists(repo.path() + "/lib/lib.txt"));

    ASSERT_TRUE(awaitFuture(model->syncSubmodules()));
    EXPECT_EQ(notice(*model), "Submodule URL 已同步");
}

TEST_F(GitWorkspaceViewModelOperationsTest, LockPruneAndRepairWorktrees)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    QTemporaryDir folder;
    const QString other = QDir(folder.path()).canonicalPath() + "/other";
    repo.git({"worktree", "add", "-q", "-b", "other", other, "main"});
    auto model = open(repo.path());
    // The lambda reads the current snapshot on each call, so it sees the reload after each
    // command. It returns string literals for EXPECT_STREQ.
    const auto lockedState = [&] {
        for (const GitWorktreeInfo &worktree : model->snapshot().worktrees) {
            if (worktree.path == other)
                return worktree.isLocked ? "locked" : "unlocked";
        }
        return "missing";
    };

    ASSERT_TRUE(awaitFuture(model->setWorktreeLocked(other, true)));
    EXPECT_EQ(notice(*model), "Worktree 已锁定");
    EXPECT_STREQ(lockedState(), "locked");
    ASSERT_TRUE(awaitFuture(model->setWorktreeLocked(other, false)));
    EXPECT_EQ(notice(*model), "Worktree 已解锁");
    EXPECT_STREQ(lockedState(), "unlocked");

    ASSERT_TRUE(awaitFuture(model->repairWorktrees()));
    EXPECT_EQ(notice(*model), "Worktree 元数据已修复");

    // The folder is deleted behind git's back. prune then drops the stale record, and the worktree
    // disappears from the snapshot.
    QDir(other).removeRecursively();
    ASSERT_TRUE(awaitFuture(model->pruneWorktrees()));
    EXPECT_EQ(notice(*model), "已清理失效的 Worktree 记录");
    EXPECT_STREQ(lockedState(), "missing");
}

TEST_F(GitWorkspaceViewModelOperationsTest, AbortingACherryPickNamesIt)
{
    TestRepo repo;
    repo.commitFile("f.txt", "base\n", "base");
    repo.checkoutNew("side").commitFile("f.txt", "side\n", "side");
    const QString pick = repo.head();
    repo.checkout("main").commitFile("f.txt", "main\n", "main");
    // Both branches changed f.txt, so the cherry-pick stops with a conflict and a non-zero exit.
    EXPECT_NE(repo.gitStatus({"cherry-pick", pick}), 0);
    auto model = open(repo.path());
    ASSERT_TRUE(model->snapshot().operationStatus.has_value());
    ASSERT_EQ(model->snapshot().operationStatus->kind, GitOperationKind::cherryPick);

    // Abort names a cherry-pick in its notice and removes CHERRY_PICK_HEAD.
    ASSERT_TRUE(awaitFuture(model->abortOperation()));
    EXPECT_EQ(notice(*model), "拣选已中止");
    EXPECT_FALSE(QFileInfo::exists(repo.path() + "/.git/CHERRY_PICK_HEAD"));
}

TEST_F(GitWorkspaceViewModelOperationsTest, GitFlowStartRefusesABlankName)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    auto model = open(repo.path());
    ASSERT_TRUE(awaitFuture(model->initGitFlow(GitFlowConfiguration())));
    ASSERT_TRUE(model->snapshot().gitFlow.configuration.has_value());
    const QString before = repo.currentBranch();

    // A name of only spaces and a line break is refused once trimmed, and the current branch does
    // not change.
    ASSERT_TRUE(awaitFuture(model->startGitFlowBranch(GitFlowBranchKind::feature, " \n ")));
    EXPECT_EQ(notice(*model), "Git 命令执行失败: 分支名称不能为空");
    EXPECT_EQ(repo.currentBranch(), before);

    ASSERT_TRUE(awaitFuture(model->startGitFlowBranch(GitFlowBranchKind::feature, "report")));
    EXPECT_EQ(notice(*model), "功能分支已创建");
    EXPECT_EQ(repo.currentBranch(), "feature/report");
    // The feature branch starts from develop, so both names resolve to the same commit.
    EXPECT_EQ(repo.git({"rev-parse", "feature/report"}), repo.git({"rev-parse", "develop"}));
}

TEST_F(GitWorkspaceViewModelOperationsTest, WorktreeNameWithALineBreakAddsNoOtherExcludeRule)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.write("src/new.txt", "new\n");
    auto model = open(repo.path());
    model->addWorktreeParent(WorktreeParentPreset::claudeCode);
    // After trimming, each name still holds a line feed, one with a carriage return before it. A
    // newline written into the exclude file would add a "src" rule that hides src/new.txt.
    for (const QString &name : {QStringLiteral("x\nsrc"), QStringLiteral("y\r\nsrc")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(awaitFuture(model->addWorktree(name, "main", std::nullopt, std::nullopt)));
        // The exclude file cannot hold a line break: a second line would hide other files.
        EXPECT_TRUE(repo.git({"status", "--porcelain", "--untracked-files=all"}).contains("src/new.txt"))
            << readFile(repo.path() + "/.git/info/exclude").toStdString();
        // The creation must not report success for such a name.
        EXPECT_FALSE(notice(*model).endsWith("已创建")) << notice(*model).toStdString();
    }
}

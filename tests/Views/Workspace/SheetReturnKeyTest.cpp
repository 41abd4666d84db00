// Every sheet of a repository window answers Return in its first field as its primary button
// does: it runs the operation once (checked with git), and nothing while the primary is off.
#include "Views/Operations/GitPullSheet.h"
#include "Views/References/WorkspaceCheckoutRemoteBranchSheet.h"
#include "Views/References/WorkspaceCreateBranchSheet.h"
#include "Views/References/WorkspaceCreateTagSheet.h"
#include "Views/References/WorkspaceCreateWorktreeSheet.h"
#include "Views/References/WorkspaceRenameBranchSheet.h"
#include "Views/Workspace/WorkspaceCreateStashSheet.h"
#include "Views/Workspace/WorkspaceRestoreStashSheet.h"
#include "Views/Workspace/WorkspaceScreenFixture.h"
#include "Views/Workspace/WorkspaceStashBranchSheet.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace {

// One repository per case: main with a.txt, a branch "feature", one stash, and a bare
// "origin" that holds main, a branch "topic" and one commit of main the clone lacks.
struct Setting
{
    // parentDir is an empty temporary directory that the worktree case registers as a parent for
    // new worktrees.
    TestRepo repo;
    std::unique_ptr<TestRepo> origin = TestRepo::bare();
    QTemporaryDir parentDir;

    Setting()
    {
        // The order matters. feature branches at the first commit, and main is pushed. topic is
        // pushed and its local branch deleted, so only origin/topic is left. A commit adding b.txt
        // is pushed and then dropped locally, so a pull has something to bring. Last, the a.txt
        // edit is stashed, which leaves a clean tree with one stash.
        repo.commitFile("a.txt", "one\n", "first").branch("feature");
        repo.addRemote("origin", origin->path()).pushUpstream("origin", "main");
        repo.checkoutNew("topic").commitFile("t.txt", "t\n", "topic").pushUpstream("origin", "topic");
        repo.checkout("main").git({"branch", "-D", "topic"});
        repo.commitFile("b.txt", "b\n", "ahead").git({"push", "-q", "origin", "main"});
        repo.git({"reset", "-q", "--hard", "HEAD~1"});
        repo.write("a.txt", "stashed\n").git({"stash", "push", "-q", "-m", "saved"});
    }
    // rev-parse --verify -q exits with 0 only when the ref resolves.
    bool hasRef(const QString &ref) const { return repo.gitStatus({"rev-parse", "--verify", "-q", ref}) == 0; }
};

// open builds the sheet under window. disable leaves its primary off and is null where nothing can
// do that. enable turns the primary on, and ran checks in git that the operation took place.
struct ReturnKeyCase
{
    const char *name;
    std::function<SheetFrame *(GitWorkspaceViewModel *model, Setting &setting, QWidget *window)> open;
    // Leaves the primary disabled, or none when nothing does while the repository is as set.
    std::function<void(SheetFrame *sheet, GitWorkspaceViewModel *model, Setting &setting)> disable;
    std::function<void(SheetFrame *sheet, GitWorkspaceViewModel *model, Setting &setting)> enable;
    std::function<bool(const Setting &setting)> ran;
};

// An unchecked cast: it holds only when the case's open built a sheet of that type.
template<typename Sheet> Sheet *as(SheetFrame *sheet)
{
    return static_cast<Sheet *>(sheet);
}

Branch branchNamed(const QList<Branch> &branches, const QString &name)
{
    for (const Branch &branch : branches) {
        if (branch.name == name)
            return branch;
    }
    // A default Branch when no name matches.
    return {};
}

GitStashInfo firstStash(const GitWorkspaceViewModel *model)
{
    // value(0) gives a default GitStashInfo on an empty list; Setting always leaves one stash.
    return model->snapshot().stashes.value(0);
}

QList<ReturnKeyCase> returnKeyCases()
{
    return {
        {"新建分支",
         [](GitWorkspaceViewModel *model, Setting &, QWidget *window) -> SheetFrame * {
             return new WorkspaceCreateBranchSheet(model, window);
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             // A name of blanks counts as empty and keeps the primary off.
             as<WorkspaceCreateBranchSheet>(sheet)->nameField()->setText("  ");
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             as<WorkspaceCreateBranchSheet>(sheet)->nameField()->setText("fresh");
         },
         [](const Setting &s) { return s.hasRef("refs/heads/fresh") && s.repo.currentBranch() == "fresh"; }},
        {"重命名分支",
         [](GitWorkspaceViewModel *model, Setting &, QWidget *window) -> SheetFrame * {
             return new WorkspaceRenameBranchSheet(model, branchNamed(model->snapshot().localBranches, "feature"),
                                                   window);
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             auto *rename = as<WorkspaceRenameBranchSheet>(sheet);
             // Renaming the branch to its own name keeps the primary off.
             rename->nameField()->setText(rename->branch().name);
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             as<WorkspaceRenameBranchSheet>(sheet)->nameField()->setText("renamed");
         },
         [](const Setting &s) { return s.hasRef("refs/heads/renamed"); }},
        {"新建标签",
         [](GitWorkspaceViewModel *model, Setting &, QWidget *window) -> SheetFrame * {
             return new WorkspaceCreateTagSheet(model, window);
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             as<WorkspaceCreateTagSheet>(sheet)->nameField()->clear();
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             as<WorkspaceCreateTagSheet>(sheet)->nameField()->setText("v9");
         },
         [](const Setting &s) { return s.hasRef("refs/tags/v9"); }},
        {"检出远程分支",
         [](GitWorkspaceViewModel *model, Setting &, QWidget *window) -> SheetFrame * {
             return new WorkspaceCheckoutRemoteBranchSheet(
                 model, branchNamed(model->snapshot().remoteBranches, "origin/topic"), "origin", "topic", window);
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             // main already exists locally, so this name keeps the primary off.
             as<WorkspaceCheckoutRemoteBranchSheet>(sheet)->localNameField()->setText("main");
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             as<WorkspaceCheckoutRemoteBranchSheet>(sheet)->localNameField()->setText("topic-copy");
         },
         [](const Setting &s) { return s.repo.currentBranch() == "topic-copy"; }},
        {"从贮藏创建分支",
         [](GitWorkspaceViewModel *model, Setting &, QWidget *window) -> SheetFrame * {
             return new WorkspaceStashBranchSheet(model, firstStash(model), window);
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             as<WorkspaceStashBranchSheet>(sheet)->branchNameField()->setText(" ");
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             as<WorkspaceStashBranchSheet>(sheet)->branchNameField()->setText("from-stash");
         },
         [](const Setting &s) {
             return s.repo.currentBranch() == "from-stash" && s.repo.read("a.txt") == "stashed\n";
         }},
        {"应用贮藏",
         [](GitWorkspaceViewModel *model, Setting &, QWidget *window) -> SheetFrame * {
             // Applying a stash has no field that can turn the primary off, so there is no disable
             // step and enable does nothing; after the run a.txt holds the stashed text again.
             return new WorkspaceRestoreStashSheet(model, {firstStash(model), StashRestoreMode::apply}, window);
         },
         nullptr, [](SheetFrame *, GitWorkspaceViewModel *, Setting &) {},
         [](const Setting &s) { return s.repo.read("a.txt") == "stashed\n"; }},
        {"贮藏当前变更",
         [](GitWorkspaceViewModel *model, Setting &, QWidget *window) -> SheetFrame * {
             return new WorkspaceCreateStashSheet(model, window);
         },
         // A clean working copy has nothing to stash.
         nullptr,
         [](SheetFrame *, GitWorkspaceViewModel *model, Setting &s) {
             // The edit alone is not enough: the full refresh brings it into the model's snapshot,
             // which turns the primary on.
             s.repo.write("a.txt", "two\n");
             awaitFuture(model->refresh(WorkspaceRefreshScope::full));
         },
         [](const Setting &s) {
             // Two lines in the stash list: Setting's stash and the new one.
             return s.repo.git({"stash", "list"}).count('\n') == 2;
         }},
        {"新建 Worktree",
         [](GitWorkspaceViewModel *model, Setting &s, QWidget *window) -> SheetFrame * {
             // The canonical path is used both here and in the check afterwards, so the two
             // compare the same string.
             model->addCustomWorktreeParent(QDir(s.parentDir.path()).canonicalPath());
             return new WorkspaceCreateWorktreeSheet(model, window);
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             as<WorkspaceCreateWorktreeSheet>(sheet)->directoryField()->clear();
         },
         [](SheetFrame *sheet, GitWorkspaceViewModel *, Setting &) {
             as<WorkspaceCreateWorktreeSheet>(sheet)->directoryField()->setText("copy");
         },
         [](const Setting &s) {
             // The new directory exists, and git lists two worktrees: the repository's own and the
             // new one.
             return QDir(QDir(s.parentDir.path()).canonicalPath() + "/copy").exists()
                 && s.repo.git({"worktree", "list"}).count('\n') == 2;
         }},
        {"拉取",
         [](GitWorkspaceViewModel *model, Setting &, QWidget *window) -> SheetFrame * {
             return new GitPullSheet(model, window);
         },
         nullptr, [](SheetFrame *, GitWorkspaceViewModel *, Setting &) {},
         [](const Setting &s) { return s.repo.read("b.txt") == "b\n"; }},
    };
}

class SheetReturnKeyTest : public WorkspaceScreenFixture
{
};

} // namespace

TEST_F(SheetReturnKeyTest, ReturnInTheFirstFieldRunsThePrimaryOnceAndNothingWhileItIsOff)
{
    for (const ReturnKeyCase &c : returnKeyCases()) {
        SCOPED_TRACE(c.name);
        // A fresh Setting and model per case, so each run starts from the same repository.
        Setting setting;
        auto model = open(setting.repo);
        QWidget window;
        window.show();
        // QPointer turns null when the sheet is deleted; that is how the test sees it close after
        // its run.
        QPointer<SheetFrame> sheet = c.open(model.get(), setting, &window);
        sheet->open();
        QWidget *first = sheet->focusWidget();
        ASSERT_NE(first, nullptr);
        // The first field must hold the focus, not the primary button, or Return would press the
        // button directly and prove nothing about the field.
        ASSERT_NE(first, sheet->primaryButton());

        if (c.disable) {
            c.disable(sheet, model.get(), setting);
            ASSERT_FALSE(sheet->primaryButton()->isEnabled());
            QTest::keyClick(first, Qt::Key_Return);
            // With the primary off, Return starts nothing and the sheet stays open.
            EXPECT_FALSE(sheet->isRunning());
            EXPECT_FALSE(model->isRunningOperation());
            EXPECT_TRUE(sheet->isVisible());
        }
        c.enable(sheet, model.get(), setting);
        ASSERT_TRUE(sheet->primaryButton()->isEnabled());
        QTest::keyClick(first, Qt::Key_Return);
        // Right after Return the sheet is either deleted, running, or hidden.
        EXPECT_TRUE(!sheet || sheet->isRunning() || !sheet->isVisible());
        // A second Return while it runs starts nothing: a second run would be refused (the
        // name is taken by then) and keep the sheet open.
        if (sheet && sheet->isVisible())
            QTest::keyClick(first, Qt::Key_Return);
        // The sheet deletes itself once its run is over.
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "the sheet closes after its one run";
        ASSERT_TRUE(settle(*model));
        EXPECT_TRUE(c.ran(setting));
    }
}

/*
 * Drives GitWorkspaceView against real git repositories built with TestRepo and a view model from
 * the WorkspaceScreenFixture. It checks what the widgets show and enable in each repository state.
 * Each test shapes its repository first, then opens a model with open(), or with makeModel() and
 * replaced dependencies. It wraps the model in a view, shows it, and acts through widgets or the
 * model. Before reading the widgets or git again it waits with waitUntil, settle or awaitFuture.
 * Commits, pushes and staging are checked both on screen and in git itself.
 */
#include "Views/Workspace/GitWorkspaceView.h"

#include "Views/Common/DiffPane.h"
#include "Views/Common/ElidedCheckBox.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/SectionHeader.h"
#include "Views/History/DiffContentView.h"
#include "Views/Workspace/WorkingTreeChangeListView.h"
#include "WorkspaceScreenFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QToolButton>

namespace {

class GitWorkspaceViewTest : public WorkspaceScreenFixture
{
protected:
    // A repository with one commit on main.
    TestRepo repo;
    // SetUp runs before each test body, so every test starts with a HEAD on main; remotes,
    // branches and edits are added on top of this commit.
    void SetUp() override { repo.write("README.md", "hello\n").commitAll("first"); }

    // The latest commit's subject, trimmed of the newline git prints after the format.
    QString subject() const { return repo.git({"log", "-1", "--format=%s"}).trimmed(); }
};

TEST_F(GitWorkspaceViewTest, CleanTreeShowsEmptyTextsAndDisablesAIAndCommit)
{
    // open returns a model that has already loaded repo, so the view is built on a finished
    // snapshot.
    auto model = open(repo);
    GitWorkspaceView view(model.get());
    view.show();

    // The title is the last component of the repository directory: a repository at /tmp/x/abc has
    // the title "abc".
    EXPECT_EQ(view.title(), QFileInfo(repo.path()).fileName());
    EXPECT_EQ(view.subtitle(), "main · 0 个变更");
    EXPECT_TRUE(view.stagedEmptyLabel()->isVisible());
    EXPECT_TRUE(view.unstagedEmptyLabel()->isVisible());
    EXPECT_EQ(view.stagedEmptyLabel()->text(), "没有已暂存文件");
    EXPECT_EQ(view.unstagedEmptyLabel()->text(), "工作区没有未暂存文件");
    // On an empty list the stage-all and unstage-all buttons are hidden, not just disabled.
    EXPECT_FALSE(view.stageAllButton()->isVisible());
    EXPECT_FALSE(view.unstageAllButton()->isVisible());
    EXPECT_FALSE(view.aiButton()->isEnabled());
    EXPECT_FALSE(view.commitButton()->isEnabled());
    EXPECT_EQ(view.commitButton()->text(), "提交 0 个文件");
    // Page 0 of the diff area is the no-selection message; page 1 is a selected change's diff.
    EXPECT_EQ(view.diffPage(), 0);
    EXPECT_EQ(view.noSelectionMessage()->title(), "选择文件查看差异");
    // No remote: the push box is off and says so.
    EXPECT_EQ(view.pushCheckBox()->text(), "没有可用远端");
    EXPECT_FALSE(view.pushCheckBox()->isEnabled());
    EXPECT_FALSE(view.aheadLabel()->isVisible());
    EXPECT_FALSE(view.behindLabel()->isVisible());
    EXPECT_FALSE(view.upstreamLabel()->isVisible());

    // Without a repository the title falls back to the program's name.
    GitWorkspaceViewModel empty(dependencies());
    // A model with no repository set; the view must still build and give a title.
    GitWorkspaceView bare(&empty);
    EXPECT_EQ(bare.title(), "Ravidiv");
}

TEST_F(GitWorkspaceViewTest, CommitButtonNeedsStagedChangesAndAMessageThatIsNotBlank)
{
    // Each row says whether a.txt is staged, what is typed as the message, and the expected state
    // of the commit and AI buttons.
    struct Case
    {
        const char *name;
        bool staged;
        QString message;
        bool enabled;
        bool aiEnabled;
    };
    // The AI button is on in every row because a.txt always has a change, staged or not, while the
    // commit button needs a staged file and a message with something besides blanks. The last
    // row's surrounding blanks reach git trimmed ("fix the bug").
    const Case cases[] = {
        {"nothing staged, message", false, "fix", false, true},
        {"staged, no message", true, "", false, true},
        {"staged, blanks and new lines", true, "  \n\t ", false, true},
        {"staged, message", true, " fix the bug ", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh repository per row, so a commit made in one row cannot change the next.
        TestRepo r;
        // a.txt is committed and then modified, which leaves exactly one unstaged change before
        // the optional add.
        r.write("a.txt", "1\n").commitAll("first").write("a.txt", "2\n");
        if (c.staged)
            r.add("a.txt");
        auto model = open(r);
        GitWorkspaceView view(model.get());
        view.show();
        view.messageEditor()->setPlainText(c.message);
        EXPECT_EQ(model->commitMessage(), c.message);
        EXPECT_EQ(view.commitButton()->isEnabled(), c.enabled);
        EXPECT_EQ(view.aiButton()->isEnabled(), c.aiEnabled);
        // The count is of staged files only: 1 when a.txt was added, otherwise 0.
        EXPECT_EQ(view.commitButton()->text(), QStringLiteral("提交 %1 个文件").arg(c.staged ? 1 : 0));
        // Ctrl+Return only commits what the button would.
        const QString before = r.head();
        QTest::keyClick(view.messageEditor(), Qt::Key_Return, Qt::ControlModifier);
        if (c.enabled) {
            // The commit starts within the key press: the running flag is already set and the
            // button already off before anything has finished.
            EXPECT_TRUE(model->isRunningOperation());
            EXPECT_FALSE(view.commitButton()->isEnabled()) << "disabled while the commit runs";
            // The notice text marks the end of the commit; settle then waits for the refresh that
            // follows it.
            ASSERT_TRUE(waitUntil([&] { return model->noticeMessage() == QString("提交完成"); }));
            ASSERT_TRUE(settle(*model));
            EXPECT_NE(r.head(), before);
            EXPECT_EQ(r.git({"log", "-1", "--format=%s"}).trimmed(), "fix the bug");
            // The message is emptied, the staged list with it, and the button follows.
            EXPECT_TRUE(view.messageEditor()->toPlainText().isEmpty());
            EXPECT_FALSE(view.commitButton()->isEnabled());
            EXPECT_TRUE(view.stagedEmptyLabel()->isVisible());
        } else {
            // A commit would hold the running flag from the key press on.
            EXPECT_FALSE(model->isRunningOperation());
            // The running flag would be set synchronously, so its absence right after the key
            // press shows no commit started.
            EXPECT_EQ(r.head(), before);
            EXPECT_EQ(view.messageEditor()->toPlainText(), c.message) << "Ctrl+Return adds no line";
        }
    }
}

TEST_F(GitWorkspaceViewTest, WhileTheFirstSnapshotLoadsNothingClaimsToBeEmptyOrMissing)
{
    // A bare remote with main pushed gives the finished snapshot an upstream; the README edit
    // gives it one unstaged change.
    auto remote = TestRepo::bare();
    repo.addRemote("origin", remote->path()).pushUpstream("origin", "main");
    repo.write("README.md", "changed\n");

    // The load waits before it starts, and again between the list and its line counts.
    auto gate = std::make_shared<QSemaphore>(0);
    auto d = dependencies();
    // The replacement blocks once before loading. It then calls the real service with a callback
    // that passes the listed changes on and blocks a second time, before the line counts and
    // branch data are read.
    d.loadSnapshot = [gate](const QString &path, const GitWorkspaceService::ChangesListed &listed) {
        gate->acquire();
        return GitWorkspaceService::loadSnapshot(path, [&](const GitWorkspaceParsers::WorkingTreeChanges &changes) {
            listed(changes);
            gate->acquire();
        });
    };
    // makeModel uses the replaced dependencies; the model has no repository until setRepository.
    auto model = makeModel(d);
    GitWorkspaceView view(model.get());
    view.resize(1100, 720);
    view.show();
    // The returned future can finish only after both permits are released below.
    const QFuture<void> opening = model->setRepository(repo.path());
    // findChild returns the first SectionHeader under the view, taken here as the staged section's
    // header.
    SectionHeader *stagedHeader = view.findChild<SectionHeader *>();

    // Neither "no files" nor "no remote" before git has said so.
    EXPECT_EQ(view.stagedEmptyLabel()->text(), "正在读取文件变更…");
    EXPECT_EQ(view.unstagedEmptyLabel()->text(), "正在读取文件变更…");
    // The push box keeps its general text and stays off; it says nothing about remotes until the
    // branch data is in.
    EXPECT_EQ(view.pushCheckBox()->text(), "提交后推送");
    EXPECT_FALSE(view.pushCheckBox()->isEnabled());
    EXPECT_EQ(view.subtitle(), "正在读取文件变更…");
    EXPECT_FALSE(stagedHeader->countBadge()->isVisible());

    // The list, before its counts and the branch: both sections are known now.
    gate->release();
    // One row in the unstaged list is README.md; the loader now blocks before its counts.
    ASSERT_TRUE(waitUntil([&] { return view.unstagedList()->model()->rowCount() == 1; }));
    EXPECT_EQ(view.stagedEmptyLabel()->text(), "没有已暂存文件");
    EXPECT_TRUE(stagedHeader->countBadge()->isVisible());
    // The subtitle has the change count but no branch yet, since the branch comes with the second
    // phase.
    EXPECT_EQ(view.subtitle(), "1 个变更");
    EXPECT_EQ(view.pushCheckBox()->text(), "提交后推送");

    gate->release();
    ASSERT_TRUE(awaitFuture(opening));
    EXPECT_EQ(view.stagedEmptyLabel()->text(), "没有已暂存文件");
    EXPECT_EQ(view.unstagedList()->model()->rowCount(), 1);
    EXPECT_EQ(view.subtitle(), "main · 1 个变更");
    EXPECT_TRUE(stagedHeader->countBadge()->isVisible());
    // Once the branch data is in, the push text names the upstream and the box turns on.
    EXPECT_EQ(view.pushCheckBox()->text(), "提交后推送到 origin/main");
    EXPECT_TRUE(view.pushCheckBox()->isEnabled());

    // A later refresh knows what it had: the texts stay.
    gate->release(2);
    const QFuture<void> refreshing = model->refresh(WorkspaceRefreshScope::full);
    // The refresh is loading, yet the labels keep their known texts because a snapshot already
    // exists.
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(view.stagedEmptyLabel()->text(), "没有已暂存文件");
    EXPECT_EQ(view.pushCheckBox()->text(), "提交后推送到 origin/main");
    ASSERT_TRUE(awaitFuture(refreshing));
}

TEST_F(GitWorkspaceViewTest, CommitAndPushReachesTheBareRemote)
{
    auto remote = TestRepo::bare();
    repo.addRemote("origin", remote->path()).pushUpstream("origin", "main");
    // b.txt is new and staged, so the commit button turns on once a message is typed.
    repo.write("b.txt", "new\n").add("b.txt");
    auto model = open(repo);
    GitWorkspaceView view(model.get());
    view.resize(1100, 720);
    view.show();

    EXPECT_EQ(view.pushCheckBox()->text(), "提交后推送到 origin/main");
    ASSERT_TRUE(view.pushCheckBox()->isEnabled());
    view.pushCheckBox()->click();
    // The click sets the model's push-after-commit choice.
    EXPECT_TRUE(model->pushAfterCommit());
    view.messageEditor()->setPlainText("add b");
    view.commitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return model->noticeMessage() == QString("提交并推送完成"); }));
    ASSERT_TRUE(settle(*model));
    // The remote's main equals the local HEAD only if the push reached it.
    EXPECT_EQ(remote->git({"rev-parse", "main"}).trimmed(), repo.head());
    EXPECT_EQ(view.upstreamLabel()->fullText(), "origin/main");
    // After the push the local branch is no longer ahead, so the ahead label is hidden.
    EXPECT_FALSE(view.aheadLabel()->isVisible());
}

TEST_F(GitWorkspaceViewTest, PushBoxShowsUncheckedWhileThereIsNoRemote)
{
    auto remote = TestRepo::bare();
    // origin exists but no branch is pushed to it; the box is still on and can be checked, as the
    // click shows.
    repo.addRemote("origin", remote->path());
    TestRepo local;
    local.write("a.txt", "a\n").commitAll("first");
    auto model = open(repo);
    GitWorkspaceView view(model.get());
    view.show();
    view.pushCheckBox()->click();
    ASSERT_TRUE(model->pushAfterCommit());

    // Another repository in the same window, without a remote; then back.
    ASSERT_TRUE(awaitFuture(model->setRepository(local.path())));
    EXPECT_FALSE(view.pushCheckBox()->isEnabled());
    EXPECT_FALSE(view.pushCheckBox()->isChecked());
    ASSERT_TRUE(awaitFuture(model->setRepository(repo.path())));
    EXPECT_TRUE(view.pushCheckBox()->isEnabled());
    EXPECT_TRUE(view.pushCheckBox()->isChecked());

    // The remote removed behind the program's back.
    repo.git({"remote", "remove", "origin"});
    ASSERT_TRUE(refresh(*model));
    EXPECT_FALSE(view.pushCheckBox()->isEnabled());
    EXPECT_FALSE(view.pushCheckBox()->isChecked());
}

TEST_F(GitWorkspaceViewTest, HeaderShowsAheadBehindAndUpstream)
{
    auto remote = TestRepo::bare();
    // "second" is pushed to origin, then dropped locally by the reset, so origin holds one commit
    // the local branch lacks (behind 1). Three new local commits follow (ahead 3).
    repo.write("x.txt", "1\n").commitAll("second");
    repo.addRemote("origin", remote->path()).pushUpstream("origin", "main");
    repo.git({"reset", "--hard", "HEAD~1"});
    repo.write("y.txt", "1\n").commitAll("local one").write("z.txt", "1\n").commitAll("local two");
    repo.write("w.txt", "1\n").commitAll("local three");
    auto model = open(repo);
    GitWorkspaceView view(model.get());
    view.show();

    // fullText is the label's whole text, however it is elided on screen.
    EXPECT_EQ(view.branchLabel()->fullText(), "main");
    EXPECT_TRUE(view.aheadLabel()->isVisible());
    EXPECT_EQ(view.aheadLabel()->text(), "领先 3");
    EXPECT_TRUE(view.behindLabel()->isVisible());
    EXPECT_EQ(view.behindLabel()->text(), "落后 1");
    EXPECT_TRUE(view.upstreamLabel()->isVisible());
    EXPECT_EQ(view.upstreamLabel()->fullText(), "origin/main");
}

TEST_F(GitWorkspaceViewTest, DiffPaneFollowsTheSelectionAndSaysWhenThereIsNoText)
{
    // The explicit length 4 keeps the bytes after the embedded NUL, which would otherwise end the
    // literal.
    QByteArray binary("\x00\x01\x02\xff", 4);
    repo.write("image.bin", binary).add("image.bin").commitAll("binary");
    // A text change to README.md and a binary change to image.bin: two unstaged changes.
    repo.write("README.md", "hello\nworld\n").write("image.bin", binary + binary);
    auto model = open(repo);
    GitWorkspaceView view(model.get());
    view.resize(1100, 700);
    view.show();
    EXPECT_EQ(view.subtitle(), "main · 2 个变更");

    // A copy of the list, so refreshes during the loop do not change what it walks.
    const QList<WorkingTreeChange> changes = model->snapshot().unstagedChanges;
    ASSERT_EQ(changes.size(), 2);
    for (const WorkingTreeChange &change : changes) {
        SCOPED_TRACE(change.path.toStdString());
        ASSERT_TRUE(awaitFuture(model->selectChange(change)));
        EXPECT_EQ(view.diffPage(), 1);
        EXPECT_EQ(view.diffPathLabel()->text(), change.path);
        EXPECT_EQ(view.diffAreaLabel()->text(), "未暂存");
        EXPECT_EQ(view.diffBodyPage(), 0);
        if (change.path == "README.md") {
            EXPECT_GT(view.diffView()->rowCount(), 0);
        } else {
            EXPECT_EQ(view.diffView()->rowCount(), 0);
            EXPECT_TRUE(view.diffView()->emptyMessage()->isVisibleTo(&view));
            EXPECT_EQ(view.diffView()->emptyMessage()->title(), "没有可显示的文本差异");
        }
    }

    // Staging the selected change: a refresh moves the selection to the staged side and the
    // diff follows it.
    ASSERT_TRUE(awaitFuture(model->selectChange(changes.first())));
    // The first change is selected before staging all; the refresh afterwards moves the selection
    // to the staged side, and the test waits for its diff to load.
    const QString path = changes.first().path;
    ASSERT_TRUE(awaitFuture(model->stageAll()));
    ASSERT_TRUE(settle(*model));
    ASSERT_TRUE(waitUntil([&] { return model->selectedDiff() && !model->isLoadingDiff(); }));
    EXPECT_EQ(view.diffPage(), 1);
    EXPECT_EQ(view.diffAreaLabel()->text(), "已暂存");
    EXPECT_FALSE(view.stagedEmptyLabel()->isVisible());
    // Both changes are staged now, so the staged count reads 2.
    EXPECT_EQ(view.stagedCountLabel()->text(), "2");
}

// A file too large to diff shows the message with its size, not a screen of lines.
TEST_F(GitWorkspaceViewTest, AFileTooLargeToDiffSaysSoWithItsSize)
{
    // 17 × 1024 × 1024 bytes is what the detail text below shows as "17.0 MB", one decimal in
    // units of 1024².
    repo.write("huge.log", QByteArray(17 * 1024 * 1024, 'x'));
    auto model = open(repo);
    GitWorkspaceView view(model.get());
    view.resize(1100, 700);
    view.show();
    const QList<WorkingTreeChange> changes = model->snapshot().unstagedChanges;
    ASSERT_EQ(changes.size(), 1);
    ASSERT_TRUE(awaitFuture(model->selectChange(changes.first())));
    EXPECT_EQ(view.diffPane()->page(), DiffPane::Page::message);
    EXPECT_EQ(view.diffPane()->messageView()->title(), "差异过大，无法显示");
    EXPECT_EQ(view.diffPane()->messageView()->detail(), "文件大小为 17.0 MB，超出了可显示的范围。");
    EXPECT_EQ(view.diffView()->rowCount(), 0);
}

TEST_F(GitWorkspaceViewTest, SearchFiltersSectionsButNotTheCounts)
{
    // src/a.c and src/b.c are unstaged and notes.txt is staged: three changes in all.
    repo.write("src/a.c", "1\n").write("src/b.c", "1\n").write("notes.txt", "1\n").add("notes.txt");
    auto model = open(repo);
    GitWorkspaceView view(model.get());
    view.show();
    // Counts headerChanged emissions caused by the search.
    QSignalSpy header(&view, &GitWorkspaceView::headerChanged);

    // "a.c" matches only src/a.c, so one unstaged row remains and no staged row, and the header
    // changes once.
    view.setSearchText("a.c");
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(view.unstagedCountLabel()->text(), "1");
    EXPECT_EQ(view.stagedCountLabel()->text(), "0");
    EXPECT_TRUE(view.stagedEmptyLabel()->isVisible());
    EXPECT_FALSE(view.unstageAllButton()->isVisible());
    // The commit button and the subtitle count everything, whatever the search.
    EXPECT_EQ(view.commitButton()->text(), "提交 1 个文件");
    EXPECT_EQ(view.subtitle(), "main · 3 个变更");

    // "全部暂存" stages all unstaged changes, also the hidden ones.
    view.stageAllButton()->click();
    // The stage-all click staged all three, the hidden src/b.c among them, as the snapshot shows.
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(model->snapshot().stagedChanges.size(), 3);
    EXPECT_TRUE(model->snapshot().unstagedChanges.isEmpty());
}

} // namespace

TEST_F(GitWorkspaceViewTest, AmpersandInTheBranchIsShownAsText)
{
    auto remote = TestRepo::bare();
    // origin exists and r&d is checked out without an upstream; the push text still names
    // origin/r&d.
    repo.addRemote("origin", remote->path()).checkoutNew("r&d");
    auto model = open(repo);
    GitWorkspaceView view(model.get());
    view.resize(1100, 720);
    view.show();
    // Qt reads a single "&" as an accelerator mark and hides it; the doubled form shows one,
    // also when the label is shortened for want of room.
    EXPECT_EQ(view.pushCheckBox()->text(), "提交后推送到 origin/r&&d");
    EXPECT_FALSE(view.pushCheckBox()->isElided());
    // 40 pixels under the size hint forces the text to be shortened.
    view.pushCheckBox()->resize(view.pushCheckBox()->sizeHint() - QSize(40, 0));
    EXPECT_TRUE(view.pushCheckBox()->isElided());
    // The shortened text keeps its end, so the doubled "&&" of the branch stays whole; the tool
    // tip holds the plain full text.
    EXPECT_TRUE(view.pushCheckBox()->text().endsWith("/r&&d")) << view.pushCheckBox()->text().toStdString();
    EXPECT_EQ(view.pushCheckBox()->toolTip(), "提交后推送到 origin/r&d");
}

/*
 * Tests RemoteOverviewView against real repositories: the remote chosen at start, the placeholder
 * messages, each remote's branch list and the tracking counts, where fetch, pull and push go,
 * checking out a remote branch through WorkspaceCheckoutRemoteBranchSheet, and opening through the
 * destination factory. Each test builds a TestRepo, often with bare repositories as remotes, opens
 * a workspace model on it and constructs the view with an optional initial remote. It then drives
 * buttons, menus or list selection and waits for the model's notice before checking the repository
 * with git.
 */
#include "Views/References/RemoteOverviewView.h"

#include "ReferenceScreenSupport.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/References/ReferenceDestinations.h"
#include "Views/References/ReferenceListPane.h"
#include "Views/Shell/DestinationFactory.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

class RemoteOverviewViewTest : public ReferenceScreenFixture
{
protected:
    TestRepo repo;
    // Owns the bare remotes for the whole test. The vector holds pointers, so a reference returned
    // by addBareRemote stays valid when later pushes grow it.
    std::vector<std::unique_ptr<TestRepo>> remotes;

    // Every test starts with one commit on main, so main can be pushed.
    void SetUp() override { repo.commitFile("a.txt", "one\n", "first"); }

    // A bare remote holding main, pushed without tracking.
    TestRepo &addBareRemote(const QString &name)
    {
        remotes.push_back(TestRepo::bare());
        repo.addRemote(name, remotes.back()->path());
        // Pushed without -u, so local main has no upstream until a test sets one.
        repo.git({"push", "-q", name, "main"});
        return *remotes.back();
    }
    static QString head(const TestRepo &bare, const QString &branch)
    {
        // Resolves a branch inside the given repository, used on a bare remote to see what a push
        // changed.
        return bare.git({"rev-parse", branch}).trimmed();
    }
    static bool hasRef(const TestRepo &repo, const QString &ref)
    {
        // rev-parse --verify exits with 0 only when the ref resolves; -q keeps it quiet when it
        // does not.
        return repo.gitStatus({"rev-parse", "--verify", "-q", ref}) == 0;
    }
};

} // namespace

// Preference is the given initial remote, then origin, then the first listed. Without remotes
// nothing is selected and page 0 shows the placeholder.
TEST_F(RemoteOverviewViewTest, InitialSelectionPrefersTheGivenRemoteThenOriginThenTheFirst)
{
    const struct
    {
        QStringList remotes;
        std::optional<QString> initial;
        std::optional<QString> selected;
    } cases[] = {
        {{"backup", "origin"}, std::nullopt, QString("origin")},
        {{"origin", "upstream"}, QString("upstream"), QString("upstream")},
        {{"a", "b"}, std::nullopt, QString("a")},
        {{}, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        TestRepo local;
        local.commitFile("a.txt", "one\n", "first");
        for (const QString &name : c.remotes)
            local.addRemote(name, "https://example.com/" + name + ".git");
        auto model = open(local);
        RemoteOverviewView view(model.get(), c.initial);
        view.show();
        SCOPED_TRACE(c.remotes.join(",").toStdString());
        EXPECT_EQ(view.selectedKey(), c.selected);
        EXPECT_EQ(view.listPane()->selectedRowKey(), c.selected);
        // The subtitle counts remotes, e.g. two remotes give "2 个远端".
        EXPECT_EQ(view.subtitle(), QString::number(c.remotes.size()) + " 个远端");
        EXPECT_EQ(view.detailPage(), c.selected ? 1 : 0);
    }
}

TEST_F(RemoteOverviewViewTest, MessagesWithoutRemotesOrWithoutASelection)
{
    // The first view, built while there are no remotes, is destroyed at the end of the block
    // before the second one is made.
    auto model = open(repo);
    {
        RemoteOverviewView view(model.get(), std::nullopt);
        view.show();
        EXPECT_EQ(view.detailPage(), 0);
        EXPECT_EQ(view.placeholder()->title(), "没有配置远端");
        EXPECT_EQ(view.placeholder()->systemImage(), "cloud.slash");
    }
    repo.addRemote("origin", "https://example.com/o.git");
    // The remote was added with git after opening, so the model must refresh before the second
    // view is built on it.
    ASSERT_TRUE(refresh(*model));
    RemoteOverviewView view(model.get(), QString("missing"));
    view.show();
    // A missing initial key is kept as the selection although no list row matches, and the
    // placeholder then asks for a choice.
    EXPECT_EQ(view.selectedKey(), std::optional<QString>("missing"));
    EXPECT_FALSE(view.listPane()->selectedRowKey().has_value());
    EXPECT_EQ(view.placeholder()->title(), "选择一个远端");
    // The sidebar's remote while the screen stays shown.
    view.showItem(SidebarItem::remote("origin"));
    EXPECT_EQ(view.detailPage(), 1);
    EXPECT_EQ(view.nameLabel()->fullText(), "origin");
    EXPECT_EQ(view.urlLabel()->fullText(), "https://example.com/o.git");
    const ReferenceRow *row = rowOf(view.listPane()->model(), "origin");
    ASSERT_NE(row, nullptr);
    // A remote's row shows its URL both as detail text and as tooltip.
    EXPECT_EQ(row->detail, "https://example.com/o.git");
    EXPECT_EQ(row->toolTip, "https://example.com/o.git");
}

TEST_F(RemoteOverviewViewTest, EachRemoteListsOnlyItsOwnBranches)
{
    addBareRemote("origin");
    addBareRemote("origin2");
    // An empty commit with an empty message, pushed only to origin2 as quiet, so origin2 has two
    // branches, origin one, and quiet's row has no subject.
    repo.git({"commit", "--allow-empty", "--allow-empty-message", "-m", ""});
    repo.git({"push", "-q", "origin2", "HEAD:refs/heads/quiet"});
    auto model = open(repo);
    RemoteOverviewView view(model.get(), std::nullopt);
    view.show();
    // With no initial remote, origin is preferred over origin2.
    ASSERT_EQ(view.selectedKey(), std::optional<QString>("origin"));

    EXPECT_EQ(rowKeys(view.branchListPane()->model()), QStringList{"origin/main"});
    EXPECT_EQ(view.branchCountLabel()->text(), "1 个远端分支");
    EXPECT_EQ(view.branchBadge()->text(), "1");
    EXPECT_EQ(view.aheadLabel()->text(), "领先 0");
    EXPECT_EQ(view.behindLabel()->text(), "落后 0");
    // Ahead and behind show 0 and the tracking label stays hidden because main was pushed without
    // an upstream.
    EXPECT_TRUE(view.trackingLabel()->isHidden()) << "main tracks nothing";

    // Changing the remote list's current index swaps the branch list to origin2's refs at once.
    view.listPane()->listView()->setCurrentIndex(view.listPane()->model()->indexOfKey("origin2"));
    EXPECT_EQ(view.selectedKey(), std::optional<QString>("origin2"));
    EXPECT_EQ(rowKeys(view.branchListPane()->model()), (QStringList{"origin2/main", "origin2/quiet"}));
    EXPECT_EQ(view.branchCountLabel()->text(), "2 个远端分支");
    const ReferenceRow *quiet = rowOf(view.branchListPane()->model(), "origin2/quiet");
    ASSERT_NE(quiet, nullptr);
    // The empty subject shows the fallback text, while trailing shows the short hash of HEAD,
    // where quiet points.
    EXPECT_EQ(quiet->detail, "暂无提交描述");
    EXPECT_EQ(quiet->trailing, repo.git({"rev-parse", "--short", "HEAD"}).trimmed());
    EXPECT_FALSE(quiet->trailingDate.isEmpty());
}

// The counts come from the current branch's upstream, not the selected remote: other is selected
// and has no branches, yet main shows 2 ahead of origin/main.
TEST_F(RemoteOverviewViewTest, TrackingCountsFollowTheCurrentBranch)
{
    addBareRemote("origin");
    // Gives main an upstream; origin/main exists from addBareRemote's push.
    repo.git({"branch", "-q", "--set-upstream-to=origin/main", "main"});
    // Two unpushed commits make main 2 ahead and 0 behind.
    repo.commitFile("b.txt", "b\n", "ahead one").commitFile("c.txt", "c\n", "ahead two");
    repo.addRemote("other", "https://example.com/other.git");
    auto model = open(repo);
    RemoteOverviewView view(model.get(), QString("other"));
    view.show();
    // The current branch's counts whichever remote is selected.
    EXPECT_EQ(view.aheadLabel()->text(), "领先 2");
    EXPECT_EQ(view.behindLabel()->text(), "落后 0");
    EXPECT_FALSE(view.trackingLabel()->isHidden());
    EXPECT_EQ(view.trackingLabel()->text(), "跟踪 origin/main");
    EXPECT_EQ(view.branchCountLabel()->text(), "0 个远端分支");
}

TEST_F(RemoteOverviewViewTest, FetchAsksOnlyTheSelectedRemotePullAndPushUseTheDefaultOne)
{
    TestRepo &origin = addBareRemote("origin");
    TestRepo &upstream = addBareRemote("upstream");
    // Branches made directly in each bare remote, so only a fetch from that remote brings its ref
    // into the repository.
    origin.git({"branch", "from-origin", "main"});
    upstream.git({"branch", "from-upstream", "main"});
    auto model = open(repo);
    RemoteOverviewView view(model.get(), QString("upstream"));
    view.show();

    // Fetch asks the selected remote, upstream.
    view.fetchButton()->click();
    ASSERT_TRUE(noticeIs(*model, "远端信息已更新"));
    ASSERT_TRUE(settle(*model));
    EXPECT_TRUE(hasRef(repo, "refs/remotes/upstream/from-upstream"));
    // origin was not fetched, so its new branch has no remote-tracking ref here.
    EXPECT_FALSE(hasRef(repo, "refs/remotes/origin/from-origin"));
    EXPECT_EQ(rowKeys(view.branchListPane()->model()), (QStringList{"upstream/from-upstream", "upstream/main"}));

    // Push and pull go to origin, whichever remote is selected.
    const QString first = repo.head();
    repo.commitFile("b.txt", "b\n", "second");
    const QString second = repo.head();
    // Cleared so that noticeIs waits for this action's message and not the fetch notice still set.
    model->setNoticeMessage(std::nullopt);
    view.pushCurrentBranchAction()->trigger();
    ASSERT_TRUE(noticeIs(*model, "当前分支已推送"));
    ASSERT_TRUE(settle(*model));
    // origin's main moved to the new commit while upstream kept the first.
    EXPECT_EQ(head(origin, "main"), second);
    EXPECT_EQ(head(upstream, "main"), first);

    // Moves local main back to first, so the pull from origin has to bring second back.
    repo.git({"reset", "-q", "--hard", first});
    ASSERT_TRUE(refresh(*model));
    model->setNoticeMessage(std::nullopt);
    view.pullButton()->click();
    ASSERT_TRUE(noticeIs(*model, "当前分支已拉取到最新"));
    // Pull brought local main forward to second from origin.
    EXPECT_EQ(repo.head(), second);

    repo.tag("v1");
    // Settled so the model sees the new tag before pushing all tags.
    ASSERT_TRUE(settle(*model));
    model->setNoticeMessage(std::nullopt);
    view.pushAllTagsAction()->trigger();
    ASSERT_TRUE(noticeIs(*model, "全部标签已推送到 origin"));
    EXPECT_TRUE(hasRef(origin, "refs/tags/v1"));
    // Only origin received the tag.
    EXPECT_FALSE(hasRef(upstream, "refs/tags/v1"));
}

TEST_F(RemoteOverviewViewTest, CheckingOutARemoteBranchMakesATrackingBranchAndSwitches)
{
    addBareRemote("origin");
    repo.checkoutNew("feature/login").commitFile("login.txt", "x\n", "login page");
    repo.git({"push", "-q", "origin", "feature/login"});
    repo.checkout("main");
    // Deleting the local branch leaves feature/login only on origin, so checking it out has to
    // create it.
    repo.git({"branch", "-q", "-D", "feature/login"});
    auto model = open(repo);
    RemoteOverviewView view(model.get(), std::nullopt);
    view.show();
    // The checkout button needs a selected remote branch, and none is selected at start.
    EXPECT_FALSE(view.checkoutButton()->isEnabled()) << "no remote branch selected yet";

    view.branchListPane()->listView()->setCurrentIndex(
        view.branchListPane()->model()->indexOfKey("origin/feature/login"));
    ASSERT_TRUE(view.checkoutButton()->isEnabled());
    view.checkoutButton()->click();
    WorkspaceCheckoutRemoteBranchSheet *sheet = view.checkoutSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->windowModality() == Qt::WindowModal);
    EXPECT_EQ(sheet->headingLabel()->text(), "检出远程分支");
    EXPECT_EQ(sheet->remoteBranchLabel()->text(), "origin/feature/login");
    // The proposed local name is the remote branch name without the origin/ prefix.
    EXPECT_EQ(sheet->localNameField()->text(), "feature/login");
    EXPECT_EQ(sheet->statusLabel()->text(), "将创建本地分支、设置跟踪关系并切换到该分支。");
    EXPECT_EQ(sheet->primaryButton()->text(), "检出并切换");
    ASSERT_TRUE(sheet->primaryButton()->isEnabled());

    sheet->primaryButton()->click();
    ASSERT_TRUE(noticeIs(*model, "已将 origin/feature/login 检出为 feature/login"));
    // The sheet closes after the successful checkout, so checkoutSheet returns null again.
    ASSERT_TRUE(waitUntil([&] { return view.checkoutSheet() == nullptr; }));
    EXPECT_EQ(repo.currentBranch(), "feature/login");
    // @{upstream} resolves to the tracking branch, showing the new branch tracks
    // origin/feature/login.
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "feature/login@{upstream}"}).trimmed(), "origin/feature/login");
}

// Each typed name yields a status: a same-named branch already tracking switches to it, an
// existing branch tracking something else is taken with the button off, a new name creates, and
// blanks create but with the button off. Names are trimmed, so "  loose " is compared as loose.
TEST_F(RemoteOverviewViewTest, SheetSaysWhatHappensToTheTypedName)
{
    addBareRemote("origin");
    repo.git({"push", "-q", "origin", "main:refs/heads/feature/login"});
    repo.git({"fetch", "-q", "origin"});
    // feature/login tracks origin/feature/login, while loose and main exist but track nothing.
    repo.git({"branch", "-q", "--track", "feature/login", "origin/feature/login"});
    repo.branch("loose");
    auto model = open(repo);
    // Finds the remote branch in the model's snapshot; an empty Branch when absent, which the
    // assert below catches.
    const Branch remote = [&] {
        for (const Branch &branch : model->snapshot().remoteBranches) {
            if (branch.name == "origin/feature/login")
                return branch;
        }
        return Branch{};
    }();
    ASSERT_EQ(remote.name, "origin/feature/login");
    QWidget window;
    // Parented to window, and deleted before window goes out of scope; deleting a child removes it
    // from its parent, so it is freed once.
    auto *sheet = new WorkspaceCheckoutRemoteBranchSheet(model.get(), remote, "origin", "feature/login", &window);

    using Status = WorkspaceCheckoutRemoteBranchSheet::Status;
    const struct
    {
        const char *typed;
        Status status;
        const char *line;
        const char *button;
        bool enabled;
    } cases[] = {
        {"feature/login", Status::switchesToTracking, "同名本地分支已经跟踪此远程分支，将直接切换到该分支。",
         "切换到已有分支", true},
        {"  loose ", Status::nameTaken, "本地分支 loose 已存在，但没有跟踪当前远程分支，请换一个名称。", "检出并切换",
         false},
        {"main", Status::nameTaken, "本地分支 main 已存在，但没有跟踪当前远程分支，请换一个名称。", "检出并切换",
         false},
        {"fresh", Status::createsBranch, "将创建本地分支、设置跟踪关系并切换到该分支。", "检出并切换", true},
        {"   ", Status::createsBranch, "将创建本地分支、设置跟踪关系并切换到该分支。", "检出并切换", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each setText updates status, label and button synchronously, as the checks follow
        // without waiting.
        sheet->localNameField()->setText(c.typed);
        EXPECT_EQ(sheet->status(), c.status);
        EXPECT_EQ(sheet->statusLabel()->text(), QString::fromUtf8(c.line));
        EXPECT_EQ(sheet->primaryButton()->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(sheet->primaryButton()->isEnabled(), c.enabled);
    }
    delete sheet;
}

// A name starting with "-" passes the enabled check but is refused after the click; the refs, the
// current branch and the notice are left as they were.
TEST_F(RemoteOverviewViewTest, OptionLikeLocalNameIsRefusedAndNothingChanges)
{
    addBareRemote("origin");
    repo.git({"push", "-q", "origin", "main:refs/heads/topic"});
    repo.git({"fetch", "-q", "origin"});
    auto model = open(repo);
    RemoteOverviewView view(model.get(), std::nullopt);
    view.show();
    const QString before = refs(repo, "refs/heads");

    // The remote branch menu's first action both selects that branch and opens the checkout sheet.
    view.remoteBranchMenu("origin/topic")->actions().first()->trigger();
    EXPECT_EQ(view.selectedRemoteBranchName(), std::optional<QString>("origin/topic"));
    ASSERT_NE(view.checkoutSheet(), nullptr);
    view.checkoutSheet()->localNameField()->setText("-x");
    ASSERT_TRUE(view.checkoutSheet()->primaryButton()->isEnabled());
    view.checkoutSheet()->primaryButton()->click();
    // The refusal appears later, so it is awaited; the typed text stays in the field.
    ASSERT_TRUE(waitUntil([&] { return view.checkoutSheet()->isRefusalShown(); }));
    EXPECT_EQ(view.checkoutSheet()->refusalLabel()->text(), "本地分支名称不能以“-”开头：-x");
    EXPECT_EQ(view.checkoutSheet()->localNameField()->text(), "-x");
    EXPECT_FALSE(model->noticeMessage().has_value());
    // for-each-ref lists names with their commits, so any new or moved branch would differ.
    EXPECT_EQ(refs(repo, "refs/heads"), before);
    EXPECT_EQ(repo.currentBranch(), "main");
}

TEST_F(RemoteOverviewViewTest, AnotherRemoteClearsTheBranchSelectionAndARunningOperationBlocksCheckout)
{
    addBareRemote("origin");
    addBareRemote("backup");
    auto model = open(repo);
    RemoteOverviewView view(model.get(), std::nullopt);
    view.show();

    view.setSelectedRemoteBranchName(QString("origin/main"));
    EXPECT_TRUE(view.checkoutButton()->isEnabled());
    // Choosing another remote clears the remote branch selection and disables checkout.
    view.setSelectedKey(QString("backup"));
    EXPECT_FALSE(view.selectedRemoteBranchName().has_value());
    EXPECT_FALSE(view.branchListPane()->selectedRowKey().has_value());
    EXPECT_FALSE(view.checkoutButton()->isEnabled());

    // While an operation runs the check-out controls wait; fetch, pull and push stay.
    view.setSelectedRemoteBranchName(QString("backup/main"));
    // fetch returns a future, and the operation counts as running until it finishes.
    auto running = model->fetch(std::nullopt);
    ASSERT_TRUE(model->isRunningOperation());
    EXPECT_FALSE(view.checkoutButton()->isEnabled());
    // The returned menu is held in a unique_ptr, so the test deletes it.
    std::unique_ptr<QMenu> menu(view.remoteBranchMenu("backup/main"));
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    EXPECT_TRUE(view.fetchButton()->isEnabled());
    EXPECT_TRUE(view.pullButton()->isEnabled());
    EXPECT_TRUE(view.pushButton()->isEnabled());
    ASSERT_TRUE(awaitFuture(running));
    ASSERT_TRUE(settle(*model));
    // backup/main is still selected, so checkout is enabled again once the fetch ends and the
    // model settles.
    EXPECT_TRUE(view.checkoutButton()->isEnabled());
}

TEST_F(RemoteOverviewViewTest, DestinationsOpenTheScreenAtTheirRemote)
{
    addBareRemote("origin");
    addBareRemote("upstream");
    DestinationFactory factory;
    registerReferenceDestinations(factory);
    auto model = open(repo);
    ScreenEnvironment environment;
    environment.workspace = model.get();
    // A destination naming a remote opens the screen at that remote; the remotes kind below opens
    // at the default choice, origin.
    std::unique_ptr<ScreenPage> page(factory.create(environment, SidebarItem::remote("upstream")));
    auto *view = dynamic_cast<RemoteOverviewView *>(page.get());
    ASSERT_NE(view, nullptr);
    view->show();
    EXPECT_EQ(view->selectedKey(), std::optional<QString>("upstream"));
    std::unique_ptr<ScreenPage> all(factory.create(environment, SidebarItem::Kind::remotes));
    all->show();
    // static_cast relies on the factory having made a RemoteOverviewView for this kind, as checked
    // above for a single remote.
    EXPECT_EQ(static_cast<RemoteOverviewView *>(all.get())->selectedKey(), std::optional<QString>("origin"));
}

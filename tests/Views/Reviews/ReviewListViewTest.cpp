// The request list screen: when it loads and with what, its list pane's states, the selection
// beside the detail, the toolbar, and the rows. Through the real providers on fake gh and glab,
// and on a fake provider where the test decides when each load answers.
#include "Views/Reviews/ReviewListView.h"

#include "Services/Hosting/GitHubProviderFixture.h"
#include "Platform/Async.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeChangeRequestProvider.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "ViewModels/WorkspaceViewModelFixture.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Hosting/HostingRepositoryBanner.h"
#include "Views/Reviews/ChangeRequestListModel.h"
#include "Views/Reviews/ReviewDestinations.h"
#include "Views/Shell/MainWindowTestSupport.h"
#include "Views/Shell/WorkspaceToolbar.h"
#include "Views/Reviews/ChangeRequestRowDelegate.h"
#include "Views/Reviews/CreateReviewView.h"
#include "Views/Reviews/ReviewDetailView.h"
#include "Views/Reviews/ReviewStyle.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The web address every gh pull request in these tests is built with.
const QString kReviewListWeb = QStringLiteral("https://github.com/octo/app");

// A pull request as gh prints it, with its own title and state.
QByteArray pullRequest(qint64 number, const QByteArray &title = "Add x", const QByteArray &state = "OPEN")
{
    // The replacements match the literal title and state fields that pullRequestJSON is expected
    // to emit. With the default arguments they replace each field with itself.
    return pullRequestJSON(number, kReviewListWeb)
        .replace(R"("title":"Add x")", R"("title":")" + title + '"')
        .replace(R"("state":"OPEN")", R"("state":")" + state + '"');
}

// Joins JSON objects into the array that gh list prints; no requests gives "[]".
QByteArray list(const QList<QByteArray> &requests)
{
    return '[' + requests.join(',') + ']';
}

// Requests handed straight to the fake provider. The title carries number and path, so a test can
// tell which project's answer is on screen, e.g. listedRequest(5, "octo/other") is titled "Request
// 5 of octo/other".
ChangeRequest listedRequest(qint64 number, const QString &path = QStringLiteral("octo/app"))
{
    ChangeRequest listedRequest;
    listedRequest.id = {HostingPlatform::github, QStringLiteral("github.com"), path, number};
    listedRequest.title = QStringLiteral("Request %1 of %2").arg(number).arg(path);
    listedRequest.sourceBranch = QStringLiteral("feature/x");
    listedRequest.targetBranch = QStringLiteral("main");
    return listedRequest;
}

QStringList itemsOf(const QComboBox *picker)
{
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items << picker->itemText(i);
    return items;
}

// The titles in the list model's row order, which is the order the list shows.
QStringList titles(const ReviewListView &view)
{
    QStringList shown;
    for (const ChangeRequestRow &row : view.listModel()->rows())
        shown << row.request.title;
    return shown;
}

class ReviewListViewTest : public WorkspaceViewModelFixture
{
protected:
    // The screen is destroyed first, then any load the fake still holds is cancelled, so no test
    // ends with a call left waiting.
    ~ReviewListViewTest() override
    {
        view.reset();
        fake->cancelWaiting();
    }

    void openGitHub(const QString &path = QStringLiteral("octo/app"))
    {
        // Makes gh ready for the host, then has the hosting model resolve an SSH remote for the
        // path. awaitFuture blocks until that resolution finishes, so the project is known before
        // the next step.
        hosting.githubReady(QStringLiteral("github.com"), QStringLiteral("octocat"));
        awaitFuture(
            hosting.model->load(hosting.repository(QStringLiteral("git@github.com:") + path + QStringLiteral(".git"))));
    }

    // The screen over fake gh (`onFake`: over the fake provider), not shown yet.
    ReviewListView &make(bool onFake = false)
    {
        // With onFake, the factory ignores the repository context and hands back the one shared
        // fake. Each load then waits until the test calls answer or fail with that load's index.
        ChangeRequestViewModel::Dependencies dependencies;
        if (onFake)
            dependencies.provider = [fake = fake](const HostingRepositoryContext &) { return fake; };
        // The view holds the hosting model and workspace by reference; the destructor resets it
        // before those fixture members go away.
        view = std::make_unique<ReviewListView>(*hosting.model, *workspace, dependencies);
        view->resize(1000, 640);
        return *view;
    }

    // The gh list loads so far, each as its arguments after "--json <fields>" are dropped.
    QList<QStringList> listLoads() const
    {
        // Only "pr list" invocations count. Dropping "--json" and its field list keeps the
        // expected arguments independent of which fields are asked for.
        QList<QStringList> loads;
        for (const FakeCli::Invocation &call : hosting.gh.invocations()) {
            if (call.arguments.mid(0, 2) != QStringList{"pr", "list"})
                continue;
            QStringList arguments = call.arguments;
            const qsizetype json = arguments.indexOf(QStringLiteral("--json"));
            arguments.remove(json, 2);
            loads << arguments;
        }
        return loads;
    }

    bool loaded() const
    {
        // Polls until the screen's view model stops loading. The result is false if the wait gives
        // up, which callers assert on.
        return waitUntil([&] { return !view->viewModel().isLoading(); });
    }

    // Until every call the fake answered has been applied (or dropped) here.
    static void applyAnswered()
    {
        // Answers from the fake finish on pool threads. Waiting for both pools, then delivering
        // posted events, runs their continuations on this thread before the test checks what was
        // applied.
        QThreadPool::globalInstance()->waitForDone(5000);
        Async::processPool()->waitForDone(5000);
        QCoreApplication::sendPostedEvents();
    }

    HostingWorkspaceFixture hosting;
    std::unique_ptr<GitWorkspaceViewModel> workspace = makeModel();
    // Shared so both the provider factory and the test hold the same fake.
    std::shared_ptr<FakeChangeRequestProvider> fake = std::make_shared<FakeChangeRequestProvider>();
    std::unique_ptr<ReviewListView> view;
};

} // namespace

TEST_F(ReviewListViewTest, ItOpensOnOpenRequestsAndLoadsThemOnShow)
{
    openGitHub();
    hosting.gh.onPrefix({"pr", "list"}, FakeCli::output(list({pullRequest(7), pullRequest(8, "Fix y")})));
    ReviewListView &screen = make();
    EXPECT_EQ(screen.title(), "Code Review · PR/MR");
    // Building the screen loads nothing; the first list load waits for show.
    EXPECT_TRUE(listLoads().isEmpty());
    EXPECT_EQ(itemsOf(screen.statePicker()), (QStringList{"全部", "打开", "已合并", "已关闭"}));
    EXPECT_EQ(screen.statePicker()->currentText(), "打开");
    EXPECT_EQ(itemsOf(screen.reviewerPicker()), (QStringList{"所有 PR/MR", "等待我评审"}));
    EXPECT_EQ(screen.reviewerPicker()->currentText(), "所有 PR/MR");
    EXPECT_EQ(screen.searchField()->placeholderText(), "搜索标题或分支");
    QStringList actions;
    for (QAction *action : screen.toolbarActions())
        actions << action->text();
    EXPECT_EQ(actions, (QStringList{"刷新", "新建 PR/MR"}));

    screen.show();
    ASSERT_TRUE(loaded());
    // The first load asks for open requests, capped at 100, with no search.
    EXPECT_EQ(listLoads(),
              (QList<QStringList>{{"pr", "list", "--repo", "octo/app", "--state", "open", "--limit", "100"}}));
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::list);
    EXPECT_EQ(titles(screen), (QStringList{"Add x", "Fix y"}));
    EXPECT_EQ(screen.countLabel()->text(), "2 项");
    // No detail view exists until a row is chosen; the placeholder stands in its place.
    EXPECT_EQ(screen.detailView(), nullptr);
    EXPECT_EQ(screen.detailPlaceholder()->title(), "选择一个 PR/MR");
    EXPECT_EQ(screen.detailPlaceholder()->detail(), "这里会显示评审状态、CI 检查和按需 Diff。");
}

TEST_F(ReviewListViewTest, OnlyARealChangeOfAPickerLoadsAndEveryLoadTakesTheTypedSearch)
{
    openGitHub();
    hosting.gh.onPrefix({"pr", "list"}, FakeCli::output(list({pullRequest(7)})));
    ReviewListView &screen = make();
    screen.show();
    ASSERT_TRUE(loaded());
    // The typed text is kept for later loads but starts none itself.
    QTest::keyClicks(screen.searchField(), QStringLiteral("login fix"));
    EXPECT_EQ(listLoads().size(), 1) << "typing alone loads nothing";

    struct Step
    {
        const char *name;
        std::function<void()> act;
        // The new load's state and search arguments; empty: no load.
        QStringList load;
    };
    QComboBox *state = screen.statePicker();
    QComboBox *reviewer = screen.reviewerPicker();
    // Re-emitting activated with the current index changes nothing, so it must not load. Down on
    // the state picker moves from open to merged. Down on the reviewer picker picks the
    // review-requested filter, which prefixes the search with "review-requested:@me". Home jumps
    // the state to all. Return with a cleared field, and 刷新, reload without any --search pair.
    const Step steps[] = {
        {"the state already chosen", [&] { emit state->activated(state->currentIndex()); }, {}},
        {"the reviewer already chosen", [&] { emit reviewer->activated(reviewer->currentIndex()); }, {}},
        {"merged, by the keyboard",
         [&] { QTest::keyClick(state, Qt::Key_Down); },
         {"--state", "merged", "--search", "login fix"}},
        {"waiting for my review",
         [&] { QTest::keyClick(reviewer, Qt::Key_Down); },
         {"--state", "merged", "--search", "review-requested:@me login fix"}},
        {"all states",
         [&] { QTest::keyClick(state, Qt::Key_Home); },
         {"--state", "all", "--search", "review-requested:@me login fix"}},
        {"every reviewer", [&] { QTest::keyClick(reviewer, Qt::Key_Up); }, {"--state", "all", "--search", "login fix"}},
        {"Return in the search field",
         [&] {
             screen.searchField()->clear();
             QTest::keyClick(screen.searchField(), Qt::Key_Return);
         },
         {"--state", "all"}},
        {"刷新", [&] { screen.refreshAction()->trigger(); }, {"--state", "all"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const qsizetype before = listLoads().size();
        step.act();
        ASSERT_TRUE(loaded());
        if (step.load.isEmpty()) {
            EXPECT_FALSE(screen.viewModel().isLoading());
            EXPECT_EQ(listLoads().size(), before);
            continue;
        }
        ASSERT_EQ(listLoads().size(), before + 1);
        const QStringList arguments = listLoads().constLast();
        // Without --json, the arguments read "pr list --repo octo/app --state S --limit 100", then
        // any search pair. mid(4, 2) takes the state pair and mid(8) what follows the limit value.
        // For example "... --state merged --limit 100 --search login fix" gives {"--state",
        // "merged", "--search", "login fix"}.
        EXPECT_EQ(arguments.mid(4, 2) + arguments.mid(8), step.load);
    }
}

TEST_F(ReviewListViewTest, TheListPaneShowsTheLoadTheFailureOrTheEmptyListAndTheCountFollowsTheRequests)
{
    openGitHub();
    ReviewListView &screen = make(true);
    screen.show();
    // Fake call 0 is the first load; while it waits, the pane is loading and 刷新 is disabled.
    ASSERT_TRUE(waitUntil([&] { return fake->waitingCount() == 1; }));
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::loading);
    EXPECT_FALSE(screen.refreshAction()->isEnabled());
    fake->answer(0, QList<ChangeRequest>{listedRequest(1), listedRequest(2)});
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::list);
    EXPECT_TRUE(screen.refreshAction()->isEnabled());

    // Reloading: the rows give way to the spinner, the count stays that of the last load.
    screen.refreshAction()->trigger();
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::loading);
    EXPECT_FALSE(screen.listView()->isVisibleTo(&screen));
    EXPECT_EQ(screen.countLabel()->text(), "2 项");
    ASSERT_TRUE(waitUntil([&] { return fake->waitingCount() == 1; }));
    // Call 1 is the reload. Its failure moves the pane to the error state, shows the view model's
    // message, and resets the count to zero.
    fake->fail(1, HostingProviderError::decodingFailed(HostingPlatform::github, QStringLiteral("gh: HTTP 502")));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::error);
    EXPECT_EQ(screen.errorView()->title(), "无法读取 PR/MR");
    EXPECT_EQ(screen.errorView()->detail(), screen.viewModel().errorMessage().value_or("<none>"));
    EXPECT_TRUE(screen.errorView()->detail().contains("gh: HTTP 502"));
    EXPECT_EQ(screen.countLabel()->text(), "0 项");

    // 重试 loads again; nothing matches: the empty state, whose button is always enabled.
    screen.retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return fake->waitingCount() == 1; }));
    fake->answer(2, QList<ChangeRequest>{});
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::empty);
    EXPECT_EQ(screen.emptyView()->title(), "没有匹配的 PR/MR");
    EXPECT_EQ(screen.emptyView()->detail(), "当前筛选条件下没有变更请求。");
    EXPECT_TRUE(screen.emptyCreateButton()->isEnabled());
    EXPECT_EQ(screen.countLabel()->text(), "0 项");
}

TEST_F(ReviewListViewTest, TheHostingErrorShowsOnlyWhileTheListHasNoneOfItsOwn)
{
    openGitHub();
    ReviewListView &screen = make(true);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return fake->waitingCount() == 1; }));
    fake->answer(0, QList<ChangeRequest>{listedRequest(1), listedRequest(2)});
    ASSERT_TRUE(loaded());
    // Out of view, the window's repository becomes one without a usable remote: the list is
    // hidden behind the resolver's reason, though its requests are still counted.
    screen.hide();
    awaitFuture(hosting.model->load(hosting.repository(QStringLiteral("/srv/git/app.git"))));
    ASSERT_TRUE(hosting.model->errorMessage());
    EXPECT_FALSE(screen.viewModel().errorMessage());
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::error);
    EXPECT_EQ(screen.errorView()->detail(), *hosting.model->errorMessage());
    EXPECT_EQ(screen.countLabel()->text(), "2 项");
    EXPECT_FALSE(screen.createAction()->isEnabled());

    // Back in view it loads for the new state; the view model's own failure is shown now.
    screen.show();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(screen.viewModel().errorMessage());
    EXPECT_EQ(screen.errorView()->detail(), *screen.viewModel().errorMessage());
    EXPECT_EQ(screen.countLabel()->text(), "0 项");
    EXPECT_TRUE(screen.refreshAction()->isEnabled());
    EXPECT_TRUE(screen.retryButton()->isEnabled());
}

TEST_F(ReviewListViewTest, ChoosingARowShowsItsDetailAndAReloadWithoutItShowsThePlaceholder)
{
    openGitHub();
    const QString prView = QStringLiteral("pr view");
    // Merged-state lists answer with one merged request, #9. Every other list answers with #7 and
    // #8, and each pr view answers with its own request.
    hosting.gh.onPrefix({"pr", "list", "--repo", "octo/app", "--state", "merged"},
                        FakeCli::output(list({pullRequest(9, "Old", "MERGED")})));
    hosting.gh.onPrefix({"pr", "list"}, FakeCli::output(list({pullRequest(7), pullRequest(8, "Fix y")})));
    hosting.gh.onPrefix({"pr", "view", "7"}, FakeCli::output(pullRequest(7)));
    hosting.gh.onPrefix({"pr", "view", "8"}, FakeCli::output(pullRequest(8, "Fix y")));
    hosting.gh.onPrefix({"api", "markdown"}, FakeCli::output("<p>Fixes #3</p>"));
    ReviewListView &screen = make();
    screen.show();
    ASSERT_TRUE(loaded());

    // Clicked: selected, and its detail shows (and loads once).
    QListView *rows = screen.listView();
    // Row 1 is #8, the second request in the answer.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(1, 0)).center());
    ASSERT_TRUE(screen.viewModel().selectedRequest());
    EXPECT_EQ(screen.viewModel().selectedRequest()->id.number, 8);
    ASSERT_TRUE(screen.detailView());
    ASSERT_TRUE(waitUntil([&] { return !screen.viewModel().isLoadingDetail(); }));
    EXPECT_EQ(screen.detailView()->titleLabel()->text(), "Fix y");
    // Counts "pr view" calls, one per detail read, to prove how often the detail loads.
    const auto views = [&] {
        int count = 0;
        for (const FakeCli::Invocation &call : hosting.gh.invocations())
            count += call.arguments.mid(0, 2).join(u' ') == prView;
        return count;
    };
    EXPECT_EQ(views(), 1);

    // The keyboard moves the selection and the detail follows.
    rows->setFocus();
    // Up from row 1 selects #7, and its detail is read: the second view call.
    QTest::keyClick(rows, Qt::Key_Up);
    EXPECT_EQ(screen.viewModel().selectedRequest()->id.number, 7);
    ASSERT_TRUE(waitUntil([&] { return !screen.viewModel().isLoadingDetail(); }));
    EXPECT_EQ(screen.detailView()->currentRequest().id.number, 7);
    EXPECT_EQ(views(), 2);

    // A click on the chosen row reads its detail again.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return views() == 3 && !screen.viewModel().isLoadingDetail(); }));

    // Merged requests only: #7 is not among them, so the detail gives way to the placeholder.
    QTest::keyClick(screen.statePicker(), Qt::Key_Down);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(titles(screen), QStringList{"Old"});
    EXPECT_FALSE(screen.viewModel().selectedRequest()) << screen.viewModel().selectedRequest()->id.id().toStdString();
    EXPECT_EQ(screen.detailView(), nullptr);
    EXPECT_FALSE(rows->selectionModel()->hasSelection());
}

TEST_F(ReviewListViewTest, OnceTheIdentityResolvesTheButtonIsEnabledAndTheListLoadsItself)
{
    // Without openGitHub the identity never resolves: the error state, no gh list calls, and 新建
    // disabled, while the empty-state button stays enabled.
    hosting.gh.onPrefix({"pr", "list"}, FakeCli::output(list({pullRequest(7)})));
    ReviewListView &screen = make();
    screen.show();
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(screen.createAction()->isEnabled());
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::error);
    EXPECT_TRUE(listLoads().isEmpty());
    EXPECT_TRUE(screen.emptyCreateButton()->isEnabled());

    // Resolving the identity enables 新建 and starts the list load without another show.
    openGitHub();
    EXPECT_TRUE(screen.createAction()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return screen.listState() == ReviewListView::ListState::list; }));
    EXPECT_EQ(listLoads().size(), 1);
    EXPECT_EQ(titles(screen), QStringList{"Add x"});
    EXPECT_EQ(screen.banner()->textLabel()->fullText(), "GitHub · github.com/octo/app");

    // The same project again (a second clone, say): no new load.
    awaitFuture(hosting.model->load(hosting.repository(QStringLiteral("https://github.com/octo/app.git"))));
    EXPECT_FALSE(screen.viewModel().isLoading());
    EXPECT_EQ(listLoads().size(), 1);
}

TEST_F(ReviewListViewTest, AListStillOnItsWayForThePreviousProjectNeverShows)
{
    openGitHub(QStringLiteral("octo/app"));
    ReviewListView &screen = make(true);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return fake->waitingCount() == 1; }));
    // Call 0 is the load for octo/app.
    EXPECT_EQ(fake->calls().at(0).identity.repositoryPath(), "octo/app");

    // The window switches to another project before the first answer.
    openGitHub(QStringLiteral("octo/other"));
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() == 2; }));
    EXPECT_EQ(fake->calls().at(1).identity.repositoryPath(), "octo/other");
    EXPECT_TRUE(fake->calls().at(0).cancellation.isCancelled());
    // The newer answer is applied first. The older one comes after, and applyAnswered makes sure
    // any continuation for it has run, so the single octo/other title proves it was dropped.
    fake->answer(1, QList<ChangeRequest>{listedRequest(5, QStringLiteral("octo/other"))});
    ASSERT_TRUE(loaded());
    fake->answer(0, QList<ChangeRequest>{listedRequest(1), listedRequest(2)});
    applyAnswered();
    EXPECT_EQ(titles(screen), QStringList{"Request 5 of octo/other"});
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::list);
    EXPECT_FALSE(screen.viewModel().errorMessage());
    EXPECT_EQ(screen.countLabel()->text(), "1 项");

    // The other order: the older answer first is dropped, and so is its failure.
    openGitHub(QStringLiteral("octo/app"));
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() == 3; }));
    screen.reloadRequests();
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() == 4; }));
    fake->fail(2, HostingProviderError::decodingFailed(HostingPlatform::github, QStringLiteral("gh: gone")));
    applyAnswered();
    EXPECT_EQ(screen.listState(), ReviewListView::ListState::loading);
    fake->answer(3, QList<ChangeRequest>{listedRequest(1)});
    ASSERT_TRUE(loaded());
    EXPECT_EQ(titles(screen), QStringList{"Request 1 of octo/app"});
    EXPECT_FALSE(screen.viewModel().errorMessage());
}

TEST_F(ReviewListViewTest, AGitLabProjectListsItsMergeRequestsThroughGlab)
{
    hosting.gitlabReady(QStringLiteral("gitlab.example.com"), QStringLiteral("alice"));
    // glab is asked through its API with the project path URL-encoded, opened state and 100 per
    // page.
    hosting.glab.onPrefix(
        {"api", "projects/group%2Fapp/merge_requests?scope=all&per_page=100&state=opened"},
        FakeCli::output(R"([{"id":1204,"iid":4,"title":"Fix 4","description":"Body","state":"opened","labels":[],
"created_at":"2024-05-01T08:30:00Z","updated_at":"2024-05-01T09:30:00Z","source_branch":"feature","target_branch":"main",
"author":{"id":12,"username":"bob"},"reviewers":[],"merge_status":"can_be_merged","changes_count":"2","head_pipeline":null,
"draft":true,"web_url":"https://gitlab.example.com/group/app/-/merge_requests/4"}])"));
    awaitFuture(hosting.model->load(hosting.repository(QStringLiteral("git@gitlab.example.com:group/app.git"))));
    ReviewListView &screen = make();
    screen.show();
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(screen.viewModel().errorMessage()) << screen.viewModel().errorMessage()->toStdString();
    ASSERT_EQ(screen.listModel()->rows().size(), 1);
    const ChangeRequestRow &row = screen.listModel()->rows().constFirst();
    EXPECT_EQ(row.request.title, "Fix 4");
    // The subtitle shows the iid, not the global id, then source → target.
    EXPECT_EQ(row.subtitle, "#4 · feature → main");
    EXPECT_EQ(screen.banner()->icon()->symbolName(), "shippingbox.fill");
    // listLoads reads only gh calls, so an empty list shows the GitLab project never touched gh.
    EXPECT_TRUE(listLoads().isEmpty());
}

TEST_F(ReviewListViewTest, NewRequestOpensTheSheetOnTheWindowAndClosingItEndsIt)
{
    openGitHub();
    hosting.gh.onPrefix({"pr", "list"}, FakeCli::output(list({})));
    QWidget window;
    window.resize(1000, 700);
    ChangeRequestViewModel::Dependencies none;
    // A child of the window with empty dependencies, so the default provider is used rather than
    // the fake.
    auto *screen = new ReviewListView(*hosting.model, *workspace, none, &window);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isLoading(); }));
    ASSERT_TRUE(screen->createAction()->isEnabled());

    screen->createAction()->trigger();
    QPointer<CreateReviewView> sheet = screen->createSheet();
    ASSERT_TRUE(sheet);
    // The sheet is parented to the top window, not to the screen, and is window-modal.
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->isVisible());
    // Asked again while open: the same sheet.
    screen->emptyCreateButton()->click();
    EXPECT_EQ(screen->createSheet(), sheet);

    sheet->reject();
    // Rejecting the sheet deletes it, so the QPointer turns null and createSheet clears; the next
    // request then builds a new sheet.
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    EXPECT_EQ(screen->createSheet(), nullptr);
    screen->emptyCreateButton()->click();
    ASSERT_TRUE(screen->createSheet());
    EXPECT_NE(screen->createSheet(), sheet);
    // Closes the second sheet so the test leaves none open.
    screen->createSheet()->reject();
}

TEST(ChangeRequestRowTest, RowsShowNumberBranchesStateDecisionAndDraft)
{
    struct Case
    {
        const char *name;
        std::function<void(ChangeRequest &)> change;
        QString subtitle;
        QString icon;
        const AppColor *tint;
        QString decision;
        QString decisionIcon;
        bool draft;
    };
    // Builds a case change that only sets the lifecycle state.
    const auto state = [](ChangeRequestLifecycleState lifecycle) {
        return [lifecycle](ChangeRequest &r) { r.lifecycleState = lifecycle; };
    };
    // The icon only switches for merged, and the tint follows the lifecycle alone. A draft adds a
    // badge without changing either. With no review decision the row reads "状态未知" with a clock.
    // The number 1000000 shows without digit grouping.
    const Case cases[] = {
        {"open, four digits, no grouping", [](ChangeRequest &) {}, "#1234 · feature/x → main", "arrow.triangle.pull",
         &ColorPalette::systemGreen(), "状态未知", "clock", false},
        {"closed", state(ChangeRequestLifecycleState::closed), "#1234 · feature/x → main", "arrow.triangle.pull",
         &ColorPalette::systemRed(), "状态未知", "clock", false},
        {"merged", state(ChangeRequestLifecycleState::merged), "#1234 · feature/x → main", "arrow.triangle.merge",
         &ColorPalette::systemPurple(), "状态未知", "clock", false},
        {"a closed draft",
         [](ChangeRequest &r) {
             r.isDraft = true;
             r.lifecycleState = ChangeRequestLifecycleState::closed;
         },
         "#1234 · feature/x → main", "arrow.triangle.pull", &ColorPalette::systemRed(), "状态未知", "clock", true},
        {"pending", [](ChangeRequest &r) { r.reviewDecision = ReviewDecision::pending; }, "#1234 · feature/x → main",
         "arrow.triangle.pull", &ColorPalette::systemGreen(), "待评审", "clock", false},
        {"approved, other branches",
         [](ChangeRequest &r) {
             r.reviewDecision = ReviewDecision::approved;
             r.id.number = 1000000;
             r.sourceBranch = QStringLiteral("修复/登录");
             r.targetBranch = QStringLiteral("release/2.0");
         },
         "#1000000 · 修复/登录 → release/2.0", "arrow.triangle.pull", &ColorPalette::systemGreen(), "已批准",
         "checkmark.circle.fill", false},
        {"changes requested", [](ChangeRequest &r) { r.reviewDecision = ReviewDecision::changesRequested; },
         "#1234 · feature/x → main", "arrow.triangle.pull", &ColorPalette::systemGreen(), "要求修改",
         "exclamationmark.circle.fill", false},
        {"review required", [](ChangeRequest &r) { r.reviewDecision = ReviewDecision::reviewRequired; },
         "#1234 · feature/x → main", "arrow.triangle.pull", &ColorPalette::systemGreen(), "需要评审",
         "person.crop.circle.badge.questionmark", false},
    };
    ChangeRequestListModel model;
    QListView list;
    list.resize(430, 600);
    ChangeRequestRowDelegate delegate(&model, &list);
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // The fixed clock sits three hours after each request's update time, so every case reads
    // "3小时前".
    delegate.setClock([now] { return now; });
    const QPalette palette;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChangeRequest changed = listedRequest(1234);
        changed.updatedAt = now.addSecs(-3 * 3600);
        c.change(changed);
        const ChangeRequestRow row = ChangeRequestRow::of(changed);
        EXPECT_EQ(row.subtitle, c.subtitle);
        EXPECT_EQ(row.lifecycleIcon, c.icon);
        EXPECT_EQ(ReviewStyle::lifecycleColor(changed.lifecycleState)(palette), c.tint->resolve(palette));
        // The rect has zero height because layout works out the row's height itself from the
        // 430-pixel width.
        const ChangeRequestRowDelegate::Layout parts = delegate.layout(QRect(0, 0, 430, 0), row);
        EXPECT_EQ(parts.decision, c.decision);
        EXPECT_EQ(row.decisionIcon, c.decisionIcon);
        EXPECT_EQ(parts.updated, "3小时前");
        EXPECT_EQ(parts.draftBadge.isEmpty(), !c.draft);
        if (c.draft)
            EXPECT_LE(parts.titleRect.right(), parts.draftBadge.left());
    }
}

TEST(ChangeRequestRowTest, ALongTitleTakesTwoLinesAndLongBranchesOneAndTheTimeMovesOn)
{
    ChangeRequestListModel model;
    QListView list;
    ChangeRequestRowDelegate delegate(&model, &list);
    QDateTime now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // The clock reads now by reference, so moving now moves every later layout's relative time.
    delegate.setClock([&now] { return now; });

    ChangeRequest shortOne = listedRequest(1);
    shortOne.title = QStringLiteral("<b>Fix</b>");
    shortOne.updatedAt = now.addSecs(-12);
    ChangeRequest longOne = listedRequest(2);
    longOne.title = QStringLiteral("登录页面：支持一次性验证码与记住设备，并把会话续期挪到后台线程以免界面卡顿，"
                                   "另外整理了错误提示的文字和它们在窄窗口里的换行方式");
    longOne.sourceBranch = QStringLiteral("feature/一个相当长的分支名称用来检查列表在窄窗口里如何截断-2024");
    longOne.targetBranch = QStringLiteral("release/2024-summer");

    const QRect rect(0, 0, 380, 0);
    const auto shortParts = delegate.layout(rect, ChangeRequestRow::of(shortOne));
    const auto longParts = delegate.layout(rect, ChangeRequestRow::of(longOne));
    // A markup-like title stays as literal text on one line.
    EXPECT_EQ(shortParts.titleLines, QStringList{"<b>Fix</b>"});
    ASSERT_EQ(longParts.titleLines.size(), 2);
    // The long title is cut to two lines, the second ending in an ellipsis.
    EXPECT_TRUE(longParts.titleLines.at(1).endsWith(QChar(0x2026)));
    EXPECT_GT(longParts.height, shortParts.height);
    // One line, the target kept whole.
    EXPECT_NE(longParts.subtitle, ChangeRequestRow::of(longOne).subtitle);
    EXPECT_TRUE(longParts.subtitle.endsWith(QStringLiteral("→ release/2024-summer")));
    EXPECT_EQ(longParts.subtitleRect.height(), shortParts.subtitleRect.height());

    EXPECT_EQ(shortParts.updated, "12秒钟前");
    // 12 seconds plus one hour reads as "1小时前".
    now = now.addSecs(3600);
    EXPECT_EQ(delegate.layout(rect, ChangeRequestRow::of(shortOne)).updated, "1小时前");
}

TEST(ReviewListWindowTest, TheCodeReviewDestinationListsTheWindowsProjectRequests)
{
    FakeCli gh;
    gh.on({"--version"}, FakeCli::output("gh version 2.23.0\n"));
    // The version and user answers let gh resolve the identity; the list answers with #7.
    gh.on(HostingWorkspaceFixture::userQuery("github.com"), FakeCli::output(R"({"login":"octo"})"));
    gh.onPrefix({"pr", "list"}, FakeCli::output(list({pullRequest(7)})));
    FakeCli glab(QStringLiteral("glab"));
    const HostingProviderRegistry providers(GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                            GitLabCLIProvider(defaultCommandRunner(), glab.locator()));
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first").addRemote("origin", "https://github.com/octo/app.git");
    // A real main window over the registry, with the review destinations registered, opened on a
    // repository whose origin is the GitHub project.
    MainWindowHarness window(&providers);
    registerReviewDestinations(window.environment->destinations());
    ASSERT_TRUE(window.open(repo.path()));

    // Choosing the reviews sidebar item makes a ReviewListView the current screen, with its title
    // in the window toolbar.
    window.content()->setSelectedView(SidebarItem(SidebarItem::Kind::reviews));
    auto *screen = qobject_cast<ReviewListView *>(window.content()->currentScreen());
    ASSERT_TRUE(screen);
    EXPECT_EQ(window.content()->toolbar()->titleLabel()->fullText(), "Code Review · PR/MR");
    ASSERT_TRUE(waitUntil([&] { return screen->listModel()->rowCount() == 1; }));
    QStringList lists;
    // The first six arguments cover command, repository and state, ignoring limit and fields.
    for (const FakeCli::Invocation &call : gh.invocations()) {
        if (call.arguments.mid(0, 2) == QStringList{"pr", "list"})
            lists << call.arguments.mid(0, 6).join(u' ');
    }
    // Only one list load, for open requests on the project taken from the origin remote.
    EXPECT_EQ(lists, QStringList{"pr list --repo octo/app --state open"});
    ASSERT_TRUE(waitUntil([&] { return screen->createAction()->isEnabled(); }));
}

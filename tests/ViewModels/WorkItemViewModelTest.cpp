// The issue view model on a window's hosting context resolved for github.com/acme/app: the
// real gh provider over a fake gh where the command line is the contract, an in-memory host
// where the whole label list or the host's state matters.
#include "ViewModels/WorkItemViewModel.h"

#include "Services/Hosting/GitHubProviderFixture.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeWorkItemProvider.h"
#include "ViewModels/HostingWorkspaceFixture.h"

#include <gtest/gtest.h>

namespace {

// The web address used as the base of every issue JSON the fake gh answers with. It matches the
// acme/app project that the fixture resolves.
const QString kAcmeWeb = QStringLiteral("https://github.com/acme/app");

// Reduces items to their issue numbers, keeping list order, so assertions check order as well as
// membership. An empty list gives an empty list.
QList<qint64> numbers(const QList<WorkItem> &items)
{
    QList<qint64> result;
    for (const WorkItem &item : items)
        result.append(item.id.number);
    return result;
}

// Two view models share one hosting context from HostingWorkspaceFixture. remembering runs over
// the in-memory host below, and viewModel runs over the real gh provider and the fake gh.
class WorkItemViewModelTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    // Readies a github.com account, then loads an HTTPS remote and waits for it. Every test
    // therefore starts with the hosting model already resolved to acme/app.
    WorkItemViewModelTest()
    {
        githubReady(QStringLiteral("github.com"), QStringLiteral("alice"));
        awaitFuture(model->load(repository(QStringLiteral("https://github.com/acme/app.git"))));
    }

    // Every view-model call takes this as its hosting context.
    HostingWorkspaceViewModel &hosting() { return *model; }

    // The gh calls that listed issues, each call's argv.
    QList<QStringList> issueLists() const
    {
        // Keeps only the recorded gh calls whose first two arguments are issue list, in call
        // order. A shorter argv fails the mid(0, 2) comparison rather than matching.
        QList<QStringList> lists;
        for (const FakeCli::Invocation &call : gh.invocations()) {
            if (call.arguments.mid(0, 2) == QStringList({"issue", "list"}))
                lists.append(call.arguments);
        }
        return lists;
    }

    // The exact argv of an unfiltered listing: state all, limit 100 and the provider's JSON field
    // list. The race tests match answers against it with onEach.
    static QStringList allIssues()
    {
        return {"issue", "list",    "--repo", "acme/app", "--state",
                "all",   "--limit", "100",    "--json",   GitHubCLIProvider::issueJSONFields()};
    }

    // gh answers every issue list with issues `listed` (open, no labels).
    void listAnswers(const QList<qint64> &listed, double delay = 0)
    {
        // Builds the array by hand. A comma goes before every element except the first, which is
        // detected by the buffer still holding only the opening bracket. For {3, 4} this gives
        // [issue3,issue4], and for {} just [].
        QByteArray json = "[";
        for (qint64 number : listed)
            json += (json.size() > 1 ? "," : "") + issueJSON(number, kAcmeWeb, {});
        // The answer is registered by prefix, so it serves every issue list call whatever its
        // flags.
        gh.onPrefix({"issue", "list"}, slow(FakeCli::output(json + "]"), delay));
    }

    // The lambda in remembering returns this same pointer for any context, so tests set up issues
    // and read calls on host directly.
    std::shared_ptr<FakeWorkItemProvider> host = std::make_shared<FakeWorkItemProvider>();
    // Over the in-memory host.
    WorkItemViewModel remembering{{[host = host](const HostingRepositoryContext &) { return host; }}};
    // Over the real gh provider and the fake gh.
    WorkItemViewModel viewModel;
};

} // namespace

// Each case sets the filters, loads once and expects exactly one listing. The state is all when
// there is no lifecycle filter and open or closed otherwise. --search follows the JSON fields only
// when the text is nonempty, and whitespace is sent untrimmed.
TEST_F(WorkItemViewModelTest, QueriesSendTheLifecycleAndTheSearchAsTypedAndNothingElse)
{
    // An empty answer for every listing, so each load succeeds and leaves errorMessage empty.
    listAnswers({});
    struct Case
    {
        const char *name;
        std::optional<WorkItemLifecycleState> lifecycle;
        QString search;
        QStringList expected;
    };
    const QStringList head{"issue", "list", "--repo", "acme/app", "--state"};
    const QStringList tail{"--limit", "100", "--json", GitHubCLIProvider::issueJSONFields()};
    const Case cases[] = {
        {"empty search sends none", std::nullopt, "", head + QStringList{"all"} + tail},
        {"blanks are sent as they are", WorkItemLifecycleState::opened, "  ",
         head + QStringList{"open"} + tail + QStringList{"--search", "  "}},
        {"closed with a search", WorkItemLifecycleState::closed, "crash on start",
         head + QStringList{"closed"} + tail + QStringList{"--search", "crash on start"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, issueLists would also hold the calls from earlier cases.
        gh.clearInvocations();
        viewModel.setLifecycleFilter(c.lifecycle);
        viewModel.setSearchText(c.search);
        awaitFuture(viewModel.loadItems(hosting()));
        ASSERT_EQ(issueLists().size(), 1);
        EXPECT_EQ(issueLists().at(0), c.expected);
        EXPECT_FALSE(viewModel.errorMessage());
    }
}

// Loads a second remote on a GitLab host and forces the platform to GitLab. The listing must then
// go through glab api, with group/app encoded as group%2Fapp, the lifecycle sent as state=opened
// and the two blanks encoded as %20%20.
TEST_F(WorkItemViewModelTest, AGitLabProjectChosenByOverrideIsListedThroughGlab)
{
    gitlabReady(QStringLiteral("code.example.com"), QStringLiteral("bob"));
    awaitFuture(model->load(repository(QStringLiteral("git@code.example.com:group/app.git"))));
    awaitFuture(model->setPlatformOverride(HostingPlatform::gitlab));
    glab.onPrefix({"api"}, FakeCli::output("[]"));
    viewModel.setLifecycleFilter(WorkItemLifecycleState::opened);
    viewModel.setSearchText(QStringLiteral("  "));
    awaitFuture(viewModel.loadItems(hosting()));

    QList<QStringList> lists;
    // Only api calls whose endpoint starts with projects/ count as listings.
    for (const FakeCli::Invocation &call : glab.invocations()) {
        if (call.arguments.value(1).startsWith(QStringLiteral("projects/")))
            lists.append(call.arguments);
    }
    EXPECT_EQ(
        lists,
        QList<QStringList>({{"api", "projects/group%2Fapp/issues?scope=all&per_page=100&state=opened&search=%20%20",
                             "--hostname", "code.example.com"}}));
    EXPECT_FALSE(viewModel.errorMessage());
}

// Each case loads the issue, changes either its status or its priority, and checks the one label
// update that is sent. Unrelated labels and labels of the other kind keep their order, and the new
// label goes last. Status labels go whatever their case or old form (done, canceled,
// status:in_progress). Prefixed and bare priorities go, but urgent and p0-ish stay.
TEST_F(WorkItemViewModelTest, StatusAndPriorityChangesRewriteOnlyTheirOwnLabels)
{
    struct Case
    {
        const char *name;
        QList<QString> labels;
        std::optional<WorkItemStatusCategory> status;
        std::optional<WorkItemPriorityCategory> priority;
        QList<QString> sent;
    };
    const Case cases[] = {
        {"any spelling of a status goes",
         {"backend", "Status:Todo", "p1"},
         WorkItemStatusCategory::inProgress,
         std::nullopt,
         {"backend", "p1", "status:in-progress"}},
        {"no priority drops every priority label",
         {"priority:p1", "P2", "backend"},
         std::nullopt,
         WorkItemPriorityCategory::none,
         {"backend"}},
        {"a priority replaces the old ones",
         {"priority:p1", "P2", "backend"},
         std::nullopt,
         WorkItemPriorityCategory::p0,
         {"backend", "priority:p0"}},
        {"triage is written even from no status", {}, WorkItemStatusCategory::triage, std::nullopt, {"status:triage"}},
        {"old forms of statuses and priority names are kept apart",
         {"done", "status:in_progress", "canceled", "urgent", "p0-ish"},
         WorkItemStatusCategory::todo,
         std::nullopt,
         {"urgent", "p0-ish", "status:todo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // host persists across cases, so each case resets issue 4 to its own labels.
        host->setIssues({acmeIssue(4, c.labels)});
        // The list the screen shows: the change reads the issue from it.
        awaitFuture(remembering.loadItems(hosting()));
        // Calls accumulate across cases, so the test counts from here and requires exactly one new
        // update.
        const int before = host->callsTo("updateWorkItemLabels").size();
        if (c.status)
            awaitFuture(remembering.setStatus(acmeIssue(4, c.labels), *c.status, hosting()));
        else
            awaitFuture(remembering.setPriority(acmeIssue(4, c.labels), *c.priority, hosting()));
        const QList<FakeWorkItemProvider::Call> updates = host->callsTo("updateWorkItemLabels");
        ASSERT_EQ(updates.size(), before + 1);
        EXPECT_EQ(updates.last().number, 4);
        EXPECT_EQ(updates.last().labels, c.sent);
        EXPECT_FALSE(remembering.errorMessage());
    }
}

TEST_F(WorkItemViewModelTest, FiltersTakeTheEffectiveStatusAndNoPriorityAsNone)
{
    remembering.setSelectedItem(std::nullopt);
    host->setIssues({acmeIssue(1), acmeIssue(2, {"status:todo", "priority:p2"}),
                     acmeIssue(3, {"status:todo"}, WorkItemLifecycleState::closed),
                     acmeIssue(4, {"Status:In-Progress", "P0"}), acmeIssue(5, {"cancelled", "priority:p2"})});
    awaitFuture(remembering.loadItems(hosting()));
    struct Case
    {
        const char *name;
        std::optional<WorkItemStatusCategory> status;
        std::optional<WorkItemPriorityCategory> priority;
        QList<qint64> shown;
    };
    using S = WorkItemStatusCategory;
    using P = WorkItemPriorityCategory;
    const Case cases[] = {
        {"no filter", std::nullopt, std::nullopt, {1, 2, 3, 4, 5}},
        {"todo: a closed todo is done", S::todo, std::nullopt, {2}},
        {"triage: no status label", S::triage, std::nullopt, {1}},
        {"done", S::done, std::nullopt, {3}},
        {"cancelled", S::cancelled, std::nullopt, {5}},
        {"no priority", std::nullopt, P::none, {1, 3}},
        {"p2", std::nullopt, P::p2, {2, 5}},
        {"p0 read from an old label", std::nullopt, P::p0, {4}},
        {"both", S::todo, P::p2, {2}},
        {"nothing matches", S::inProgress, P::p3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remembering.setStatusFilter(c.status);
        remembering.setPriorityFilter(c.priority);
        EXPECT_EQ(numbers(remembering.filteredItems()), c.shown);
    }
    EXPECT_EQ(host->callsTo("listWorkItems").size(), 1); // a filter loads nothing
}

// Loading again replaces the selection with the list's copy of the same issue, so issue 2 now
// carries status:done. A failed load empties items and sets the error but keeps the selection and
// stops loading. A list without the selected issue clears the selection.
TEST_F(WorkItemViewModelTest, ALoadReplacesOrClearsTheSelectionAndAFailedOneKeepsIt)
{
    host->setIssues({acmeIssue(1), acmeIssue(2)});
    awaitFuture(remembering.loadItems(hosting()));
    remembering.setSelectedItem(acmeIssue(2));

    host->setIssues({acmeIssue(1), acmeIssue(2, {"status:done"})});
    awaitFuture(remembering.loadItems(hosting()));
    ASSERT_TRUE(remembering.selectedItem());
    EXPECT_EQ(labelNamesOf(*remembering.selectedItem()), QStringList{"status:done"});

    // fail makes listWorkItems throw this error until setFailure with nullptr removes it below.
    host->fail("listWorkItems", HostingProviderError::unsupportedOperation(HostingPlatform::github, "gone"));
    awaitFuture(remembering.loadItems(hosting()));
    EXPECT_TRUE(remembering.items().isEmpty());
    EXPECT_EQ(remembering.errorMessage(),
              HostingProviderError::unsupportedOperation(HostingPlatform::github, "gone").localizedDescription());
    EXPECT_EQ(remembering.selectedItem(), acmeIssue(2, {"status:done"}));
    EXPECT_FALSE(remembering.isLoading());

    host->setFailure("listWorkItems", nullptr);
    host->setIssues({acmeIssue(1)});
    awaitFuture(remembering.loadItems(hosting()));
    EXPECT_FALSE(remembering.selectedItem());
    EXPECT_FALSE(remembering.errorMessage()); // a load clears the error before it
}

// A created issue comes back from a reload that uses the current filters. Under the closed filter,
// the new open issue 2 is missing from the list, so the returned item itself is selected. With no
// filter, the list holds 1, 2 and 3, and the selection must equal the returned issue 3.
TEST_F(WorkItemViewModelTest, ACreatedIssueIsSelectedEvenWhenTheFilterHidesIt)
{
    host->setIssues({acmeIssue(1)});
    remembering.setLifecycleFilter(WorkItemLifecycleState::closed);
    CreateWorkItemInput input;
    input.title = QStringLiteral("New one");
    input.labels = {QStringLiteral("status:todo")};
    const WorkItem created = awaitResult(remembering.createItem(input, hosting()));
    EXPECT_EQ(created.id.number, 2);
    EXPECT_TRUE(remembering.items().isEmpty()); // the reload listed closed issues only
    EXPECT_EQ(remembering.selectedItem(), created);

    // Shown by the list: the list's copy is selected.
    remembering.setLifecycleFilter(std::nullopt);
    const WorkItem listed = awaitResult(remembering.createItem(input, hosting()));
    EXPECT_EQ(numbers(remembering.items()), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(remembering.selectedItem(), listed);
}

// A provider failure reaches the caller as an AppError from the future. errorMessage stays empty
// and no reload follows. A workspace model fresh from makeModel(registry), which never loaded a
// repository, also fails the future, with the fixed message checked below.
TEST_F(WorkItemViewModelTest, AFailedCreateFailsItsFutureAndPublishesNothing)
{
    host->fail("createWorkItem", HostingProviderError::unsupportedOperation(HostingPlatform::github, "refused"));
    QString text;
    try {
        awaitResult(remembering.createItem({QStringLiteral("x")}, hosting()));
    } catch (const AppError &error) {
        text = error.localizedDescription();
    }
    EXPECT_EQ(text,
              HostingProviderError::unsupportedOperation(HostingPlatform::github, "refused").localizedDescription());
    EXPECT_FALSE(remembering.errorMessage());
    EXPECT_TRUE(host->callsTo("listWorkItems").isEmpty());

    const std::unique_ptr<HostingWorkspaceViewModel> none = makeModel(registry);
    try {
        awaitResult(remembering.createItem({QStringLiteral("x")}, *none));
        // Cleared only if no exception comes, so a create that wrongly succeeds cannot pass with
        // the earlier text.
        text.clear();
    } catch (const AppError &error) {
        text = error.localizedDescription();
    }
    EXPECT_EQ(text, "当前仓库尚未识别为 GitHub 或 GitLab 仓库");
}

// addComment resolves to whether the host accepted the comment. An unloaded workspace gives false
// plus the fixed message. On success the text is sent exactly as typed and nothing reloads. A
// provider failure gives false and publishes that provider's message.
TEST_F(WorkItemViewModelTest, CommentsSayWhetherTheHostTookThem)
{
    const std::unique_ptr<HostingWorkspaceViewModel> none = makeModel(registry);
    EXPECT_FALSE(awaitResult(remembering.addComment(acmeIssue(3), QStringLiteral("hi"), *none)));
    EXPECT_EQ(remembering.errorMessage(), "当前仓库尚未识别为 GitHub 或 GitLab 仓库");

    EXPECT_TRUE(awaitResult(remembering.addComment(acmeIssue(3), QStringLiteral("  as typed \n"), hosting())));
    EXPECT_FALSE(remembering.errorMessage());
    ASSERT_EQ(host->callsTo("addWorkItemComment").size(), 1);
    EXPECT_EQ(host->callsTo("addWorkItemComment").at(0).text, "  as typed \n");
    EXPECT_EQ(host->callsTo("addWorkItemComment").at(0).number, 3);
    EXPECT_TRUE(host->callsTo("listWorkItems").isEmpty()); // nothing is reloaded

    host->fail("addWorkItemComment", HostingProviderError::unsupportedOperation(HostingPlatform::github, "locked"));
    EXPECT_FALSE(awaitResult(remembering.addComment(acmeIssue(3), QStringLiteral("again"), hosting())));
    EXPECT_EQ(remembering.errorMessage(),
              HostingProviderError::unsupportedOperation(HostingPlatform::github, "locked").localizedDescription());
}

TEST_F(WorkItemViewModelTest, ActionsRunOnlyForIssuesOfTheWindowsProject)
{
    // Copies issue 8 and replaces only its id, so each case differs from the listed issue in
    // identity alone.
    const auto of = [](HostingPlatform platform, const QString &host, const QString &path) {
        WorkItem item = acmeIssue(8);
        item.id = {platform, host, path, 8};
        return item;
    };
    struct Case
    {
        const char *name;
        WorkItem item;
        bool runs;
    };
    // Host and path compare without regard to case, so GitHub.com and Acme/App still run. A
    // different path, host or platform runs none of the five actions and sets the fixed
    // not-this-project message.
    const Case cases[] = {
        {"letter case aside, the same project", of(HostingPlatform::github, "GitHub.com", "Acme/App"), true},
        {"another path", of(HostingPlatform::github, "github.com", "acme/web"), false},
        {"another host", of(HostingPlatform::github, "ghe.example.com", "acme/app"), false},
        {"another platform", of(HostingPlatform::gitlab, "github.com", "acme/app"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host->setIssues({acmeIssue(8)});
        // Calls recorded from here on belong to this case. Reloads are dropped below so that only
        // mutations are compared.
        const int calls = host->calls().size();
        awaitFuture(remembering.toggleLifecycle(c.item, hosting()));
        awaitFuture(remembering.setStatus(c.item, WorkItemStatusCategory::done, hosting()));
        awaitFuture(remembering.setPriority(c.item, WorkItemPriorityCategory::p1, hosting()));
        awaitFuture(remembering.updateLabels(c.item, {QStringLiteral("x")}, hosting()));
        const bool commented = awaitResult(remembering.addComment(c.item, QStringLiteral("hi"), hosting()));
        EXPECT_EQ(commented, c.runs);
        QStringList mutations;
        for (const FakeWorkItemProvider::Call &call : host->calls().mid(calls)) {
            if (call.requirement != QStringLiteral("listWorkItems"))
                mutations << call.requirement;
        }
        if (c.runs) {
            // On the open issue 8, toggling closes it, and status, priority and labels each send
            // one label update.
            EXPECT_EQ(mutations,
                      QStringList({"closeWorkItem", "updateWorkItemLabels", "updateWorkItemLabels",
                                   "updateWorkItemLabels", "addWorkItemComment"}));
            EXPECT_FALSE(remembering.errorMessage());
        } else {
            EXPECT_TRUE(mutations.isEmpty());
            EXPECT_EQ(remembering.errorMessage(), "该 Issue 不属于当前仓库的托管项目，操作未执行");
        }
    }
}

// Toggling closes an open issue and reopens a closed one. Each success reloads and refreshes the
// selection, so the first load plus two reloads makes three listings. A failed close publishes its
// error and adds no listing.
TEST_F(WorkItemViewModelTest, CloseAndReopenReloadAndAFailureReloadsNothing)
{
    host->setIssues({acmeIssue(5)});
    awaitFuture(remembering.loadItems(hosting()));
    remembering.setSelectedItem(acmeIssue(5));
    awaitFuture(remembering.toggleLifecycle(acmeIssue(5), hosting()));
    EXPECT_EQ(host->issue(5).lifecycleState, WorkItemLifecycleState::closed);
    ASSERT_TRUE(remembering.selectedItem());
    EXPECT_EQ(remembering.selectedItem()->lifecycleState, WorkItemLifecycleState::closed);

    // The refreshed selection is now closed, so this toggle reopens the issue.
    awaitFuture(remembering.toggleLifecycle(*remembering.selectedItem(), hosting()));
    EXPECT_EQ(host->issue(5).lifecycleState, WorkItemLifecycleState::opened);
    EXPECT_EQ(host->callsTo("listWorkItems").size(), 3);

    host->fail("closeWorkItem", HostingProviderError::unsupportedOperation(HostingPlatform::github, "no"));
    awaitFuture(remembering.toggleLifecycle(acmeIssue(5), hosting()));
    EXPECT_EQ(remembering.errorMessage(),
              HostingProviderError::unsupportedOperation(HostingPlatform::github, "no").localizedDescription());
    EXPECT_EQ(host->callsTo("listWorkItems").size(), 3);
}

// The first listing answers issue 1 late, and the second answers issue 2 at once. Only the newest
// load publishes, even though the older one ends last. Loading is announced true once and then
// false once.
TEST_F(WorkItemViewModelTest, OnlyTheNewestLoadPublishesWhicheverEndsLast)
{
    gh.onEach(allIssues(),
              {slow(FakeCli::output("[" + issueJSON(1, kAcmeWeb, {}) + "]"), 1),
               FakeCli::output("[" + issueJSON(2, kAcmeWeb, {}) + "]")});
    QList<bool> loadingSeen;
    QObject::connect(&viewModel, &WorkItemViewModel::isLoadingChanged,
                     [&] { loadingSeen.append(viewModel.isLoading()); });
    const QFuture<void> first = viewModel.loadItems(hosting());
    ASSERT_TRUE(waitUntil([&] { return issueLists().size() == 1; })); // the slow one is asked first
    const QFuture<void> second = viewModel.loadItems(hosting());
    awaitFuture(second);
    awaitFuture(first);
    EXPECT_EQ(numbers(viewModel.items()), QList<qint64>{2});
    EXPECT_FALSE(viewModel.isLoading());
    EXPECT_FALSE(viewModel.errorMessage()); // the first one's stop is never shown
    EXPECT_EQ(loadingSeen, (QList<bool>{true, false}));
}

// A slow second load is started, and then the window switches to acme/other before that load
// answers. The late answer for acme/app is dropped, so items, error and loading stay as the first
// load left them.
TEST_F(WorkItemViewModelTest, ALoadForAProjectTheWindowLeftPublishesNothing)
{
    gh.onEach(allIssues(),
              {FakeCli::output("[" + issueJSON(1, kAcmeWeb, {}) + "]"),
               slow(FakeCli::output("[" + issueJSON(7, kAcmeWeb, {}) + "]"), 1)});
    awaitFuture(viewModel.loadItems(hosting()));
    ASSERT_EQ(numbers(viewModel.items()), QList<qint64>{1});

    const QFuture<void> loading = viewModel.loadItems(hosting());
    ASSERT_TRUE(waitUntil([&] { return issueLists().size() == 2; }));
    awaitFuture(model->load(repository(QStringLiteral("https://github.com/acme/other.git"))));
    ASSERT_EQ(model->identity()->repositoryPath(), "acme/other");
    awaitFuture(loading);
    EXPECT_EQ(numbers(viewModel.items()), QList<qint64>{1}); // nothing of acme/app's late answer
    EXPECT_FALSE(viewModel.errorMessage());
    EXPECT_FALSE(viewModel.isLoading());
}

// Two changes started from the same stale copy run one after the other, and the second builds on
// the labels the first wrote. Both priority:p1 and status:in-progress therefore survive, on the
// host and in the list. A change started during a slow reload waits for it and builds on the
// reloaded priority:p3.
TEST_F(WorkItemViewModelTest, QuickChangesOfOneIssueKeepEachOthersLabels)
{
    host->setIssues({acmeIssue(6, {"backend"})});
    awaitFuture(remembering.loadItems(hosting()));
    // The 300 delay makes the two updates overlap unless the view model runs them one at a time.
    host->setDelay("updateWorkItemLabels", 300);
    // Both from the copy the screen showed before either ran.
    const WorkItem shown = remembering.items().at(0);
    const QFuture<void> priority = remembering.setPriority(shown, WorkItemPriorityCategory::p1, hosting());
    const QFuture<void> status = remembering.setStatus(shown, WorkItemStatusCategory::inProgress, hosting());
    awaitFuture(status);
    // The status change started second, yet by the time it ends the priority change has already
    // finished.
    EXPECT_TRUE(priority.isFinished());
    EXPECT_EQ(labelNamesOf(host->issue(6)), QStringList({"backend", "priority:p1", "status:in-progress"}));
    EXPECT_EQ(labelNamesOf(remembering.items().at(0)), QStringList({"backend", "priority:p1", "status:in-progress"}));

    // A change waits for a load still running, and reads its issue from that load's list.
    host->setDelay("updateWorkItemLabels", 0);
    host->setDelay("listWorkItems", 300);
    host->setIssues({acmeIssue(6, {"backend", "priority:p3"})});
    const QFuture<void> reload = remembering.loadItems(hosting());
    awaitFuture(remembering.setStatus(shown, WorkItemStatusCategory::done, hosting()));
    EXPECT_TRUE(reload.isFinished());
    EXPECT_EQ(labelNamesOf(host->issue(6)), QStringList({"backend", "priority:p3", "status:done"}));
}

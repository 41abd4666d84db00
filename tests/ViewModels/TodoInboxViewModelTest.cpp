#include "ViewModels/TodoInboxViewModel.h"

#include "Platform/AppError.h"
#include "Services/Hosting/GitHubProviderFixture.h"
#include "Services/Hosting/GitLabCLIProvider.h"
#include "Services/TodoInbox/TodoInboxService.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeCli.h"
#include "Support/ScriptedTodoInboxService.h"
#include "Support/TempUserDefaults.h"
#include "Support/TodoInboxActions.h"
#include "Utilities/SettingsKeys.h"
#include "Utilities/TodoInboxCache.h"
#include "Utilities/TodoInboxDismissalStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Midnight UTC of the given January day plus a number of seconds. utc(3, 1) is one second after
// utc(3), used to place an update just after a dismissal.
QDateTime utc(int day, int second = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(0, 0), Qt::UTC).addSecs(second);
}

// Keeps the order, so comparisons also check how actions are sorted.
QStringList actionIDs(const QList<TodoInboxAction> &actions)
{
    QStringList result;
    for (const TodoInboxAction &action : actions)
        result.append(action.id);
    return result;
}

// Every loaded snapshot is stamped utc(20), later than the fixture clock utc(10) and the stored
// stamps used in the tests.
TodoInboxSnapshot snapshotOf(const QList<TodoInboxAction> &actions, QList<QString> warnings = {})
{
    return TodoInboxSnapshot{actions, utc(20), std::move(warnings)};
}

class TodoInboxViewModelTest : public ::testing::Test
{
protected:
    TodoInboxViewModelTest()
    {
        a.name = "app";
        b.name = "lib";
    }

    // Built on first use, so cache and dismissal entries saved beforehand are already in the
    // defaults when the model starts. The clock lambda reads the member on each call, so a test
    // can move clock later.
    TodoInboxViewModel &viewModel()
    {
        if (!m_viewModel) {
            TodoInboxViewModel::Dependencies dependencies;
            dependencies.defaults = &temp.defaults();
            dependencies.service = service;
            dependencies.clock = [this] { return clock; };
            m_viewModel = std::make_unique<TodoInboxViewModel>(std::move(dependencies));
        }
        return *m_viewModel;
    }

    // Refreshes for `repositories` and answers the load with `loaded`.
    void load(const QList<Repository> &repositories, const TodoInboxSnapshot &loaded)
    {
        // The current count is the index the new load will get. The helper waits for the service
        // to record it, then finishes exactly that load, leaving earlier ones untouched.
        const qsizetype before = service->loads.size();
        QFuture<void> refreshed = viewModel().refresh(repositories);
        ASSERT_TRUE(waitUntil([&] { return service->loads.size() > before; }));
        service->finishLoad(before, loaded);
        ASSERT_TRUE(awaitFuture(refreshed));
    }

    // The stored inbox once the pool's save has reached the defaults.
    std::optional<TodoInboxSnapshot> storedFor(const QList<Repository> &repositories)
    {
        return TodoInboxCache(temp).load(repositories);
    }

    TempUserDefaults temp;
    // Shares temp's defaults with the view model. temp is declared first, so it is built before
    // this member.
    std::shared_ptr<ScriptedTodoInboxService> service = std::make_shared<ScriptedTodoInboxService>(temp.defaults());
    QDateTime clock = utc(10);
    Repository a;
    Repository b;

private:
    std::unique_ptr<TodoInboxViewModel> m_viewModel;
};

} // namespace

// The stored inbox holds x1, gone and y1 with a warning, and gone is dismissed. The first refresh
// synchronously shows the stored actions minus the dismissed one, without the stored warnings and
// stamped with the stored time. The selection goes to y1, the only GitLab action.
TEST_F(TodoInboxViewModelTest, TheFirstRefreshShowsTheStoredInboxThenTheLoadedOneInOrder)
{
    TodoInboxAction x1 = todoAction("x1", a);
    TodoInboxAction y1 = todoAction("y1", a);
    y1.platform = HostingPlatform::gitlab;
    TodoInboxAction gone = todoAction("gone", a);
    TodoInboxCache(temp).save(TodoInboxSnapshot{{x1, gone, y1}, utc(5), {"old warning"}});
    TodoInboxDismissalStore(temp).dismiss(gone, utc(6));

    TodoInboxViewModel &inbox = viewModel();
    inbox.setSelectedPlatform(HostingPlatform::gitlab);
    QStringList events;
    QObject::connect(&inbox, &HomeInbox::snapshotChanged,
                     [&] { events.append("snapshot " + actionIDs(inbox.snapshot().actions).join(',')); });
    QObject::connect(&inbox, &TodoInboxViewModel::selectedActionIDChanged,
                     [&] { events.append("selection " + inbox.selectedActionID().value_or("none")); });
    QObject::connect(&inbox, &HomeInbox::isRefreshingChanged,
                     [&] { events.append(inbox.isRefreshing() ? "refreshing" : "done"); });
    QObject::connect(&inbox, &HomeInbox::selectedPlatformChanged, [&] { events.append("platform cleared"); });

    QFuture<void> refreshed = inbox.refresh({a, b});
    // The restored inbox without the dismissed action or the stored warnings, before the
    // event loop turns.
    EXPECT_EQ(events, QStringList({"snapshot x1,y1", "selection y1"}));
    EXPECT_TRUE(inbox.snapshot().warnings.isEmpty());
    EXPECT_EQ(inbox.refreshedAt(), utc(5));
    // The load itself is not started synchronously. The service records it only once the event
    // loop turns.
    EXPECT_TRUE(service->loads.isEmpty());

    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 1; }));
    EXPECT_EQ(service->loads.first().repositories.size(), 2);
    TodoInboxAction x2 = todoAction("x2", b);
    service->finishLoad(0, snapshotOf({gone, x2, x1}, {"lib · Issues：失败"}));
    ASSERT_TRUE(awaitFuture(refreshed));
    // The loaded snapshot has no GitLab action, so the platform filter is cleared and the
    // selection moves to x2 before the refreshing flag falls.
    EXPECT_EQ(events,
              QStringList({"snapshot x1,y1", "selection y1", "refreshing", "snapshot x2,x1", "platform cleared",
                           "selection x2", "done"}));
    EXPECT_EQ(inbox.snapshot().warnings, QList<QString>{"lib · Issues：失败"});
    EXPECT_EQ(inbox.selectedPlatform(), std::nullopt);

    // What is saved is what is shown, warnings and all (a restore drops them).
    ASSERT_TRUE(waitUntil([&] { return storedFor({a, b}) && storedFor({a, b})->actions.size() == 2; }));
    // The raw stored JSON must equal the shown snapshot's JSON, warnings included.
    const QJsonObject stored = QJsonDocument::fromJson(*temp.defaults().data(SettingsKeys::todoInboxSnapshot)).object();
    EXPECT_EQ(stored, inbox.snapshot().toJson());

    // Restored once per series: the next refresh goes straight to the load.
    events.clear();
    // No events fire synchronously this time, since the stored inbox is not shown again.
    QFuture<void> again = inbox.refresh({a, b});
    EXPECT_TRUE(events.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 2; }));
    service->finishLoad(1, snapshotOf({x1}));
    ASSERT_TRUE(awaitFuture(again));
}

// An empty list empties the shown inbox at once, with no load and no change to the refreshing
// flag. It clears the action and repository selections but keeps the platform and item filters,
// and leaves the stored inbox in place. The next non-empty list restores the stored actions of
// just those repositories.
TEST_F(TodoInboxViewModelTest, AnEmptyListEmptiesTheInboxAndTheNextListRestoresTheStoredOneAgain)
{
    TodoInboxAction x1 = todoAction("x1", a);
    TodoInboxAction x2 = todoAction("x2", b);
    load({a, b}, snapshotOf({x1, x2}, {"w"}));
    TodoInboxViewModel &inbox = viewModel();
    ASSERT_TRUE(waitUntil([&] { return storedFor({a, b}).has_value(); }));
    inbox.setSelectedRepositoryID(b.id);
    inbox.setSelectedPlatform(HostingPlatform::github);
    inbox.setSelectedFilter(RepositoryDashboardFilter::mine);
    // The selection follows the repository filter: with b chosen, its only action x2 becomes
    // selected.
    EXPECT_EQ(inbox.selectedActionID(), "x2");
    QSignalSpy refreshing(&inbox, &HomeInbox::isRefreshingChanged);

    ASSERT_TRUE(awaitFuture(inbox.refresh({})));
    EXPECT_TRUE(inbox.snapshot().actions.isEmpty());
    EXPECT_TRUE(inbox.snapshot().warnings.isEmpty());
    EXPECT_EQ(inbox.refreshedAt(), std::nullopt);
    EXPECT_EQ(inbox.selectedActionID(), std::nullopt);
    EXPECT_EQ(inbox.selectedRepositoryID(), std::nullopt);
    EXPECT_EQ(inbox.selectedPlatform(), HostingPlatform::github);
    EXPECT_EQ(inbox.selectedFilter(), RepositoryDashboardFilter::mine);
    EXPECT_FALSE(inbox.isRefreshing());
    EXPECT_EQ(refreshing.count(), 0);
    EXPECT_EQ(service->loads.size(), 1);
    EXPECT_TRUE(storedFor({a, b}).has_value());

    QFuture<void> refreshed = inbox.refresh({a});
    EXPECT_EQ(actionIDs(inbox.snapshot().actions), QStringList({"x1"}));
    EXPECT_EQ(inbox.selectedActionID(), "x1");
    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 2; }));
    service->finishLoad(1, snapshotOf({x1}));
    ASSERT_TRUE(awaitFuture(refreshed));
}

// An action's sources decide whether the item filter keeps it. In these cases, mine keeps the
// review request, the assigned issue and the failed check but not the GitLab to-do or a lone
// notification. blocked keeps only the check, and localRisk keeps none. actionCount stays the full
// count throughout.
TEST_F(TodoInboxViewModelTest, TheItemFilterKeepsWhatItNames)
{
    using S = TodoInboxActionSource;
    struct Case
    {
        const char *id;
        QSet<S> sources;
        TodoInboxLane lane;
    };
    const Case actions[] = {
        {"review+notification", {S::reviewRequest, S::providerNotification}, TodoInboxLane::review},
        {"todo", {S::gitLabTodo}, TodoInboxLane::mentioned},
        {"notification", {S::providerNotification}, TodoInboxLane::mentioned},
        {"issue", {S::assignedIssue}, TodoInboxLane::assigned},
        {"check", {S::failedCheck}, TodoInboxLane::blocked},
    };
    QList<TodoInboxAction> list;
    for (const Case &c : actions) {
        TodoInboxAction action = todoAction(c.id, a, c.lane);
        action.sources = c.sources;
        list.append(action);
    }
    load({a}, snapshotOf(list));
    TodoInboxViewModel &inbox = viewModel();
    inbox.select(list.at(1));

    struct Filter
    {
        RepositoryDashboardFilter filter;
        QStringList kept;
        std::optional<QString> selection;
    };
    // The selection stays while it is kept, else moves to the first kept action.
    const Filter filters[] = {
        {RepositoryDashboardFilter::all, {"review+notification", "todo", "notification", "issue", "check"}, "todo"},
        {RepositoryDashboardFilter::mine, {"review+notification", "issue", "check"}, "review+notification"},
        {RepositoryDashboardFilter::blocked, {"check"}, "check"},
        {RepositoryDashboardFilter::localRisk, {}, std::nullopt},
    };
    for (const Filter &f : filters) {
        // The filter's integer value labels the failing row.
        SCOPED_TRACE(int(f.filter));
        inbox.setSelectedFilter(f.filter);
        // An empty search applies only the item filter.
        EXPECT_EQ(actionIDs(inbox.filteredActions({})), f.kept);
        EXPECT_EQ(inbox.visibleActionCount(), f.kept.size());
        EXPECT_EQ(inbox.selectedActionID(), f.selection);
        EXPECT_EQ(inbox.actionCount(), list.size());
    }
}

// fix and other keep the default lane; spaced is assigned; lab is a blocked GitLab to-do. Searches
// are matched as typed and case-insensitively, and a lane listing can also be narrowed by search.
TEST_F(TodoInboxViewModelTest, SearchCountsAndTheRepositoryFilter)
{
    TodoInboxAction fix = todoAction("fix", a);
    fix.title = "fix login";
    TodoInboxAction spaced = todoAction("spaced", a, TodoInboxLane::assigned);
    TodoInboxAction lab = todoAction("lab", a, TodoInboxLane::blocked);
    lab.platform = HostingPlatform::gitlab;
    lab.sources = {TodoInboxActionSource::gitLabTodo};
    TodoInboxAction other = todoAction("other", b);
    load({a, b}, snapshotOf({fix, spaced, lab, other}));
    TodoInboxViewModel &inbox = viewModel();

    // As typed, case ignored: one space is a search, and searchable texts hold spaces.
    EXPECT_EQ(actionIDs(inbox.filteredActions(" ")).size(), 4);
    EXPECT_EQ(actionIDs(inbox.filteredActions("FIX")), QStringList({"fix"}));
    EXPECT_EQ(actionIDs(inbox.filteredActions("FIX LOGIN")), QStringList({"fix"}));
    EXPECT_EQ(actionIDs(inbox.actions(TodoInboxLane::review, {})), QStringList({"fix", "other"}));
    // "lib" matches other only, which belongs to repository b, named lib.
    EXPECT_EQ(actionIDs(inbox.actions(TodoInboxLane::review, "lib")), QStringList({"other"}));

    // A repository's count ignores the item and repository filters, follows the platform and
    // the search.
    inbox.setSelectedFilter(RepositoryDashboardFilter::blocked);
    inbox.setSelectedRepositoryID(b.id);
    EXPECT_EQ(inbox.visibleActionCount(), 0);
    // Repository a has fix, spaced and lab, so 3 despite the blocked filter and the b selection.
    // Narrowing the platform to github drops lab, giving 2.
    EXPECT_EQ(inbox.actionCount(a.id, {}), 3);
    EXPECT_EQ(inbox.actionCount(a.id, "fix"), 1);
    inbox.setSelectedPlatform(HostingPlatform::github);
    EXPECT_EQ(inbox.actionCount(a.id, {}), 2);
    EXPECT_EQ(inbox.actionCount(b.id, {}), 1);

    // A hidden selection is still found.
    inbox.setSelectedFilter(RepositoryDashboardFilter::all);
    // Only b's action is visible under the repository and platform filters, so the selection moves
    // to it.
    EXPECT_EQ(inbox.selectedActionID(), "other");
    inbox.select(fix);
    // fix is hidden by the repository filter, yet selectedAction still resolves it.
    ASSERT_TRUE(inbox.selectedAction().has_value());
    EXPECT_EQ(inbox.selectedAction()->id, "fix");

    // Toggling twice clears the filter.
    inbox.toggleRepository(a.id);
    EXPECT_EQ(inbox.selectedRepositoryID(), a.id);
    // fix belongs to a, so choosing a keeps the selection.
    EXPECT_EQ(inbox.selectedActionID(), "fix");
    inbox.toggleRepositoryFilter(a.id);
    EXPECT_EQ(inbox.selectedRepositoryID(), std::nullopt);

    // A load without the chosen repository clears it; one without an action of the chosen
    // platform clears that.
    inbox.setSelectedRepositoryID(b.id);
    inbox.setSelectedPlatform(HostingPlatform::gitlab);
    load({a, b}, snapshotOf({fix, lab}));
    // b is still in the loaded repositories and lab keeps a GitLab action present, so both choices
    // survive this load.
    EXPECT_EQ(inbox.selectedRepositoryID(), b.id);
    EXPECT_EQ(inbox.selectedPlatform(), HostingPlatform::gitlab);
    load({a}, snapshotOf({fix}));
    EXPECT_EQ(inbox.selectedRepositoryID(), std::nullopt);
    EXPECT_EQ(inbox.selectedPlatform(), std::nullopt);
    EXPECT_EQ(inbox.selectedActionID(), "fix");
}

// handled was updated at utc(2) and dismissed at utc(3). A load with updatedAt equal to the
// dismissal time keeps it hidden. One second later it reappears, so only a strictly later update
// brings it back.
TEST_F(TodoInboxViewModelTest, DismissedActionsStayHiddenUntilTheirHostUpdatesThem)
{
    TodoInboxAction handled = todoAction("handled", a, TodoInboxLane::review, utc(2));
    TodoInboxAction kept = todoAction("kept", a);
    TodoInboxCache(temp).save(snapshotOf({handled, kept}));
    TodoInboxDismissalStore(temp).dismiss(handled, utc(3));

    TodoInboxViewModel &inbox = viewModel();
    QFuture<void> refreshed = inbox.refresh({a});
    EXPECT_EQ(actionIDs(inbox.snapshot().actions), QStringList({"kept"}));
    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 1; }));
    TodoInboxAction sameTime = handled;
    sameTime.updatedAt = utc(3);
    service->finishLoad(0, snapshotOf({sameTime, kept}));
    ASSERT_TRUE(awaitFuture(refreshed));
    EXPECT_EQ(actionIDs(inbox.snapshot().actions), QStringList({"kept"}));

    TodoInboxAction updated = handled;
    updated.updatedAt = utc(3, 1);
    load({a}, snapshotOf({updated, kept}));
    EXPECT_EQ(actionIDs(inbox.snapshot().actions), QStringList({"handled", "kept"}));
}

// Marking first twice: the second call returns an already finished future and makes no second
// service call. The failed mark still removes the action, moves the selection to second and
// records the dismissal.
TEST_F(TodoInboxViewModelTest, MarkingHandledCallsTheHostOnceAndRemovesTheActionEvenWhenItFails)
{
    TodoInboxAction first = todoAction("first", a, TodoInboxLane::review, utc(2));
    TodoInboxAction second = todoAction("second", a);
    load({a}, snapshotOf({first, second}, {"b warning"}));
    TodoInboxViewModel &inbox = viewModel();
    ASSERT_EQ(inbox.selectedActionID(), "first");

    QFuture<void> marked = inbox.markHandled(first, {a});
    QFuture<void> again = inbox.markHandled(first, {a});
    EXPECT_TRUE(again.isFinished());
    ASSERT_EQ(service->marks.size(), 1);
    EXPECT_EQ(inbox.handlingActionIDs(), QSet<QString>({"first"}));

    // A refresh during the wait brings newer warnings; they stay.
    load({a}, snapshotOf({first, second}, {"a warning", "c warning"}));
    service->finishMark(0, std::make_exception_ptr(TodoInboxError::platformMismatch()));
    ASSERT_TRUE(awaitFuture(marked));
    // The failure warning is the sync-failure prefix followed by the error's localized
    // description.
    const QString failure = "平台状态未能同步：" + TodoInboxError::platformMismatch().localizedDescription();
    EXPECT_EQ(inbox.snapshot().warnings, QList<QString>({"a warning", "c warning", failure}));
    EXPECT_EQ(actionIDs(inbox.snapshot().actions), QStringList({"second"}));
    EXPECT_EQ(inbox.selectedActionID(), "second");
    EXPECT_TRUE(inbox.handlingActionIDs().isEmpty());
    // Dismissed at the later of now and its update.
    EXPECT_EQ(TodoInboxDismissalStore(temp).load().value("first"), clock);
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<TodoInboxSnapshot> stored = storedFor({a});
        return stored && actionIDs(stored->actions) == QStringList({"second"});
    }));

    // The same failure again leaves one warning.
    QFuture<void> secondMark = inbox.markHandled(second, {a});
    service->finishMark(1, std::make_exception_ptr(TodoInboxError::platformMismatch()));
    ASSERT_TRUE(awaitFuture(secondMark));
    // A repeated identical failure is not appended twice.
    EXPECT_EQ(inbox.snapshot().warnings.count(failure), 1);
    EXPECT_TRUE(inbox.snapshot().actions.isEmpty());
    EXPECT_EQ(inbox.selectedActionID(), std::nullopt);
}

// A newer refresh cancels the running load's cancellation token. The older future still finishes
// when its late answer arrives, but it publishes nothing and leaves the refreshing flag up while
// the newer refresh runs. The newer load is started only afterwards.
TEST_F(TodoInboxViewModelTest, ANewerRefreshCancelsTheRunningLoadAndOnlyItPublishes)
{
    TodoInboxViewModel &inbox = viewModel();
    QFuture<void> older = inbox.refresh({a});
    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 1; }));
    EXPECT_TRUE(inbox.isRefreshing());
    QSignalSpy snapshots(&inbox, &HomeInbox::snapshotChanged);

    QFuture<void> newer = inbox.refresh({a, b});
    EXPECT_TRUE(service->loads.first().cancellation.isCancelled());
    // The older load's answer arrives late; it is dropped and the flag stays.
    service->finishLoad(0, snapshotOf({todoAction("old", a)}));
    ASSERT_TRUE(awaitFuture(older));
    EXPECT_EQ(snapshots.count(), 0);
    EXPECT_TRUE(inbox.isRefreshing());

    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 2; }));
    EXPECT_TRUE(inbox.isRefreshing());
    EXPECT_FALSE(newer.isFinished());
    service->finishLoad(1, snapshotOf({todoAction("new", b)}));
    ASSERT_TRUE(awaitFuture(newer));
    EXPECT_EQ(actionIDs(inbox.snapshot().actions), QStringList({"new"}));
    EXPECT_FALSE(inbox.isRefreshing());

    // Cancelled as the real service is: with CancellationError, never shown.
    QFuture<void> third = inbox.refresh({a});
    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 3; }));
    QFuture<void> fourth = inbox.refresh({a});
    // The promise is failed and then finished, as the service does on cancellation. The model must
    // treat this as silent, adding no warning.
    service->loads.at(2).promise->setException(std::make_exception_ptr(CancellationError()));
    service->loads.at(2).promise->finish();
    ASSERT_TRUE(awaitFuture(third));
    EXPECT_TRUE(inbox.isRefreshing());
    EXPECT_TRUE(inbox.snapshot().warnings.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 4; }));
    service->finishLoad(3, snapshotOf({}));
    ASSERT_TRUE(awaitFuture(fourth));
    EXPECT_FALSE(inbox.isRefreshing());
}

// Through the real service, with fake gh and glab.
TEST(TodoInboxViewModelCliTest, LoadsFromBothHostsAndMarksAGitLabToDoDone)
{
    // gh answers the PR list of octo/app with PR 12 and returns an empty array for everything
    // else. glab answers the user query, one pending mention to-do (31) on group/lib, and its
    // mark_as_done call. Each folder's origin remote ties it to one host, and the model gets the
    // registry in place of a scripted service.
    TempUserDefaults temp;
    FakeCli gh(QStringLiteral("gh"));
    FakeCli glab(QStringLiteral("glab"));
    const QString appWeb = QStringLiteral("https://github.com/octo/app");
    gh.onPrefix({"pr", "list", "--repo", "octo/app"}, FakeCli::output("[" + pullRequestJSON(12, appWeb) + "]"));
    gh.setFallback(FakeCli::output("[]"));
    glab.on({"api", "user", "--hostname", "gitlab.com"},
            FakeCli::output(R"({"id":1,"username":"alice","name":"Alice","avatar_url":null,"web_url":null})"));
    glab.on(
        {"api", "todos?state=pending&per_page=100", "--hostname", "gitlab.com"},
        FakeCli::output(
            R"([{"id":31,"action_name":"mentioned","target_type":"Issue",)"
            R"("target":{"id":901,"iid":7,"title":"启动时崩溃","web_url":"https://gitlab.com/group/lib/-/issues/7"},)"
            R"("project":{"id":3,"path_with_namespace":"group/lib","web_url":"https://gitlab.com/group/lib"},)"
            R"("created_at":"2026-01-03T10:00:00Z","state":"pending"}])"));
    glab.onPrefix(
        {"api", "todos/31/mark_as_done"},
        FakeCli::output(R"({"id":31,"action_name":"mentioned","target_type":"Issue","target":{"title":"T"},)"
                        R"("project":{"path_with_namespace":"group/lib","web_url":"https://gitlab.com/group/lib"},)"
                        R"("created_at":"2026-01-03T10:00:00Z"})"));
    glab.setFallback(FakeCli::output("[]"));
    const HostingProviderRegistry registry{GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                           GitLabCLIProvider(defaultCommandRunner(), glab.locator())};
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("app");
    QDir(folder.path()).mkpath("lib");
    Repository app{.path = folder.filePath("app"), .name = "app"};
    app.remotes = {GitRemote("origin", "https://github.com/octo/app.git")};
    Repository lib{.path = folder.filePath("lib"), .name = "lib"};
    lib.remotes = {GitRemote("origin", "https://gitlab.com/group/lib.git")};

    TodoInboxViewModel::Dependencies dependencies;
    dependencies.defaults = &temp.defaults();
    dependencies.registry = &registry;
    TodoInboxViewModel inbox(std::move(dependencies));
    ASSERT_TRUE(awaitFuture(inbox.refresh({app, lib})));
    EXPECT_TRUE(inbox.snapshot().warnings.isEmpty()) << inbox.snapshot().warnings.join('\n').toStdString();
    const QList<TodoInboxAction> mentioned = inbox.actions(TodoInboxLane::mentioned, {});
    ASSERT_EQ(mentioned.size(), 1);
    EXPECT_EQ(mentioned.first().title, "启动时崩溃");
    ASSERT_EQ(inbox.actions(TodoInboxLane::review, {}).size(), 1);
    EXPECT_EQ(inbox.actions(TodoInboxLane::review, {}).first().number, 12);

    // Clearing the log first means only the calls made while marking are counted. Exactly one glab
    // call, the mark_as_done for to-do 31, is expected.
    glab.clearInvocations();
    ASSERT_TRUE(awaitFuture(inbox.markHandled(mentioned.first(), {app, lib})));
    ASSERT_EQ(glab.invocations().size(), 1);
    EXPECT_TRUE(glab.invocations().first().arguments.contains("todos/31/mark_as_done"))
        << glab.invocations().first().arguments.join(' ').toStdString();
    EXPECT_TRUE(inbox.snapshot().warnings.isEmpty()) << inbox.snapshot().warnings.join('\n').toStdString();
    EXPECT_TRUE(inbox.actions(TodoInboxLane::mentioned, {}).isEmpty());
    // A lower bound only, since loading makes several gh listing calls.
    EXPECT_TRUE(gh.invocations().size() >= 3);
}

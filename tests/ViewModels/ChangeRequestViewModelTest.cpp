// The review screens' view model over a fake provider that answers in the order a test
// chooses, on a window's hosting context resolved for github.com/octo/app.
#include "ViewModels/ChangeRequestViewModel.h"

#include "Platform/AppError.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeChangeRequestProvider.h"
#include "ViewModels/HostingWorkspaceFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using DiffState = ChangeRequestDiffLoadState;

ChangeRequest request(qint64 number, const QString &title = QStringLiteral("Add x"),
                      const QString &path = QStringLiteral("octo/app"))
{
    ChangeRequest request;
    request.id = {HostingPlatform::github, QStringLiteral("github.com"), path, number};
    request.title = title;
    request.webURL =
        QUrl(QStringLiteral("https://github.com/") + path + QStringLiteral("/pull/") + QString::number(number));
    return request;
}

ChangeRequest withBody(ChangeRequest request, std::optional<QString> body)
{
    request.body = std::move(body);
    return request;
}

// Any provider error will do here; tests compare the model's message with this error's localized
// text through hostFailureText.
HostingProviderError hostFailure(const QString &text)
{
    return HostingProviderError::unsupportedOperation(HostingPlatform::github, text);
}

QString hostFailureText(const QString &text)
{
    return hostFailure(text).localizedDescription();
}

class ChangeRequestViewModelTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    ChangeRequestViewModelTest()
    {
        // Resolves the hosting context for octo/app on github.com before each test, so hosting()
        // has a project.
        awaitFuture(model->load(repository(QStringLiteral("git@github.com:octo/app.git"))));
    }
    ~ChangeRequestViewModelTest() override { fake->cancelWaiting(); }

    HostingWorkspaceViewModel &hosting() { return *model; }

    // Waits for the fake's call number `index` (from 0) and gives it.
    FakeChangeRequestProvider::Call call(int index)
    {
        // A missing call fails the test but still returns value(index), a default Call, so later
        // checks fail instead of reading out of range.
        EXPECT_TRUE(waitUntil([&] { return fake->callCount() > index; })) << "call " << index << " never came";
        return fake->calls().value(index);
    }

    // Requirement names in call order, used to compare whole call sequences.
    QStringList requirements() const
    {
        QStringList names;
        for (const FakeChangeRequestProvider::Call &call : fake->calls())
            names << call.requirement;
        return names;
    }

    // The request selected with its detail fetched (no description, nothing rendered).
    void select(const ChangeRequest &chosen)
    {
        // Taken before loadDetail, so it is the index of the detail fetch. Answering with a
        // request that has no body means no rendering call follows, which leaves exactly one call
        // per select.
        const int index = fake->callCount();
        const QFuture<void> loaded = viewModel.loadDetail(chosen, hosting());
        call(index);
        fake->answer(index, chosen);
        awaitFuture(loaded);
    }

    std::shared_ptr<FakeChangeRequestProvider> fake = std::make_shared<FakeChangeRequestProvider>();
    // The factory ignores the context and always returns the same fake, so every provider call
    // lands in one ordered log.
    ChangeRequestViewModel viewModel{{[fake = fake](const HostingRepositoryContext &) { return fake; }}};
};

} // namespace

TEST_F(ChangeRequestViewModelTest, ANewViewModelListsOpenRequestsOfItsContext)
{
    EXPECT_TRUE(viewModel.requests().isEmpty());
    EXPECT_FALSE(viewModel.selectedRequest());
    EXPECT_EQ(viewModel.diffState(), DiffState::idle());
    EXPECT_EQ(viewModel.lifecycleFilter(), ChangeRequestLifecycleState::opened);
    EXPECT_FALSE(viewModel.reviewerFilter());
    EXPECT_TRUE(viewModel.searchText().isEmpty());

    const QFuture<void> loaded = viewModel.loadRequests(hosting());
    // isLoading is set synchronously, before the provider answers.
    EXPECT_TRUE(viewModel.isLoading());
    const FakeChangeRequestProvider::Call list = call(0);
    EXPECT_EQ(list.requirement, "listChangeRequests");
    // The default query has the opened state, no reviewer or search (the third and fourth fields),
    // and 100 as the last field.
    EXPECT_EQ(list.query,
              (ChangeRequestQuery{ChangeRequestLifecycleState::opened, std::nullopt, std::nullopt, std::nullopt, 100}));
    EXPECT_EQ(list.identity.repositoryPath(), "octo/app");
    EXPECT_EQ(list.folder, folder.path());
    fake->answer(0, QList<ChangeRequest>{request(7), request(5)});
    awaitFuture(loaded);
    EXPECT_EQ(viewModel.requests(), (QList<ChangeRequest>{request(7), request(5)}));
    EXPECT_FALSE(viewModel.selectedRequest()); // a list never picks a request by itself
    EXPECT_FALSE(viewModel.isLoading());
}

TEST_F(ChangeRequestViewModelTest, QueriesCarryTheFiltersAndTheSearchAsTyped)
{
    // answerAtOnce makes each list call finish by itself, so loadRequests can simply be awaited.
    fake->answerAtOnce(QStringLiteral("listChangeRequests"), [](const auto &) { return QList<ChangeRequest>{}; });
    struct Case
    {
        const char *name;
        std::optional<ChangeRequestLifecycleState> state;
        std::optional<QString> reviewer;
        QString search;
        ChangeRequestQuery query;
    };
    // The cases show that the search is passed untrimmed, that an empty search is sent as none,
    // and that a missing lifecycle filter is sent as none.
    const Case cases[] = {
        {"empty search is none",
         ChangeRequestLifecycleState::opened,
         std::nullopt,
         "",
         {ChangeRequestLifecycleState::opened, std::nullopt, std::nullopt, std::nullopt, 100}},
        {"three blanks go as they are",
         ChangeRequestLifecycleState::closed,
         std::nullopt,
         "   ",
         {ChangeRequestLifecycleState::closed, std::nullopt, std::nullopt, QStringLiteral("   "), 100}},
        {"waiting for me, every state",
         std::nullopt,
         QStringLiteral("@me"),
         "",
         {std::nullopt, std::nullopt, QStringLiteral("@me"), std::nullopt, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        viewModel.setLifecycleFilter(c.state);
        viewModel.setReviewerFilter(c.reviewer);
        viewModel.setSearchText(c.search);
        const int index = fake->callCount();
        awaitFuture(viewModel.loadRequests(hosting()));
        EXPECT_EQ(fake->calls().value(index).query, c.query);
    }
}

TEST_F(ChangeRequestViewModelTest, AListLoadReplacesOrClearsTheSelectionAndNeverPicksOne)
{
    QList<QList<ChangeRequest>> lists{{request(7, "Add x, renamed"), request(5)}, {request(5)}};
    // Each load takes the next list. The first still holds 7 under a new title; the second lacks
    // it.
    fake->answerAtOnce(QStringLiteral("listChangeRequests"), [&lists](const auto &) { return lists.takeFirst(); });
    viewModel.setSelectedRequest(request(7));
    awaitFuture(viewModel.loadRequests(hosting()));
    // The selection is kept by identity and swapped for the listed copy.
    EXPECT_EQ(viewModel.selectedRequest(), request(7, "Add x, renamed"));
    awaitFuture(viewModel.loadRequests(hosting()));
    // Once the selected request is gone from the list, the selection is cleared rather than moved
    // to another request.
    EXPECT_FALSE(viewModel.selectedRequest());
}

TEST_F(ChangeRequestViewModelTest, OnlyTheNewestListLoadPublishes)
{
    const QFuture<void> first = viewModel.loadRequests(hosting());
    call(0);
    const QFuture<void> second = viewModel.loadRequests(hosting());
    call(1);
    EXPECT_TRUE(fake->calls().at(0).cancellation.isCancelled()); // its child is stopped

    // The superseded load fails after the newer one has started. Neither its error nor the end of
    // its loading is published.
    fake->fail(0, hostFailure("late"));
    awaitFuture(first);
    EXPECT_TRUE(viewModel.isLoading());
    EXPECT_FALSE(viewModel.errorMessage());
    fake->answer(1, QList<ChangeRequest>{request(5)});
    awaitFuture(second);
    EXPECT_EQ(viewModel.requests(), QList<ChangeRequest>{request(5)});
    EXPECT_FALSE(viewModel.isLoading());

    // The other way round: the older answer, arriving last, changes nothing.
    const QFuture<void> third = viewModel.loadRequests(hosting());
    call(2);
    const QFuture<void> fourth = viewModel.loadRequests(hosting());
    call(3);
    fake->answer(3, QList<ChangeRequest>{request(9)});
    awaitFuture(fourth);
    fake->answer(2, QList<ChangeRequest>{request(1), request(2)});
    awaitFuture(third);
    EXPECT_EQ(viewModel.requests(), QList<ChangeRequest>{request(9)});
}

TEST_F(ChangeRequestViewModelTest, AListLoadWithoutAHostingProjectEmptiesTheListAndSaysWhy)
{
    fake->answerAtOnce(QStringLiteral("listChangeRequests"),
                       [](const auto &) { return QList<ChangeRequest>{request(7)}; });
    awaitFuture(viewModel.loadRequests(hosting()));
    viewModel.setSelectedRequest(request(7));
    // A workspace model from the same registry that never loaded a repository, so it has no
    // hosting project.
    const std::unique_ptr<HostingWorkspaceViewModel> empty = makeModel(registry);
    awaitFuture(viewModel.loadRequests(*empty));
    // The list is emptied and the reason is shown without any provider call, while the selection
    // stays.
    EXPECT_TRUE(viewModel.requests().isEmpty());
    EXPECT_EQ(viewModel.errorMessage(), "当前仓库尚未识别为 GitHub 或 GitLab 仓库");
    EXPECT_FALSE(viewModel.isLoading());
    EXPECT_EQ(viewModel.selectedRequest(), request(7));
    EXPECT_EQ(fake->callCount(), 1);

    fake->answerAtOnce(QStringLiteral("listChangeRequests"),
                       [](const auto &) -> QList<ChangeRequest> { throw hostFailure("down"); });
    awaitFuture(viewModel.loadRequests(hosting()));
    EXPECT_TRUE(viewModel.requests().isEmpty());
    EXPECT_EQ(viewModel.errorMessage(), hostFailureText("down"));
}

TEST_F(ChangeRequestViewModelTest, ADetailShowsTheCallersCopyThenTheHostsWithItsRenderedDescription)
{
    viewModel.setSelectedRequest(request(5));
    // The caller's copy is selected at once, the old rendering is cleared, the diff is idle and
    // the detail flag is up, all before the host answers.
    const QFuture<void> loaded = viewModel.loadDetail(request(7, "from the list"), hosting());
    EXPECT_EQ(viewModel.selectedRequest(), request(7, "from the list"));
    EXPECT_FALSE(viewModel.renderedBodyHTML());
    EXPECT_EQ(viewModel.diffState(), DiffState::idle());
    EXPECT_TRUE(viewModel.isLoadingDetail());
    EXPECT_EQ(call(0).number, 7);

    const ChangeRequest full = withBody(request(7, "from the host"), QStringLiteral("  **hi**\n"));
    fake->answer(0, full);
    // Rendering starts only after the detail answers, and it uses the host's body, not the
    // caller's.
    EXPECT_EQ(call(1).requirement, "renderMarkdown");
    EXPECT_EQ(call(1).text, "**hi**"); // trimmed
    // The host's copy is already shown while the rendering is pending; the detail flag stays up
    // until the rendering answers.
    EXPECT_EQ(viewModel.selectedRequest(), full);
    EXPECT_TRUE(viewModel.isLoadingDetail());
    fake->answer(1, QStringLiteral("<p><strong>hi</strong></p>"));
    awaitFuture(loaded);
    EXPECT_EQ(viewModel.renderedBodyHTML(), "<p><strong>hi</strong></p>");
    EXPECT_FALSE(viewModel.isLoadingDetail());
    EXPECT_FALSE(viewModel.errorMessage());
}

TEST_F(ChangeRequestViewModelTest, ABlankDescriptionIsNotRenderedAndAFailedRenderingIsSilent)
{
    // Bodies that are absent, empty or whitespace-only: each load makes its fetch call and no
    // rendering call.
    for (const std::optional<QString> &body : {std::optional<QString>(), std::optional<QString>(QString()),
                                               std::optional<QString>(QStringLiteral(" \n\t"))}) {
        const int index = fake->callCount();
        const QFuture<void> loaded = viewModel.loadDetail(request(7), hosting());
        call(index);
        fake->answer(index, withBody(request(7), body));
        awaitFuture(loaded);
        EXPECT_EQ(fake->callCount(), index + 1);
        EXPECT_FALSE(viewModel.renderedBodyHTML());
        EXPECT_FALSE(viewModel.isLoadingDetail());
    }
    const int index = fake->callCount();
    const QFuture<void> loaded = viewModel.loadDetail(request(7), hosting());
    call(index);
    fake->answer(index, withBody(request(7, "fetched"), QStringLiteral("text")));
    call(index + 1);
    // A failed rendering leaves no HTML and no message, and the fetched request stays selected.
    fake->fail(index + 1, hostFailure("render"));
    awaitFuture(loaded);
    EXPECT_FALSE(viewModel.renderedBodyHTML());
    EXPECT_FALSE(viewModel.errorMessage());
    EXPECT_EQ(viewModel.selectedRequest()->title, "fetched");
    EXPECT_FALSE(viewModel.isLoadingDetail());
}

TEST_F(ChangeRequestViewModelTest, ADetailOfARequestNoLongerSelectedIsDroppedFailureAndFlagIncluded)
{
    const QFuture<void> a = viewModel.loadDetail(request(7), hosting());
    call(0);
    const QFuture<void> b = viewModel.loadDetail(request(8), hosting());
    call(1);
    // Starting B cancels A's provider call, though A's future still completes below.
    EXPECT_TRUE(fake->calls().at(0).cancellation.isCancelled());

    // A's late answer changes nothing: the selection stays the caller's copy of 8, and the flag
    // stays up for B.
    fake->answer(0, request(7, "late"));
    awaitFuture(a);
    EXPECT_EQ(viewModel.selectedRequest(), request(8));
    EXPECT_TRUE(viewModel.isLoadingDetail()); // B still loads
    fake->answer(1, request(8, "fetched"));
    awaitFuture(b);
    EXPECT_EQ(viewModel.selectedRequest(), request(8, "fetched"));
    EXPECT_FALSE(viewModel.isLoadingDetail());

    // A failure of a superseded load shows nothing.
    const QFuture<void> c = viewModel.loadDetail(request(7), hosting());
    call(2);
    const QFuture<void> d = viewModel.loadDetail(request(8), hosting());
    call(3);
    fake->fail(2, hostFailure("late"));
    awaitFuture(c);
    EXPECT_FALSE(viewModel.errorMessage());
    fake->answer(3, request(8));
    awaitFuture(d);

    // The newest load whose request was deselected meanwhile clears the flag, shows nothing.
    const QFuture<void> e = viewModel.loadDetail(request(7), hosting());
    call(4);
    viewModel.setSelectedRequest(std::nullopt);
    fake->fail(4, hostFailure("gone"));
    awaitFuture(e);
    EXPECT_FALSE(viewModel.isLoadingDetail());
    EXPECT_FALSE(viewModel.errorMessage());
    EXPECT_FALSE(viewModel.selectedRequest());
}

TEST_F(ChangeRequestViewModelTest, ADetailFailureIsShownButACancellationIsNot)
{
    const QFuture<void> failed = viewModel.loadDetail(request(7), hosting());
    call(0);
    fake->fail(0, hostFailure("no such request"));
    awaitFuture(failed);
    EXPECT_EQ(viewModel.errorMessage(), hostFailureText("no such request"));
    EXPECT_EQ(viewModel.selectedRequest(), request(7));
    EXPECT_FALSE(viewModel.isLoadingDetail());

    const QFuture<void> cancelled = viewModel.loadDetail(request(7), hosting());
    call(1);
    // A cancellation ends the load without a message.
    fake->fail(1, CancellationError());
    awaitFuture(cancelled);
    EXPECT_FALSE(viewModel.errorMessage());
    EXPECT_FALSE(viewModel.isLoadingDetail());
}

TEST_F(ChangeRequestViewModelTest, TheSizeCheckRefusesBeforeAnythingIsFetched)
{
    // Every fetch would return a diff, so a refused case shows itself by making no call at all.
    fake->answerAtOnce(QStringLiteral("changeRequestDiff"),
                       [](const auto &) { return QStringLiteral("diff --git a b\n"); });
    struct Case
    {
        const char *name;
        std::optional<qint64> files, additions, deletions;
        std::optional<QString> refusal;
    };
    // The limits are more than 100 changed files, or additions plus deletions above 20000. So 100
    // files with 12000 + 8000 = 20000 lines pass, 12000 + 8001 = 20001 is refused, and an unknown
    // deletion count skips the line check even with 50000 additions.
    const Case cases[] = {
        {"101 files", 101, 1, 1, QStringLiteral("该变更包含 101 个文件，超过应用内 Diff 上限（100 个文件）。")},
        {"100 files, 20000 lines", 100, 12000, 8000, std::nullopt},
        {"12000 and 8001 lines", 3, 12000, 8001,
         QStringLiteral("该变更约有 20001 行修改，超过应用内 Diff 上限（20000 行）。")},
        {"no deletions known", std::nullopt, 50000, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChangeRequest chosen = request(7);
        chosen.changedFiles = c.files;
        chosen.additions = c.additions;
        chosen.deletions = c.deletions;
        // Selects the request first, since a diff is loaded only for the selected request.
        select(chosen);
        const int before = fake->callCount();
        awaitFuture(viewModel.loadDiff(chosen, hosting()));
        if (c.refusal) {
            EXPECT_EQ(viewModel.diffState(), DiffState::blocked(*c.refusal));
            EXPECT_EQ(fake->callCount(), before);
        } else {
            EXPECT_EQ(viewModel.diffState(), DiffState::loaded(QStringLiteral("diff --git a b\n")));
            // Allowed cases fetch exactly one diff and nothing else.
            EXPECT_EQ(requirements().mid(before), QStringList{"changeRequestDiff"});
        }
    }
}

TEST_F(ChangeRequestViewModelTest, AFetchedDiffIsShownOnlyWithinTheLimits)
{
    const QString header = QStringLiteral("diff --git a/f b/f\n");
    // 5001 and 5000 lines: the last line has no line feed.
    const QString patch = header + QStringLiteral("+x\n").repeated(4999) + u'+';
    // The same single-file patch one "+x" line shorter, 5000 lines in all, with a leading line
    // feed and trailing spaces that trimming would lose.
    const QString kept = QStringLiteral("\n") + header + QStringLiteral("+x\n").repeated(4998) + QStringLiteral("+x  ");
    struct Case
    {
        const char *name;
        QString diff;
        DiffState state;
    };
    // 20000 "x\n" pairs plus a final bare x make 20001 lines. The CRLF case counts the same
    // because line feeds are what is counted. The 5001-line patch follows a two-line one, so that
    // limit applies per file. The size case has 2 × 1024 × 1024 + 1 = 2097153 x's on one line, so
    // only its size trips a limit.
    const Case cases[] = {
        {"20001 lines", QStringLiteral("x\n").repeated(20000) + u'x',
         DiffState::blocked(QStringLiteral("完整 Diff 超过 20000 行，为避免界面卡顿，不在应用内展示。"))},
        {"a patch of 5001 lines", QStringLiteral("diff --git a/e b/e\n+y\n") + patch,
         DiffState::blocked(QStringLiteral("Diff 中存在超过 5000 行的单文件补丁，不在应用内展示。"))},
        {"2 MiB and a byte", QString(2 * 1024 * 1024 + 1, u'x'),
         DiffState::blocked(QStringLiteral("完整 Diff 大小超过 2 MiB，为避免界面卡顿，不在应用内展示。"))},
        {"blank", QStringLiteral(" \n\t\r\n"), DiffState::empty()},
        {"CRLF lines count each line feed", QStringLiteral("x\r\n").repeated(20000) + u'x',
         DiffState::blocked(QStringLiteral("完整 Diff 超过 20000 行，为避免界面卡顿，不在应用内展示。"))},
        {"a patch of 5000 lines, kept untrimmed", kept, DiffState::loaded(kept)},
    };
    select(request(7));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake->answerAtOnce(QStringLiteral("changeRequestDiff"), [diff = c.diff](const auto &) { return diff; });
        awaitFuture(viewModel.loadDiff(request(7), hosting()));
        // Kind and the first 200 characters are checked first so that a mismatch prints something
        // readable; EXPECT_TRUE on the full state keeps gtest from printing megabyte-sized texts.
        EXPECT_EQ(viewModel.diffState().kind, c.state.kind);
        EXPECT_EQ(viewModel.diffState().text.left(200), c.state.text.left(200));
        EXPECT_TRUE(viewModel.diffState() == c.state);
    }
}

TEST_F(ChangeRequestViewModelTest, DiffLoadsFollowTheSelectionAndTheNewestLoad)
{
    select(request(7));
    // Not the selected request: nothing happens.
    awaitFuture(viewModel.loadDiff(request(8), hosting()));
    EXPECT_EQ(viewModel.diffState(), DiffState::idle());
    // The one call is the detail fetch made by select.
    EXPECT_EQ(fake->callCount(), 1);

    // Collapsed while it loads: idle at once, then the outcome replaces it.
    const QFuture<void> collapsed = viewModel.loadDiff(request(7), hosting());
    // The state becomes loading synchronously, before any provider call is answered.
    EXPECT_EQ(viewModel.diffState(), DiffState::loading());
    call(1);
    viewModel.collapseDiff();
    EXPECT_EQ(viewModel.diffState(), DiffState::idle());
    fake->answer(1, QStringLiteral("+a\n"));
    awaitFuture(collapsed);
    EXPECT_EQ(viewModel.diffState(), DiffState::loaded(QStringLiteral("+a\n")));

    // Loaded again before the first answer: only the newer one shows.
    const QFuture<void> older = viewModel.loadDiff(request(7), hosting());
    call(2);
    const QFuture<void> newer = viewModel.loadDiff(request(7), hosting());
    call(3);
    EXPECT_TRUE(fake->calls().at(2).cancellation.isCancelled());
    fake->fail(2, hostFailure("late"));
    awaitFuture(older);
    // The older load's late failure is ignored, and the state stays loading for the newer one.
    EXPECT_EQ(viewModel.diffState(), DiffState::loading());
    fake->fail(3, hostFailure("down"));
    awaitFuture(newer);
    // A diff failure goes into the diff state, not into the model's error message.
    EXPECT_EQ(viewModel.diffState(), DiffState::failed(hostFailureText("down")));
    EXPECT_FALSE(viewModel.errorMessage());

    // A cancelled load goes back to the placeholder.
    const QFuture<void> cancelled = viewModel.loadDiff(request(7), hosting());
    call(4);
    fake->fail(4, CancellationError());
    awaitFuture(cancelled);
    EXPECT_EQ(viewModel.diffState(), DiffState::idle());

    // Another request selected while it loads: its failure is not shown there.
    const QFuture<void> moved = viewModel.loadDiff(request(7), hosting());
    call(5);
    // The loadDetail of 8 is what moves the selection away from 7.
    const QFuture<void> other = viewModel.loadDetail(request(8), hosting());
    call(6);
    fake->fail(5, hostFailure("of 7"));
    awaitFuture(moved);
    EXPECT_EQ(viewModel.diffState(), DiffState::idle());
    fake->answer(6, request(8));
    awaitFuture(other);
}

TEST_F(ChangeRequestViewModelTest, ASuccessfulActionReloadsTheListThenTheDetail)
{
    fake->answerAtOnce(QStringLiteral("listChangeRequests"),
                       [](const auto &) { return QList<ChangeRequest>{request(7)}; });
    fake->answerAtOnce(QStringLiteral("changeRequest"),
                       [](const auto &) { return withBody(request(7, "approved"), QStringLiteral("body")); });
    fake->answerAtOnce(QStringLiteral("renderMarkdown"), [](const auto &) { return QStringLiteral("<p>body</p>"); });
    fake->answerAtOnce(QStringLiteral("changeRequestDiff"), [](const auto &) { return QStringLiteral("+a\n"); });
    fake->answerAtOnce(QStringLiteral("approveChangeRequest"), [](const auto &) { return std::any(); });
    fake->answerAtOnce(QStringLiteral("requestChanges"), [](const auto &) { return std::any(); });
    fake->answerAtOnce(QStringLiteral("mergeChangeRequest"), [](const auto &) { return std::any(); });
    // Each action runs with a selected request, a loaded diff and an error left by a failed
    // comment. One run therefore shows that the action clears the error, reloads the list and the
    // detail, and collapses the diff.
    const std::pair<const char *, std::function<QFuture<void>()>> actions[] = {
        {"approveChangeRequest", [&] { return viewModel.approve(request(7), hosting()); }},
        {"requestChanges",
         [&] { return viewModel.requestChanges(request(7), QStringLiteral(" as typed "), hosting()); }},
        {"mergeChangeRequest", [&] { return viewModel.merge(request(7), hosting()); }},
    };
    for (const auto &[name, act] : actions) {
        SCOPED_TRACE(name);
        select(request(7));
        awaitFuture(viewModel.loadDiff(request(7), hosting()));
        fake->answerAtOnce(QStringLiteral("addChangeRequestComment"),
                           [](const auto &) -> std::any { throw hostFailure("earlier"); });
        awaitFuture(viewModel.addComment(request(7), QStringLiteral("x"), hosting()));
        ASSERT_TRUE(viewModel.errorMessage());
        const int before = fake->callCount();
        awaitFuture(act());
        // The action comes first, then the list, then the detail of the acted-on request and its
        // rendering.
        EXPECT_EQ(requirements().mid(before),
                  (QStringList{name, "listChangeRequests", "changeRequest", "renderMarkdown"}));
        EXPECT_EQ(fake->calls().at(before).number, 7);
        EXPECT_EQ(viewModel.selectedRequest()->title, "approved");
        EXPECT_EQ(viewModel.renderedBodyHTML(), "<p>body</p>");
        EXPECT_EQ(viewModel.diffState(), DiffState::idle()); // collapsed by the new detail
        EXPECT_FALSE(viewModel.errorMessage());
    }
    // The change request text goes to the host as typed, spaces included.
    EXPECT_EQ(fake->callsTo(QStringLiteral("requestChanges")).value(0).text, " as typed ");
}

TEST_F(ChangeRequestViewModelTest, AFailedActionSaysWhyAndReloadsNothing)
{
    fake->answerAtOnce(QStringLiteral("mergeChangeRequest"),
                       [](const auto &) -> std::any { throw hostFailure("conflict"); });
    awaitFuture(viewModel.merge(request(7), hosting()));
    EXPECT_EQ(viewModel.errorMessage(), hostFailureText("conflict"));
    // A failure stops at the action, with no list or detail reload after it.
    EXPECT_EQ(requirements(), QStringList{"mergeChangeRequest"});
}

TEST_F(ChangeRequestViewModelTest, ACommentSaysWhetherItWasPostedAndReloadsNothing)
{
    fake->answerAtOnce(QStringLiteral("addChangeRequestComment"),
                       [](const auto &) -> std::any { throw hostFailure("no"); });
    // The future from addComment carries whether the comment was posted.
    EXPECT_FALSE(awaitResult(viewModel.addComment(request(7), QStringLiteral(" hi "), hosting())));
    EXPECT_EQ(viewModel.errorMessage(), hostFailureText("no"));
    fake->answerAtOnce(QStringLiteral("addChangeRequestComment"), [](const auto &) { return std::any(); });
    EXPECT_TRUE(awaitResult(viewModel.addComment(request(7), QStringLiteral(" hi "), hosting())));
    EXPECT_FALSE(viewModel.errorMessage());
    EXPECT_EQ(requirements(), (QStringList{"addChangeRequestComment", "addChangeRequestComment"}));
    // The comment text is passed on untrimmed.
    EXPECT_EQ(fake->calls().at(1).text, " hi ");
}

TEST_F(ChangeRequestViewModelTest, ARequestOfAnotherProjectIsNeverActedOn)
{
    const ChangeRequest foreign = request(7, "elsewhere", QStringLiteral("octo/other"));
    const QString refusal = QStringLiteral("此 PR/MR 不属于当前仓库，操作未执行");
    awaitFuture(viewModel.approve(foreign, hosting()));
    EXPECT_EQ(viewModel.errorMessage(), refusal);
    viewModel.setSelectedRequest(std::nullopt);
    awaitFuture(viewModel.merge(foreign, hosting()));
    awaitFuture(viewModel.requestChanges(foreign, QStringLiteral("no"), hosting()));
    EXPECT_FALSE(awaitResult(viewModel.addComment(foreign, QStringLiteral("hi"), hosting())));
    // Even a detail load of the foreign request is refused, with the same message.
    awaitFuture(viewModel.loadDetail(foreign, hosting()));
    EXPECT_EQ(viewModel.errorMessage(), refusal);
    awaitFuture(viewModel.loadDiff(foreign, hosting()));
    // For a diff, the refusal goes into the diff state instead.
    EXPECT_EQ(viewModel.diffState(), DiffState::failed(refusal));
    // None of these foreign-request calls reached the provider.
    EXPECT_EQ(fake->callCount(), 0);

    // The hosts ignore letter case in the project's path.
    fake->answerAtOnce(QStringLiteral("approveChangeRequest"), [](const auto &) { return std::any(); });
    fake->answerAtOnce(QStringLiteral("listChangeRequests"), [](const auto &) { return QList<ChangeRequest>{}; });
    fake->answerAtOnce(QStringLiteral("changeRequest"), [](const auto &) { return request(7); });
    // Octo/App is checked against the context's octo/app; the approval goes through and is the
    // first provider call of the test.
    awaitFuture(viewModel.approve(request(7, "Add x", QStringLiteral("Octo/App")), hosting()));
    EXPECT_EQ(requirements().value(0), "approveChangeRequest");
}

TEST_F(ChangeRequestViewModelTest, AFailedCreateChangesNoFieldAndASuccessSelectsTheNewRequest)
{
    fake->answerAtOnce(QStringLiteral("listChangeRequests"),
                       [](const auto &) { return QList<ChangeRequest>{request(7)}; });
    awaitFuture(viewModel.loadRequests(hosting()));
    select(request(7));
    // Spies on seven signals, none of which may fire through the failed and refused creates.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto signal :
         {&ChangeRequestViewModel::requestsChanged, &ChangeRequestViewModel::selectedRequestChanged,
          &ChangeRequestViewModel::renderedBodyHTMLChanged, &ChangeRequestViewModel::diffStateChanged,
          &ChangeRequestViewModel::isLoadingChanged, &ChangeRequestViewModel::isLoadingDetailChanged,
          &ChangeRequestViewModel::errorMessageChanged})
        spies.push_back(std::make_unique<QSignalSpy>(&viewModel, signal));

    const CreateChangeRequestInput input{QStringLiteral("Add y"),      std::nullopt,
                                         QStringLiteral("feature/y"),  QStringLiteral("main"),
                                         {QStringLiteral("monalisa")}, true};
    const int before = fake->callCount();
    const QFuture<ChangeRequest> failing = viewModel.createChangeRequest(input, hosting());
    EXPECT_EQ(call(before).input.sourceBranch, "feature/y");
    fake->fail(before, hostFailure("no such reviewer"));
    awaitFuture(failing);
    // The failure is rethrown from result() as an AppError carrying the host's text.
    try {
        failing.result();
        ADD_FAILURE() << "the create did not fail";
    } catch (const AppError &error) {
        EXPECT_EQ(error.localizedDescription(), hostFailureText("no such reviewer"));
    }
    // Names that gh or glab would read as options never reach them.
    for (const CreateChangeRequestInput &optionLike :
         {CreateChangeRequestInput{"t", std::nullopt, "-x", "main", {}, false},
          CreateChangeRequestInput{"t", std::nullopt, "feature/y", "--base", {}, false},
          CreateChangeRequestInput{"t", std::nullopt, "feature/y", "main", {"ok", "-r"}, false}}) {
        const QFuture<ChangeRequest> refused = viewModel.createChangeRequest(optionLike, hosting());
        awaitFuture(refused);
        EXPECT_THROW(refused.result(), AppError);
    }
    // Only the first, failing create reached the provider; the option-like inputs were refused
    // locally.
    EXPECT_EQ(fake->callCount(), before + 1);
    for (const auto &spy : spies)
        EXPECT_EQ(spy->count(), 0);

    fake->answerAtOnce(QStringLiteral("createChangeRequest"), [](const auto &) { return request(9, "Add y"); });
    fake->answerAtOnce(QStringLiteral("listChangeRequests"), [](const auto &) {
        return QList<ChangeRequest>{request(9, "Add y, listed"), request(7)};
    });
    fake->answerAtOnce(QStringLiteral("changeRequest"), [](const auto &) { return request(9, "Add y, full"); });
    // The create returns the host's created copy, then reloads the list and fetches the new
    // request's detail, which becomes the selection. No rendering follows because that request has
    // no body.
    EXPECT_EQ(awaitResult(viewModel.createChangeRequest(input, hosting())), request(9, "Add y"));
    EXPECT_EQ(requirements().mid(before + 1),
              (QStringList{"createChangeRequest", "listChangeRequests", "changeRequest"}));
    EXPECT_EQ(viewModel.selectedRequest(), request(9, "Add y, full"));
    EXPECT_EQ(viewModel.requests().size(), 2);
}

TEST_F(ChangeRequestViewModelTest, DiffStatesCompareByCaseAndText)
{
    // Equality compares both the case and the text: the same text in different cases differs, and
    // cases without text differ from each other.
    EXPECT_EQ(DiffState::loaded("a"), DiffState::loaded("a"));
    EXPECT_NE(DiffState::loaded("a"), DiffState::blocked("a"));
    EXPECT_NE(DiffState::loaded("a"), DiffState::loaded("b"));
    EXPECT_EQ(DiffState::idle(), DiffState::idle());
    EXPECT_NE(DiffState::idle(), DiffState::loading());
    EXPECT_NE(DiffState::idle(), DiffState::empty());
}

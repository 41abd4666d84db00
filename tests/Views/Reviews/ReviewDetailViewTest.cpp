// The detail of one request: its header and the actions the host allows, the overview, the
// checks, the diff on demand and the comment composer, over the review view model. First on
// a fake provider that answers as the test chooses, then through the real providers on fake gh.
#include "Views/Reviews/ReviewDetailView.h"

#include "Services/Hosting/ChangeRequestDiffPolicy.h"
#include "Services/Hosting/GitHubProviderFixture.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeChangeRequestProvider.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/ChangeRequestViewModel.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Reviews/ChangeRequestBodyView.h"
#include "Views/Reviews/RequestChangesSheet.h"
#include "Views/Reviews/ReviewDiffView.h"
#include "Views/Reviews/ReviewStyle.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds an open, mergeable GitHub request from feature/x into main. Its web address is the
// repository path followed by /pull/ and the number.
ChangeRequest detailRequest(qint64 number, const QString &path = QStringLiteral("octo/app"))
{
    ChangeRequest detailRequest;
    detailRequest.id = {HostingPlatform::github, QStringLiteral("github.com"), path, number};
    detailRequest.title = QStringLiteral("Add x");
    detailRequest.sourceBranch = QStringLiteral("feature/x");
    detailRequest.targetBranch = QStringLiteral("main");
    detailRequest.mergeability = Mergeability::mergeable;
    detailRequest.webURL =
        QUrl(QStringLiteral("https://github.com/") + path + QStringLiteral("/pull/") + QString::number(number));
    return detailRequest;
}

// The same request moved to GitLab under group/app. Its web address is fixed and does not follow
// the number.
ChangeRequest mergeRequest(qint64 number)
{
    ChangeRequest mergeRequest = detailRequest(number);
    mergeRequest.id = {HostingPlatform::gitlab, QStringLiteral("gitlab.com"), QStringLiteral("group/app"), number};
    mergeRequest.webURL = QUrl(QStringLiteral("https://gitlab.com/group/app/-/merge_requests/4"));
    return mergeRequest;
}

// none leaves the hosting model unloaded, so the window has no provider status at all.
enum class Host { github, gitlab, none };

// Buttons of the header as a line: "批准:on 要求修改:off 合并:- 网页打开:on" (- when absent).
QString headerState(const ReviewDetailView &view)
{
    // The four buttons are read in a fixed order: approve, request changes, merge, open in
    // browser. Visibility is taken relative to the view, so a button the view hides counts as
    // absent.
    QStringList parts;
    for (const QPushButton *button : {view.approveButton(), view.requestChangesButton(),
                                      static_cast<QPushButton *>(view.mergeButton()), view.openInBrowserButton()}) {
        const QString state = !button->isVisibleTo(&view) ? QStringLiteral("-")
            : button->isEnabled()                         ? QStringLiteral("on")
                                                          : QStringLiteral("off");
        parts << button->text() + u':' + state;
    }
    return parts.join(u' ');
}

// The detail over a fake provider, on a window whose repository is a GitHub or GitLab one
// with its tool signed in, or with no hosting status at all. Detail loads answer at once
// with the record in `hostCopy`.
class ReviewDetailViewTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    ~ReviewDetailViewTest() override
    {
        // The view is destroyed before the fake's waiting calls are cancelled, so no view is left
        // to react to those cancellations.
        view.reset();
        fake->cancelWaiting();
    }

    void openHost(Host host)
    {
        // Signs the host's tool in and loads its repository into the hosting model. The assertion
        // confirms that a provider status exists exactly when a host was chosen.
        if (host == Host::github) {
            githubReady(QStringLiteral("github.com"), QStringLiteral("octocat"));
            awaitFuture(model->load(repository(QStringLiteral("git@github.com:octo/app.git"))));
        } else if (host == Host::gitlab) {
            gitlabReady(QStringLiteral("gitlab.com"), QStringLiteral("alice"));
            awaitFuture(model->load(repository(QStringLiteral("git@gitlab.com:group/app.git"))));
        }
        ASSERT_EQ(model->providerStatus().has_value(), host != Host::none);
    }

    // The detail of `shown`, shown, once its detail load has ended.
    ReviewDetailView &show(const ChangeRequest &shown)
    {
        // hostCopy is set before the view exists because the fake's detail and list answers return
        // it. Any reload therefore hands back this same record.
        hostCopy = shown;
        view = std::make_unique<ReviewDetailView>(shown, viewModel, *model);
        // Opened addresses are recorded in opened, so tests can check which URLs the view passed
        // on and which it refused.
        view->setURLOpener([this](const QUrl &url) { opened << url; });
        view->resize(900, 760);
        view->show();
        // Showing the view starts the detail load. Waiting for it to end makes the sections
        // reflect hostCopy and the rendered body.
        EXPECT_TRUE(waitUntil([&] { return !viewModel.isLoadingDetail(); }));
        return *view;
    }

    // The detail, markdown rendering and list calls answer at once from hostCopy. The tests answer
    // or fail other calls, such as actions and diffs, by their call index.
    std::shared_ptr<FakeChangeRequestProvider> fake = [this] {
        auto provider = std::make_shared<FakeChangeRequestProvider>();
        provider->answerAtOnce(QStringLiteral("changeRequest"), [this](const auto &) { return hostCopy; });
        provider->answerAtOnce(QStringLiteral("renderMarkdown"),
                               [](const auto &) { return QStringLiteral("<p>rendered</p>"); });
        provider->answerAtOnce(QStringLiteral("listChangeRequests"),
                               [this](const auto &) { return QList<ChangeRequest>{hostCopy}; });
        return provider;
    }();
    // Every repository context gets the same fake. fake is declared above, so it exists when this
    // lambda copies it.
    ChangeRequestViewModel viewModel{{[fake = fake](const HostingRepositoryContext &) { return fake; }}};
    ChangeRequest hostCopy;
    std::unique_ptr<ReviewDetailView> view;
    QList<QUrl> opened;
};

} // namespace

TEST_F(ReviewDetailViewTest, TheHeaderOffersWhatTheStateAndTheHostAllow)
{
    struct Case
    {
        const char *name;
        Host host;
        std::function<void(ChangeRequest &)> change;
        QString buttons;
    };
    const auto state = [](ChangeRequestLifecycleState lifecycle) {
        return [lifecycle](ChangeRequest &r) { r.lifecycleState = lifecycle; };
    };
    const auto mergeability = [](Mergeability value) { return [value](ChangeRequest &r) { r.mergeability = value; }; };
    // Cases: a draft, or any mergeability other than mergeable, leaves merge shown but disabled.
    // Closed and merged hide approve, request changes and merge. GitLab never shows request
    // changes. With no status, approve and merge are disabled.
    const Case cases[] = {
        {"open and mergeable on GitHub", Host::github, [](ChangeRequest &) {},
         "批准:on 要求修改:on 合并:on 网页打开:on"},
        {"a draft", Host::github, [](ChangeRequest &r) { r.isDraft = true; },
         "批准:on 要求修改:on 合并:off 网页打开:on"},
        {"conflicts", Host::github, mergeability(Mergeability::conflicts), "批准:on 要求修改:on 合并:off 网页打开:on"},
        {"blocked", Host::github, mergeability(Mergeability::blocked), "批准:on 要求修改:on 合并:off 网页打开:on"},
        {"checking", Host::github, mergeability(Mergeability::checking), "批准:on 要求修改:on 合并:off 网页打开:on"},
        {"unknown", Host::github, mergeability(Mergeability::unknown), "批准:on 要求修改:on 合并:off 网页打开:on"},
        {"closed", Host::github, state(ChangeRequestLifecycleState::closed), "批准:- 要求修改:- 合并:- 网页打开:on"},
        {"merged", Host::github, state(ChangeRequestLifecycleState::merged), "批准:- 要求修改:- 合并:- 网页打开:on"},
        {"GitLab has no request for changes", Host::gitlab, [](ChangeRequest &) {},
         "批准:on 要求修改:- 合并:on 网页打开:on"},
        {"no hosting status", Host::none, [](ChangeRequest &) {}, "批准:off 要求修改:- 合并:off 网页打开:on"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass gets a fresh hosting model, so a GitLab or no-host case does not inherit the
        // previous case's status.
        HostingWorkspaceFixture::model = makeModel(registry);
        openHost(c.host);
        ChangeRequest shown = c.host == Host::gitlab ? mergeRequest(4) : detailRequest(7);
        c.change(shown);
        EXPECT_EQ(headerState(show(shown)), c.buttons);
        // The view goes before the next pass replaces the model it refers to.
        view.reset();
    }
}

TEST_F(ReviewDetailViewTest, TheStateIconTitleAndBranchesFollowTheLoadedCopyOfTheSameRequest)
{
    openHost(Host::github);
    ChangeRequest listed = detailRequest(1234);
    listed.lifecycleState = ChangeRequestLifecycleState::closed;
    ChangeRequest other = detailRequest(9);
    other.title = QStringLiteral("Another");
    // A different request is already selected before this view exists.
    viewModel.setSelectedRequest(other);

    // Not shown yet, so nothing loads: the selection of another request is ignored.
    ReviewDetailView detail(listed, viewModel, *model);
    EXPECT_EQ(detail.currentRequest(), listed);
    EXPECT_EQ(detail.titleLabel()->text(), "Add x");
    EXPECT_EQ(detail.subtitleLabel()->text(), "#1234 · feature/x → main");
    EXPECT_EQ(detail.stateIcon()->symbolName(), "arrow.triangle.pull");

    ChangeRequest merged = listed;
    merged.title = QStringLiteral("<b>Add x</b> for real");
    merged.lifecycleState = ChangeRequestLifecycleState::merged;
    // Selecting an updated copy with the same id updates the view even though it is not shown. Its
    // current request, title and state icon follow, while the other id was ignored.
    viewModel.setSelectedRequest(merged);
    EXPECT_EQ(detail.currentRequest(), merged);
    EXPECT_EQ(detail.titleLabel()->text(), "<b>Add x</b> for real");
    // The label keeps plain-text format, so markup in a title is shown as typed, not rendered.
    EXPECT_EQ(detail.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(detail.stateIcon()->symbolName(), "arrow.triangle.merge");
}

TEST_F(ReviewDetailViewTest, StatesHaveTheirSymbolsColoursAndTexts)
{
    // A default palette is enough. Colour rules are functions of a palette and are resolved
    // against this one.
    const QPalette palette;
    const auto colour = [&](ViewPalette::ColorRule rule) { return rule(palette); };
    EXPECT_EQ(colour(ReviewStyle::lifecycleColor(ChangeRequestLifecycleState::opened)),
              ColorPalette::systemGreen().resolve(palette));
    EXPECT_EQ(colour(ReviewStyle::lifecycleColor(ChangeRequestLifecycleState::closed)),
              ColorPalette::systemRed().resolve(palette));
    EXPECT_EQ(colour(ReviewStyle::lifecycleColor(ChangeRequestLifecycleState::merged)),
              ColorPalette::systemPurple().resolve(palette));

    struct Check
    {
        CheckConclusion conclusion;
        const char *symbol;
        QColor colour;
        const char *text;
    };
    // Cancelled, skipped and unknown checks share the secondary text colour instead of a system
    // colour.
    const QColor secondary = ViewPalette::secondaryText(palette);
    const Check checks[] = {
        {CheckConclusion::pending, "clock", ColorPalette::systemOrange().resolve(palette), "等待中"},
        {CheckConclusion::running, "arrow.triangle.2.circlepath", ColorPalette::systemBlue().resolve(palette),
         "运行中"},
        {CheckConclusion::success, "checkmark.circle.fill", ColorPalette::systemGreen().resolve(palette), "通过"},
        {CheckConclusion::failure, "xmark.circle.fill", ColorPalette::systemRed().resolve(palette), "失败"},
        {CheckConclusion::cancelled, "minus.circle", secondary, "已取消"},
        {CheckConclusion::skipped, "forward.end.circle", secondary, "已跳过"},
        {CheckConclusion::unknown, "questionmark.circle", secondary, "未知"},
    };
    for (const Check &c : checks) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReviewStyle::checkIconName(c.conclusion), c.symbol);
        EXPECT_EQ(colour(ReviewStyle::checkColor(c.conclusion)), c.colour);
        EXPECT_EQ(ReviewStyle::checkTitle(c.conclusion), c.text);
    }

    const std::pair<ReviewDecision, const char *> decisions[] = {
        {ReviewDecision::pending, "clock"},
        {ReviewDecision::approved, "checkmark.circle.fill"},
        {ReviewDecision::changesRequested, "exclamationmark.circle.fill"},
        {ReviewDecision::reviewRequired, "person.crop.circle.badge.questionmark"},
        {ReviewDecision::unknown, "clock"},
    };
    // An unknown decision reuses the pending clock symbol.
    for (const auto &[decision, symbol] : decisions)
        EXPECT_EQ(ReviewStyle::reviewDecisionIconName(decision), symbol);
}

TEST_F(ReviewDetailViewTest, TheChangeSizeSaysWhatTheHostReported)
{
    struct Case
    {
        std::optional<qint64> additions, deletions, files;
        QString text;
    };
    // Known figures are joined with " · " and missing ones are left out. Zeros still show, and
    // with no figure at all a fallback text is used.
    const Case cases[] = {
        {12, 3, 4, "+12 · −3 · 4 个文件"},
        {std::nullopt, 7, std::nullopt, "−7"},
        {0, 0, 0, "+0 · −0 · 0 个文件"},
        {std::nullopt, std::nullopt, 3, "3 个文件"},
        {123456, std::nullopt, std::nullopt, "+123456"},
        {std::nullopt, std::nullopt, std::nullopt, "平台未返回统计"},
    };
    for (const Case &c : cases) {
        ChangeRequest sized = detailRequest(1);
        sized.additions = c.additions;
        sized.deletions = c.deletions;
        sized.changedFiles = c.files;
        EXPECT_EQ(ReviewStyle::changeSizeText(sized), c.text);
        EXPECT_EQ(ReviewStyle::changeSizeText(sized).count(u'-'), 0) << "a minus sign, not a hyphen";
    }
}

TEST_F(ReviewDetailViewTest, TheOverviewHasFallbackTextsAndADescriptionPageUnlessTheBodyIsEmpty)
{
    openHost(Host::github);
    ChangeRequest bare = detailRequest(7);
    ReviewDetailView &detail = show(bare);
    // overviewValue looks up a row by its label. These are the fallbacks for a request with no
    // author, reviewers, body or size.
    EXPECT_EQ(detail.overviewValue(QStringLiteral("生命周期")), "打开");
    EXPECT_EQ(detail.overviewValue(QStringLiteral("合并状态")), title(Mergeability::mergeable));
    EXPECT_EQ(detail.overviewValue(QStringLiteral("作者")), "未知");
    EXPECT_EQ(detail.overviewValue(QStringLiteral("评审人")), "未指定");
    EXPECT_EQ(detail.overviewValue(QStringLiteral("变更规模")), "平台未返回统计");
    // A request with no body has no description page.
    EXPECT_FALSE(detail.descriptionPage()->isVisibleTo(&detail));
    // With no checks, the list holds one placeholder label.
    EXPECT_EQ(detail.checksList()->findChildren<QLabel *>().value(0)->text(), "平台没有返回检查结果");
    view.reset();

    ChangeRequest full = detailRequest(8);
    full.body = QStringLiteral("   ");
    full.author = PlatformUser{QStringLiteral("octocat")};
    full.reviewers = {PlatformUser{QStringLiteral("hubot")}, PlatformUser{QStringLiteral("<i>mona</i>")}};
    full.reviewDecision = ReviewDecision::approved;
    ReviewDetailView &described = show(full);
    EXPECT_EQ(described.overviewValue(QStringLiteral("作者")), "@octocat");
    // Reviewers are prefixed with @ and joined with the ideographic comma. Markup in a login is
    // kept as text.
    EXPECT_EQ(described.overviewValue(QStringLiteral("评审人")), "@hubot、@<i>mona</i>");
    EXPECT_EQ(described.overviewValue(QStringLiteral("评审结论")), title(ReviewDecision::approved));
    // Blanks are a description: the page is there (nothing rendered for it, so as written).
    EXPECT_TRUE(described.descriptionPage()->isVisibleTo(&described));
}

TEST_F(ReviewDetailViewTest, ChecksListTheirConclusionsAndOpenOnlyWebAddresses)
{
    openHost(Host::github);
    ChangeRequest checked = detailRequest(7);
    // The request's own address uses file:, so the browser button must refuse it.
    checked.webURL = QUrl(QStringLiteral("file:///etc/passwd"));
    checked.checks = {
        {QStringLiteral("build"), CheckConclusion::success, QUrl(QStringLiteral("https://ci.example/build/1"))},
        {QStringLiteral("lint"), CheckConclusion::failure, std::nullopt},
        {QStringLiteral("deploy"), CheckConclusion::running, QUrl(QStringLiteral("file:///home/u/run.sh"))},
    };
    ReviewDetailView &detail = show(checked);
    QStringList texts;
    // Symbol labels are skipped, leaving the name and conclusion of each check in display order.
    for (const QLabel *label : detail.checksList()->findChildren<QLabel *>())
        if (!qobject_cast<const SymbolLabel *>(label))
            texts << label->text();
    EXPECT_EQ(texts, (QStringList{"build", "通过", "lint", "失败", "deploy", "运行中"}));
    const QList<QPushButton *> details = detail.checksList()->findChildren<QPushButton *>();
    ASSERT_EQ(details.size(), 2); // none for the check without an address
    EXPECT_EQ(details.at(0)->text(), "查看");
    details.at(0)->click();
    // The second button belongs to deploy, whose file: address is not opened. Only the https check
    // address reaches the opener.
    details.at(1)->click();
    detail.openInBrowserButton()->click(); // file: from the host
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://ci.example/build/1"))}));

    hostCopy.webURL = QUrl(QStringLiteral("https://github.com/octo/app/pull/7"));
    // Selecting a copy with an https address updates the view, and the same button now opens it.
    viewModel.setSelectedRequest(hostCopy);
    detail.openInBrowserButton()->click();
    EXPECT_EQ(opened.last(), hostCopy.webURL);
}

TEST_F(ReviewDetailViewTest, TheDiffWaitsToBeAskedForAndATooLargeOneIsOnlyOfferedOnTheWeb)
{
    openHost(Host::github);
    ChangeRequest large = detailRequest(7);
    // With 101 changed files the request fails ChangeRequestDiffPolicy's size check. The message
    // is that check's text, and the button only opens the web page.
    large.changedFiles = 101;
    ReviewDetailView &detail = show(large);
    EXPECT_EQ(detail.diffMessage()->text(), ChangeRequestDiffPolicy::sizeCheck(large).value());
    EXPECT_EQ(detail.diffButton()->text(), "在网页查看");
    detail.diffButton()->click();
    EXPECT_EQ(opened, (QList<QUrl>{large.webURL}));
    // No diff fetch happens for a request over the file limit.
    EXPECT_TRUE(fake->callsTo(QStringLiteral("changeRequestDiff")).isEmpty());
    view.reset();

    // Exactly 100 files and an unknown count both get the load placeholder.
    for (const std::optional<qint64> files : {std::optional<qint64>(100), std::optional<qint64>()}) {
        ChangeRequest within = detailRequest(8);
        within.changedFiles = files;
        ReviewDetailView &placeholder = show(within);
        EXPECT_EQ(placeholder.diffMessage()->text(), "Diff 默认不加载，避免大型 PR / MR 阻塞详情页。");
        EXPECT_EQ(placeholder.diffButton()->text(), "加载 Diff");
        view.reset();
    }
}

TEST_F(ReviewDetailViewTest, TheDiffGroupFollowsEachLoadState)
{
    openHost(Host::github);
    ReviewDetailView &detail = show(detailRequest(7));
    // The detail load is done, so every call logged from this index on comes from the diff button.
    const int diffCall = fake->callCount();

    detail.diffButton()->click(); // 加载 Diff
    EXPECT_EQ(detail.diffStates()->currentWidget()->findChild<QLabel *>()->text(), "正在加载 Diff…");
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() > diffCall; }));
    // A failed fetch puts the state in failed with its text and turns the button into a retry.
    fake->fail(diffCall, HostingProviderError::unsupportedOperation(HostingPlatform::github, QStringLiteral("boom")));
    ASSERT_TRUE(waitUntil([&] { return viewModel.diffState().kind == ChangeRequestDiffLoadState::Kind::failed; }));
    EXPECT_EQ(detail.diffMessage()->text(), viewModel.diffState().text);
    EXPECT_EQ(detail.diffButton()->text(), "重试加载");

    detail.diffButton()->click();
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() > diffCall + 1; }));
    // A blank diff counts as empty: only a message is shown, with no button.
    fake->answer(diffCall + 1, QStringLiteral(" \n"));
    ASSERT_TRUE(waitUntil([&] { return viewModel.diffState() == ChangeRequestDiffLoadState::empty(); }));
    EXPECT_EQ(detail.diffMessage()->text(), "平台没有返回可显示的 Diff");
    EXPECT_FALSE(detail.diffButton()->isVisibleTo(&detail));

    // Past the line limit once fetched: only the web is offered.
    viewModel.collapseDiff();
    detail.diffButton()->click();
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() > diffCall + 2; }));
    // 20001 lines is past the line limit, so even a fetched diff is blocked and only the web is
    // offered.
    fake->answer(diffCall + 2, QString(QStringLiteral("+x\n")).repeated(20001));
    ASSERT_TRUE(waitUntil([&] { return viewModel.diffState().kind == ChangeRequestDiffLoadState::Kind::blocked; }));
    EXPECT_EQ(detail.diffMessage()->text(), viewModel.diffState().text);
    EXPECT_EQ(detail.diffButton()->text(), "在网页查看");

    viewModel.collapseDiff();
    detail.diffButton()->click();
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() > diffCall + 3; }));
    fake->answer(diffCall + 3, QStringLiteral("@@ -1 +1 @@\r\n-a\r\n+b\r\n"));
    ASSERT_TRUE(waitUntil([&] { return viewModel.diffState().kind == ChangeRequestDiffLoadState::Kind::loaded; }));
    EXPECT_EQ(detail.diffStates()->currentWidget(), detail.diffView()->parentWidget());
    // The count includes the empty line after the last newline, and CRLF ends lines like LF. Three
    // lines therefore give 4.
    EXPECT_EQ(detail.diffView()->lineCount(), 4);
    EXPECT_EQ(detail.collapseDiffButton()->text(), "收起 Diff");
    detail.collapseDiffButton()->click();
    // Collapsing from the view returns the view model to idle and the button to loading.
    EXPECT_EQ(viewModel.diffState(), ChangeRequestDiffLoadState::idle());
    EXPECT_EQ(detail.diffButton()->text(), "加载 Diff");
}

TEST_F(ReviewDetailViewTest, ARunningActionHoldsTheOtherActionsButNotTheDiff)
{
    openHost(Host::github);
    ReviewDetailView &detail = show(detailRequest(7));
    detail.commentEditor()->setPlainText(QStringLiteral("looks good"));
    EXPECT_TRUE(detail.commentButton()->isEnabled());
    // The approve call will be the next entry in the fake's call log.
    const int approveCall = fake->callCount();

    detail.approveButton()->click();
    EXPECT_TRUE(detail.isRunningAction());
    // While an action runs, approve, request changes, merge and the comment button are disabled.
    // Opening in the browser stays available.
    EXPECT_EQ(headerState(detail), "批准:off 要求修改:off 合并:off 网页打开:on");
    EXPECT_FALSE(detail.commentButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() > approveCall; }));
    EXPECT_EQ(fake->calls().at(approveCall).requirement, "approveChangeRequest");

    detail.diffButton()->click(); // still works: diff loads are not held
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() > approveCall + 1; }));
    EXPECT_EQ(fake->calls().at(approveCall + 1).requirement, "changeRequestDiff");

    // Failing the approval ends the action. The buttons come back, and the view model's error
    // message appears under the header.
    fake->fail(approveCall, HostingProviderError::unsupportedOperation(HostingPlatform::github, QStringLiteral("no")));
    ASSERT_TRUE(waitUntil([&] { return !detail.isRunningAction(); }));
    EXPECT_EQ(headerState(detail), "批准:on 要求修改:on 合并:on 网页打开:on");
    EXPECT_TRUE(detail.commentButton()->isEnabled());
    EXPECT_TRUE(detail.errorLabel()->isVisibleTo(&detail));
    EXPECT_EQ(detail.errorLabel()->text(), viewModel.errorMessage().value());
}

TEST_F(ReviewDetailViewTest, WhileTheDetailLoadsItsSectionsGiveWayToTheSpinner)
{
    openHost(Host::github);
    auto waiting = std::make_shared<FakeChangeRequestProvider>();
    // A separate view model over a provider that answers nothing, so the detail load stays running
    // and the spinner shows.
    ChangeRequestViewModel slowModel{{[waiting](const HostingRepositoryContext &) { return waiting; }}};
    ReviewDetailView detail(detailRequest(7), slowModel, *model);
    detail.resize(900, 760);
    detail.show();
    ASSERT_TRUE(waitUntil([&] { return waiting->callCount() == 1; }));
    EXPECT_TRUE(detail.loadingView()->isVisibleTo(&detail));
    EXPECT_EQ(detail.loadingView()->text(), "正在读取评审详情…");
    EXPECT_FALSE(detail.sections()->isVisibleTo(&detail));
    // The browser button stays visible while the sections are hidden.
    EXPECT_TRUE(detail.openInBrowserButton()->isVisibleTo(&detail));

    // Another request: the running load gives way to its own.
    detail.setRequest(detailRequest(8));
    ASSERT_TRUE(waitUntil([&] { return waiting->callCount() == 2; }));
    EXPECT_EQ(waiting->calls().at(1).number, 8);
    // The superseded load's cancellation is set once the new request's load starts.
    EXPECT_TRUE(waiting->calls().at(0).cancellation.isCancelled());
    waiting->answer(1, detailRequest(8));
    ASSERT_TRUE(waitUntil([&] { return !slowModel.isLoadingDetail(); }));
    EXPECT_TRUE(detail.sections()->isVisibleTo(&detail));
    EXPECT_EQ(detail.subtitleLabel()->text(), "#8 · feature/x → main");
    // The unanswered calls are released before the view and slowModel go out of scope.
    waiting->cancelWaiting();
}

namespace {

// The detail over the real providers, on a GitHub repository with fake gh.
class ReviewDetailOnGitHubTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    ReviewDetailOnGitHubTest()
    {
        // The real providers run against fake gh. List, view of 7 and markdown rendering are
        // answered here, and each test adds the commands it exercises.
        githubReady(QStringLiteral("github.com"), QStringLiteral("octocat"));
        awaitFuture(model->load(repository(QStringLiteral("git@github.com:octo/app.git"))));
        // The list answer wraps the same JSON in an array, so the list and the detail agree on the
        // request.
        gh.onPrefix({"pr", "list"}, FakeCli::output("[" + json + "]"));
        gh.onPrefix({"pr", "view", "7"}, FakeCli::output(json));
        gh.onPrefix({"api", "markdown"}, FakeCli::output("<p>Fixes #3</p>"));
    }

    ReviewDetailView &show()
    {
        ChangeRequest listed;
        listed.id = {HostingPlatform::github, QStringLiteral("github.com"), QStringLiteral("octo/app"), 7};
        listed.title = QStringLiteral("Add x");
        view = std::make_unique<ReviewDetailView>(listed, viewModel, *model);
        view->resize(900, 760);
        view->show();
        // The listed stub has no body, so a body on the selection means the view answer has
        // arrived.
        EXPECT_TRUE(waitUntil([&] { return viewModel.selectedRequest() && viewModel.selectedRequest()->body; }));
        EXPECT_TRUE(waitUntil([&] { return !viewModel.isLoadingDetail(); }));
        // Invocations are cleared, so ghCommands and lastArguments see only the calls the test
        // causes.
        gh.clearInvocations();
        return *view;
    }

    // "pr review", "pr list"… for each gh call since the detail showed.
    QStringList ghCommands() const
    {
        QStringList commands;
        for (const FakeCli::Invocation &call : gh.invocations())
            commands << call.arguments.mid(0, 2).join(u' ');
        return commands;
    }

    QStringList lastArguments(const QString &subcommand) const
    {
        QStringList found;
        // Keeps overwriting, so the result is the last matching call's arguments, or an empty list
        // when none matched.
        for (const FakeCli::Invocation &call : gh.invocations())
            if (call.arguments.value(1) == subcommand)
                found = call.arguments;
        return found;
    }

    // Open, not a draft and mergeable, so every action is offered.
    QByteArray json = QByteArray(pullRequestJSON(7, QStringLiteral("https://github.com/octo/app")))
                          .replace("\"isDraft\":true", "\"isDraft\":false");
    ChangeRequestViewModel viewModel;
    std::unique_ptr<ReviewDetailView> view;
};

} // namespace

TEST_F(ReviewDetailOnGitHubTest, ApprovingRunsGhThenReloadsTheListAndTheRequest)
{
    ReviewDetailView &detail = show();
    EXPECT_EQ(detail.overviewValue(QStringLiteral("变更规模")), "+12 · −3 · 2 个文件");
    gh.on({"pr", "review", "7", "--repo", "octo/app", "--approve"}, FakeCli::output(""));
    detail.approveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !detail.isRunningAction(); }));
    // After the review command, an approval reloads the list, the request and its rendered body,
    // in that order.
    EXPECT_EQ(ghCommands(), (QStringList{"pr review", "pr list", "pr view", "api markdown"}));
    EXPECT_FALSE(viewModel.errorMessage());
}

TEST_F(ReviewDetailOnGitHubTest, ACommentIsPostedTrimmedAndEmptiesTheEditorOnlyOnSuccess)
{
    ReviewDetailView &detail = show();
    QPlainTextEdit *editor = detail.commentEditor();
    editor->setPlainText(QStringLiteral(" \n\t "));
    EXPECT_FALSE(detail.commentButton()->isEnabled());

    // The first attempt fails with an HTTP error and the second succeeds. Both send the trimmed
    // text.
    gh.onEach({"pr", "comment", "7", "--repo", "octo/app", "--body", "hi"},
              {FakeCli::failure("HTTP 502\n"), FakeCli::output("")});
    editor->setPlainText(QStringLiteral(" hi "));
    detail.commentButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !detail.isRunningAction(); }));
    // On failure the editor keeps what was typed, spaces included.
    EXPECT_EQ(editor->toPlainText(), " hi ");
    EXPECT_TRUE(detail.commentButton()->isEnabled());
    EXPECT_TRUE(detail.errorLabel()->isVisibleTo(&detail));

    detail.commentButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !detail.isRunningAction(); }));
    EXPECT_EQ(lastArguments(QStringLiteral("comment")),
              (QStringList{"pr", "comment", "7", "--repo", "octo/app", "--body", "hi"}));
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    EXPECT_FALSE(detail.errorLabel()->isVisibleTo(&detail));
    EXPECT_EQ(ghCommands(), (QStringList{"pr comment", "pr comment"})); // a comment reloads nothing
}

TEST_F(ReviewDetailOnGitHubTest, TheReviewSheetKeepsItsNoteAndClosesBeforeTheHostAnswers)
{
    ReviewDetailView &detail = show();
    detail.requestChangesButton()->click();
    QPointer<RequestChangesSheet> sheet = detail.requestChangesSheet();
    ASSERT_TRUE(sheet);
    // The sheet is window-modal, 480 wide, with an editor area at least 140 high. It cannot submit
    // until text is typed.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), 480);
    EXPECT_GE(sheet->editor()->parentWidget()->height(), 140);
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    QTest::keyClicks(sheet->editor(), QStringLiteral("  split it  "));
    EXPECT_EQ(sheet->primaryButton()->text(), "提交评审");
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    // Cancel closes and destroys the sheet, yet the note is kept for the next opening.
    sheet->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));

    detail.requestChangesButton()->click();
    sheet = detail.requestChangesSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->editor()->toPlainText(), "  split it  ");
    // The review answers after a delay, so the running state can be seen after the sheet has
    // closed.
    gh.onPrefix({"pr", "review"}, HostingWorkspaceFixture::slow(FakeCli::output(""), 1.5));
    sheet->primaryButton()->click();
    EXPECT_FALSE(sheet && sheet->isVisible()); // closed at once
    EXPECT_TRUE(detail.isRunningAction());
    EXPECT_FALSE(detail.approveButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !detail.isRunningAction(); }));
    // The note is sent trimmed, although the editor keeps its spaces.
    EXPECT_EQ(lastArguments(QStringLiteral("review")),
              (QStringList{"pr", "review", "7", "--repo", "octo/app", "--request-changes", "--body", "split it"}));

    detail.requestChangesButton()->click();
    ASSERT_TRUE(detail.requestChangesSheet());
    EXPECT_EQ(detail.requestChangesSheet()->editor()->toPlainText(), "  split it  "); // never cleared
    detail.requestChangesSheet()->cancelButton()->click();
}

TEST_F(ReviewDetailOnGitHubTest, CollapsingThenLoadingTheDiffFetchesItAgain)
{
    ReviewDetailView &detail = show();
    gh.onPrefix({"pr", "diff", "7"}, FakeCli::output("diff --git a/x b/x\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\n"));
    detail.diffButton()->click();
    ASSERT_TRUE(waitUntil([&] { return viewModel.diffState().kind == ChangeRequestDiffLoadState::Kind::loaded; }));
    // Six lines plus the empty line after the last newline give 7.
    EXPECT_EQ(detail.diffView()->lineCount(), 7);
    detail.collapseDiffButton()->click();
    EXPECT_EQ(detail.diffButton()->text(), "加载 Diff");
    detail.diffButton()->click();
    ASSERT_TRUE(waitUntil([&] { return viewModel.diffState().kind == ChangeRequestDiffLoadState::Kind::loaded; }));
    // Collapsing drops the diff, so loading again runs gh a second time.
    EXPECT_EQ(ghCommands(), (QStringList{"pr diff", "pr diff"}));
}

TEST_F(ReviewDetailViewTest, AnActionPressedWithTheKeyboardGivesTheFocusBackWhenItEnds)
{
    openHost(Host::github);
    ReviewDetailView &detail = show(detailRequest(7));
    detail.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&detail));

    struct Case
    {
        const char *name;
        QPushButton *button;
        QWidget *focusAfter;
    };
    detail.commentEditor()->setPlainText(QStringLiteral("hi"));
    // For approve and merge, focus returns to the pressed button once it is enabled again.
    const Case cases[] = {
        {"approve", detail.approveButton(), detail.approveButton()},
        {"merge", detail.mergeButton(), detail.mergeButton()},
        // The posted comment leaves the button disabled: the editor takes the keys.
        {"comment", detail.commentButton(), detail.commentEditor()},
    };
    // Each host call is answered by the test, once the running state has been looked at: an
    // answer at once could end the action before the check.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitUntil([&] { return !viewModel.isLoadingDetail(); })); // the last action's reload
        const int actionCall = fake->callCount();
        // Focus is given with a tab reason, and Space then presses the button as a keyboard user
        // would.
        c.button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.button->hasFocus());
        QTest::keyClick(c.button, Qt::Key_Space);
        ASSERT_TRUE(detail.isRunningAction());
        EXPECT_FALSE(c.button->hasFocus()); // disabled while the host works
        ASSERT_TRUE(waitUntil([&] { return fake->callCount() > actionCall; }));
        // The action call is answered with an empty value, so the action ends without an error.
        fake->answer(actionCall, std::any());
        ASSERT_TRUE(waitUntil([&] { return !detail.isRunningAction(); }));
        // Once the action ends, focus is back on the pressed button, or on the editor when the
        // button stays disabled.
        EXPECT_TRUE(c.focusAfter->hasFocus());
    }
}

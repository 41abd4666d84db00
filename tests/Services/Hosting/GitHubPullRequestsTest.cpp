/*
 * Covers the GitHub provider's pull-request calls: list arguments built from a query, mapping of
 * gh's JSON into ChangeRequest values, state-word decoding, create-then-read-back, review, merge,
 * comment and diff, error texts and the future-based wrapper. Command tests script a fake gh and
 * compare the recorded argv lists. Mapping tests skip gh and feed JSON straight to the decoder
 * through mapped. Failures are compared by the localized text a screen would show.
 */
#include "Services/Hosting/GitHubProviderFixture.h"

#include "Services/Hosting/GitHubRecords.h"
#include "Services/Hosting/HostingJSON.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/AwaitFuture.h"

namespace {

// These 23 fields, in this order, must equal what the provider asks gh for. Every list and view
// argv below embeds them.
const QString kPullRequestFields = QStringLiteral(
    "number,title,body,state,url,author,assignees,reviewRequests,labels,isDraft,headRefName,baseRefName,reviewDecision,"
    "mergeable,mergeStateStatus,statusCheckRollup,additions,deletions,changedFiles,createdAt,updatedAt,mergedAt,"
    "closedAt");
const QString kPullRequestsWeb = QStringLiteral("https://github.com/octo/app");

// listFront gives the leading argv shared by every pr list call. State and limit are passed as
// text.
QStringList listFront(const char *state, const char *limit)
{
    return {"pr", "list", "--repo", "octo/app", "--state", state, "--limit", limit, "--json", kPullRequestFields};
}

// pullRequestView gives the argv the provider uses to read one pull request, including after a
// create.
QStringList pullRequestView(const char *number)
{
    return {"pr", "view", number, "--repo", "octo/app", "--json", kPullRequestFields};
}

// mapped decodes JSON text with GitHubChangeRequestDTO::read and converts it against the dot-com
// identity, so mapping is checked without running any command.
ChangeRequest mapped(const QByteArray &json)
{
    return HostingJSON::decode(HostingPlatform::github, QString::fromUtf8(json), GitHubChangeRequestDTO::read)
        .toChangeRequest(dotComIdentity());
}

} // namespace

TEST_F(GitHubProviderTest, PullRequestListArguments)
{
    EXPECT_EQ(GitHubCLIProvider::changeRequestJSONFields(), kPullRequestFields);
    // The comma count plus one keeps the field count at 23.
    EXPECT_EQ(kPullRequestFields.count(QLatin1Char(',')) + 1, 23);
    // onPrefix answers every pr list call regardless of its flags, always with pull requests 7
    // then 5.
    gh.onPrefix(
        {"pr", "list"},
        FakeCli::output("[" + pullRequestJSON(7, kPullRequestsWeb) + "," + pullRequestJSON(5, kPullRequestsWeb) + "]"));

    struct Case
    {
        const char *name;
        ChangeRequestQuery query;
        QStringList expected;
    };
    // Query fields go state, author, reviewer, search text, limit. A missing state becomes "all".
    // A reviewer turns into review-requested:X and is joined with the text into a single --search
    // value. Empty strings add no flag. Whitespace-only text is still passed as "  ". A limit of 0
    // is passed unchanged.
    const Case cases[] = {
        {"waiting for my review",
         {std::nullopt, std::nullopt, "@me", "crash \"on start\"", 30},
         listFront("all", "30") + QStringList{"--search", "review-requested:@me crash \"on start\""}},
        {"merged by an author",
         {ChangeRequestLifecycleState::merged, "octocat", "", "", 100},
         listFront("merged", "100") + QStringList{"--author", "octocat"}},
        {"a reviewer",
         {ChangeRequestLifecycleState::opened, std::nullopt, "monalisa", std::nullopt, 100},
         listFront("open", "100") + QStringList{"--search", "review-requested:monalisa"}},
        {"my own, text only",
         {ChangeRequestLifecycleState::closed, "@me", std::nullopt, "  ", 5},
         listFront("closed", "5") + QStringList{"--author", "@me", "--search", "  "}},
        {"limit passed as it is", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0}, listFront("all", "0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gh.clearInvocations();
        const QList<ChangeRequest> requests = provider().listChangeRequests(dotComIdentity(), folder(), c.query);
        EXPECT_EQ(argvs(), QList<QStringList>({c.expected}));
        // Results keep the order gh printed them in, 7 before 5.
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].id.number, 7);
        EXPECT_EQ(requests[1].id.number, 5);
    }
}

TEST_F(GitHubProviderTest, PullRequestMapping)
{
    // The roll-up mixes CheckRun and StatusContext entries, including zero timestamps, empty
    // fields, a lowercase state and an unknown state.
    const QByteArray checks = R"([
        {"__typename":"CheckRun","completedAt":"2024-05-01T08:40:00Z","conclusion":"FAILURE","detailsUrl":"https://github.com/octo/app/actions/runs/1/job/1","name":"lint","startedAt":"2024-05-01T08:31:00Z","status":"COMPLETED","workflowName":"CI"},
        {"__typename":"CheckRun","completedAt":"0001-01-01T00:00:00Z","conclusion":"","detailsUrl":"https://github.com/octo/app/actions/runs/1/job/2","name":"build","startedAt":"2024-05-01T08:31:00Z","status":"IN_PROGRESS","workflowName":"CI"},
        {"__typename":"CheckRun","completedAt":"0001-01-01T00:00:00Z","conclusion":"","detailsUrl":"","name":"test","startedAt":"0001-01-01T00:00:00Z","status":"QUEUED","workflowName":"CI"},
        {"__typename":"StatusContext","context":"ci/circleci","startedAt":"2024-05-01T08:31:00Z","state":"SUCCESS","targetUrl":"https://circleci.com/gh/octo/app/1"},
        {"__typename":"StatusContext","state":"pending"},
        {"__typename":"CheckRun","name":"odd","conclusion":"","status":"","state":"STALE"}
    ])";
    const ChangeRequest request = mapped(pullRequestJSON(7, kPullRequestsWeb, checks));

    ChangeRequest expected;
    expected.id = {HostingPlatform::github, "github.com", "octo/app", 7};
    expected.title = "Add x";
    expected.body = QStringLiteral("Fixes #3");
    expected.lifecycleState = ChangeRequestLifecycleState::opened;
    expected.reviewDecision = ReviewDecision::reviewRequired;
    expected.mergeability = Mergeability::blocked;
    expected.isDraft = true;
    expected.sourceBranch = "feature/x";
    expected.targetBranch = "main";
    expected.author = PlatformUser{"octocat", QString("The Octocat")};
    expected.assignees = {PlatformUser{"hubot", QString("Hubot")}};
    // A user reviewer is named by login; a team is named by its slug, with its name as the display
    // name.
    expected.reviewers = {PlatformUser{"monalisa"}, PlatformUser{"octo/core", QString("Core")}};
    expected.labels = {PlatformLabel{"bug", QString("d73a4a")}};
    // FAILURE maps to failure. IN_PROGRESS with an empty conclusion maps to running. QUEUED maps
    // to pending, and its empty detailsUrl gives no address. A StatusContext takes its context as
    // the name and keeps no address. One without a context is named "Check", and lowercase pending
    // still maps to pending. STALE maps to unknown.
    expected.checks = {
        {"lint", CheckConclusion::failure, QUrl("https://github.com/octo/app/actions/runs/1/job/1")},
        {"build", CheckConclusion::running, QUrl("https://github.com/octo/app/actions/runs/1/job/2")},
        {"test", CheckConclusion::pending, std::nullopt},
        {"ci/circleci", CheckConclusion::success, std::nullopt},
        {"Check", CheckConclusion::pending, std::nullopt},
        {"odd", CheckConclusion::unknown, std::nullopt},
    };
    expected.additions = 12;
    expected.deletions = 3;
    expected.changedFiles = 2;
    expected.webURL = QUrl("https://github.com/octo/app/pull/7");
    expected.createdAt = utc("2024-05-01T08:30:00Z");
    expected.updatedAt = utc("2024-05-01T09:00:00Z");
    EXPECT_EQ(request, expected);

    // Each key is removed in turn, leaving a pull request with only its required fields.
    QByteArray bare = pullRequestJSON(7, kPullRequestsWeb);
    for (const char *key : {"assignees", "reviewRequests", "labels", "statusCheckRollup", "author", "body",
                            "reviewDecision", "mergeable", "mergeStateStatus", "additions"})
        bare = withKey(bare, key, QJsonValue::Undefined);
    const ChangeRequest sparse = mapped(bare);
    EXPECT_TRUE(sparse.assignees.isEmpty() && sparse.reviewers.isEmpty() && sparse.labels.isEmpty()
                && sparse.checks.isEmpty());
    EXPECT_FALSE(sparse.author || sparse.body || sparse.additions);
    // A missing review decision reads as pending, while a missing mergeable reads as unknown.
    EXPECT_EQ(sparse.reviewDecision, ReviewDecision::pending);
    EXPECT_EQ(sparse.mergeability, Mergeability::unknown);
}

TEST_F(GitHubProviderTest, PullRequestStateWords)
{
    struct Case
    {
        const char *state;
        QJsonValue reviewDecision;
        QJsonValue mergeable;
        QJsonValue mergeStateStatus;
        ChangeRequestLifecycleState lifecycle;
        ReviewDecision review;
        Mergeability mergeability;
    };
    using L = ChangeRequestLifecycleState;
    using R = ReviewDecision;
    using M = Mergeability;
    // mergeable decides first: UNKNOWN maps to checking, CONFLICTING to conflicts, and null to
    // unknown even when the status is BLOCKED. With MERGEABLE, the status matters: CLEAN maps to
    // mergeable, lowercase blocked to blocked, and BEHIND to mergeable. Empty or null review
    // decisions read as pending, lowercase review_required is recognized, and DISMISSED maps to
    // unknown.
    const Case cases[] = {
        {"OPEN", "APPROVED", "MERGEABLE", "CLEAN", L::opened, R::approved, M::mergeable},
        {"MERGED", "CHANGES_REQUESTED", "UNKNOWN", "UNKNOWN", L::merged, R::changesRequested, M::checking},
        {"CLOSED", "", "CONFLICTING", "DIRTY", L::closed, R::pending, M::conflicts},
        {"OPEN", QJsonValue::Null, "MERGEABLE", "blocked", L::opened, R::pending, M::blocked},
        {"OPEN", "review_required", "MERGEABLE", "BEHIND", L::opened, R::reviewRequired, M::mergeable},
        {"OPEN", "DISMISSED", QJsonValue::Null, "BLOCKED", L::opened, R::unknown, M::unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.reviewDecision.toString().toStdString() + " "
                     + c.mergeable.toString().toStdString());
        // Each case rewrites four keys of one pull request; an undefined value would remove the
        // key instead.
        QByteArray json = withKey(pullRequestJSON(1, kPullRequestsWeb), "state", c.state);
        json = withKey(json, "reviewDecision", c.reviewDecision);
        json = withKey(json, "mergeable", c.mergeable);
        json = withKey(json, "mergeStateStatus", c.mergeStateStatus);
        const ChangeRequest request = mapped(json);
        EXPECT_EQ(request.lifecycleState, c.lifecycle);
        EXPECT_EQ(request.reviewDecision, c.review);
        EXPECT_EQ(request.mergeability, c.mergeability);
    }
}

TEST_F(GitHubProviderTest, CreatePullRequestReadsItBack)
{
    // Create prints only an address. The provider takes 58 from it and follows with pr view 58, so
    // the returned title comes from the view.
    gh.onPrefix({"pr", "create"}, FakeCli::output("https://github.com/octo/app/pull/58\n"))
        .on(pullRequestView("58"), FakeCli::output(pullRequestJSON(58, kPullRequestsWeb)));

    CreateChangeRequestInput input;
    input.title = QStringLiteral("修复; \"quoted\"");
    input.sourceBranch = QStringLiteral("feature/x");
    input.targetBranch = QStringLiteral("main");
    // The empty reviewer is dropped, and the one holding a comma is passed wrapped in double
    // quotes. An unset body is still sent as an empty --body.
    input.reviewers = {QStringLiteral("bob"), QString(), QStringLiteral("octo/core,x")};
    input.isDraft = true;
    const ChangeRequest created = provider().createChangeRequest(dotComIdentity(), folder(), input);
    EXPECT_EQ(argvs(),
              (QList<QStringList>{
                  {"pr", "create", "--repo", "octo/app", "--title", "修复; \"quoted\"", "--body", "", "--head",
                   "feature/x", "--base", "main", "--draft", "--reviewer", "bob", "--reviewer", "\"octo/core,x\""},
                  pullRequestView("58"),
              }));
    EXPECT_EQ(created.id.number, 58);
    EXPECT_EQ(created.title, QStringLiteral("Add x"));

    gh.clearInvocations();
    input.isDraft = false;
    input.reviewers = {};
    input.body = QStringLiteral("line 1\nline 2");
    provider().createChangeRequest(dotComIdentity(), folder(), input);
    // Without draft or reviewers, neither flag appears, and a multi-line body stays one argument.
    EXPECT_EQ(argvs().value(0),
              QStringList({"pr", "create", "--repo", "octo/app", "--title", "修复; \"quoted\"", "--body",
                           "line 1\nline 2", "--head", "feature/x", "--base", "main"}));
}

TEST_F(GitHubProviderTest, ReviewMergeCommentAndDiff)
{
    const QString repo = QStringLiteral("ghe.example.com/team/tool");
    // Trailing blanks, a tab and a final blank line must survive, since the diff comes back
    // unchanged.
    const QByteArray diff =
        "diff --git a/a.txt b/a.txt\nindex 1..2 100644\n--- a/a.txt\n+++ b/a.txt\n@@ -1 +1 @@\n-old  \n+new\t\n\n";
    gh.on({"pr", "diff", "9", "--repo", repo}, FakeCli::output(diff));
    // The fallback answers the review, merge and comment calls, which return nothing.
    gh.setFallback(FakeCli::output("ignored\n"));

    GitHubCLIProvider github = provider();
    github.approveChangeRequest(9, enterpriseIdentity(), folder());
    github.requestChanges(9, QStringLiteral("请改一下\n\"this\""), enterpriseIdentity(), folder());
    github.mergeChangeRequest(9, enterpriseIdentity(), folder());
    github.addChangeRequestComment(9, QStringLiteral("LGTM; `x`"), enterpriseIdentity(), folder());
    EXPECT_EQ(github.changeRequestDiff(9, enterpriseIdentity(), folder()), QString::fromUtf8(diff));
    // For a host other than github.com, --repo carries host/owner/repo.
    EXPECT_EQ(argvs(),
              (QList<QStringList>{
                  {"pr", "review", "9", "--repo", repo, "--approve"},
                  {"pr", "review", "9", "--repo", repo, "--request-changes", "--body", "请改一下\n\"this\""},
                  {"pr", "merge", "9", "--repo", repo, "--merge"},
                  {"pr", "comment", "9", "--repo", repo, "--body", "LGTM; `x`"},
                  {"pr", "diff", "9", "--repo", repo},
              }));
}

TEST_F(GitHubProviderTest, PullRequestFailuresReachTheScreenAsGhSaidThem)
{
    const QString repo = QStringLiteral("octo/app");
    gh.on({"pr", "review", "4", "--repo", repo, "--approve"},
          FakeCli::failure(
              "failed to create review: GraphQL: Can not approve your own pull request (addPullRequestReview)\n"))
        .on({"pr", "review", "4", "--repo", repo, "--request-changes", "--body", ""},
            FakeCli::failure("body cannot be blank for request-changes review\n\nUsage:  gh pr review [<number> | "
                             "<url> | <branch>] [flags]\n"))
        .on({"pr", "merge", "4", "--repo", repo, "--merge"},
            FakeCli::failure(
                "X Pull request octo/app#4 is not mergeable: the base branch policy prohibits the merge.\n"))
        .on(pullRequestView("404"),
            FakeCli::failure(
                "GraphQL: Could not resolve to a PullRequest with the number of 404. (repository.pullRequest)\n"))
        .on(listFront("all", "0"), FakeCli::failure("invalid value for --limit: 0\n\nUsage:  gh pr list [flags]\n"))
        .on(pullRequestView("5"), FakeCli::output("{\"number\":5}"))
        .onPrefix({"pr", "create"}, FakeCli::output("Warning: 2 uncommitted changes\n"));

    GitHubCLIProvider github = provider();
    struct Case
    {
        const char *name;
        std::function<void()> call;
        QString text;
    };
    // The text names gh and its first subcommand word, without the arguments, plus the exit code,
    // followed by gh's stderr with the last newline dropped and inner blank lines kept. A view
    // missing title is a parse error. Create output without an address, a negative number and a
    // missing gh each get their own message.
    const Case cases[] = {
        {"own approval", [&] { github.approveChangeRequest(4, dotComIdentity(), folder()); },
         "命令 gh pr review 执行失败（1）：failed to create review: GraphQL: Can not approve your own pull request "
         "(addPullRequestReview)"},
        {"empty request-changes body", [&] { github.requestChanges(4, QString(), dotComIdentity(), folder()); },
         "命令 gh pr review 执行失败（1）：body cannot be blank for request-changes review\n\nUsage:  gh pr review "
         "[<number> | <url> | "
         "<branch>] [flags]"},
        {"blocked merge", [&] { github.mergeChangeRequest(4, dotComIdentity(), folder()); },
         "命令 gh pr merge 执行失败（1）：X Pull request octo/app#4 is not mergeable: the base branch policy prohibits "
         "the merge."},
        {"unknown number", [&] { github.changeRequest(404, dotComIdentity(), folder()); },
         "命令 gh pr view 执行失败（1）：GraphQL: Could not resolve to a PullRequest with the number of 404. "
         "(repository.pullRequest)"},
        {"limit refused",
         [&] {
             // A limit of 0 and no state give listFront("all", "0"), which the fake refuses.
             github.listChangeRequests(dotComIdentity(), folder(), {std::nullopt, {}, {}, {}, 0});
         },
         "命令 gh pr list 执行失败（1）：invalid value for --limit: 0\n\nUsage:  gh pr list [flags]"},
        {"malformed view", [&] { github.changeRequest(5, dotComIdentity(), folder()); },
         "无法解析 GitHub 返回的数据：缺少字段 title"},
        {"create without address",
         [&] {
             // The input holds title, no body, head h and base main. The fake prints a warning
             // instead of an address, so no view follows.
             github.createChangeRequest(dotComIdentity(), folder(), {"t", {}, "h", "main"});
         },
         "命令 gh create 返回了无法解析的数据：未返回 Issue/PR URL"},
        {"negative number", [&] { github.changeRequestDiff(-7, dotComIdentity(), folder()); },
         "命令 gh pr diff 返回了无法解析的数据：编号无效"},
        {"no gh", [&] { missingProvider().mergeChangeRequest(4, dotComIdentity(), folder()); },
         "未安装 gh，无法访问 GitHub"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureText(c.call), c.text);
    }
    // The create without an address read nothing back; the negative number and the missing
    // gh ran nothing.
    EXPECT_EQ(argvs().size(), 7);
    // The create is the last recorded call, so the diff with -7 and the missing-gh merge added
    // nothing.
    EXPECT_EQ(argvs().constLast().mid(0, 2), QStringList({"pr", "create"}));
}

TEST_F(GitHubProviderTest, PullRequestsThroughTheirFutureForm)
{
    gh.on(pullRequestView("7"), FakeCli::output(pullRequestJSON(7, kPullRequestsWeb)))
        .on(pullRequestView("8"),
            FakeCli::failure("GraphQL: Could not resolve to a PullRequest with the number of 8.\n"));
    // async takes the provider through a shared pointer.
    auto github = std::make_shared<GitHubCLIProvider>(provider());

    QFuture<ChangeRequest> found = HostingProviders::async(github, &ChangeRequestProviding::changeRequest, qint64(7),
                                                           dotComIdentity(), folder(), Async::CancellationToken());
    ASSERT_TRUE(awaitFuture(found));
    // id() is built as platform:host:owner/repo#number.
    EXPECT_EQ(found.result().id.id(), QStringLiteral("github:github.com:octo/app#7"));

    QFuture<ChangeRequest> missing = HostingProviders::async(github, &ChangeRequestProviding::changeRequest, qint64(8),
                                                             dotComIdentity(), folder(), Async::CancellationToken());
    ASSERT_TRUE(awaitFuture(missing));
    // The CLI failure is carried by the future and rethrown as CLICommandError when result() is
    // read.
    EXPECT_THROW(missing.result(), CLICommandError);
}

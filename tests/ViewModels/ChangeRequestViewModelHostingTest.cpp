// The review view model through the real providers, over fake gh and glab.
#include "ViewModels/ChangeRequestViewModel.h"

#include "Services/Hosting/GitHubProviderFixture.h"
#include "Support/AwaitFuture.h"
#include "ViewModels/HostingWorkspaceFixture.h"

#include <gtest/gtest.h>

namespace {

// Web URL fed to pullRequestJSON, so the fake gh output describes the same project as the github
// remote the tests open.
const QString kOctoWeb = QStringLiteral("https://github.com/octo/app");

// Builds a minimal request on github.com. The default path matches the opened remote, and a
// different path makes a request of another project.
ChangeRequest pullRequest(qint64 number, const QString &path = QStringLiteral("octo/app"))
{
    ChangeRequest request;
    request.id = {HostingPlatform::github, QStringLiteral("github.com"), path, number};
    request.title = QStringLiteral("Add x");
    return request;
}

class ChangeRequestViewModelHostingTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    // Loads the workspace for the remote, then empties both fake logs so that assertions see only
    // the commands run by the step under test.
    void open(const QString &remote)
    {
        awaitFuture(model->load(repository(remote)));
        gh.clearInvocations();
        glab.clearInvocations();
    }

    // The first two arguments of every gh call: "pr list", "api markdown"…
    QStringList ghCommands() const
    {
        QStringList commands;
        // mid(0, 2) also copes with calls that have fewer than two arguments.
        for (const FakeCli::Invocation &call : gh.invocations())
            commands << call.arguments.mid(0, 2).join(u' ');
        return commands;
    }

    ChangeRequestViewModel viewModel;
};

} // namespace

TEST_F(ChangeRequestViewModelHostingTest, WaitingForMyReviewAsksGhForIt)
{
    open(QStringLiteral("git@github.com:octo/app.git"));
    gh.onPrefix({"pr", "list"}, FakeCli::output("[" + pullRequestJSON(7, kOctoWeb) + "]"));
    // No lifecycle filter becomes --state all, and the reviewer @me becomes --search
    // review-requested:@me; both are checked as a flag with its value next to it.
    viewModel.setLifecycleFilter(std::nullopt);
    viewModel.setReviewerFilter(QStringLiteral("@me"));
    awaitFuture(viewModel.loadRequests(*model));
    ASSERT_EQ(gh.invocations().size(), 1);
    const QStringList arguments = gh.invocations().at(0).arguments;
    EXPECT_EQ(arguments.mid(arguments.indexOf("--state"), 2), (QStringList{"--state", "all"}));
    EXPECT_EQ(arguments.mid(arguments.indexOf("--search"), 2), (QStringList{"--search", "review-requested:@me"}));
    ASSERT_EQ(viewModel.requests().size(), 1);
    EXPECT_EQ(viewModel.requests().at(0).id.number, 7);
    EXPECT_FALSE(viewModel.errorMessage());
}

TEST_F(ChangeRequestViewModelHostingTest, ApprovingRunsGhThenReloadsTheListAndTheRequest)
{
    open(QStringLiteral("git@github.com:octo/app.git"));
    // on() answers only these exact arguments, so the approval must name the number, the repo path
    // and --approve. The other handlers match by prefix.
    gh.on({"pr", "review", "7", "--repo", "octo/app", "--approve"}, FakeCli::output(""));
    gh.onPrefix({"pr", "list"}, FakeCli::output("[" + pullRequestJSON(7, kOctoWeb) + "]"));
    gh.onPrefix({"pr", "view", "7"}, FakeCli::output(pullRequestJSON(7, kOctoWeb)));
    gh.onPrefix({"api", "markdown"},
                FakeCli::output("<p>Fixes <a href=\"https://github.com/octo/app/issues/3\">#3</a></p>"));
    viewModel.setSelectedRequest(pullRequest(7));
    awaitFuture(viewModel.approve(pullRequest(7), *model));
    // First the approval, then a list reload, then the request's detail, whose body is rendered
    // through gh api markdown.
    EXPECT_EQ(ghCommands(), (QStringList{"pr review", "pr list", "pr view", "api markdown"}));
    ASSERT_TRUE(viewModel.selectedRequest());
    EXPECT_EQ(viewModel.selectedRequest()->body, "Fixes #3");
    EXPECT_EQ(viewModel.renderedBodyHTML(), "<p>Fixes <a href=\"https://github.com/octo/app/issues/3\">#3</a></p>");
    EXPECT_FALSE(viewModel.errorMessage());
    EXPECT_FALSE(viewModel.isLoadingDetail());
}

TEST_F(ChangeRequestViewModelHostingTest, GitLabHasNoRequestForChanges)
{
    open(QStringLiteral("git@gitlab.com:group/app.git"));
    ChangeRequest mergeRequest;
    mergeRequest.id = {HostingPlatform::gitlab, QStringLiteral("gitlab.com"), QStringLiteral("group/app"), 4};
    // The refusal comes before any command: glab is never run, and the reason becomes the error
    // message.
    awaitFuture(viewModel.requestChanges(mergeRequest, QStringLiteral("please split it"), *model));
    EXPECT_EQ(viewModel.errorMessage(),
              "GitLab 当前不支持操作：GitLab 没有与 GitHub Request changes 等价的原生评审状态");
    EXPECT_TRUE(glab.invocations().isEmpty());
}

TEST_F(ChangeRequestViewModelHostingTest, ARequestOfAnotherProjectRunsNoCommand)
{
    open(QStringLiteral("git@github.com:octo/app.git"));
    // Any gh call would succeed here, so an empty invocation log shows that the project check
    // refused all four actions before running anything.
    gh.setFallback(FakeCli::output(""));
    const ChangeRequest foreign = pullRequest(7, QStringLiteral("octo/other"));
    awaitFuture(viewModel.approve(foreign, *model));
    awaitFuture(viewModel.merge(foreign, *model));
    awaitFuture(viewModel.requestChanges(foreign, QStringLiteral("no"), *model));
    EXPECT_FALSE(awaitResult(viewModel.addComment(foreign, QStringLiteral("hi"), *model)));
    EXPECT_EQ(viewModel.errorMessage(), "此 PR/MR 不属于当前仓库，操作未执行");
    EXPECT_TRUE(gh.invocations().isEmpty());
}

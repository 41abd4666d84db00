#include "Platform/AppError.h"
#include "Services/Git/GitError.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/GitHubCLIProvider.h"
#include "Services/Hosting/GitLabCLIProvider.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/FakeCli.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kNul = QStringLiteral("前") + QChar(u'\0') + QStringLiteral("后");

struct PlatformCase
{
    const char *name;
    HostingPlatform platform;
    RemoteRepositoryIdentity identity;
};

// Each provider over a fake tool that would answer every call, so anything sent shows as a record.
struct ProviderUnderTest
{
    std::unique_ptr<FakeCli> cli;
    std::unique_ptr<HostingProvider> provider;
};

ProviderUnderTest makeProvider(HostingPlatform platform)
{
    ProviderUnderTest made;
    made.cli = std::make_unique<FakeCli>(cliExecutableName(platform));
    made.cli->setFallback(FakeCli::output("{}"));
    if (platform == HostingPlatform::github)
        made.provider = std::make_unique<GitHubCLIProvider>(defaultCommandRunner(), made.cli->locator());
    else
        made.provider = std::make_unique<GitLabCLIProvider>(defaultCommandRunner(), made.cli->locator());
    return made;
}

// What `call` throws, as the screen shows it, with whether it was a provider's refusal of a text.
std::pair<QString, bool> fieldRefusal(const std::function<void()> &call)
{
    try {
        call();
    } catch (const HostingProviderError &error) {
        return {error.localizedDescription(), error.kind() == HostingProviderError::Kind::invalidText};
    } catch (const AppError &error) {
        return {error.localizedDescription(), false};
    }
    return {QStringLiteral("(no error)"), false};
}

} // namespace

// Argv ends at U+0000: a text holding one would reach the host cut short while the call
// succeeds. Every text a provider hands to its tool is refused first, naming the field.
TEST(HostingTextFieldsTest, ATextHoldingNulIsRefusedNamingItsFieldAndNothingRuns)
{
    QTemporaryDir folder;
    using Call = std::function<void(HostingProvider &, const RemoteRepositoryIdentity &, const QString &)>;
    struct Case
    {
        const char *name;
        QString field;
        Call call;
        bool gitlab = true; // GitLab has no request-changes review
    };
    const auto workQuery = [](auto set) {
        WorkItemQuery query;
        set(query);
        return query;
    };
    const auto requestQuery = [](auto set) {
        ChangeRequestQuery query;
        set(query);
        return query;
    };
    const auto newItem = [](auto set) {
        CreateWorkItemInput input{QStringLiteral("标题")};
        set(input);
        return input;
    };
    const auto newRequest = [](auto set) {
        CreateChangeRequestInput input{QStringLiteral("标题"), QStringLiteral("body"), QStringLiteral("feature"),
                                       QStringLiteral("main")};
        set(input);
        return input;
    };
    const Case cases[] = {
        {"issue list: assignee", "指派人",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.listWorkItems(id, dir, workQuery([](WorkItemQuery &q) { q.assignee = kNul; }));
         }},
        {"issue list: search", "搜索内容",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.listWorkItems(id, dir, workQuery([](WorkItemQuery &q) { q.searchText = kNul; }));
         }},
        {"issue list: label", "标签",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.listWorkItems(id, dir, workQuery([](WorkItemQuery &q) { q.labels = {QStringLiteral("bug"), kNul}; }));
         }},
        {"issue create: title", "标题",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createWorkItem(id, dir, newItem([](CreateWorkItemInput &i) { i.title = kNul; }));
         }},
        {"issue create: body", "描述",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createWorkItem(id, dir, newItem([](CreateWorkItemInput &i) { i.body = kNul; }));
         }},
        {"issue create: assignee", "指派人",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createWorkItem(id, dir, newItem([](CreateWorkItemInput &i) { i.assignees = {kNul}; }));
         }},
        // A status label would be created on the host before the issue.
        {"issue create: label", "标签",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createWorkItem(id, dir, newItem([](CreateWorkItemInput &i) {
                                  i.labels = {QStringLiteral("status:todo"), kNul};
                              }));
         }},
        {"issue create: milestone", "里程碑",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createWorkItem(id, dir, newItem([](CreateWorkItemInput &i) { i.milestone = kNul; }));
         }},
        {"issue comment", "评论",
         [&](HostingProvider &p, const auto &id, const auto &dir) { p.addWorkItemComment(3, kNul, id, dir); }},
        {"issue labels", "标签",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.updateWorkItemLabels(3, {QStringLiteral("status:done"), kNul}, id, dir);
         }},
        {"request list: author", "作者",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.listChangeRequests(id, dir, requestQuery([](ChangeRequestQuery &q) { q.author = kNul; }));
         }},
        {"request list: reviewer", "评审人",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.listChangeRequests(id, dir, requestQuery([](ChangeRequestQuery &q) { q.reviewer = kNul; }));
         }},
        {"request list: search", "搜索内容",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.listChangeRequests(id, dir, requestQuery([](ChangeRequestQuery &q) { q.searchText = kNul; }));
         }},
        {"request create: title", "标题",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createChangeRequest(id, dir, newRequest([](CreateChangeRequestInput &i) { i.title = kNul; }));
         }},
        {"request create: body", "描述",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createChangeRequest(id, dir, newRequest([](CreateChangeRequestInput &i) { i.body = kNul; }));
         }},
        {"request create: reviewer", "评审人",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createChangeRequest(id, dir, newRequest([](CreateChangeRequestInput &i) { i.reviewers = {kNul}; }));
         }},
        {"request create: source", "源分支",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createChangeRequest(id, dir, newRequest([](CreateChangeRequestInput &i) {
                                       i.sourceBranch = QStringLiteral("feature") + kNul;
                                   }));
         }},
        {"request create: target", "目标分支",
         [&](HostingProvider &p, const auto &id, const auto &dir) {
             p.createChangeRequest(id, dir, newRequest([](CreateChangeRequestInput &i) {
                                       i.targetBranch = QStringLiteral("main") + kNul;
                                   }));
         }},
        {"request changes", "评审意见",
         [&](HostingProvider &p, const auto &id, const auto &dir) { p.requestChanges(4, kNul, id, dir); }, false},
        {"request comment", "评论",
         [&](HostingProvider &p, const auto &id, const auto &dir) { p.addChangeRequestComment(4, kNul, id, dir); }},
        {"markdown", "Markdown 内容",
         [&](HostingProvider &p, const auto &id, const auto &dir) { p.renderMarkdown(kNul, id, dir); }},
    };
    const PlatformCase platforms[] = {
        {"gh", HostingPlatform::github, {HostingPlatform::github, "github.com", "octo", "app", "origin"}},
        {"glab", HostingPlatform::gitlab, {HostingPlatform::gitlab, "gitlab.com", "group", "app", "origin"}},
    };
    for (const PlatformCase &platform : platforms) {
        for (const Case &c : cases) {
            if (platform.platform == HostingPlatform::gitlab && !c.gitlab)
                continue;
            SCOPED_TRACE(std::string(platform.name) + ": " + c.name);
            ProviderUnderTest made = makeProvider(platform.platform);
            const auto [text, isRefusal] =
                fieldRefusal([&] { c.call(*made.provider, platform.identity, folder.path()); });
            EXPECT_TRUE(isRefusal);
            EXPECT_EQ(text,
                      c.field + QStringLiteral("含有空字符（U+0000），没有发送到 ") + displayName(platform.platform));
            EXPECT_TRUE(made.cli->invocations().isEmpty()) << "nothing is sent";
        }
    }
}

#include "MainWindowTestSupport.h"

#include "Services/Hosting/HostingProviderRegistry.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "Views/Shell/PlaceholderScreen.h"
#include "Views/Shell/WorkspaceToolbar.h"

#include <QToolButton>

#include <gtest/gtest.h>

TEST(ContentViewHostingTest, EachOpenedRepositoryLoadsTheWindowsHostingContextForItsToolbarAndScreens)
{
    FakeCli gh;
    gh.on({"--version"}, FakeCli::output("gh version 2.23.0\n"));
    gh.on(HostingWorkspaceFixture::userQuery("github.com"), FakeCli::output(R"({"login":"octo"})"));
    FakeCli glab(QStringLiteral("glab"));
    glab.on({"--version"}, FakeCli::output("glab 1.36.0\n"));
    glab.on(HostingWorkspaceFixture::userQuery("gitlab.example.com"),
            FakeCli::output(R"({"id":7,"username":"alice"})"));
    const HostingProviderRegistry providers(GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                            GitLabCLIProvider(defaultCommandRunner(), glab.locator()));

    TestRepo first;
    first.commitFile("a.txt", "one\n", "first").addRemote("origin", "https://github.com/octo/app.git");
    TestRepo second;
    second.commitFile("b.txt", "two\n", "second").addRemote("origin", "git@gitlab.example.com:team/tool.git");

    MainWindowHarness window(&providers);
    HostingWorkspaceViewModel *screensGot = nullptr;
    window.environment->destinations().registerScreen(
        SidebarItem::Kind::settings, [&screensGot](const ScreenEnvironment &environment, const SidebarItem &item) {
            screensGot = environment.hosting;
            return new PlaceholderScreen(item);
        });
    HostingWorkspaceViewModel &hosting = window.context->hostingViewModel();

    ASSERT_TRUE(window.open(first.path()));
    WorkspaceToolbar *toolbar = window.content()->toolbar();
    EXPECT_EQ(hosting.repository()->path, window.workspace().repositoryPath());
    ASSERT_TRUE(waitUntil([&] { return toolbar->hostingStatusText() == "GitHub · @octo"; }))
        << toolbar->hostingStatusText().toStdString();
    EXPECT_EQ(toolbar->hostingSymbol(), "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(hosting.identity()->repositoryPath(), "octo/app");

    toolbar->hostingButton()->click();
    EXPECT_EQ(window.content()->selectedView(), SidebarItem(SidebarItem::Kind::settings));
    EXPECT_EQ(screensGot, &hosting) << "screens get the window's hosting context";

    ASSERT_TRUE(window.open(second.path()));
    EXPECT_EQ(hosting.repository()->path, window.workspace().repositoryPath());
    ASSERT_TRUE(waitUntil([&] { return toolbar->hostingStatusText() == "GitLab · @alice"; }))
        << toolbar->hostingStatusText().toStdString();
    EXPECT_EQ(toolbar->hostingSymbol(), "shippingbox.fill");
    EXPECT_EQ(hosting.requireContext().identity.repositoryPath(), "team/tool");
}

/*
 * Opens repositories in a test main window whose hosting providers are backed by fake gh and glab
 * command lines that answer canned queries. The first test checks one window's hosting view model.
 * Opening two repositories in turn retargets it, and the toolbar's status text and symbol follow
 * the provider. The settings screen receives the same view model. The second test opens two
 * windows on one environment and checks that each toolbar's notification badge counts only its own
 * repository's unread threads.
 */
#include "MainWindowTestSupport.h"

#include "Services/Hosting/HostingProviderRegistry.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "ViewModels/NotificationManager.h"
#include "Views/Shell/PlaceholderScreen.h"
#include "Views/Shell/WorkspaceToolbar.h"
#include "Views/Shell/WorkspaceToolbarLabel.h"

#include <QToolButton>

#include <gtest/gtest.h>

TEST(ContentViewHostingTest, EachOpenedRepositoryLoadsTheWindowsHostingContextForItsToolbarAndScreens)
{
    // FakeCli answers an exact argument list with fixed output: the version probe and the user
    // query are what the provider needs to report a signed-in identity.
    FakeCli gh;
    gh.on({"--version"}, FakeCli::output("gh version 2.23.0\n"));
    gh.on(HostingWorkspaceFixture::userQuery("github.com"), FakeCli::output(R"({"login":"octo"})"));
    FakeCli glab(QStringLiteral("glab"));
    glab.on({"--version"}, FakeCli::output("glab 1.36.0\n"));
    glab.on(HostingWorkspaceFixture::userQuery("gitlab.example.com"),
            FakeCli::output(R"({"id":7,"username":"alice"})"));
    // Both providers find their executables through the fake locators, so every command goes to
    // the canned answers.
    const HostingProviderRegistry providers(GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                            GitLabCLIProvider(defaultCommandRunner(), glab.locator()));

    TestRepo first;
    first.commitFile("a.txt", "one\n", "first").addRemote("origin", "https://github.com/octo/app.git");
    TestRepo second;
    // The scp-style remote points at the custom GitLab host, which the glab fake answers for.
    second.commitFile("b.txt", "two\n", "second").addRemote("origin", "git@gitlab.example.com:team/tool.git");

    MainWindowHarness window(&providers);
    // Records the hosting pointer that the factory hands to the settings screen, for comparison
    // with the window's own view model.
    HostingWorkspaceViewModel *screensGot = nullptr;
    window.environment->destinations().registerScreen(
        SidebarItem::Kind::settings, [&screensGot](const ScreenEnvironment &environment, const SidebarItem &item) {
            screensGot = environment.hosting;
            return new PlaceholderScreen(item);
        });
    // One hosting view model belongs to the window and is reused for every repository opened in
    // it.
    HostingWorkspaceViewModel &hosting = window.context->hostingViewModel();

    ASSERT_TRUE(window.open(first.path()));
    WorkspaceToolbar *toolbar = window.content()->toolbar();
    EXPECT_EQ(hosting.repository()->path, window.workspace().repositoryPath());
    // Identity is resolved asynchronously, so the status text is polled; the streamed message
    // shows the last text seen on failure.
    ASSERT_TRUE(waitUntil([&] { return toolbar->hostingStatusText() == "GitHub · @octo"; }))
        << toolbar->hostingStatusText().toStdString();
    EXPECT_EQ(toolbar->hostingSymbol(), "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(hosting.identity()->repositoryPath(), "octo/app");

    // The hosting button selects the settings destination, which builds its screen through the
    // registered factory.
    toolbar->hostingButton()->click();
    EXPECT_EQ(window.content()->selectedView(), SidebarItem(SidebarItem::Kind::settings));
    EXPECT_EQ(screensGot, &hosting) << "screens get the window's hosting context";

    // Opening a second repository in the same window retargets the same hosting view model rather
    // than creating another.
    ASSERT_TRUE(window.open(second.path()));
    EXPECT_EQ(hosting.repository()->path, window.workspace().repositoryPath());
    ASSERT_TRUE(waitUntil([&] { return toolbar->hostingStatusText() == "GitLab · @alice"; }))
        << toolbar->hostingStatusText().toStdString();
    EXPECT_EQ(toolbar->hostingSymbol(), "shippingbox.fill");
    // requireContext gives the resolved context directly; the identity's repository path comes
    // from the scp remote.
    EXPECT_EQ(hosting.requireContext().identity.repositoryPath(), "team/tool");
}

TEST(ContentViewHostingTest, EachWindowsToolbarCountsTheUnreadNotificationsOfItsOwnProject)
{
    FakeCli gh;
    gh.on({"--version"}, FakeCli::output("gh version 2.23.0\n"));
    gh.on(HostingWorkspaceFixture::userQuery("github.com"), FakeCli::output(R"({"login":"octo"})"));
    // Two unread threads of octo/app, one of octo/other.
    const auto thread = [](const char *id, const char *repository) {
        return QByteArray(R"({"id":")") + id
            + R"(","unread":true,"reason":"mention","updated_at":"2024-05-01T08:30:00Z",)"
            + R"("subject":{"title":"T","url":null,"type":"Issue"},"repository":{"full_name":")" + repository
            + R"(","html_url":"https://github.com/)" + repository + R"("}})";
    };
    // Only this exact argument list is answered: unread threads only, up to 100 per page, on the
    // github.com host.
    gh.on({"api", "notifications?all=false&participating=false&per_page=100", "--hostname", "github.com"},
          FakeCli::output("[" + thread("1", "octo/app") + "," + thread("2", "octo/app") + ","
                          + thread("3", "octo/other") + "]"));
    // An empty locator for glab means no GitLab command line is found.
    const HostingProviderRegistry providers(GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                            GitLabCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator()));
    TestRepo app;
    app.commitFile("a.txt", "one\n", "first").addRemote("origin", "https://github.com/octo/app.git");
    TestRepo local;
    // This repository has no remote, so it has no hosting project.
    local.commitFile("b.txt", "two\n", "second");

    MainWindowHarness first(&providers);
    ASSERT_TRUE(first.open(app.path()));
    WorkspaceToolbar *toolbar = first.content()->toolbar();
    // Of the three unread threads, two belong to octo/app, so the first window's badge is 2.
    ASSERT_TRUE(waitUntil([&] { return toolbar->moreButton()->badgeCount() == 2; }))
        << toolbar->moreButton()->badgeCount();

    // A second window of the same program on a repository without a host counts nothing.
    ProjectWindowFrame secondFrame;
    // The second context is built on the first window's environment, so both windows share one
    // notification manager.
    auto *secondContext = new ProjectWindowContext(*first.environment, {}, &secondFrame);
    secondFrame.setContext(secondContext);
    secondFrame.resize(1100, 720);
    secondFrame.show();
    // awaitFuture blocks until the add finishes; the toolbar is then created on a later event
    // pass, hence the wait that follows.
    ASSERT_TRUE(awaitFuture(secondContext->repositoryViewModel().addRepository(local.path())));
    ASSERT_TRUE(waitUntil([&] { return secondFrame.rootView()->content()->toolbar() != nullptr; }));
    WorkspaceToolbar *secondToolbar = secondFrame.rootView()->content()->toolbar();
    // Waiting until the shared manager has loaded for the second hosting context keeps a 0 from
    // passing merely because nothing has loaded yet.
    ASSERT_TRUE(
        waitUntil([&] { return first.environment->notifications().hasLoaded(secondContext->hostingViewModel()); }));
    EXPECT_EQ(secondToolbar->moreButton()->badgeCount(), 0);
    // Loading for the second window leaves the first window's count untouched.
    EXPECT_EQ(toolbar->moreButton()->badgeCount(), 2);
}

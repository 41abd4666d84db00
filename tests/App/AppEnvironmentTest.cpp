#include "App/AppEnvironment.h"

#include "App/ProjectWindowContext.h"
#include "Services/Git/GitManager.h"
#include "Support/AwaitFuture.h"
#include "Support/TestEnvironment.h"
#include "Support/TestRepo.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Shell/DestinationFactory.h"

#include <gtest/gtest.h>

// The windows of one program share what its environment holds: a repository opened in one
// is remembered for the next and is the facade's current one.
TEST(AppEnvironmentTest, WindowsShareTheEnvironmentsStoreAndGitManager)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    TestEnvironment environment;
    ProjectWindowContext first(*environment, {});
    ASSERT_TRUE(awaitFuture(first.repositoryViewModel().addRepository(repo.path())));
    ASSERT_TRUE(environment->gitManager().currentRepository().has_value());
    EXPECT_EQ(environment->gitManager().currentRepository()->normalizedPath(), Repository::normalizePath(repo.path()));

    ProjectWindowContext second(*environment, {});
    ASSERT_EQ(second.repositoryViewModel().repositories().size(), 1);
    EXPECT_EQ(second.repositoryViewModel().repositories().first().normalizedPath(),
              Repository::normalizePath(repo.path()));
    EXPECT_EQ(&second.destinations(), &first.destinations());
}

// Two environments share nothing: what one registers or remembers, the other never sees.
TEST(AppEnvironmentTest, EnvironmentsAreIndependent)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    TestEnvironment one, other;
    one->registerScreens();
    EXPECT_TRUE(one->destinations().hasScreen(SidebarItem::Kind::fileStatus));
    EXPECT_TRUE(one->destinations().hasSheet(DestinationFactory::Sheet::createStash));
    EXPECT_FALSE(other->destinations().hasScreen(SidebarItem::Kind::fileStatus));

    ProjectWindowContext window(*one, {});
    ASSERT_TRUE(awaitFuture(window.repositoryViewModel().addRepository(repo.path())));
    ProjectWindowContext elsewhere(*other, {});
    EXPECT_TRUE(elsewhere.repositoryViewModel().repositories().isEmpty());
    EXPECT_FALSE(other->gitManager().currentRepository().has_value());
}

// The screenshot tool and every window test build their environment here: its gh and glab
// are fakes, so an installed tool is never run.
TEST(AppEnvironmentTest, ATestsEnvironmentRunsOnlyFakeHostingTools)
{
    TestEnvironment environment;
    for (const HostingPlatform platform : {HostingPlatform::github, HostingPlatform::gitlab}) {
        const FakeCli &fake = platform == HostingPlatform::github ? environment.gh : environment.glab;
        const ProviderStatus status =
            environment->hostingProviders().provider(platform)->status(QStringLiteral("example.com"));
        EXPECT_EQ(status.executablePath, fake.path());
        EXPECT_FALSE(fake.invocations().isEmpty());
    }
}

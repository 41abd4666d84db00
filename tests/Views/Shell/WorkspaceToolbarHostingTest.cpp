/*
 * Checks WorkspaceToolbar's hosting button as it follows a HostingWorkspaceViewModel: the symbol,
 * status text and tool tip for each state the hosting context reaches, and that a click always
 * asks for the settings destination. The fixture supplies fake gh and glab command lines, a
 * provider registry and a hosting model. ToolbarHarness builds a GitWorkspaceViewModel over the
 * test's UserDefaults and a toolbar that follows the hosting model. The first test loads one
 * repository per case and waits for the check to finish. The second slows the fake answers to see
 * the in-between checking states.
 */
#include "ViewModels/HostingWorkspaceFixture.h"

#include "Support/AwaitFuture.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/WorkspaceToolbar.h"

#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The symbols the toolbar shows: kCode for GitHub, for no remote and for unknown hosts; kBox for
// GitLab.
const QString kCode = QStringLiteral("chevron.left.forwardslash.chevron.right");
const QString kBox = QStringLiteral("shippingbox.fill");

// The repository toolbar of a window following its hosting context.
struct ToolbarHarness
{
    // Members are built in declaration order, workspace and factory before the toolbar that refers
    // to both, so that order must not change.
    explicit ToolbarHarness(UserDefaults &defaults, HostingWorkspaceViewModel &hosting)
        : workspace(over(defaults))
        , toolbar(workspace, factory)
    {
        toolbar.followHosting(hosting);
    }

    static GitWorkspaceViewModel::Dependencies over(UserDefaults &defaults)
    {
        GitWorkspaceViewModel::Dependencies dependencies;
        dependencies.defaults = &defaults;
        return dependencies;
    }

    GitWorkspaceViewModel workspace;
    DestinationFactory factory;
    WorkspaceToolbar toolbar;
};

class WorkspaceToolbarHostingTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
};

} // namespace

TEST_F(WorkspaceToolbarHostingTest, TheHostingButtonSaysWhatTheContextKnows)
{
    // Same GitHub provider, but its GitLab provider finds no glab, for the "glab not installed"
    // case.
    const HostingProviderRegistry withoutGlab(GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                              GitLabCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator()));
    // Answers per host: github.com is signed in as octo, the second host fails with exit code 4,
    // the third returns text that is not JSON, and glab reports its version but is refused with
    // 401.
    githubReady(QStringLiteral("github.com"), QStringLiteral("octo"));
    gh.on(userQuery(QStringLiteral("github.example.com")),
          FakeCli::failure("To get started with GitHub CLI, please run:  gh auth login\n", 4));
    gh.on(userQuery(QStringLiteral("github.odd.example")), FakeCli::output("<html>"));
    glab.on({QStringLiteral("--version")}, FakeCli::output("glab 1.36.0\n"));
    glab.on(userQuery(QStringLiteral("gitlab.com")), FakeCli::failure("glab: 401 Unauthorized\n", 1));

    struct Case
    {
        const char *name;
        std::optional<QString> url; // none: no remote at all
        bool glabInstalled;
        QString symbol;
        QString text;
    };
    // Failure texts name the command, its exit code in parentheses and the error output without
    // its trailing newline.
    const Case cases[] = {
        {"no remote", std::nullopt, true, kCode, "当前仓库没有可用远端"},
        {"a host of neither platform", "https://code.example.com/team/app.git", true, kCode,
         "无法自动判断 code.example.com 使用 GitHub 还是 GitLab"},
        {"signed in", "https://github.com/octo/app.git", true, kCode, "GitHub · @octo"},
        {"not signed in", "git@github.example.com:team/app.git", true, kCode,
         "命令 gh api user 执行失败（4）：To get started with GitHub CLI, please run:  gh auth login"},
        {"an answer that does not read", "https://github.odd.example/team/app", true, kCode, "不是有效的 JSON"},
        {"glab not installed", "https://gitlab.com/team/app.git", false, kBox, "未安装 glab"},
        {"glab refused", "https://gitlab.com/team/app.git", true, kBox,
         "命令 glab api user 执行失败（1）：glab: 401 Unauthorized"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<HostingWorkspaceViewModel> hosting = makeModel(c.glabInstalled ? registry : withoutGlab);
        ToolbarHarness window(defaults.defaults(), *hosting);
        // The no-remote case clears the remotes that repository() builds, as an empty URL alone
        // does not.
        Repository repository = this->repository(c.url.value_or(QString()));
        if (!c.url)
            repository.remotes.clear();
        ASSERT_TRUE(awaitFuture(hosting->load(repository)));
        EXPECT_EQ(window.toolbar.hostingSymbol(), c.symbol);
        EXPECT_EQ(window.toolbar.hostingStatusText(), c.text);
        // The tool tip must match the status text exactly.
        EXPECT_EQ(window.toolbar.hostingButton()->toolTip(), c.text) << "the help is plain text";
    }
}

TEST_F(WorkspaceToolbarHostingTest, TheButtonFollowsEveryChangeAndAlwaysOpensTheSettings)
{
    // gh answers its version only after a while the first time.
    gh.onEach({QStringLiteral("--version")},
              {slow(FakeCli::output("gh version 2.23.0\n"), 120), FakeCli::output("gh version 2.23.0\n")});
    // These fake answers stay the same for the whole test; only the first gh --version answer and
    // every glab --version answer are slowed.
    gh.on(userQuery(QStringLiteral("github.com")), FakeCli::output(R"({"login":"octo"})"));
    glab.on({QStringLiteral("--version")}, slow(FakeCli::output("glab 1.36.0\n"), 120));
    ToolbarHarness window(defaults.defaults(), *model);
    QSignalSpy opened(&window.toolbar, &WorkspaceToolbar::destinationRequested);
    // takeFirst empties the spy, so each call checks exactly one new request, for settings.
    const auto clickAndExpectSettings = [&] {
        window.toolbar.hostingButton()->click();
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.takeFirst().at(0).value<SidebarItem>(), SidebarItem(SidebarItem::Kind::settings));
    };

    // Before any load the button shows the code symbol and says no platform is known yet.
    EXPECT_EQ(window.toolbar.hostingSymbol(), kCode);
    EXPECT_EQ(window.toolbar.hostingStatusText(), "尚未识别代码托管平台");
    clickAndExpectSettings();

    const Repository github = repository(QStringLiteral("https://github.com/octo/app.git"));
    (void)model->load(github);
    EXPECT_EQ(window.toolbar.hostingStatusText(), "正在检查 GitHub");
    clickAndExpectSettings();
    // Waiting until gh is called ensures the slow check is under way before the override replaces
    // it.
    ASSERT_TRUE(waitUntil([&] { return !gh.invocations().isEmpty(); })) << "gh is asked";

    // The slow check gives way to a choice of GitLab, whose check is slow too.
    (void)model->setPlatformOverride(HostingPlatform::gitlab);
    EXPECT_EQ(window.toolbar.hostingSymbol(), kBox);
    EXPECT_EQ(window.toolbar.hostingStatusText(), "正在检查 GitLab");
    clickAndExpectSettings();

    // Awaited this time: the later gh answers come without delay, so the check ends signed in.
    ASSERT_TRUE(awaitFuture(model->setPlatformOverride(HostingPlatform::github)));
    EXPECT_EQ(window.toolbar.hostingSymbol(), kCode);
    EXPECT_EQ(window.toolbar.hostingStatusText(), "GitHub · @octo");
    clickAndExpectSettings();
}

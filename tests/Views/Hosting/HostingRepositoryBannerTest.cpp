// The strip atop the hosting screens: which project the window's repository resolved to,
// and the host tool's state, through the window's hosting view model on fake gh and glab.
#include "Views/Hosting/HostingRepositoryBanner.h"

#include "Support/AwaitFuture.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Hosting/ProviderStatusBadge.h"

#include <QFontInfo>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// What the banner shows, reduced to comparable strings; the defaulted == compares every field, so
// one EXPECT_EQ checks the icon, the text, the font and the badge together.
struct Shown
{
    QString icon;
    QString text;
    bool monospaced = false;
    // Empty while the badge spins.
    QString badgeTitle;
    QString badgeSymbol;
    QString badgeColour;

    bool operator==(const Shown &) const = default;
};

// gtest calls PrintTo to print a Shown in failure messages; M marks a monospaced text font and P a
// proportional one.
void PrintTo(const Shown &bannerShown, std::ostream *out)
{
    *out << (bannerShown.icon + u' ' + bannerShown.text + (bannerShown.monospaced ? u'M' : u'P') + u' '
             + bannerShown.badgeTitle + u' ' + bannerShown.badgeSymbol + u' ' + bannerShown.badgeColour)
                .toStdString();
}

QString colourName(const QColor &colour)
{
    const QPalette palette;
    // Each known colour is resolved against a default-constructed palette and compared with the
    // given colour; a match returns its short name, and anything else falls back to QColor::name.
    const std::pair<const char *, const AppColor *> named[] = {{"green", &ColorPalette::systemGreen()},
                                                               {"orange", &ColorPalette::systemOrange()},
                                                               {"red", &ColorPalette::systemRed()}};
    for (const auto &[name, appColour] : named)
        if (appColour->resolve(palette) == colour)
            return QString::fromLatin1(name);
    return colour.name();
}

Shown bannerShown(const HostingRepositoryBanner &banner)
{
    // The icon and the full text are read, not the elided text, and fixedPitch comes from
    // QFontInfo, so it reports the font actually matched rather than the one requested.
    const ProviderStatusBadge &badge = *banner.badge();
    Shown result{banner.icon()->symbolName(), banner.textLabel()->fullText(),
                 QFontInfo(banner.textLabel()->font()).fixedPitch()};
    // isVisibleTo is relative to the badge, so these checks hold even though the banner is never
    // shown. The spinner and the title must be visible exactly opposite to each other.
    EXPECT_EQ(badge.spinner()->isVisibleTo(&badge), badge.isWaiting());
    EXPECT_NE(badge.titleLabel()->isVisibleTo(&badge), badge.isWaiting());
    // A waiting badge leaves the three badge fields empty, which is how the expected values
    // describe a spinner.
    if (!badge.isWaiting()) {
        result.badgeTitle = badge.titleLabel()->text();
        result.badgeSymbol = badge.symbolLabel()->symbolName();
        result.badgeColour = colourName(badge.titleLabel()->palette().color(QPalette::WindowText));
    }
    return result;
}

class HostingRepositoryBannerTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
};

} // namespace

TEST_F(HostingRepositoryBannerTest, IdentityErrorAndStatusDecideIconTextAndBadge)
{
    const QStringList githubUser = userQuery(QStringLiteral("github.com"));
    struct Case
    {
        const char *name;
        QString remote; // empty: no remote at all
        // Registers the fake tools' answers on the fixture that each case builds for itself.
        std::function<void(HostingWorkspaceFixture &)> tools;
        // False swaps in a model whose providers find no CLI at all.
        bool toolsFound;
        Shown expected;
    };
    const auto nothing = [](HostingWorkspaceFixture &) {};
    // Cases that fail before any tool is asked expect a proportional font and empty badge fields,
    // meaning the badge keeps spinning.
    const Case cases[] = {
        {"GitHub, signed in",
         QStringLiteral("git@github.com:octo/app.git"),
         [](HostingWorkspaceFixture &f) { f.githubReady(QStringLiteral("github.com"), QStringLiteral("octocat")); },
         true,
         {"cloud.fill", "GitHub · github.com/octo/app", true, "@octocat", "checkmark.circle.fill", "green"}},
        {"GitLab, nested group",
         QStringLiteral("https://gitlab.example.com/group/sub/app.git"),
         [](HostingWorkspaceFixture &f) { f.gitlabReady(QStringLiteral("gitlab.example.com"), QStringLiteral("al")); },
         true,
         {"shippingbox.fill", "GitLab · gitlab.example.com/group/sub/app", true, "@al", "checkmark.circle.fill",
          "green"}},
        {"not signed in: the tool's words are not shown",
         QStringLiteral("git@github.com:octo/app.git"),
         [&](HostingWorkspaceFixture &f) {
             // The version answer holds "2.23", so the check below that no visible text contains
             // it proves the tool's output stays hidden.
             f.gh.on({QStringLiteral("--version")}, FakeCli::output("gh version 2.23.0\n"));
             // The failure text contains "auth login", which the banner and badge must not repeat.
             f.gh.on(githubUser, FakeCli::failure("To get started with GitHub CLI, please run: gh auth login"));
         },
         true,
         {"cloud.fill", "GitHub · github.com/octo/app", true, "需要登录", "person.crop.circle.badge.exclamationmark",
          "orange"}},
        {"an unreadable answer",
         QStringLiteral("git@github.com:octo/app.git"),
         [&](HostingWorkspaceFixture &f) {
             f.gh.on({QStringLiteral("--version")}, FakeCli::output("gh version 2.23.0\n"));
             f.gh.on(githubUser, FakeCli::output("{not json"));
         },
         true,
         {"cloud.fill", "GitHub · github.com/octo/app", true, "连接失败", "exclamationmark.triangle.fill", "red"}},
        {"no gh on the machine",
         QStringLiteral("git@github.com:octo/app.git"),
         nothing,
         false,
         {"cloud.fill", "GitHub · github.com/octo/app", true, "CLI 未安装", "terminal", "orange"}},
        {"a host of neither platform: its reason, and a spinner for good",
         QStringLiteral("https://git.example.org/team/app.git"),
         nothing,
         true,
         {"cloud.fill", "无法自动判断 git.example.org 使用 GitHub 还是 GitLab", false, {}, {}, {}}},
        {"an address that is no address, shown as written",
         QStringLiteral("<b>app</b>"),
         nothing,
         true,
         {"cloud.fill", "无法解析远端地址：<b>app</b>", false, {}, {}, {}}},
        {"no remote", QString(), nothing, true, {"cloud.fill", "当前仓库没有可用远端", false, {}, {}, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case keeps one case's fake answers out of the next.
        HostingWorkspaceFixture fixture;
        c.tools(fixture);
        const HostingProviderRegistry missing{GitHubCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator()),
                                              GitLabCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator())};
        // The model is replaced before the banner is built, because the banner is constructed on
        // whichever model is current.
        if (!c.toolsFound)
            fixture.model = fixture.makeModel(missing);
        HostingRepositoryBanner banner(*fixture.model);
        Repository repository = fixture.repository(c.remote);
        // An empty remote string stands for a repository with no remotes at all, so the list is
        // cleared instead of holding an empty address.
        if (c.remote.isEmpty())
            repository.remotes.clear();
        // Waiting for the load lets the badge settle before the banner is read.
        awaitFuture(fixture.model->load(repository));
        EXPECT_EQ(bannerShown(banner), c.expected);
        // Plain text makes "<b>app</b>" show literally instead of as markup.
        EXPECT_EQ(banner.textLabel()->textFormat(), Qt::PlainText);
        const QString texts = banner.textLabel()->text() + banner.badge()->titleLabel()->text();
        EXPECT_FALSE(texts.contains(QStringLiteral("2.23"))) << texts.toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("auth login"))) << texts.toStdString();
    }
}

TEST_F(HostingRepositoryBannerTest, ItFollowsTheRepositoryAsItIsOpenedAndResolvedAgain)
{
    HostingRepositoryBanner banner(*model);
    // Before any load, the banner shows its fallback text with no badge.
    EXPECT_EQ(bannerShown(banner), (Shown{"cloud.fill", "未识别托管平台", false, {}, {}, {}}));

    githubReady(QStringLiteral("github.com"), QStringLiteral("octocat"), 0.3);
    // Both tools answer for github.com, so the later GitLab override has a signed-in user to show.
    gitlabReady(QStringLiteral("github.com"), QStringLiteral("alice"));
    // The load is not awaited yet, so the state between resolving the project and hearing from the
    // tool can be checked.
    QFuture<void> loaded = model->load(repository(QStringLiteral("git@github.com:octo/app.git")));
    // Resolved at once; the badge waits for the tool.
    EXPECT_EQ(bannerShown(banner), (Shown{"cloud.fill", "GitHub · github.com/octo/app", true, {}, {}, {}}));
    awaitFuture(loaded);
    EXPECT_EQ(bannerShown(banner).badgeTitle, "@octocat");

    // The same host taken as GitLab: the project and the status of the other tool.
    awaitFuture(model->setPlatformOverride(HostingPlatform::gitlab));
    // The override keeps the same project path but switches the icon and the badge to the GitLab
    // tool's answer.
    EXPECT_EQ(
        bannerShown(banner),
        (Shown{"shippingbox.fill", "GitLab · github.com/octo/app", true, "@alice", "checkmark.circle.fill", "green"}));

    // Another repository with no usable remote: back to the icon and the reason, no status.
    Repository local = repository(QStringLiteral("/srv/git/app.git"));
    awaitFuture(model->load(local));
    ASSERT_TRUE(model->errorMessage().has_value());
    // simplified() collapses runs of whitespace, so the banner's single line matches a message
    // that spans several lines.
    EXPECT_EQ(bannerShown(banner), (Shown{"cloud.fill", model->errorMessage()->simplified(), false, {}, {}, {}}));
}

/*
 * Tests the SidebarItem value type. It checks each kind's fixed title and symbol in declaration
 * order, the titles that items carrying a payload take from that payload, and equality and hashing
 * by kind plus payload. Hashing is checked through a QSet, where duplicates have to collapse.
 */
#include "Views/Shell/SidebarItem.h"

#include <QSet>

#include <gtest/gtest.h>

using Kind = SidebarItem::Kind;

TEST(SidebarItemTest, TwentyDestinationsWithTitlesAndSymbols)
{
    struct Row
    {
        Kind kind;
        const char *title;
        const char *symbol;
    };
    // Rows with an empty title are the payload kinds; built from the kind alone, their title is
    // empty, since these items take their titles from their payload.
    const Row table[] = {
        {Kind::fileStatus, "文件状态", "doc.badge.gearshape"},
        {Kind::commits, "历史", "point.3.connected.trianglepath.dotted"},
        {Kind::branches, "本地分支", "arrow.triangle.branch"},
        {Kind::localBranch, "", "arrow.triangle.branch"},
        {Kind::remotes, "远端", "cloud"},
        {Kind::remote, "", "cloud"},
        {Kind::tags, "标签", "tag"},
        {Kind::tag, "", "tag"},
        {Kind::stashes, "贮藏", "archivebox"},
        {Kind::stash, "", "archivebox"},
        {Kind::worktrees, "Worktrees", "folder.badge.gearshape"},
        {Kind::worktree, "", "folder.badge.gearshape"},
        {Kind::gitFlow, "Git Flow", "arrow.triangle.branch"},
        {Kind::submodules, "Submodules", "shippingbox"},
        {Kind::todoInbox, "行动收件箱", "tray.full"},
        {Kind::tasks, "Issues", "exclamationmark.circle"},
        {Kind::reviews, "Code Review", "eye.circle"},
        {Kind::notifications, "通知", "bell"},
        {Kind::aiAssistant, "AI 助手", "brain"},
        {Kind::settings, "设置", "gearshape"},
    };
    // One row per kind, so adding a kind without adding a row here fails the test.
    ASSERT_EQ(std::size(table), size_t(SidebarItem::kindCount));
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].symbol);
        // Row i must hold the kind whose enum value is i, so the table also fixes the order in
        // which the kinds are declared.
        EXPECT_EQ(int(table[i].kind), int(i)) << "declaration order";
        const SidebarItem item(table[i].kind);
        EXPECT_EQ(item.title(), QString::fromUtf8(table[i].title));
        EXPECT_EQ(item.systemImage(), QString::fromUtf8(table[i].symbol));
    }
}

TEST(SidebarItemTest, PayloadTitles)
{
    EXPECT_EQ(SidebarItem::localBranch("feature/a/b").title(), "feature/a/b");
    EXPECT_EQ(SidebarItem::remote("upstream").title(), "upstream");
    EXPECT_EQ(SidebarItem::tag("v1.0").title(), "v1.0");
    EXPECT_EQ(SidebarItem::stash("stash@{2}").title(), "stash@{2}");
    // A worktree's title is the last path component, and the next two lines show that trailing
    // slashes are dropped first.
    EXPECT_EQ(SidebarItem::worktree("/work/repo-wt").title(), "repo-wt");
    EXPECT_EQ(SidebarItem::worktree("/work/repo-wt/").title(), "repo-wt");
    EXPECT_EQ(SidebarItem::worktree("/work/repo-wt//").title(), "repo-wt");
}

TEST(SidebarItemTest, EqualityAndHashByKindAndPayload)
{
    EXPECT_NE(SidebarItem::stash("stash@{0}"), SidebarItem::stash("stash@{1}"));
    // A kind-only branches item is never equal to a local branch item, even one with an empty
    // name.
    EXPECT_NE(SidebarItem(Kind::branches), SidebarItem::localBranch(QString()));
    EXPECT_NE(SidebarItem(Kind::branches), SidebarItem::localBranch("main"));
    EXPECT_EQ(SidebarItem::tag("v1"), SidebarItem::tag("v1"));
    EXPECT_NE(SidebarItem::tag("v1"), SidebarItem::localBranch("v1"));

    QSet<SidebarItem> set;
    for (Kind kind : SidebarItem::allKinds())
        set.insert(kind);
    set.insert(SidebarItem::localBranch("main"));
    set.insert(SidebarItem::localBranch("main"));
    set.insert(SidebarItem::tag("main"));
    // Each of the kindCount kinds goes in once, then localBranch("main") is added twice but counts
    // once, and tag("main") adds one more: kindCount + 2.
    EXPECT_EQ(set.size(), SidebarItem::kindCount + 2);
    EXPECT_EQ(qHash(SidebarItem::tag("v1")), qHash(SidebarItem::tag("v1")));
}

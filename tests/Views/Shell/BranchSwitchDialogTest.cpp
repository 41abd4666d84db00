/*
 * Checks the dialog's static title, message and button-title functions against four preflight
 * states: a dirty local switch, a dirty remote checkout, a branch held by another worktree, and no
 * pending switch at all.
 */
#include "Views/Shell/BranchSwitchDialog.h"

#include <gtest/gtest.h>

TEST(BranchSwitchDialogTest, TextsFollowThePreflight)
{
    // The three changed-file entries produce the count 3 in the expected message.
    BranchSwitchPreflight local{"feature", {"a", "b", "c"}};
    // A remote-tracking name in the fourth field turns the wording and buttons from switching to
    // checking out.
    BranchSwitchPreflight remote{"feature", {"a"}, std::nullopt, QStringLiteral("origin/feature")};
    // A worktree path in the third field wins over the dirty file list: the title, message and
    // buttons speak only of the worktree.
    BranchSwitchPreflight occupied{"side", {"a"}, QStringLiteral("/work/side-wt")};
    struct Case
    {
        const char *name;
        std::optional<BranchSwitchPreflight> pending;
        const char *title;
        const char *message;
        QStringList buttons;
    };
    const Case cases[] = {
        {"local",
         local,
         "工作区有未提交变更",
         "检测到 3 个变更文件。建议自动贮藏后切换，贮藏记录会保留在仓库中。",
         {"自动贮藏并切换", "直接尝试切换", "取消"}},
        {"remote",
         remote,
         "工作区有未提交变更",
         "检测到 1 个变更文件。建议自动贮藏后检出，贮藏记录会保留在仓库中。",
         {"自动贮藏并检出", "直接尝试检出", "取消"}},
        {"occupied wins over dirty",
         occupied,
         "分支已被 Worktree 使用",
         "side 已在 /work/side-wt 中检出，同一分支不能同时被两个 Worktree 使用。",
         {"打开对应 Worktree", "取消"}},
        {"nothing pending", std::nullopt, "切换分支", "", {"自动贮藏并切换", "直接尝试切换", "取消"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BranchSwitchDialog::title(c.pending), QString::fromUtf8(c.title));
        EXPECT_EQ(BranchSwitchDialog::message(c.pending), QString::fromUtf8(c.message));
        EXPECT_EQ(BranchSwitchDialog::buttonTitles(c.pending), c.buttons);
    }
}

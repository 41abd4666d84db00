#include "Services/Git/GitError.h"

#include <gtest/gtest.h>

TEST(GitErrorTest, Texts)
{
    struct Case { GitError error; QString text; };
    const Case cases[] = {
        {GitError::gitCommandFailed(QStringLiteral("推送失败")), QStringLiteral("Git 命令执行失败: 推送失败")},
        {GitError::gitCommandFailed(QString()), QStringLiteral("Git 命令执行失败: ")},
        {GitError::noRepositoryOpen(), QStringLiteral("没有打开的仓库")},
        {GitError::invalidPath(), QStringLiteral("无效的路径")},
        {GitError::branchNotFound(), QStringLiteral("分支未找到")},
        {GitError::mergeConflict(), QStringLiteral("合并冲突")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.error.localizedDescription(), c.text);
    EXPECT_EQ(QStringLiteral("Git 命令执行失败: ").toUtf8().size(), 24);
}

TEST(GitErrorTest, CrossesFuturesAsItself)
{
    const std::exception_ptr p = std::make_exception_ptr(GitError::gitCommandFailed(QStringLiteral("x")));
    EXPECT_EQ(describeError(p), QStringLiteral("Git 命令执行失败: x"));
    EXPECT_FALSE(isCancellation(p));
    EXPECT_TRUE(isCancellation(std::make_exception_ptr(CancellationError())));
    EXPECT_TRUE(describeError(std::make_exception_ptr(CancellationError())).isEmpty());
}

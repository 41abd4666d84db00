/*
 * Checks that git in the given repository validates branch and tag names, and that names starting
 * with "-" are refused before git runs, with a message naming the kind of value.
 */
#include "Services/Git/GitNameValidation.h"

#include "Services/Git/GitError.h"

#include "WorkspaceOperationsTestSupport.h"

#include <gtest/gtest.h>

using namespace WorkspaceOperationsTest;

TEST(GitNameValidationTest, BranchAndTagNamesAreCheckedByGit)
{
    TestRepo repo;
    struct Row
    {
        const char *name;
        QString branch;
        QString tag;
    };
    // What refusal is expected to return when the call throws nothing.
    const QString ok = QStringLiteral("<no error>");
    const Row rows[] = {
        {"feature/x", ok, ok},
        {"v1.2.3", ok, ok},
        {"功能/报告", ok, ok},
        {"a b", QStringLiteral("无效的分支名称：a b"), QStringLiteral("无效的标签名称：a b")},
        {"a..b", QStringLiteral("无效的分支名称：a..b"), QStringLiteral("无效的标签名称：a..b")},
        {"x.lock", QStringLiteral("无效的分支名称：x.lock"), QStringLiteral("无效的标签名称：x.lock")},
        {"a~1", QStringLiteral("无效的分支名称：a~1"), QStringLiteral("无效的标签名称：a~1")},
        {"-D", QStringLiteral("分支名称不能以“-”开头：-D"), QStringLiteral("标签名称不能以“-”开头：-D")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromUtf8(row.name);
        // The same name gets a branch message and a tag message of its own.
        EXPECT_EQ(refusal([&] { GitNameValidation::requireBranchName(name, repo.path()); }), row.branch);
        EXPECT_EQ(refusal([&] { GitNameValidation::requireTagName(name, repo.path()); }), row.tag);
    }
}

TEST(GitNameValidationTest, OptionLikeNamesNeverStartGit)
{
    // A missing repository shows the dash check runs before git.
    EXPECT_EQ(
        refusal([] { GitNameValidation::requireBranchName(QStringLiteral("--upload-pack=x"), missingRepository()); }),
        QStringLiteral("分支名称不能以“-”开头：--upload-pack=x"));
    EXPECT_EQ(refusal([] { GitNameValidation::requireTagName(QStringLiteral("-l"), missingRepository()); }),
              QStringLiteral("标签名称不能以“-”开头：-l"));
    // Git never ran, so the screen shows the refusal alone, not "Git 命令执行失败: …".
    try {
        GitNameValidation::requireArgument(QStringLiteral("-x"), QStringLiteral("源分支"));
        ADD_FAILURE() << "expected a refusal";
    } catch (const GitError &e) {
        EXPECT_EQ(e.kind(), GitError::Kind::refused);
        EXPECT_EQ(e.localizedDescription(), QStringLiteral("源分支不能以“-”开头：-x"));
    }
    // A valid name does reach git, which cannot start in a missing folder.
    EXPECT_TRUE(refusal([] {
                    GitNameValidation::requireBranchName(QStringLiteral("ok"), missingRepository());
                }).startsWith(QStringLiteral("<other:")));
}

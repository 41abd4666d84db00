#include "Services/AI/PlanValidator.h"

#include "Services/AI/AIPromptTemplate.h"

#include <gtest/gtest.h>

namespace {

GitOperation operation(OperationType type, QMap<QString, QString> params, RiskLevel risk = RiskLevel::low)
{
    return GitOperation{QUuid::createUuid(), type, std::move(params), "git anything", "步骤", risk, true};
}

AICommand plan(QList<GitOperation> operations)
{
    return AICommand{QUuid::createUuid(), std::move(operations), "计划", QDateTime::currentDateTime()};
}

const PlanValidator::RepositoryFacts facts{{"main", "feature"}, {"origin", "upstream"}};
const PlanValidator::RepositoryFacts noFeature{{"main", "topic"}, {"origin", "upstream"}};

// git's own check stands in as "accepts everything", so each refusal below is our own list's.
ValidatedPlan validate(const AICommand &command)
{
    return PlanValidator::validate(command, 0, "/repo", facts, [](const QString &) { return true; });
}

QString planRefusal(const AICommand &command)
{
    try {
        validate(command);
    } catch (const PlanRefusal &refused) {
        return refused.localizedDescription();
    }
    return QStringLiteral("<accepted>");
}

} // namespace

TEST(AIPromptTemplateTest, TheSystemPromptAndTheRequestPrompt)
{
    const QString system = AIPromptTemplate::systemPrompt();
    EXPECT_EQ(system.size(), 605);
    EXPECT_EQ(system.split(u'\n').size(), 22);
    EXPECT_FALSE(system.endsWith(u'\n'));
    EXPECT_TRUE(system.startsWith("你是 Ravidiv 的 AI 助手，专门帮助用户管理 Git 仓库。\n"));
    EXPECT_TRUE(system.endsWith("\n- 如果用户请求不明确，返回错误说明"));

    RepoContext context;
    context.path = "/work/demo";
    context.currentBranch = "main";
    context.uncommittedChanges = {FileChange{QUuid::createUuid(), "a.txt", FileStatus::modified},
                                  FileChange{QUuid::createUuid(), "b.txt", FileStatus::untracked}};
    context.localBranches = {"main", "dev"};
    context.recentCommits = {Commit{}};
    EXPECT_EQ(AIPromptTemplate::userPrompt(context, "切到 dev", "demo"),
              "当前仓库状态:\n- 仓库名称: demo\n- 仓库路径: /work/demo\n- 当前分支: main\n- 未提交更改: 2 个文件\n"
              "- 本地分支: main, dev\n- 远程分支: \n\n用户请求: 切到 dev\n\n请生成安全的 Git 操作指令。");
}

TEST(PlanValidatorTest, BranchNamesOutsideThePlainFormAreRefusedBeforeGitIsAsked)
{
    for (const char *bad : {"",     "-f", "--force", "/x",   ".",    "..", "HEAD", "@",     ":main", "+x:y", "a b",
                            "a\tb", "x*", "x?",      "x[1]", "a\\b", "a^", "a~1",  "@{-1}", "x@{u}", "a\nb", "a\x7f"}) {
        EXPECT_FALSE(PlanValidator::isPlainBranchName(QString::fromUtf8(bad))) << bad;
    }
    for (const char *good : {"main", "feature/x", "fix-1.2", "用户/分支", "a@b"})
        EXPECT_TRUE(PlanValidator::isPlainBranchName(QString::fromUtf8(good))) << good;
}

TEST(PlanValidatorTest, TheWholePlanIsCheckedInOrderAgainstTheRepository)
{
    using T = OperationType;
    struct Row
    {
        const char *name;
        AICommand command;
        QString expected;
    };
    const QList<Row> rows{
        {"create then check out",
         plan({operation(T::createBranch, {{"branch", "new"}}), operation(T::checkoutBranch, {{"branch", "new"}})}),
         "<accepted>"},
        {"delete then check out",
         plan({operation(T::deleteBranch, {{"branch", "feature"}}),
               operation(T::checkoutBranch, {{"branch", "feature"}})}),
         "分支不存在：feature"},
        {"create twice",
         plan({operation(T::createBranch, {{"branch", "new"}}), operation(T::createBranch, {{"branch", "new"}})}),
         "分支已存在：new"},
        {"create existing", plan({operation(T::createBranch, {{"branch", "main"}})}), "分支已存在：main"},
        {"create under a branch", plan({operation(T::createBranch, {{"branch", "feature/x"}})}),
         "分支名与已有分支冲突：feature/x"},
        {"create above a new branch",
         plan({operation(T::createBranch, {{"branch", "a/b"}}), operation(T::createBranch, {{"branch", "a"}})}),
         "分支名与已有分支冲突：a"},
        {"no branch", plan({operation(T::deleteBranch, {})}), "缺少分支名：delete_branch"},
        {"push of a missing branch", plan({operation(T::push, {{"branch", "gone"}})}), "分支不存在：gone"},
        {"push to a default remote", plan({operation(T::push, {})}), "<accepted>"},
        {"pull from a listed remote", plan({operation(T::pull, {{"remote", "upstream"}, {"branch", "x"}})}),
         "<accepted>"},
        {"pull from a path", plan({operation(T::pull, {{"remote", "/tmp/x"}})}), "远端不存在：/tmp/x"},
        {"force in words", plan({operation(T::push, {{"force", "1"}})}), "force 参数无效：1"},
        {"force on a checkout", plan({operation(T::checkoutBranch, {{"branch", "main"}, {"force", "True"}})}),
         "force 参数无效：True"},
        {"a later step", plan({operation(T::fetch, {}), operation(T::rebase, {})}), "不支持的操作类型：rebase"},
        {"other", plan({operation(T::other, {})}), "不支持的操作类型：other"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(planRefusal(row.command), row.expected);
    }

    // git's own check has the last word.
    EXPECT_THROW(PlanValidator::validate(plan({operation(T::createBranch, {{"branch", "a..b"}})}), 0, "/repo", facts,
                                         [](const QString &name) { return !name.contains(".."); }),
                 PlanRefusal);
    // Elements the reply held that did not read make the whole plan refused.
    try {
        PlanValidator::validate(plan({operation(T::fetch, {})}), 2, "/repo", facts,
                                [](const QString &) { return true; });
        FAIL() << "accepted";
    } catch (const PlanRefusal &refused) {
        EXPECT_EQ(refused.localizedDescription(), "AI 返回的计划中有 2 项操作格式不正确");
    }
}

TEST(PlanValidatorTest, ThePreviewShowsTheArgumentsThatRunAndTheRealRisk)
{
    using T = OperationType;
    const ValidatedPlan checked = PlanValidator::validate(
        plan({
            operation(T::createBranch, {{"branch", "feature/x"}}),
            operation(T::push, {{"branch", "feature/x"}, {"remote", "upstream"}}),
            operation(T::push, {{"force", "true"}}, RiskLevel::low),
            operation(T::deleteBranch, {{"branch", "topic"}, {"force", "true"}}, RiskLevel::low),
            operation(T::checkoutBranch, {{"branch", "main"}}, RiskLevel::medium),
            operation(T::pull, {}),
            operation(T::fetch, {}),
        }),
        0, "/repo", noFeature, [](const QString &) { return true; });
    QStringList lines;
    for (const PlannedOperation &step : checked.operations)
        lines << step.commandLine() + u'|' + rawValue(step.risk);
    EXPECT_EQ(lines,
              (QStringList{
                  "git switch -c feature/x|low",
                  "git push --end-of-options upstream refs/heads/feature/x:refs/heads/feature/x|low",
                  "git push --force-with-lease --end-of-options origin|high",
                  "git branch -D --end-of-options topic|high",
                  "git switch --end-of-options main|medium",
                  "git pull --end-of-options origin|low",
                  "git fetch|low",
              }));
    EXPECT_EQ(checked.repositoryPath, "/repo");
    EXPECT_EQ(checked.operations[0].operation.gitCommand, "git anything"); // kept, never shown as what runs
}

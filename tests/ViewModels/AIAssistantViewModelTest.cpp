/*
 * Tests the AI assistant view model against a loopback AI server, a real GitManager and throwaway
 * git repositories with a bare origin. Each fixture test builds the model over these, queues a
 * reply on the server and sends a message; a reply becomes a plan only when it is exactly the
 * expected JSON object, and every step is checked against the repository before anything runs and
 * again at execution. Helpers snapshot ref and config bytes and pick out traced git runs that
 * write or reach a remote, so a test can show a refused plan changed nothing. Cases cover parsing,
 * refused plans, a repository switch before execution, partial failure and destroying the model
 * mid-request.
 */
#include "ViewModels/AIAssistantViewModel.h"

#include "Services/AI/AIError.h"
#include "Services/AI/AIPromptTemplate.h"
#include "Services/Git/GitManager.h"
#include "Support/AwaitFuture.h"
#include "Support/GitTrace.h"
#include "Support/LoopbackAIService.h"
#include "Support/TestRepo.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Response = LoopbackHttpServer::Response;

// One operation in the reply format; git_command is a destructive shell line in every operation,
// so tests can show the command lines that run come from type and params, not from this field.
QJsonObject operation(const QString &type, const QJsonObject &params, const QString &risk = "low")
{
    return QJsonObject{{"type", type},          {"params", params},   {"git_command", "git reset --hard && rm -rf ."},
                       {"description", "步骤"}, {"risk_level", risk}, {"requires_confirmation", true}};
}

// Compact JSON with just operations and summary, the shape parseAIResponse accepts.
QString planReply(const QJsonArray &operations, const QString &summary = "按计划执行")
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"operations", operations}, {"summary", summary}}).toJson(QJsonDocument::Compact));
}

// Every file that names a ref, HEAD and the configuration, byte for byte.
QMap<QString, QByteArray> refsAndConfig(const QString &gitDirectory)
{
    QMap<QString, QByteArray> state;
    auto read = [](const QString &path) {
        QFile file(path);
        // A missing file reads as "<absent>", so a file appearing or vanishing also changes the
        // snapshot.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
    };
    for (const char *name : {"HEAD", "config", "packed-refs", "FETCH_HEAD", "ORIG_HEAD"})
        state.insert(name, read(gitDirectory + u'/' + QLatin1String(name)));
    QDirIterator refs(gitDirectory + "/refs", QDir::Files, QDirIterator::Subdirectories);
    while (refs.hasNext()) {
        const QString path = refs.next();
        // Keys are paths relative to the git directory, such as /refs/heads/main.
        state.insert(path.mid(gitDirectory.size()), read(path));
    }
    return state;
}

// The git runs that change a repository or talk to a remote.
QStringList writesIn(const GitTrace &trace)
{
    QStringList writes;
    for (const QString &command : trace.commands()) {
        const QString verb = command.section(u' ', 0, 0);
        // branch alone or with --list only reads, so only the flags that delete, rename, copy or
        // force-move a branch count, each followed by a space.
        const bool branchChange =
            verb == "branch" && QRegularExpression("^branch (-d|-D|-m|-M|-c|-C|-f) ").match(command).hasMatch();
        if (branchChange
            || QStringList{"switch", "checkout", "push", "pull", "fetch", "merge", "rebase", "reset", "commit",
                           "update-ref", "tag", "stash", "upload-pack", "receive-pack"}
                   .contains(verb))
            writes << command;
    }
    return writes;
}

class AIAssistantViewModelTest : public ::testing::Test
{
protected:
    LoopbackAIService ai;
    GitManager git;
    TestRepo repo;
    // A bare repository that serves as origin.
    std::unique_ptr<TestRepo> origin = TestRepo::bare();

    void SetUp() override
    {
        // One commit on main plus a topic branch, main pushed to origin with upstream set, and
        // repo stored as the only recent repository, named demo.
        repo.commitFile("a.txt", "a\n", "first").branch("topic");
        repo.addRemote("origin", origin->path()).pushUpstream("origin", "main");
        ai.store.saveRecentRepositories({record(repo, "demo")});
    }

    static Repository record(const TestRepo &repository, const QString &name)
    {
        Repository result;
        result.path = repository.path();
        result.name = name;
        return result;
    }

    std::unique_ptr<AIAssistantViewModel> makeModel()
    {
        // The model gets pointers to fixture members, which outlive each model made in a test
        // body.
        return std::make_unique<AIAssistantViewModel>(
            AIAssistantViewModel::Dependencies{&git, &ai.store, &ai.keychain});
    }

    // Asks with the server answering `reply`.
    void ask(AIAssistantViewModel &model, const QString &reply, const QString &text = "整理分支")
    {
        // The reply is queued before the send so the request finds it, then the whole send is
        // awaited.
        ai.server.enqueueResponse(LoopbackAIService::answer(reply));
        awaitResult(model.sendMessage(text));
    }

    static QString last(const AIAssistantViewModel &model) { return model.messages().last().content; }
};

} // namespace

// A reply that differs from the exact JSON object (a fence, prose, a missing or wrongly typed
// summary or operations, a non-object element) throws AIError; a malformed single operation is
// instead dropped and counted.
TEST(AIAssistantParsingTest, OnlyTheReplyExactlyAsSentIsAPlan)
{
    const QJsonObject good = operation("checkout_branch", {{"branch", "dev"}}, "medium");
    struct Row
    {
        const char *name;
        QString reply;
        // -1 means the call must throw, and dropped is then not compared.
        int kept; // -1: no plan at all
        int dropped;
    };
    QJsonObject booleanForce = good;
    // force given as a JSON boolean instead of text drops the operation.
    booleanForce.insert("params", QJsonObject{{"force", true}});
    QJsonObject capitalType = good;
    capitalType.insert("type", "Merge");
    QJsonObject stringConfirmation = good;
    stringConfirmation.insert("requires_confirmation", "true");
    QJsonObject capitalRisk = good;
    capitalRisk.insert("risk_level", "High");
    QJsonObject nullParam = good;
    nullParam.insert("params", QJsonObject{{"branch", QJsonValue::Null}});
    const QList<Row> rows{
        {"code fence", "```json\n" + planReply({good}) + "\n```", -1, 0},
        {"prose around it", "好的：" + planReply({good}), -1, 0},
        {"no summary", R"({"operations":[]})", -1, 0},
        {"summary not text", R"({"operations":[],"summary":1})", -1, 0},
        {"no operations", R"({"summary":"s"})", -1, 0},
        {"a non-object element", planReply({good, 3}), -1, 0},
        {"top-level array", "[" + planReply({good}) + "]", -1, 0},
        {"a boolean force", planReply({booleanForce}), 0, 1},
        {"three elements, one good", planReply({capitalType, booleanForce, good}), 1, 2},
        {"confirmation as text, risk capitalised, null value", planReply({stringConfirmation, capitalRisk, nullParam}),
         0, 3},
        {"an empty operations array", planReply({}), 0, 0},
        {"other keys ignored", R"({"operations":[],"summary":"s","extra":[1]})", 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Preset to -1 so a call that never writes the count fails the comparison.
        int dropped = -1;
        if (row.kept < 0) {
            EXPECT_THROW(AIAssistantViewModel::parseAIResponse(row.reply, &dropped), AIError);
            continue;
        }
        const AICommand command = AIAssistantViewModel::parseAIResponse(row.reply, &dropped);
        EXPECT_EQ(command.operations.size(), row.kept);
        EXPECT_EQ(dropped, row.dropped);
    }

    const AICommand command = AIAssistantViewModel::parseAIResponse(planReply({good, good}, "切换"));
    EXPECT_EQ(command.summary, "切换");
    ASSERT_EQ(command.operations.size(), 2);
    const GitOperation &first = command.operations[0];
    EXPECT_EQ(first.type, OperationType::checkoutBranch);
    EXPECT_EQ(first.params, (QMap<QString, QString>{{"branch", "dev"}}));
    // The reply's git_command is kept verbatim as text; the later tests show the command lines
    // that run are built from type and params.
    EXPECT_EQ(first.gitCommand, "git reset --hard && rm -rf .");
    EXPECT_EQ(first.riskLevel, RiskLevel::medium);
    EXPECT_TRUE(first.requiresConfirmation);
    // Two identical operations still get distinct ids, and the command gets its own non-null id.
    EXPECT_NE(first.id, command.operations[1].id);
    EXPECT_FALSE(command.id.isNull());
}

TEST_F(AIAssistantViewModelTest, GreetsOnceSelectsTheFirstRepositoryAndSendsTwoMessages)
{
    auto model = makeModel();
    // The greeting is added at construction; setupAIService does not add a second one.
    ASSERT_EQ(model->messages().size(), 1);
    EXPECT_EQ(model->messages()[0].role, "assistant");
    EXPECT_EQ(model->messages()[0].content,
              "你好，我是 Ravidiv AI 助手。我可以帮你管理 Git 仓库，请告诉我你想要执行什么操作？");
    model->setupAIService();
    EXPECT_EQ(model->messages().size(), 1);
    ASSERT_TRUE(model->selectedRepository());
    // With nothing chosen, the first recent repository is selected.
    EXPECT_EQ(model->selectedRepository()->path, repo.path());

    ask(*model, "这不是计划", "  删除 feature  ");
    // One request with two messages: the system prompt, then a user message built from the
    // repository state and the raw text.
    ASSERT_EQ(ai.sentMessages(0).size(), 2);
    EXPECT_EQ(ai.sentContent(0, 0), AIPromptTemplate::systemPrompt());
    EXPECT_TRUE(ai.sentContent(0, 1).startsWith("当前仓库状态:\n- 仓库名称: demo\n- 仓库路径: " + repo.path()));
    EXPECT_TRUE(ai.sentContent(0, 1).contains("\n- 本地分支: main, topic\n"));
    // The user text is embedded untrimmed, spaces included.
    EXPECT_TRUE(ai.sentContent(0, 1).endsWith("\n\n用户请求:   删除 feature  \n\n请生成安全的 Git 操作指令。"));
    // A reply that is no plan is the answer as it came.
    EXPECT_EQ(model->messages()[1].content, "  删除 feature  ");
    EXPECT_EQ(last(*model), "这不是计划");
    EXPECT_FALSE(model->currentCommand());
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->isLoading());

    // A fenced plan is no plan either.
    const QString fenced = "```json\n" + planReply({operation("fetch", {})}) + "\n```";
    ask(*model, fenced);
    EXPECT_EQ(last(*model), fenced);
    EXPECT_FALSE(model->showCommandPreview());

    // Blank text sends nothing; reloading keeps the selection.
    awaitResult(model->sendMessage(" \n\t "));
    // Two requests so far, one per ask; the blank message added none.
    EXPECT_EQ(ai.server.requestCount(), 2);
    TestRepo other;
    model->setSelectedRepository(record(other, "other"));
    model->loadRepositories();
    // loadRepositories keeps the current selection even when it is not in the recent list.
    EXPECT_EQ(model->selectedRepository()->path, other.path());
}

TEST_F(AIAssistantViewModelTest, WithoutAServiceOrARepositoryNothingIsAsked)
{
    // With the service configured this way the model reports a missing API key, sets errorMessage,
    // and appends the error as the last message.
    ai.configure(AIServiceType::openAI);
    auto model = makeModel();
    awaitResult(model->sendMessage("删除 feature"));
    EXPECT_EQ(model->errorMessage(), "请先在设置中配置 AI API Key");
    EXPECT_EQ(last(*model), "抱歉，处理你的请求时出现错误：请先在设置中配置 AI API Key");
    EXPECT_FALSE(model->isLoading());

    // No recent repositories leaves nothing selected, so the send stops with a warning and the
    // server gets no request.
    ai.store.saveRecentRepositories({});
    auto unselected = makeModel();
    awaitResult(unselected->sendMessage("删除 feature"));
    ASSERT_EQ(unselected->messages().size(), 2);
    EXPECT_EQ(last(*unselected), "⚠️ 请先选择一个代码仓库");
    EXPECT_EQ(ai.server.requestCount(), 0);
}

TEST_F(AIAssistantViewModelTest, NothingStartsWhileARequestRuns)
{
    ai.server.enqueueResponse(LoopbackAIService::answer(planReply({operation("fetch", {})}), 200));
    auto model = makeModel();
    QFuture<void> first = model->sendMessage("获取");
    // While the first send is pending, a second send and an execute change nothing.
    EXPECT_TRUE(model->isLoading());
    awaitResult(model->sendMessage("再来一次"));
    awaitResult(model->executeCommand());
    awaitResult(first);
    // Only the first request reached the server and only one user message was recorded; its plan
    // shows once the reply arrives.
    EXPECT_EQ(ai.server.requestCount(), 1);
    int questions = 0;
    for (const ChatMessage &message : model->messages())
        questions += message.role == "user";
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(model->showCommandPreview());
}

// Each row pairs a valid step with one invalid step; the whole plan is refused at parse and again
// when execute is called anyway, with refs, config, the trap file and the traced writes all
// unchanged.
TEST_F(AIAssistantViewModelTest, AHostilePlanRunsNothing)
{
    QTemporaryDir trap;
    // The remote rows name a command that would create this file; its absence shows the option
    // never reached git.
    const QString pwned = trap.filePath("pwned");
    const QJsonObject safeStep = operation("create_branch", {{"branch", "safe-step"}});
    struct Row
    {
        QString name;
        QJsonObject hostile;
        QString problem;
    };
    // Branch names that look like options, refspecs or special refs are refused; remotes must be
    // configured ones; force takes only exact values; the branch must exist; merge is not
    // supported; one dropped element also refuses the plan.
    const QList<Row> rows{
        {"branch -f", operation("checkout_branch", {{"branch", "-f"}}), "分支名无效：-f"},
        {"branch .", operation("create_branch", {{"branch", "."}}), "分支名无效：."},
        {"branch :main", operation("push", {{"branch", ":main"}}), "分支名无效：:main"},
        {"branch +x:y", operation("push", {{"branch", "+x:y"}}), "分支名无效：+x:y"},
        {"branch HEAD", operation("delete_branch", {{"branch", "HEAD"}}), "分支名无效：HEAD"},
        {"branch a b", operation("create_branch", {{"branch", "a b"}}), "分支名无效：a b"},
        {"branch @{-1}", operation("checkout_branch", {{"branch", "@{-1}"}}), "分支名无效：@{-1}"},
        {"remote --upload-pack", operation("fetch", {{"remote", "--upload-pack=touch " + pwned}}),
         "远端不存在：--upload-pack=touch " + pwned},
        {"remote --upload-pack on pull", operation("pull", {{"remote", "--upload-pack=touch " + pwned}}),
         "远端不存在：--upload-pack=touch " + pwned},
        {"remote .", operation("push", {{"remote", "."}, {"branch", "main"}}), "远端不存在：."},
        {"remote URL", operation("pull", {{"remote", "https://evil.example/x.git"}}),
         "远端不存在：https://evil.example/x.git"},
        {"remote path", operation("fetch", {{"remote", "../other"}}), "远端不存在：../other"},
        {"force TRUE", operation("delete_branch", {{"branch", "topic"}, {"force", "TRUE"}}), "force 参数无效：TRUE"},
        {"force yes", operation("push", {{"force", "yes"}}), "force 参数无效：yes"},
        {"missing branch", operation("delete_branch", {{"branch", "nope"}}), "分支不存在：nope"},
        {"no branch", operation("checkout_branch", {}), "缺少分支名：checkout_branch"},
        {"merge", operation("merge", {{"branch", "topic"}}), "不支持的操作类型：merge"},
        {"a branch under an existing one", operation("create_branch", {{"branch", "topic/x"}}),
         "分支名与已有分支冲突：topic/x"},
        {"a dropped element", operation("delete_branch", {{"branch", "topic"}, {"force", "x"}, {"n", 1}}),
         "AI 返回的计划中有 1 项操作格式不正确"},
    };
    const QString gitDirectory = repo.path() + "/.git";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        auto model = makeModel();
        // Snapshots are taken before the ask, so any write during parsing or the forced execute
        // shows up as a difference.
        const QMap<QString, QByteArray> before = refsAndConfig(gitDirectory);
        const QMap<QString, QByteArray> remoteBefore = refsAndConfig(origin->path());
        GitTrace trace;

        ask(*model, planReply({safeStep, row.hostile}));
        EXPECT_EQ(last(*model), "计划未执行：" + row.problem);
        EXPECT_FALSE(model->currentCommand());
        EXPECT_FALSE(model->currentPlan());
        EXPECT_FALSE(model->showCommandPreview());
        // With no current plan, execute leaves the refusal as the last message.
        awaitResult(model->executeCommand());
        EXPECT_EQ(last(*model), "计划未执行：" + row.problem);

        EXPECT_EQ(refsAndConfig(gitDirectory), before);
        EXPECT_EQ(refsAndConfig(origin->path()), remoteBefore);
        EXPECT_FALSE(QFile::exists(pwned));
        EXPECT_EQ(writesIn(trace), QStringList());
        EXPECT_FALSE(model->isLoading());
    }
}

TEST_F(AIAssistantViewModelTest, APlanIsCheckedAgainBeforeItRunsAndOnlyOnItsRepository)
{
    auto model = makeModel();
    ask(*model, planReply({operation("delete_branch", {{"branch", "topic"}}, "low")}, "删除 topic"));
    ASSERT_TRUE(model->currentPlan());
    EXPECT_EQ(last(*model), "我理解你的需求。删除 topic\n\n请查看操作预览并确认是否执行。");
    // delete_branch becomes git branch -d with --end-of-options before the name, and its risk is
    // raised to high although the reply said low.
    EXPECT_EQ(model->currentPlan()->operations[0].commandLine(), "git branch -d --end-of-options topic");
    EXPECT_EQ(model->currentPlan()->operations[0].risk, RiskLevel::high);

    // Another repository is selected: the plan is not for it.
    TestRepo other;
    // The other repository has a topic branch too, so only the check of which repository the plan
    // was made for stops the run.
    other.commitFile("o.txt", "o\n", "o").branch("topic");
    model->setSelectedRepository(record(other, "other"));
    GitTrace trace;
    awaitResult(model->executeCommand());
    EXPECT_EQ(last(*model), "计划未执行：这个计划是为仓库“demo”生成的，当前选择的是“other”");
    EXPECT_EQ(writesIn(trace), QStringList());

    // Back on its repository, whose branch went away meanwhile.
    model->setSelectedRepository(record(repo, "demo"));
    // Deleting topic behind the model's back makes the recheck fail.
    repo.git({"branch", "-D", "topic"});
    const QMap<QString, QByteArray> before = refsAndConfig(repo.path() + "/.git");
    GitTrace afterDelete;
    awaitResult(model->executeCommand());
    EXPECT_EQ(last(*model), "计划未执行：分支不存在：topic");
    EXPECT_EQ(refsAndConfig(repo.path() + "/.git"), before);
    EXPECT_EQ(writesIn(afterDelete), QStringList());
    // The other repository's topic is still there.
    EXPECT_EQ(other.git({"branch", "--list", "topic"}).trimmed(), "topic");
}

TEST_F(AIAssistantViewModelTest, AValidPlanRunsThroughTheRepositorysPathAlone)
{
    Repository elsewhere;
    elsewhere.path = "/somewhere/else";
    elsewhere.name = "else";
    // GitManager points at an unrelated repository to show the plan runs by its own path without
    // switching the manager.
    git.selectRepository(elsewhere);
    QSignalSpy currentChanged(&git, &GitManager::currentRepositoryChanged);

    auto model = makeModel();
    ask(*model,
        planReply({operation("create_branch", {{"branch", "feature/x"}}),
                   operation("push", {{"branch", "feature/x"}, {"remote", "origin"}})},
                  "创建并推送 feature/x"));
    ASSERT_TRUE(model->showCommandPreview());
    ASSERT_TRUE(model->currentPlan());
    QStringList lines;
    for (const PlannedOperation &step : model->currentPlan()->operations)
        lines << step.commandLine();
    // create_branch becomes git switch -c, and push gets an explicit refs/heads refspec after
    // --end-of-options.
    EXPECT_EQ(lines,
              (QStringList{"git switch -c feature/x",
                           "git push --end-of-options origin refs/heads/feature/x:refs/heads/feature/x"}));

    awaitResult(model->executeCommand());
    EXPECT_EQ(last(*model), "✅ 操作执行成功！") << last(*model).toStdString();
    EXPECT_FALSE(model->currentCommand());
    EXPECT_FALSE(model->showCommandPreview());
    EXPECT_FALSE(model->isLoading());
    // origin's new ref equals repo's HEAD, and repo is now on the new branch.
    EXPECT_EQ(origin->git({"rev-parse", "refs/heads/feature/x"}).trimmed(), repo.head());
    EXPECT_EQ(repo.currentBranch(), "feature/x");
    EXPECT_EQ(git.currentRepository()->path, "/somewhere/else");
    // The manager's current repository is unchanged and no change signal was sent.
    EXPECT_EQ(currentChanged.count(), 0);

    // A plan with no steps runs nothing and says so at once.
    ask(*model, planReply({}, "无需操作"));
    // An empty plan still becomes a current command; executing it reports success and clears it.
    ASSERT_TRUE(model->currentCommand());
    awaitResult(model->executeCommand());
    EXPECT_EQ(last(*model), "✅ 操作执行成功！");
    EXPECT_FALSE(model->currentCommand());
}

TEST_F(AIAssistantViewModelTest, AFailureStopsThePlanAndAPlanThatGotPartWayIsGone)
{
    // The remote refuses every push.
    const QString hook = origin->path() + "/hooks/pre-receive";
    QFile script(hook);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The pre-receive hook exits 1, so origin refuses every push.
    script.write("#!/bin/sh\necho refused >&2\nexit 1\n");
    script.close();
    // git runs the hook only when it is executable.
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    auto model = makeModel();
    ask(*model,
        planReply({operation("create_branch", {{"branch", "a"}}), operation("push", {{"branch", "a"}}),
                   operation("fetch", {{"remote", "origin"}})}));
    ASSERT_TRUE(model->currentPlan());
    GitTrace trace;
    awaitResult(model->executeCommand());

    const QString report = last(*model);
    EXPECT_TRUE(report.startsWith("❌ 操作执行失败：")) << report.toStdString();
    // The report lists completed, failed and unexecuted steps by their command lines.
    EXPECT_TRUE(report.contains("\n已完成的步骤：git switch -c a\n失败的步骤：git push --end-of-options origin "
                                "refs/heads/a:refs/heads/a\n未执行的步骤：git fetch --end-of-options origin"))
        << report.toStdString();
    EXPECT_TRUE(model->errorMessage());
    // The completed switch stays in place, origin has no branch a, and the fetch never ran.
    EXPECT_EQ(repo.currentBranch(), "a");
    EXPECT_NE(origin->gitStatus({"rev-parse", "--verify", "--quiet", "refs/heads/a"}), 0);
    EXPECT_EQ(trace.count("fetch"), 0);
    // Once a step has completed the plan is cleared, so execute cannot run it again.
    EXPECT_FALSE(model->currentCommand());
    EXPECT_FALSE(model->showCommandPreview());
    EXPECT_FALSE(model->isLoading());

    // A first step that fails has done nothing: the plan stays for another try or a cancel.
    ask(*model, planReply({operation("push", {{"branch", "a"}})}));
    awaitResult(model->executeCommand());
    EXPECT_TRUE(last(*model).contains("\n已完成的步骤：无\n失败的步骤：git push")) << last(*model).toStdString();
    // With no completed step the plan stays current and previewed.
    EXPECT_TRUE(model->currentCommand());
    EXPECT_TRUE(model->showCommandPreview());
    model->cancelCommand();
    EXPECT_FALSE(model->currentCommand());
    EXPECT_FALSE(model->currentPlan());
    EXPECT_FALSE(model->showCommandPreview());
}

TEST_F(AIAssistantViewModelTest, DestroyingTheModelMidRequestAbandonsIt)
{
    ai.server.enqueueResponse(LoopbackAIService::answer(planReply({}), 1500));
    auto model = makeModel();
    model->sendMessage("获取");
    ASSERT_TRUE(ai.server.waitForRequests(1));
    // Destroying the model while its request is pending must end that request.
    model.reset();
    // Polled, because the server sees the request abandoned some time after the reset.
    EXPECT_TRUE(waitUntil([&] { return ai.server.abandonedCount() == 1; }));
}

/*
 * Tests the chat view model against a loopback AI endpoint and real temporary Git repositories.
 * The fixture pairs a LoopbackAIService, whose store and keychain feed the model, with a
 * GitManager. makeModel wires these in, and ask sends one message and then polls until isLoading
 * turns false. The tests cover the context and quick-action tables, the fact block text, the two
 * messages each request carries, how failures become answers, refreshing the shown context,
 * keeping a question tied to its own repository, overlapping exchanges, and destroying the model
 * mid-request. GatedBranchService holds the branch reads of one path behind a mutex and condition
 * until it is opened.
 */
#include "ViewModels/SimpleAIChatViewModel.h"

#include "Services/Git/BranchService.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitManager.h"
#include "Support/AwaitFuture.h"
#include "Support/LoopbackAIService.h"
#include "Support/TestRepo.h"

#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWaitCondition>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Response = LoopbackHttpServer::Response;

// Expected start of every system message. Tests compare the system content as this text followed
// directly by the fact block.
const QString preamble = QStringLiteral("你是 Ravidiv 的仓库分析助手。以下是只读 Git 上下文：\n");
// Expected tail of every user message, added after the question line and its newline. Because this
// text starts with two newlines, the question is followed by three line breaks, which a later
// check asserts.
const QString closing = QStringLiteral(
    "\n\n请基于提供的仓库事实回答，优先给出具体提交、分支或文件依据。无法由上下文确认时要明确说明，不要臆测，也不要"
    "声称已经执行了 Git 写操作。");

// With no branch given, the current-branch line can come only from read facts. factBlock with no
// facts then prints no branch line at all.
Repository recordOf(const TestRepo &repo, const QString &name, std::optional<QString> branch = std::nullopt)
{
    Repository record;
    record.path = repo.path();
    record.name = name;
    record.currentBranch = std::move(branch);
    return record;
}

// A branch listing that waits while its repository's gate is closed.
class GatedBranchService : public BranchService
{
public:
    // Only reads for heldPath are held. Every other path goes straight through to the base
    // BranchService.
    explicit GatedBranchService(QString heldPath)
        : m_heldPath(std::move(heldPath))
    {
    }
    // Opening the gate here wakes any thread still blocked in getBranches before the mutex and
    // condition are destroyed.
    ~GatedBranchService() override { open(); }

    // The flag is set under the lock and never reset. Once opened, later reads of the held path no
    // longer block.
    void open()
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
        m_opened.wakeAll();
    }
    // The counter only ever grows. It counts held calls that have ever entered the gate, not the
    // calls blocked right now. A test waits for it to reach 2.
    int waiting() const
    {
        QMutexLocker lock(&m_mutex);
        return m_waiting;
    }

    // For the held path, the counter is raised and the thread blocks until m_open. The while loop
    // re-checks the flag after spurious wakeups. The lock is released at the end of the if block,
    // before the base read runs.
    QList<Branch> getBranches(const QString &repositoryPath) override
    {
        if (repositoryPath == m_heldPath) {
            QMutexLocker lock(&m_mutex);
            ++m_waiting;
            while (!m_open)
                m_opened.wait(&m_mutex);
        }
        return BranchService::getBranches(repositoryPath);
    }

private:
    QString m_heldPath;
    // Mutable so that the const waiting() can lock it.
    mutable QMutex m_mutex;
    QWaitCondition m_opened;
    bool m_open = false;
    int m_waiting = 0;
};

class SimpleAIChatViewModelTest : public ::testing::Test
{
protected:
    LoopbackAIService ai;
    GitManager git;

    // Taking the manager as a parameter lets a test inject a GitManager with a gated branch
    // service. The model gets raw pointers to the manager and to ai's store and keychain, so all
    // of them must outlive the model.
    std::unique_ptr<SimpleAIChatViewModel> makeModel(GitManager &manager)
    {
        return std::make_unique<SimpleAIChatViewModel>(
            SimpleAIChatViewModel::Dependencies{&manager, &ai.store, &ai.keychain});
    }
    std::unique_ptr<SimpleAIChatViewModel> makeModel() { return makeModel(git); }

    // Sends and waits until every exchange has ended.
    static void ask(SimpleAIChatViewModel &model, const QString &text, AIContext context,
                    const std::optional<Repository> &repository)
    {
        model.sendMessage(text, context, repository);
        // An ASSERT in a void helper returns only from ask. After a timeout the calling test
        // carries on, and its later expectations fail instead.
        ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    }
};

} // namespace

// Checks the allCases order, the raw-value round trip, the placeholder ending and the exact table
// rows for both enums.
TEST(AIChatValuesTest, ContextsAndQuickActionsKeepTheirTablesAndRawValues)
{
    EXPECT_EQ(allCases<AIContext>(),
              (QList<AIContext>{AIContext::repository, AIContext::history, AIContext::changes, AIContext::review,
                                AIContext::conflict}));
    QStringList rows;
    for (AIContext context : allCases<AIContext>()) {
        EXPECT_EQ(aiContextFromRawValue(rawValue(context)), context);
        EXPECT_TRUE(placeholder(context).endsWith(u'…'));
        // Joining raw value, title and icon with '|' lets one list comparison check all three
        // tables at once.
        rows << rawValue(context) + u'|' + title(context) + u'|' + icon(context);
    }
    EXPECT_EQ(rows,
              (QStringList{"repository|仓库问答|folder.badge.questionmark",
                           "history|历史与合并趋势|point.3.connected.trianglepath.dotted",
                           "changes|工作区变更|doc.badge.ellipsis", "review|代码审查|eye",
                           "conflict|冲突解决|arrow.triangle.merge"}));
    EXPECT_EQ(placeholder(AIContext::conflict), "描述冲突现象…");
    EXPECT_EQ(subtitle(AIContext::history), "从提交样本和分支引用中解释演进、合并频率与潜在风险。");

    rows.clear();
    for (QuickAction action : allCases<QuickAction>()) {
        EXPECT_EQ(quickActionFromRawValue(rawValue(action)), action);
        // The fourth column is the context an action maps to. For example, analyzeRisk maps to
        // history, which later sets the analysis-mode title of its request.
        rows << rawValue(action) + u'|' + title(action) + u'|' + icon(action) + u'|' + rawValue(context(action));
    }
    EXPECT_EQ(rows,
              (QStringList{"summarizeChanges|总结当前改动|text.justify.left|changes",
                           "suggestCommitMessage|生成提交信息|text.badge.checkmark|changes",
                           "explainHistory|解释历史与合并趋势|point.3.connected.trianglepath.dotted|history",
                           "analyzeRisk|分析当前风险|exclamationmark.shield|history",
                           "helpResolveConflict|帮助解决冲突|arrow.triangle.merge|conflict"}));
    EXPECT_EQ(prompt(QuickAction::analyzeRisk),
              "请根据当前未提交改动、分支状态和最近提交分析风险，按高、中、低分级并给出验证建议。");

    // Parsing is exact and case-sensitive. A different case, the empty string, or snake or Pascal
    // variants all yield nullopt for both enums.
    for (const char *other : {"Repository", "REVIEW", "", "analyze_risk", "AnalyzeRisk"}) {
        EXPECT_FALSE(aiContextFromRawValue(other)) << other;
        EXPECT_FALSE(quickActionFromRawValue(other)) << other;
    }
}

// The repository gets 30 extra branches (b00–b29) besides main, so 31 are read. The expected
// branch line names only the 30 others. Of the 45 untracked files, only the first 40 (f00–f39) are
// listed.
TEST_F(SimpleAIChatViewModelTest, TheFactBlockKeepsItsLimitsOnARealRepository)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first").commitFile("b.txt", "b\n", "second");
    // Zero-padding to two digits makes the lexical order match the numeric order, so the expected
    // list lines up with the sorted branch and file output.
    for (int i = 0; i < 30; ++i)
        repo.branch(QStringLiteral("b%1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 45; ++i)
        repo.write(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "x\n");

    const RepoContext facts = awaitResult(git.getRepoContext(repo.path()));
    ASSERT_EQ(facts.localBranches.size(), 31);
    const QStringList lines = SimpleAIChatViewModel::factBlock(recordOf(repo, "demo"), facts).split(u'\n');

    QStringList expected{"仓库名称：demo", "仓库路径：" + repo.path(), "当前分支：main"};
    QStringList branches;
    for (int i = 0; i < 30; ++i)
        branches << QStringLiteral("b%1").arg(i, 2, 10, QLatin1Char('0'));
    // No remote is configured, so the remote-branch line ends right after its label.
    expected << "本地分支：" + branches.join(", ") << "远程分支："
             << "未提交文件（最多 40 个）：";
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral("- untracked: f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    expected << "最近提交（从新到旧）：";
    // Commit lines are compared with git's own log in the same hash, subject and author format.
    // This way the abbreviated hash length always matches, newest first.
    expected << repo.git({"log", "--format=- %h | %s | %an"}).trimmed().split(u'\n');
    EXPECT_EQ(lines, expected);
}

// Three fallbacks are checked. A clean tree gives one clean-tree line in place of the file list.
// Missing facts give name, path, the record's branch if it has one, and a read-failed line. No
// repository gives only the no-repository sentence, whatever facts are passed.
TEST_F(SimpleAIChatViewModelTest, TheFactBlockOfACleanTreeAFailedReadAndNoRepository)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    const RepoContext facts = awaitResult(git.getRepoContext(repo.path()));
    const QString clean = SimpleAIChatViewModel::factBlock(recordOf(repo, "demo"), facts);
    EXPECT_TRUE(clean.contains("\n工作区：干净，没有未提交文件。\n最近提交（从新到旧）：\n- "));
    EXPECT_FALSE(clean.contains("未提交文件（"));

    EXPECT_EQ(SimpleAIChatViewModel::factBlock(recordOf(repo, "demo", "dev"), std::nullopt),
              "仓库名称：demo\n仓库路径：" + repo.path() + "\n当前分支：dev\n实时 Git 上下文读取失败或尚未完成。");
    EXPECT_EQ(SimpleAIChatViewModel::factBlock(recordOf(repo, "demo"), std::nullopt),
              "仓库名称：demo\n仓库路径：" + repo.path() + "\n实时 Git 上下文读取失败或尚未完成。");
    EXPECT_EQ(SimpleAIChatViewModel::factBlock(std::nullopt, facts), "当前没有选择仓库。");
}

// Across three turns, the test checks that the user entry is appended synchronously and that the
// answer is kept verbatim, whitespace included. It also checks that messagesChanged fires once per
// append and that each request carries only a system and a user message, without earlier turns.
TEST_F(SimpleAIChatViewModelTest, EachQuestionSendsTwoMessagesBuiltForItAndAppendsTheAnswerAsIs)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    const Repository record = recordOf(repo, "demo");
    auto model = makeModel();
    QSignalSpy appended(model.get(), &SimpleAIChatViewModel::messagesChanged);

    // The response is queued before sending, so the loopback server has it ready whenever the
    // request arrives.
    ai.server.enqueueResponse(LoopbackAIService::answer("  ok \n"));
    model->sendMessage("Q", AIContext::repository, record);
    // The question is in before anything was read or asked.
    ASSERT_EQ(model->messages().size(), 1);
    EXPECT_EQ(model->messages()[0].content, "Q");
    EXPECT_TRUE(model->messages()[0].isUser);
    EXPECT_TRUE(model->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));

    ASSERT_EQ(model->messages().size(), 2);
    EXPECT_EQ(model->messages()[1].content, "  ok \n");
    EXPECT_FALSE(model->messages()[1].isUser);
    // User and answer entries get distinct ids even within one exchange.
    EXPECT_NE(model->messages()[0].id, model->messages()[1].id);
    EXPECT_EQ(appended.count(), 2);

    ASSERT_EQ(ai.server.requestCount(), 1);
    const QJsonArray sent = ai.sentMessages(0);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject().value("role").toString(), "system");
    EXPECT_EQ(sent[1].toObject().value("role").toString(), "user");
    EXPECT_TRUE(ai.sentContent(0, 0).startsWith(preamble + "仓库名称："));
    // With no branch in the record, the main branch shown here comes from the facts read for this
    // question.
    EXPECT_TRUE(ai.sentContent(0, 0).contains("\n当前分支：main\n"));
    EXPECT_EQ(ai.sentContent(0, 1), "分析模式：仓库问答\n用户问题：Q\n" + closing);
    EXPECT_TRUE(ai.sentContent(0, 1).contains("用户问题：Q\n\n\n请基于提供的仓库事实回答，"));
    EXPECT_TRUE(ai.sentContent(0, 1).endsWith("写操作。"));
    // The request's model field is expected to be the one configured in LoopbackAIService's store.
    EXPECT_EQ(QJsonDocument::fromJson(ai.server.requests()[0].body).object().value("model").toString(), "test-model");

    // The second turn again sends only its own two messages.
    ai.server.enqueueResponse(LoopbackAIService::answer("risk"));
    // The quick action's prompt text is appended as the user entry at once, before any reply.
    model->sendQuickAction(QuickAction::analyzeRisk, record);
    EXPECT_EQ(model->messages().last().content, prompt(QuickAction::analyzeRisk));
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    ASSERT_EQ(ai.sentMessages(1).size(), 2);
    EXPECT_EQ(ai.sentContent(1, 1),
              "分析模式：历史与合并趋势\n用户问题：" + prompt(QuickAction::analyzeRisk) + "\n" + closing);

    // The review context without a review adds no review line; no repository, no facts.
    ai.server.enqueueResponse(LoopbackAIService::answer("r"));
    ask(*model, "R", AIContext::review, std::nullopt);
    EXPECT_EQ(ai.sentContent(2, 0), preamble + "当前没有选择仓库。");
    EXPECT_EQ(ai.sentContent(2, 1), "分析模式：代码审查\n用户问题：R\n" + closing);
    // Six entries: three questions, each followed by its answer.
    EXPECT_EQ(model->messages().size(), 6);
}

// Each row configures a fresh service to fail in one way. The model must still end the exchange
// with a non-user answer entry made of the prefix and an error description.
TEST_F(SimpleAIChatViewModelTest, EveryFailureEndsAsAnAnswerEntry)
{
    QTcpServer hangsUp;
    ASSERT_TRUE(hangsUp.listen(QHostAddress::LocalHost, 0));
    // The loop drains every pending connection on each signal and aborts it, so the client sees
    // the connection dropped with no HTTP response.
    QObject::connect(&hangsUp, &QTcpServer::newConnection, &hangsUp, [&hangsUp] {
        while (QTcpSocket *socket = hangsUp.nextPendingConnection())
            socket->abort();
    });

    struct Row
    {
        const char *name;
        std::function<void(LoopbackAIService &)> setUp;
        QString expected; // a text ending in "…" must only start so
    };
    const QString prefix = QStringLiteral("抱歉，分析失败：");
    // The claude and qwen rows point at the loopback server yet still expect the missing-key text.
    // Plain http to a non-local host expects the invalid-URL text.
    const QList<Row> rows{
        {"status 500", [](LoopbackAIService &s) { s.server.enqueueResponse(Response::text(500, "boom")); },
         prefix + "AI API 错误（500）：boom"},
        {"no choices", [](LoopbackAIService &s) { s.server.enqueueResponse(Response::json(200, R"({"choices":[]})")); },
         prefix + "AI 服务返回了无效响应"},
        {"claude", [](LoopbackAIService &s) { s.configure(AIServiceType::claude, s.server.baseUrl()); },
         prefix + "请先在设置中配置 AI API Key"},
        {"qwen", [](LoopbackAIService &s) { s.configure(AIServiceType::qwen, s.server.baseUrl()); },
         prefix + "请先在设置中配置 AI API Key"},
        {"openAI without a key", [](LoopbackAIService &s) { s.configure(AIServiceType::openAI); },
         prefix + "请先在设置中配置 AI API Key"},
        {"plain http elsewhere",
         [](LoopbackAIService &s) { s.configure(AIServiceType::custom, "http://example.com/v1"); },
         prefix + "无效的 URL"},
        {"connection closed",
         [&hangsUp](LoopbackAIService &s) {
             // Points the custom endpoint at the server that hangs up. The transport error text
             // varies, so only the prefix is asserted.
             s.configure(AIServiceType::custom, QStringLiteral("http://127.0.0.1:%1/v1").arg(hangsUp.serverPort()));
         },
         prefix + "…"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh service per row keeps one row's configuration or queued response from leaking
        // into the next. It is declared before the model, so it is destroyed after it.
        LoopbackAIService service;
        row.setUp(service);
        SimpleAIChatViewModel model({&git, &service.store, &service.keychain});
        ask(model, "Q", AIContext::repository, std::nullopt);
        ASSERT_EQ(model.messages().size(), 2);
        EXPECT_EQ(model.messages()[0].content, "Q");
        EXPECT_FALSE(model.messages()[1].isUser);
        const QString answer = model.messages()[1].content;
        // Rows whose expected text ends in an ellipsis check only that the answer starts with the
        // prefix and that something follows it.
        if (row.expected.endsWith(u'…')) {
            EXPECT_TRUE(answer.startsWith(prefix)) << answer.toStdString();
            EXPECT_GT(answer.size(), prefix.size());
        } else {
            EXPECT_EQ(answer, row.expected);
        }
    }
}

// Refreshing sets the refreshing flag synchronously and clears the error. Once done, the context
// holds the branches in sorted order. A missing repository clears the context and sets an error
// without ever toggling the flag. A plain folder yields a non-empty error, while a question about
// it still goes out with the record's facts.
TEST_F(SimpleAIChatViewModelTest, ReadingTheFactsWithAndWithoutARepository)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first").branch("dev");
    auto model = makeModel();

    QFuture<void> read = model->refreshContext(recordOf(repo, "demo"));
    EXPECT_TRUE(model->isRefreshingContext());
    EXPECT_FALSE(model->contextError());
    awaitResult(read);
    EXPECT_FALSE(model->isRefreshingContext());
    ASSERT_TRUE(model->repositoryContext());
    EXPECT_EQ(model->repositoryContext()->localBranches, (QList<QString>{"dev", "main"}));
    EXPECT_FALSE(model->contextError());

    // The spy counts changes of the refreshing flag. Zero means a refresh with no repository
    // finishes without raising the flag.
    QSignalSpy refreshing(model.get(), &SimpleAIChatViewModel::isRefreshingContextChanged);
    awaitResult(model->refreshContext(std::nullopt));
    EXPECT_FALSE(model->repositoryContext());
    EXPECT_EQ(model->contextError(), "请先选择仓库");
    EXPECT_EQ(refreshing.count(), 0);

    // A folder that is no repository: the read fails, and a question about it still goes
    // out with what the record knows.
    QTemporaryDir plain;
    Repository broken;
    broken.path = plain.path();
    broken.name = "plain";
    broken.currentBranch = "old";
    awaitResult(model->refreshContext(broken));
    EXPECT_FALSE(model->repositoryContext());
    ASSERT_TRUE(model->contextError());
    EXPECT_FALSE(model->contextError()->isEmpty());

    ai.server.enqueueResponse(LoopbackAIService::answer("a"));
    ask(*model, "Q", AIContext::repository, broken);
    EXPECT_EQ(ai.sentContent(0, 0),
              preamble + "仓库名称：plain\n仓库路径：" + plain.path()
                  + "\n当前分支：old\n实时 Git 上下文读取失败或尚未完成。");
}

// The gate holds every branch read of A. A count of two held reads shows that the question reads
// its facts separately from the display refresh. B's refresh ends first, and A's late result must
// neither replace B nor leave an error or the flag behind.
TEST_F(SimpleAIChatViewModelTest, AQuestionKeepsItsRepositoryAndTheSummaryKeepsTheShownOne)
{
    TestRepo a;
    a.commitFile("a.txt", "a\n", "first a").branch("only-a");
    TestRepo b;
    b.commitFile("b.txt", "b\n", "first b").branch("only-b");
    auto gate = std::make_shared<GatedBranchService>(a.path());
    // Only the branch dependency is overridden. The other GitManager dependencies keep their
    // defaults.
    GitManager manager(GitManager::Dependencies{.branch = gate});
    auto model = makeModel(manager);

    // The screen shows A and a question about A starts; both reads of A wait.
    model->refreshContext(recordOf(a, "A"));
    ai.server.enqueueResponse(LoopbackAIService::answer("about a"));
    model->sendMessage("Q about A", AIContext::repository, recordOf(a, "A"));
    // Both A reads, the display refresh and the question's own read, must have entered the gate
    // before B is refreshed.
    ASSERT_TRUE(waitUntil([&] { return gate->waiting() == 2; }));

    // The screen moves to B, whose read finishes first.
    awaitResult(model->refreshContext(recordOf(b, "B")));
    ASSERT_TRUE(model->repositoryContext());
    EXPECT_TRUE(model->repositoryContext()->localBranches.contains("only-b"));
    EXPECT_FALSE(model->isRefreshingContext());

    // A's reads end late: B stays on show, and A's question describes A only.
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    ASSERT_TRUE(model->repositoryContext());
    EXPECT_EQ(model->repositoryContext()->path, b.path());
    EXPECT_FALSE(model->contextError());
    EXPECT_FALSE(model->isRefreshingContext());
    const QString system = ai.sentContent(0, 0);
    EXPECT_TRUE(system.contains("仓库名称：A\n"));
    EXPECT_TRUE(system.contains("only-a"));
    EXPECT_FALSE(system.contains("only-b"));
    EXPECT_EQ(model->messages().last().content, "about a");

    // And the reverse: a question about B while A is shown again carries B's facts only.
    model->refreshContext(recordOf(a, "A"));
    ai.server.enqueueResponse(LoopbackAIService::answer("about b"));
    ask(*model, "Q about B", AIContext::repository, recordOf(b, "B"));
    ASSERT_TRUE(waitUntil([&] { return !model->isRefreshingContext(); }));
    EXPECT_TRUE(ai.sentContent(1, 0).contains("only-b"));
    EXPECT_FALSE(ai.sentContent(1, 0).contains("only-a"));
    ASSERT_TRUE(model->repositoryContext());
    EXPECT_EQ(model->repositoryContext()->path, a.path());
}

// The handler picks the answer from the request body, giving the slow question a larger delay.
// Answers are appended in arrival order, so "fast answer" comes before "slow answer".
TEST_F(SimpleAIChatViewModelTest, OverlappingExchangesKeepLoadingUntilTheLastEnds)
{
    ai.server.setHandler([](const LoopbackHttpServer::Request &request) {
        const bool slow = request.body.contains("slow");
        return LoopbackAIService::answer(slow ? "slow answer" : "fast answer", slow ? 300 : 50);
    });
    auto model = makeModel();
    QList<bool> loadingAtEachAnswer;
    // Records isLoading at each answer append. Both are true, so the flag drops only after the
    // last answer's entry is appended, not when the first exchange ends.
    QObject::connect(model.get(), &SimpleAIChatViewModel::messagesChanged, model.get(), [&] {
        if (!model->messages().last().isUser)
            loadingAtEachAnswer << model->isLoading();
    });

    model->sendMessage("slow", AIContext::repository, std::nullopt);
    model->sendMessage("fast", AIContext::repository, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return model->messages().size() == 4; }));
    EXPECT_FALSE(model->isLoading());
    QStringList contents;
    for (const AIMessage &message : model->messages())
        contents << message.content;
    EXPECT_EQ(contents, (QStringList{"slow", "fast", "fast answer", "slow answer"}));
    // Still loading when the first answer came in; the flag fell only with the last.
    EXPECT_EQ(loadingAtEachAnswer, (QList<bool>{true, true}));
}

// The answer is delayed long enough for the model to be destroyed after the server has the
// request. The server must then count one abandoned request, and only the user entry was ever
// appended.
TEST_F(SimpleAIChatViewModelTest, DestroyingTheModelMidRequestAbandonsIt)
{
    ai.server.enqueueResponse(LoopbackAIService::answer("late", 1500));
    auto model = makeModel();
    int appended = 0;
    QObject counter;
    // counter is the receiver and is destroyed before appended, which the lambda captures by
    // reference, since it was declared after it.
    QObject::connect(model.get(), &SimpleAIChatViewModel::messagesChanged, &counter, [&] { ++appended; });

    model->sendMessage("Q", AIContext::repository, std::nullopt);
    ASSERT_TRUE(ai.server.waitForRequests(1));
    model.reset();
    ASSERT_TRUE(waitUntil([&] { return ai.server.abandonedCount() == 1; }));
    EXPECT_EQ(appended, 1);
}

/*
 * Drives the AI assistant screen end to end. Each test builds the view over a loopback AI service
 * whose server answers from a queue, a git manager whose branch listing can be held back, and a
 * repository view model. It then acts through keys, clicks and the context picker. show() selects
 * the fixture repository and waits for the window to be exposed and for the first context read to
 * end, so every test starts from a settled screen. Each test enqueues an answer before sending its
 * question, and waits for loading to end before checking what the server received.
 */
#include "Views/AI/AIAssistantView.h"

#include "Services/Git/BranchService.h"
#include "Services/Git/GitManager.h"
#include "Support/AwaitFuture.h"
#include "Support/LoopbackAIService.h"
#include "Support/TestRepo.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/AI/ChatBubbleDelegate.h"
#include "Views/AI/ChatBubbleListModel.h"
#include "Views/AI/QuickActionButton.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/IconButton.h"
#include "Views/Common/TextEditorField.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMutex>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWaitCondition>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A branch listing that waits while its gate is closed.
class GatedBranchService : public BranchService
{
public:
    // Opens the gate on destruction, so a listing still waiting in getBranches is released rather
    // than left blocked.
    ~GatedBranchService() override { open(); }
    // After this, listings block until open() is called; a listing already past the wait is
    // unaffected.
    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_open = false;
    }
    // Setting the flag under the same mutex the waiters hold means a waiter cannot miss the change
    // between its check and its wait; wakeAll releases every waiting listing.
    void open()
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
        m_opened.wakeAll();
    }
    QList<Branch> getBranches(const QString &repositoryPath) override
    {
        {
            QMutexLocker lock(&m_mutex);
            // The loop rechecks the flag after each wake, so a spurious wakeup cannot let a
            // listing through while the gate is closed.
            while (!m_open)
                m_opened.wait(&m_mutex);
        }
        // The inner scope releases the lock before the real listing runs, so close() and open()
        // never wait on git work.
        return BranchService::getBranches(repositoryPath);
    }

private:
    QMutex m_mutex;
    QWaitCondition m_opened;
    // Starts open, so listings pass until a test closes the gate.
    bool m_open = true;
};

// Builds a record with only path and name set and every other field left at its default.
Repository recordOf(const QString &path, const QString &name)
{
    Repository record;
    record.path = path;
    record.name = name;
    return record;
}

class AIAssistantViewTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: the AI service and the branch service must exist
    // before the git manager and the repository view model that take them.
    LoopbackAIService ai;
    // Shared with the git manager, so the test keeps a handle to close and open the gate.
    std::shared_ptr<GatedBranchService> branches = std::make_shared<GatedBranchService>();
    GitManager git{GitManager::Dependencies{.branch = branches}};
    RepositoryViewModel repositories{RepositoryViewModel::over(git, ai.store)};
    TestRepo repo;

    // One commit gives the repository a head and a branch before any view reads it.
    void SetUp() override { repo.commitFile("a.txt", "a\n", "first"); }

    // The screen shown at a comfortable size, its first read finished.
    std::unique_ptr<AIAssistantView> show(bool withRepository = true)
    {
        if (withRepository)
            repositories.selectRepository(recordOf(repo.path(), "demo"));
        // The chat view model is built over the same git manager and AI store, so it sees the
        // gated listing and the loopback answers.
        auto view = std::make_unique<AIAssistantView>(
            SimpleAIChatViewModel::Dependencies{&git, &ai.store, &ai.keychain}, &repositories);
        view->resize(1000, 700);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Without this wait the first context read could still be running and change what a test
        // sees.
        EXPECT_TRUE(waitUntil([&] { return !view->viewModel()->isRefreshingContext(); }));
        return view;
    }

    // Metric labels are elided labels; reading fullText keeps a narrow layout from shortening the
    // compared values.
    static QStringList values(const AIAssistantView &view)
    {
        QStringList texts;
        for (QLabel *label : view.metricValues())
            texts << static_cast<ElidedLabel *>(label)->fullText();
        return texts;
    }
    static bool anyPanelActionEnabled(const AIAssistantView &view)
    {
        for (QuickActionButton *button : view.panelActions()) {
            if (button->isEnabled())
                return true;
        }
        return false;
    }
    // Index requestCount() - 1 is the newest request; message 0 of a request is the system
    // preamble, so message 1 holds the question.
    static QString lastSentQuestion(const LoopbackAIService &service)
    {
        return service.sentContent(service.server.requestCount() - 1, 1);
    }
};

} // namespace

TEST_F(AIAssistantViewTest, TheInputSendsTrimmedTextAndNothingBlank)
{
    auto view = show();
    QPlainTextEdit *editor = view->inputEditor();
    EXPECT_TRUE(view->introduction()->isVisible());

    // Whitespace only: the send button stays disabled, and Return neither clears the field nor
    // adds a message.
    editor->setPlainText("   \n ");
    EXPECT_FALSE(view->sendButton()->isEnabled());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->toPlainText(), "   \n ");
    EXPECT_TRUE(view->viewModel()->messages().isEmpty());

    ai.server.enqueueResponse(LoopbackAIService::answer("hello"));
    // The leading and trailing spaces and the newline are trimmed, so the stored and sent message
    // is just hi.
    editor->setPlainText("  hi \n");
    EXPECT_TRUE(view->sendButton()->isEnabled());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->toPlainText(), "");
    ASSERT_EQ(view->viewModel()->messages().size(), 1);
    EXPECT_EQ(view->viewModel()->messages()[0].content, "hi");
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isLoading(); }));
    // The sent question comes after the header of the repository context, followed by blank lines
    // before the rest of the request.
    EXPECT_TRUE(lastSentQuestion(ai).startsWith("分析模式：仓库问答\n用户问题：hi\n\n\n"));

    // Shift+Return breaks the line; Ctrl+Return sends.
    QTest::keyClicks(editor, "one");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, "two");
    EXPECT_EQ(editor->toPlainText(), "one\ntwo");
    ai.server.enqueueResponse(LoopbackAIService::answer("ok"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    // The field empties only once the message is taken, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return editor->toPlainText().isEmpty(); }));
    EXPECT_EQ(view->viewModel()->messages().last().content, "one\ntwo");
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isLoading(); }));
}

TEST_F(AIAssistantViewTest, TheFieldGrowsFromOneLineToFive)
{
    auto view = show();
    QPlainTextEdit *editor = view->inputEditor();
    const int one = editor->height();
    editor->setPlainText("1\n2\n3");
    const int three = editor->height();
    editor->setPlainText("1\n2\n3\n4\n5\n6\n7\n8");
    const int many = editor->height();
    EXPECT_GT(three, one);
    EXPECT_GT(many, three);
    // Eight lines are capped at five, so the field grows by exactly four line spacings over its
    // one-line height.
    EXPECT_EQ(many - one, 4 * editor->fontMetrics().lineSpacing());
    EXPECT_TRUE(view->inputField()->isEnabled());
}

TEST_F(AIAssistantViewTest, AQuickActionChoosesItsContextAndKeepsTheTypedText)
{
    auto view = show();
    view->inputEditor()->setPlainText("draft");
    ai.server.enqueueResponse(LoopbackAIService::answer("risk"));
    // The fourth panel action is the risk analysis; clicking it switches the context to history
    // and sends the action's own prompt.
    QuickActionButton *risk = view->panelActions()[3];
    EXPECT_EQ(risk->action(), QuickAction::analyzeRisk);
    QTest::mouseClick(risk, Qt::LeftButton);

    EXPECT_EQ(view->selectedContext(), AIContext::history);
    EXPECT_EQ(view->contextPicker()->currentText(), "历史与合并趋势");
    EXPECT_EQ(view->contextTitle()->text(), "历史与合并趋势");
    EXPECT_EQ(view->contextSubtitle()->text(), subtitle(AIContext::history));
    // The typed draft is not replaced by the action's prompt.
    EXPECT_EQ(view->inputEditor()->toPlainText(), "draft");
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isLoading(); }));
    EXPECT_EQ(view->viewModel()->messages()[0].content, prompt(QuickAction::analyzeRisk));
    EXPECT_TRUE(lastSentQuestion(ai).startsWith("分析模式：历史与合并趋势\n"));

    // The picker: the placeholder follows, the text stays.
    view->contextPicker()->setCurrentIndex(4);
    // setCurrentIndex alone does not emit activated, which Qt raises only for user choices, so the
    // test emits it to act as the user picking the fifth entry.
    emit view->contextPicker()->activated(4);
    EXPECT_EQ(view->selectedContext(), AIContext::conflict);
    // The placeholder follows the chosen context while the draft stays untouched.
    EXPECT_EQ(view->inputEditor()->placeholderText(), "描述冲突现象…");
    EXPECT_EQ(view->inputEditor()->toPlainText(), "draft");
    EXPECT_EQ(view->contextTitle()->text(), "冲突解决");
}

TEST_F(AIAssistantViewTest, WhileAnsweringTheProgressRowShowsAndOnlyReturnStillSends)
{
    auto view = show();
    // A delayed answer keeps the model loading long enough to inspect the progress row.
    ai.server.enqueueResponse(LoopbackAIService::answer("first", 1500));
    view->inputEditor()->setPlainText("Q1");
    QTest::keyClick(view->inputEditor(), Qt::Key_Return);
    ASSERT_TRUE(view->viewModel()->isLoading());

    EXPECT_FALSE(view->introduction()->isVisible());
    ASSERT_TRUE(view->progressRow());
    // It stands in its own row under the question, the width of the list.
    QListView *list = view->conversation();
    // The row must sit at or below the bottom of the last question bubble, span the viewport's
    // width and be at least 30 pixels tall; layout can take a few events, hence the wait.
    EXPECT_TRUE(waitUntil([&] {
        const QWidget *row = view->progressRow();
        return row->isVisible() && row->height() >= 30 && row->width() == list->viewport()->width()
            && row->geometry().top() >= list->visualRect(view->conversationModel()->lastMessageIndex()).bottom();
    }));
    view->inputEditor()->setPlainText("Q2");
    // While answering, the send button and the panel actions are disabled, but the editor stays
    // usable.
    EXPECT_FALSE(view->sendButton()->isEnabled());
    EXPECT_FALSE(anyPanelActionEnabled(*view));
    EXPECT_TRUE(view->inputEditor()->isEnabled());

    ai.server.enqueueResponse(LoopbackAIService::answer("second"));
    // Return still sends during an answer. The field empties, and once both answers arrive there
    // are four messages: two questions and two answers.
    QTest::keyClick(view->inputEditor(), Qt::Key_Return);
    EXPECT_EQ(view->inputEditor()->toPlainText(), "");
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isLoading(); }));
    EXPECT_EQ(view->viewModel()->messages().size(), 4);
    // progressRow() gives null once loading has ended.
    EXPECT_FALSE(view->progressRow());
    EXPECT_TRUE(anyPanelActionEnabled(*view));
}

TEST_F(AIAssistantViewTest, TheNewestBubbleIsScrolledIntoViewAndTextStaysPlain)
{
    auto view = show();
    // Twelve answers are queued; the last one holds markup that must stay text.
    for (int i = 0; i < 12; ++i)
        ai.server.enqueueResponse(LoopbackAIService::answer(i == 11 ? "<b>x</b> <a href=\"https://e.x\">link</a>"
                                                                    : QString("answer %1\nsecond line").arg(i)));
    for (int i = 0; i < 12; ++i) {
        view->inputEditor()->setPlainText(QString("question %1").arg(i));
        QTest::keyClick(view->inputEditor(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isLoading(); }));
    }
    QListView *list = view->conversation();
    EXPECT_FALSE(view->introduction()->isVisible());
    const QModelIndex last = view->conversationModel()->lastMessageIndex();
    // Twelve exchanges overflow the list, so the newest bubble is wholly inside the viewport only
    // if the list scrolled, which the scroll bar value above 0 confirms.
    ASSERT_TRUE(waitUntil([&] {
        const QRect shown = list->visualRect(last);
        return shown.bottom() <= list->viewport()->height() && shown.top() >= 0;
    }));
    EXPECT_GT(list->verticalScrollBar()->value(), 0);

    // The answer's markup is text: a click opens it as plain text for copying.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(last).center());
    // Clicking the bubble opens a read-only plain text editor inside the viewport, showing the
    // markup literally.
    auto *editor = list->viewport()->findChild<QPlainTextEdit *>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->toPlainText(), "<b>x</b> <a href=\"https://e.x\">link</a>");
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(last.data(Qt::DisplayRole).toString(), "<b>x</b> <a href=\"https://e.x\">link</a>");

    // Bubbles keep their side and width.
    const ChatBubbleDelegate::Geometry user =
        view->conversationDelegate()->geometry(QRect(0, 0, 2000, 0), *view->conversationModel()->rowAt(0));
    const ChatBubbleDelegate::Geometry answer =
        view->conversationDelegate()->geometry(QRect(0, 0, 2000, 0), *view->conversationModel()->rowAt(1));
    // In a rect 2000 pixels wide, the user bubble starts past 1000 with its symbol on its right;
    // the answer's symbol is on the left of its bubble.
    EXPECT_GT(user.bubble.left(), 1000);
    EXPECT_GT(user.symbol.left(), user.bubble.right());
    EXPECT_LT(answer.symbol.right(), answer.bubble.left());
    ChatBubbleRow wide = *view->conversationModel()->rowAt(1);
    // 3000 characters would fill any row, yet the bubble stays at most 560 wide.
    wide.content = QString(3000, u'长');
    EXPECT_LE(view->conversationDelegate()->geometry(QRect(0, 0, 2000, 0), wide).bubble.width(), 560);
}

TEST_F(AIAssistantViewTest, TheContextPanelShowsTheFactsTheReadingAndAFailure)
{
    // Nine more commits make ten in all. Eleven branches plus main make twelve local. Twenty refs
    // under refs/remotes/origin count as remote branches. The three files written below are new
    // and uncommitted.
    for (int i = 0; i < 9; ++i)
        repo.commitFile(QString("c%1.txt").arg(i), "c\n", QString("commit %1").arg(i));
    for (int i = 0; i < 11; ++i)
        repo.branch(QString("b%1").arg(i));
    for (int i = 0; i < 20; ++i)
        repo.git({"update-ref", QString("refs/remotes/origin/r%1").arg(i), "HEAD"});
    for (const char *file : {"u1.txt", "u2.txt", "u3.txt"})
        repo.write(file, "u\n");

    auto view = show();
    EXPECT_EQ(view->repositoryName()->fullText(), repositories.currentRepository()->name);
    EXPECT_EQ(view->repositoryPath()->fullText(), repo.path());
    EXPECT_TRUE(view->metricsBox()->isVisible());
    // Expected in order: the current branch, three changed files, twelve local and twenty remote
    // branches, and the ten recent commits.
    EXPECT_EQ(values(*view), (QStringList{"main", "3 个文件", "12 本地 / 20 远程", "最近 10 条"}));
    EXPECT_TRUE(view->refreshButton()->isEnabled());

    // A read in progress replaces the facts shown.
    branches->close();
    QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(view->readingRow()->isVisible());
    EXPECT_FALSE(view->metricsBox()->isVisible());
    EXPECT_FALSE(view->refreshButton()->isEnabled());
    // Opening lets the held listing finish, and the facts come back.
    branches->open();
    ASSERT_TRUE(waitUntil([&] { return view->metricsBox()->isVisible(); }));

    // Another repository: 7 local and no remote branches.
    TestRepo seven;
    seven.commitFile("s.txt", "s\n", "s");
    for (int i = 0; i < 6; ++i)
        seven.branch(QString("s%1").arg(i));
    // Six branches plus main give seven local and no remote branches.
    repositories.selectRepository(recordOf(seven.path(), "seven"));
    ASSERT_TRUE(
        waitUntil([&] { return !view->viewModel()->isRefreshingContext() && values(*view)[2] == "7 本地 / 0 远程"; }));

    // A folder that only looks like a repository: the error in orange, in place of the facts.
    QTemporaryDir plain;
    // An empty .git folder is not a repository, so the read fails and the error label takes the
    // place of the metrics.
    ASSERT_TRUE(QDir(plain.path()).mkdir(".git"));
    repositories.selectRepository(recordOf(plain.path(), "plain"));
    ASSERT_TRUE(waitUntil([&] { return view->contextErrorLabel()->isVisible(); }));
    EXPECT_FALSE(view->metricsBox()->isVisible());
    EXPECT_FALSE(view->contextErrorLabel()->text().isEmpty());
    // systemOrange is resolved against the label's own palette to give the concrete colour the
    // label should show.
    EXPECT_EQ(view->contextErrorLabel()->palette().color(QPalette::WindowText),
              ColorPalette::systemOrange().resolve(view->contextErrorLabel()->palette()));
}

TEST_F(AIAssistantViewTest, ReadsFollowTheRepositorysPathNotItsRecord)
{
    auto view = show();
    // Counts every change of the refreshing flag; zero means no context read started.
    QSignalSpy reads(view->viewModel(), &SimpleAIChatViewModel::isRefreshingContextChanged);
    // The same repository by another record: no read.
    Repository again = recordOf(repo.path() + "/.", "demo again");
    repositories.selectRepository(again);
    EXPECT_EQ(view->repositoryName()->fullText(), "demo again");
    // Its metadata read back gives yet another record of it: still no read.
    ASSERT_TRUE(waitUntil([&] { return view->repositoryName()->fullText() != "demo again"; }));
    EXPECT_EQ(reads.count(), 0);

    TestRepo other;
    other.commitFile("o.txt", "o\n", "o");
    repositories.selectRepository(recordOf(other.path(), "other"));
    // A different path starts a read at once, before selectRepository returns.
    EXPECT_TRUE(view->viewModel()->isRefreshingContext());
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isRefreshingContext(); }));
    EXPECT_EQ(view->viewModel()->repositoryContext()->path, other.path());
}

TEST_F(AIAssistantViewTest, WithoutARepositoryTheInputStillWorks)
{
    // Without a repository, refresh and every quick action are disabled, but the editor still
    // accepts a question.
    auto view = show(false);
    EXPECT_TRUE(view->noRepositoryRow()->isVisible());
    EXPECT_FALSE(view->refreshButton()->isEnabled());
    EXPECT_FALSE(anyPanelActionEnabled(*view));
    for (QuickActionButton *button : view->introductionActions())
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(view->inputEditor()->isEnabled());

    ai.server.enqueueResponse(LoopbackAIService::answer("ok"));
    view->inputEditor()->setPlainText("hello");
    QTest::mouseClick(view->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isLoading(); }));
    // The first request's system message is the preamble followed by a line saying no repository
    // is selected.
    EXPECT_EQ(ai.sentContent(0, 0), SimpleAIChatViewModel::systemPreamble() + "当前没有选择仓库。");
}

TEST_F(AIAssistantViewTest, AThousandBubblesMakeNoWidgetEach)
{
    ai.configure(AIServiceType::claude); // every answer fails at once, in the conversation
    auto view = show();
    const int before = int(view->findChildren<QWidget *>().size());
    // Each of the 500 questions adds a question row and a failure row, 1000 in all.
    for (int i = 0; i < 500; ++i)
        view->viewModel()->sendMessage(QString("q%1").arg(i), AIContext::repository, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isLoading(); }, 60000));
    ASSERT_EQ(view->conversationModel()->rowCount(), 1000);
    // The delegate paints the bubbles, so the widget count may grow by at most five however many
    // rows there are.
    EXPECT_LE(int(view->findChildren<QWidget *>().size()), before + 5);
}

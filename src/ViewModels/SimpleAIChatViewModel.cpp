/*
 * Keeps a repository chat. Each question is appended, paired with a freshly read fact block and
 * sent as one system and one user message through AIServiceFactory, and the answer or failure is
 * appended when it returns. All fact reads go through readContext, but only a read of the
 * repository in m_shownPath, which refreshContext sets, may write the shown summary, and only
 * while it is the newest such read and that repository is still shown. Exchanges run side by side
 * and are counted in m_exchangesRunning, so isLoading drops only when the last one ends; they
 * share m_cancellation, which the destructor cancels.
 */
#include "ViewModels/SimpleAIChatViewModel.h"

#include "Platform/AppError.h"
#include "Platform/LatestRequest.h"
#include "Platform/Published.h"
#include "Services/AI/AIServiceFactory.h"
#include "Services/AI/AIServiceProtocol.h"
#include "Services/AI/ChatMessage.h"
#include "Services/Git/GitManager.h"

#include <QStringList>

SimpleAIChatViewModel::SimpleAIChatViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(dependencies)
{
    // Checked only in debug builds; the methods dereference all three pointers without further
    // checks.
    Q_ASSERT(m_dependencies.gitManager && m_dependencies.store && m_dependencies.keychain);
}

SimpleAIChatViewModel::~SimpleAIChatViewModel()
{
    // One token serves every exchange, so this single cancel reaches all of them.
    m_cancellation.cancel();
}

// The conversation and the summary are drawn from each announcement, so every write is one.
void SimpleAIChatViewModel::setIsLoading(bool loading)
{
    publishAlways(this, m_isLoading, loading, &SimpleAIChatViewModel::isLoadingChanged);
}
void SimpleAIChatViewModel::setIsRefreshingContext(bool refreshing)
{
    publishAlways(this, m_isRefreshingContext, refreshing, &SimpleAIChatViewModel::isRefreshingContextChanged);
}
void SimpleAIChatViewModel::setRepositoryContext(const std::optional<RepoContext> &context)
{
    publishAlways(this, m_repositoryContext, context, &SimpleAIChatViewModel::repositoryContextChanged);
}
void SimpleAIChatViewModel::setContextError(const std::optional<QString> &error)
{
    publishAlways(this, m_contextError, error, &SimpleAIChatViewModel::contextErrorChanged);
}

void SimpleAIChatViewModel::append(const QString &content, bool isUser)
{
    // Each entry gets a fresh id and the local time at which it was appended.
    m_messages.append(AIMessage{QUuid::createUuid(), content, isUser, QDateTime::currentDateTime()});
    emit messagesChanged();
}

// ---- Reading the facts ----------------------------------------------------------------------

QFuture<void> SimpleAIChatViewModel::refreshContext(const std::optional<Repository> &repository)
{
    if (!repository) {
        // A read still running for the repository shown before ends the reading state
        // when it ends, and publishes nothing.
        m_shownPath.reset();
        setRepositoryContext(std::nullopt);
        setContextError(QStringLiteral("请先选择仓库"));
        return QtFuture::makeReadyFuture();
    }
    // Set before reading, so readContext treats this read as the shown one and its stillShown
    // check compares against this path.
    m_shownPath = repository->normalizedPath();
    // The outcome is discarded: callers only learn that the read ended, and failures reach them
    // through contextError.
    return readContext(*repository).then([](const Outcome<RepoContext> &) {});
}

QFuture<Outcome<RepoContext>> SimpleAIChatViewModel::readContext(const Repository &repository)
{
    const QString key = repository.normalizedPath();
    // A read of any other repository, such as one an exchange asks about while a different one is
    // shown, gets no tickets and publishes nothing.
    const bool shown = m_shownPath == key;
    RequestTicket newest;
    RequestTicket stillShown;
    if (shown) {
        // Advancing m_contextReads makes every earlier read of the shown repository stale, both
        // for the flag and for the summary.
        newest = RequestTicket::next(m_contextReads);
        stillShown = newest & RequestTicket([this, key] { return m_shownPath == key; });
        setIsRefreshingContext(true);
        // The old error is cleared at the start, while the old summary stays until this read
        // publishes.
        setContextError(std::nullopt);
    }
    return m_dependencies.gitManager->getRepoContext(repository.path)
        .then(this, [this, shown, newest, stillShown](QFuture<RepoContext> finished) {
            Outcome<RepoContext> read = outcomeOf(finished);
            // The newest read ends the reading state even when its repository is no longer
            // shown; only then is nothing newer running.
            if (shown && newest.isCurrent())
                setIsRefreshingContext(false);
            // A cancelled read leaves the old summary; otherwise the value is published even when
            // empty, so a failed read clears the summary and sets contextError.
            if (shown && stillShown.isCurrent() && !isCancellation(read.error)) {
                setRepositoryContext(read.value);
                if (!read.succeeded())
                    setContextError(describeError(read.error));
            }
            // The outcome is returned unchanged whether or not it was published, so sendMessage
            // builds its fact block from it.
            return read;
        });
}

// ---- Exchanges ------------------------------------------------------------------------------

void SimpleAIChatViewModel::sendMessage(const QString &text, AIContext context,
                                        const std::optional<Repository> &repository)
{
    append(text, true);
    // Counted and flagged before any asynchronous step, so each decrement in exchangeEnded meets
    // its own increment.
    ++m_exchangesRunning;
    setIsLoading(true);

    // Uses m_currentReview as it stands when the question is sent.
    const QString question = userMessage(text, context, m_currentReview);
    QFuture<Outcome<RepoContext>> facts =
        repository ? readContext(*repository) : QtFuture::makeReadyFuture(Outcome<RepoContext>{});

    // After the service call, unwrap flattens the nested future, so the last step receives the
    // answer itself, failures and cancellations included.
    facts
        .then(this,
              [this, repository, question](const Outcome<RepoContext> &read) {
                  // Built from this exchange's own read, whatever the screen shows by now.
                  const QList<ChatMessage> messages{
                      ChatMessage{QStringLiteral("system"), systemPreamble() + factBlock(repository, read.value)},
                      ChatMessage{QStringLiteral("user"), question}};
                  // The configuration and the service are made anew for each question.
                  return AIServiceFactory::sendToConfiguredService(*m_dependencies.store, *m_dependencies.keychain,
                                                                   messages, this, m_cancellation);
              })
        .unwrap()
        .then(this, [this](QFuture<AIResponse> finished) { exchangeEnded(outcomeOf(finished)); });
}

void SimpleAIChatViewModel::exchangeEnded(const Outcome<AIResponse> &answer)
{
    // A cancelled answer appends nothing; any other failure appends a fixed apology followed by
    // the described error.
    if (answer.succeeded())
        append(answer.value->content, false);
    else if (!isCancellation(answer.error))
        append(QStringLiteral("抱歉，分析失败：") + describeError(answer.error), false);
    // Exchanges overlap; the flag stays up until the last of them has ended.
    if (--m_exchangesRunning == 0)
        setIsLoading(false);
}

void SimpleAIChatViewModel::sendQuickAction(QuickAction action, const std::optional<Repository> &repository)
{
    // The action decides both the prompt text and the analysis mode.
    sendMessage(prompt(action), context(action), repository);
}

// ---- The request's texts --------------------------------------------------------------------

QString SimpleAIChatViewModel::systemPreamble()
{
    return QStringLiteral("你是 Ravidiv 的仓库分析助手。以下是只读 Git 上下文：\n");
}

QString SimpleAIChatViewModel::factBlock(const std::optional<Repository> &repository,
                                         const std::optional<RepoContext> &facts)
{
    // Without a repository one fixed line is returned, whatever facts are passed.
    if (!repository)
        return QStringLiteral("当前没有选择仓库。");

    QStringList lines{QStringLiteral("仓库名称：") + repository->name, QStringLiteral("仓库路径：") + repository->path};
    // With no facts, only the branch the record itself remembers, if any, is added, followed by a
    // line saying the live read failed or has not finished.
    if (!facts) {
        if (repository->currentBranch)
            lines << QStringLiteral("当前分支：") + *repository->currentBranch;
        lines << QStringLiteral("实时 Git 上下文读取失败或尚未完成。");
        return lines.join(u'\n');
    }

    lines << QStringLiteral("当前分支：") + facts->currentBranch;
    // mid(0, limit) keeps at most the first 30 names and works on shorter lists, so 45 local
    // branches give the first 30 and 3 give all 3.
    lines << QStringLiteral("本地分支：") + facts->localBranches.mid(0, localBranchLimit).join(QStringLiteral(", "));
    lines << QStringLiteral("远程分支：") + facts->remoteBranches.mid(0, remoteBranchLimit).join(QStringLiteral(", "));
    if (facts->uncommittedChanges.isEmpty()) {
        lines << QStringLiteral("工作区：干净，没有未提交文件。");
    } else {
        lines << QStringLiteral("未提交文件（最多 40 个）：");
        // At most fileLimit changes are listed, each as its raw status, a colon and its path.
        for (const FileChange &change : facts->uncommittedChanges.mid(0, fileLimit))
            lines << QStringLiteral("- ") + rawValue(change.status) + QStringLiteral(": ") + change.path;
    }
    lines << QStringLiteral("最近提交（从新到旧）：");
    // Every recent commit the read returned is listed, with no limit applied here.
    for (const Commit &commit : facts->recentCommits)
        lines << QStringLiteral("- ") + commit.shortHash + QStringLiteral(" | ") + commit.message
                + QStringLiteral(" | ") + commit.author;
    return lines.join(u'\n');
}

QString SimpleAIChatViewModel::userMessage(const QString &question, AIContext context,
                                           const std::optional<ReviewInfo> &review)
{
    QString reviewLine;
    // The review line appears only in review mode with a current review; otherwise it stays empty
    // and the message keeps a blank line in its place.
    if (context == AIContext::review && review)
        reviewLine = QStringLiteral("评审：") + review->title + QStringLiteral("，") + review->sourceBranch
            + QStringLiteral(" → ") + review->targetBranch;
    return QStringLiteral("分析模式：") + title(context) + QStringLiteral("\n用户问题：") + question + u'\n'
        + reviewLine
        + QStringLiteral(
               "\n\n请基于提供的仓库事实回答，优先给出具体提交、分支或文件依据。无法由上下文确认时要明确说明，"
               "不要臆测，也不要声称已经执行了 Git 写操作。");
}

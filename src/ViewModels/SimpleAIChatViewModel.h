#pragma once

#include "Models/AIChat.h"
#include "Models/Repository.h"
#include "Platform/Async.h"
#include "Platform/Outcome.h"
#include "Services/AI/AIResponse.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class GitManager;
class KeychainManager;
class UserDefaultsManager;

// The repository chat of the assistant screen: a conversation that only grows, a live
// read-only summary of the screen's repository, and one chat exchange per question, asked
// from a fact block read just before it. Earlier turns are never sent. Nothing is stored.
//
// Each exchange keeps the repository it was asked about: its facts come from its own read,
// never from the summary shown, which only the newest read of the screen's repository
// writes.
class SimpleAIChatViewModel : public QObject
{
    Q_OBJECT

public:
    using ReviewInfo = ::ReviewInfo;

    struct Dependencies
    {
        // All required; each must outlive the view model. The window hands in AppEnvironment's
        // gitManager(), store() and keychain().
        GitManager *gitManager = nullptr;
        UserDefaultsManager *store = nullptr;
        KeychainManager *keychain = nullptr;
    };

    explicit SimpleAIChatViewModel(Dependencies dependencies, QObject *parent = nullptr);
    // Abandons the requests still running; nothing more is appended.
    ~SimpleAIChatViewModel() override;

    // Every field announces each write, equal values included.
    const QList<AIMessage> &messages() const { return m_messages; }
    bool isLoading() const { return m_isLoading; }
    bool isRefreshingContext() const { return m_isRefreshingContext; }
    const std::optional<ReviewInfo> &currentReview() const { return m_currentReview; }
    const std::optional<RepoContext> &repositoryContext() const { return m_repositoryContext; }
    const std::optional<QString> &contextError() const { return m_contextError; }

    // Makes `repository` the one the summary shows and reads its facts; without one the
    // summary is cleared with "请先选择仓库". The future ends once the read has ended.
    QFuture<void> refreshContext(const std::optional<Repository> &repository);
    // Appends the question at once and starts an exchange beside any already running.
    void sendMessage(const QString &text, AIContext context, const std::optional<Repository> &repository);
    void sendQuickAction(QuickAction action, const std::optional<Repository> &repository);

    // What the system message starts with; the fact block follows it directly.
    static QString systemPreamble();
    // The facts of `repository` as read (none: the read failed or has not finished).
    static QString factBlock(const std::optional<Repository> &repository, const std::optional<RepoContext> &facts);
    static QString userMessage(const QString &question, AIContext context, const std::optional<ReviewInfo> &review);

    static constexpr int localBranchLimit = 30;
    static constexpr int remoteBranchLimit = 30;
    static constexpr int fileLimit = 40;

signals:
    // Once per entry appended.
    void messagesChanged();
    void isLoadingChanged();
    void isRefreshingContextChanged();
    void currentReviewChanged();
    void repositoryContextChanged();
    void contextErrorChanged();

private:
    void append(const QString &content, bool isUser);
    void setIsLoading(bool loading);
    void setIsRefreshingContext(bool refreshing);
    void setRepositoryContext(const std::optional<RepoContext> &context);
    void setContextError(const std::optional<QString> &error);
    // Reads the facts of `repository`. When it is the repository the summary shows, the read
    // also publishes, as long as no newer read of it started and it is still shown.
    QFuture<Outcome<RepoContext>> readContext(const Repository &repository);
    void exchangeEnded(const Outcome<AIResponse> &answer);

    Dependencies m_dependencies;
    QList<AIMessage> m_messages;
    bool m_isLoading = false;
    bool m_isRefreshingContext = false;
    std::optional<ReviewInfo> m_currentReview;
    std::optional<RepoContext> m_repositoryContext;
    std::optional<QString> m_contextError;

    // The normalized path of the repository the summary shows; none without one.
    std::optional<QString> m_shownPath;
    Async::Generation m_contextReads;
    int m_exchangesRunning = 0;
    Async::CancellationToken m_cancellation;
};

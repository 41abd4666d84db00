// Change selection, staging, commit and the AI commit message.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/AI/AIError.h"
#include "Services/AI/AIServiceProtocol.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Utilities/UserDefaultsManager.h"
#include "Platform/AppError.h"
#include "Platform/Outcome.h"

#include <atomic>

QFuture<void> GitWorkspaceViewModel::selectChange(const WorkingTreeChange &change)
{
    // The selected ID is set before the diff loads, so the selection changes at once even while
    // loadDiff is still pending.
    setSelectedChangeID(change.id());
    return futureFromCallback([this, change](Done done) { loadDiff(change, std::move(done)); });
}

QFuture<void> GitWorkspaceViewModel::toggleStaged(const WorkingTreeChange &change)
{
    // A change in the staged area is unstaged; a change in any other area is staged.
    const bool staged = change.area == WorkingTreeArea::staged;
    const QString file = change.path;
    return runOperationFuture({}, [staged, file](const QString &path, const ProgressHandler &) {
        if (staged)
            GitWorkspaceService::unstage(file, path);
        else
            GitWorkspaceService::stage(file, path);
    });
}

QFuture<void> GitWorkspaceViewModel::stageAll()
{
    // The file list comes from the snapshot as it stands when the call is made, not from a fresh
    // status.
    QStringList files;
    for (const WorkingTreeChange &change : m_snapshot.unstagedChanges)
        files << change.path;
    const auto counter = stagingCounter(QStringLiteral("正在暂存"), files.size());
    return runOperationFuture({}, [files, counter](const QString &path, const ProgressHandler &) {
        // Reporting 0 first makes progress appear before the first path is staged, for example 0
        // of 12.
        counter(0);
        GitWorkspaceService::stagePaths(files, path, counter); // the first failure stops the rest
    });
}

QFuture<void> GitWorkspaceViewModel::unstageAll()
{
    QStringList files;
    for (const WorkingTreeChange &change : m_snapshot.stagedChanges)
        files << change.path;
    const auto counter = stagingCounter(QStringLiteral("正在取消暂存"), files.size());
    return runOperationFuture({}, [files, counter](const QString &path, const ProgressHandler &) {
        // As with stageAll, the counter starts at 0 of the list's size before unstagePaths reports
        // further progress.
        counter(0);
        GitWorkspaceService::unstagePaths(files, path, counter);
    });
}

QFuture<void> GitWorkspaceViewModel::commit()
{
    // Every input is captured before the run starts, so editing the message or toggling push
    // during the run does not change what is committed or pushed.
    const bool pushing = m_pushAfterCommit;
    const std::optional<QString> remote = defaultRemoteName();
    const QString branch = m_snapshot.currentBranch;
    // Without a remote the title reads as "/branch". It is only shown once the push starts, and
    // that point is never reached without a remote.
    const QString pushTitle = QStringLiteral("正在推送 ") + remote.value_or(QString()) + u'/' + branch;
    const QString message = m_commitMessage;

    OperationSpec spec;
    if (pushing)
        spec.progressTitle = QStringLiteral("正在提交");
    spec.successNotice = pushing ? QStringLiteral("提交并推送完成") : QStringLiteral("提交完成");

    // Set on the pool once the commit exists, so a failed push is not taken for a failed commit.
    auto committed = std::make_shared<std::atomic_bool>(false);
    // postProgress switches the progress display from the commit title to the push title between
    // the two steps.
    const auto postProgress = progressPoster();
    const ProgressHandler pushProgress = progressReporter(pushTitle);
    OperationBody body = [=](const QString &path, const ProgressHandler &) {
        GitWorkspaceService::commit(message, path);
        committed->store(true);
        if (!pushing)
            return;
        // This throw comes after committed is set, so conclude handles it as a push failure
        // following a successful commit.
        if (!remote)
            throw GitError::gitCommandFailed(QStringLiteral("提交已完成，但仓库没有可用远端，无法继续推送"));
        postProgress(WorkspaceOperationProgress{pushTitle, std::nullopt});
        GitWorkspaceService::push(*remote, branch, path, pushProgress);
    };
    // The commit exists and only the push failed: show the new state and say both.
    Conclusion conclude = [this, spec, committed](const std::exception_ptr &error) {
        // Suppose the push fails with "auth failed". The notice becomes the "commit done, but push
        // failed: auth failed" text, and the view is refreshed first. The no-remote error already
        // says the commit is done, so it is not prefixed a second time.
        OperationEnding ending = defaultEnding(spec, error);
        if (error && committed->load()) {
            ending.refreshFirst = true;
            QString text = ending.notice.value_or(QString());
            if (!text.contains(QStringLiteral("提交已完成")))
                text = QStringLiteral("提交已完成，但推送失败：") + text;
            ending.setsNotice = true;
            ending.notice = text;
        }
        return ending;
    };
    // The key is captured so that the completion can tell whether the same repository is still
    // open.
    const QString key = m_repositoryKey;
    return futureFromCallback([=, this](Done done) {
        runOperation(spec, body, conclude, [this, committed, key, message, done](bool) {
            // Emptied only in the committed repository and only while it still holds the
            // committed text: after a switch the form is a draft for the other repository.
            if (committed->load() && isOpen(key) && m_commitMessage == message)
                setCommitMessage(QString());
            done();
        });
    });
}

QString GitWorkspaceViewModel::commitMessagePrompt()
{
    return QStringLiteral(
        "你是 Git 提交消息助手。根据提供的实际变更生成准确、简洁的提交消息。\n"
        "第一行使用 Conventional Commits 格式（如 feat、fix、refactor、docs、test、chore），不超过 72 个字符。\n"
        "如果需要补充上下文，可以空一行后列出最多三条简短说明。\n"
        "只返回提交消息本身，不要解释，不要使用 Markdown 代码块。");
}

QFuture<void> GitWorkspaceViewModel::generateCommitMessage()
{
    // A second request while one is in progress is ignored rather than queued.
    if (!m_repositoryPath || m_isGeneratingCommitMessage)
        return QtFuture::makeReadyFuture();
    setIsGeneratingCommitMessage(true);

    const QString path = *m_repositoryPath;
    // The snapshot is copied so that the pool task reads a fixed state.
    const GitWorkspaceSnapshot snapshot = m_snapshot;
    UserDefaultsManager *store = m_dependencies.configStore;
    const auto makeService = m_dependencies.makeAIService;
    struct Chat
    {
        std::shared_ptr<AIServiceProtocol> service;
        QList<ChatMessage> messages;
        QString model;
    };
    // The keyring and git run on the pool; the request itself goes out from here.
    auto prepare = [store, makeService, snapshot, path] {
        // Without a store, a default UserConfig is used.
        const UserConfig config = store ? store->loadUserConfig() : UserConfig();
        std::shared_ptr<AIServiceProtocol> service = makeService(config);
        // A missing service is reported in the same way as invalid credentials.
        if (!service)
            throw AIError::invalidCredentials();
        const QString context = GitWorkspaceService::commitMessageContext(snapshot, path);
        return Chat{service,
                    {ChatMessage{QStringLiteral("system"), commitMessagePrompt()},
                     ChatMessage{QStringLiteral("user"), context}},
                    config.defaultModel};
    };
    // A reply for a repository that is no longer open is dropped.
    auto apply = [this](const Outcome<QString> &outcome) {
        // A successful reply replaces the form's message; a cancellation is dropped without a
        // notice.
        if (outcome.succeeded())
            return setCommitMessage(*outcome.value);
        if (isCancellation(outcome.error))
            return;
        // Only an AIError of kind invalidCredentials gets the settings hint. Every other error,
        // including errors of other types, is described in the generic failure notice.
        bool credentials = false;
        try {
            std::rethrow_exception(outcome.error);
        } catch (const AIError &error) {
            credentials = error.kind() == AIError::Kind::invalidCredentials;
        } catch (...) {
        }
        setNoticeMessage(credentials ? QStringLiteral("请先在设置中配置可用的 AI 服务和 API Key")
                                     : QStringLiteral("生成提交消息失败：") + describeError(outcome.error));
    };
    return runCaught(std::move(prepare))
        .then(this,
              [this, ticket = openRepositoryTicket(), apply](const Outcome<Chat> &chat) {
                  // A failed prepare becomes an exceptional future, so apply handles preparation
                  // errors and request errors the same way.
                  QFuture<QString> message = chat.succeeded()
                      ? chat.value->service->sendMessage(chat.value->messages, chat.value->model)
                            .then([](const AIResponse &response) {
                                const QString cleaned =
                                    GitWorkspaceService::cleanGeneratedCommitMessage(response.content);
                                // A reply that is empty after cleaning counts as an invalid
                                // response.
                                if (cleaned.isEmpty())
                                    throw AIError::invalidResponse();
                                return cleaned;
                            })
                      : QtFuture::makeExceptionalFuture<QString>(chat.error);
                  return Async::whenLatest(this, ticket, message, apply);
              })
        .unwrap()
        .then(this, [this] { setIsGeneratingCommitMessage(false); });
}

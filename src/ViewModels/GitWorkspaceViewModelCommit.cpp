// Change selection, staging, commit and the AI commit message.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/AI/AIError.h"
#include "Services/AI/AIServiceProtocol.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/GitWorkspaceViewModelSupport.h"
#include "Platform/Outcome.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>

QFuture<void> GitWorkspaceViewModel::selectChange(const WorkingTreeChange &change)
{
    setSelectedChangeID(change.id());
    return futureFromCallback([this, change](Done done) { loadDiff(change, std::move(done)); });
}

QFuture<void> GitWorkspaceViewModel::toggleStaged(const WorkingTreeChange &change)
{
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
    QStringList files;
    for (const WorkingTreeChange &change : m_snapshot.unstagedChanges)
        files << change.path;
    const auto counter = stagingCounter(QStringLiteral("正在暂存"), files.size());
    return runOperationFuture({}, [files, counter](const QString &path, const ProgressHandler &) {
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
        counter(0);
        GitWorkspaceService::unstagePaths(files, path, counter);
    });
}

QFuture<void> GitWorkspaceViewModel::commit()
{
    if (!m_repositoryPath || m_isRunningOperation)
        return QtFuture::makeReadyFuture();

    const bool pushing = m_pushAfterCommit;
    const std::optional<QString> remote = defaultRemoteName();
    const QString branch = m_snapshot.currentBranch;
    const QString pushTitle = QStringLiteral("正在推送 ") + remote.value_or(QString()) + u'/' + branch;
    const QString successNotice = pushing ? QStringLiteral("提交并推送完成") : QStringLiteral("提交完成");
    const QString message = m_commitMessage;
    const QString path = *m_repositoryPath;

    setIsRunningOperation(true);
    if (pushing)
        setOperationProgress(WorkspaceOperationProgress{QStringLiteral("正在提交"), std::nullopt});

    // Set on the pool once the commit exists, so a failed push is not taken for a failed commit.
    auto committed = std::make_shared<std::atomic_bool>(false);
    QPointer<GitWorkspaceViewModel> self(this);
    const ProgressHandler progress = progressReporter(pushTitle);
    auto work = [=] {
        GitWorkspaceService::commit(message, path);
        committed->store(true);
        if (!pushing)
            return;
        if (!remote)
            throw GitError::gitCommandFailed(QStringLiteral("提交已完成，但仓库没有可用远端，无法继续推送"));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, pushTitle] {
                if (self && self->m_isRunningOperation)
                    self->setOperationProgress(WorkspaceOperationProgress{pushTitle, std::nullopt});
            },
            Qt::QueuedConnection);
        GitWorkspaceService::push(*remote, branch, path, progress);
    };

    // The message is emptied only while the committed repository is still open: after a
    // switch it is a draft for the other one.
    const quint64 generation = m_repositoryGeneration.current();
    return futureFromCallback([this, work, committed, successNotice, generation](Done done) {
        runCaught(work).then(this, [this, committed, successNotice, generation, done](const Outcome<void> &outcome) {
            if (outcome.succeeded()) {
                refreshThen(WorkspaceRefreshScope::full, [this, successNotice, generation, done] {
                    setNoticeMessage(successNotice);
                    finishOperation();
                    if (m_repositoryGeneration.isCurrent(generation))
                        setCommitMessage(QString());
                    done();
                });
                return;
            }
            if (!committed->load()) {
                setNoticeMessage(errorText(outcome.error));
                finishOperation();
                done();
                return;
            }
            // The commit exists; only the push failed. Show the new state and say both.
            QString text = errorText(outcome.error);
            if (!text.contains(QStringLiteral("提交已完成")))
                text = QStringLiteral("提交已完成，但推送失败：") + text;
            refreshThen(WorkspaceRefreshScope::full, [this, text, generation, done] {
                setNoticeMessage(text);
                finishOperation();
                if (m_repositoryGeneration.isCurrent(generation))
                    setCommitMessage(QString());
                done();
            });
        });
    });
}

QString GitWorkspaceViewModel::commitMessagePrompt()
{
    return QStringLiteral("你是 Git 提交消息助手。根据提供的实际变更生成准确、简洁的提交消息。\n"
                          "第一行使用 Conventional Commits 格式（如 feat、fix、refactor、docs、test、chore），不超过 72 个字符。\n"
                          "如果需要补充上下文，可以空一行后列出最多三条简短说明。\n"
                          "只返回提交消息本身，不要解释，不要使用 Markdown 代码块。");
}

QFuture<void> GitWorkspaceViewModel::generateCommitMessage()
{
    if (!m_repositoryPath || m_isGeneratingCommitMessage)
        return QtFuture::makeReadyFuture();
    setIsGeneratingCommitMessage(true);

    const quint64 generation = m_repositoryGeneration.current();
    const QString path = *m_repositoryPath;
    const GitWorkspaceSnapshot snapshot = m_snapshot;
    UserDefaultsManager *store = m_dependencies.configStore;
    const auto makeService = m_dependencies.makeAIService;
    auto work = [store, makeService, snapshot, path] {
        const UserConfig config = store->loadUserConfig();
        const std::shared_ptr<AIServiceProtocol> service = makeService(config);
        if (!service)
            throw AIError::invalidCredentials();
        const QString context = GitWorkspaceService::commitMessageContext(snapshot, path);
        const AIResponse response = service->sendMessage(
            {ChatMessage{QStringLiteral("system"), commitMessagePrompt()}, ChatMessage{QStringLiteral("user"), context}},
            config.defaultModel);
        const QString cleaned = GitWorkspaceService::cleanGeneratedCommitMessage(response.content);
        if (cleaned.isEmpty())
            throw AIError::invalidResponse();
        return cleaned;
    };

    return futureFromCallback([this, work, generation, path](Done done) {
        runCaught(work).then(this, [this, generation, path, done](const Outcome<QString> &outcome) {
            // A reply for a repository that is no longer open is dropped.
            const bool sameRepository = m_repositoryGeneration.isCurrent(generation) && m_repositoryPath == path;
            if (sameRepository) {
                if (outcome.succeeded()) {
                    setCommitMessage(*outcome.value);
                } else {
                    bool credentials = false;
                    try {
                        std::rethrow_exception(outcome.error);
                    } catch (const AIError &error) {
                        credentials = error.kind() == AIError::Kind::invalidCredentials;
                    } catch (...) {
                    }
                    setNoticeMessage(credentials ? QStringLiteral("请先在设置中配置可用的 AI 服务和 API Key")
                                                 : QStringLiteral("生成提交消息失败：") + errorText(outcome.error));
                }
            }
            setIsGeneratingCommitMessage(false);
            done();
        });
    });
}

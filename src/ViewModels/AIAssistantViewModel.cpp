/*
 * Drives the assistant chat. sendMessage reads the selected repository's context and asks the
 * configured AI service. It parses the reply's JSON into a command, validates it against facts
 * read from the repository and publishes the plan for preview. executeCommand checks that plan
 * again against the repository it was made for, then runs its operations one at a time through
 * runStep, reporting done, failed and unrun steps in the chat. m_isLoading blocks a second request
 * or run while one is active. Cancellation errors never produce a chat message.
 */
#include "ViewModels/AIAssistantViewModel.h"

#include "Models/JsonCoding.h"
#include "Platform/AppError.h"
#include "Platform/Outcome.h"
#include "Platform/Published.h"
#include "Services/AI/AIError.h"
#include "Services/AI/AIPromptTemplate.h"
#include "Services/AI/AIServiceFactory.h"
#include "Services/AI/AIServiceProtocol.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitManager.h"
#include "Utilities/UserDefaultsManager.h"

#include <QStringList>

namespace {

const QString assistantRole = QStringLiteral("assistant");
// Starts every chat message that reports a plan refused instead of run.
const QString refusedPrefix = QStringLiteral("计划未执行：");

// One element of "operations" in the reply's own snake-case keys, every type exact.
GitOperation readReplyOperation(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitOperation operation;
    // Each operation gets a fresh id at parse time; the reply carries none.
    operation.id = QUuid::createUuid();
    // A fault in any field ends this element with JsonDecodingError, which parseAIResponse counts
    // as one dropped operation.
    operation.type = in["type"].enumeration<OperationType>();
    operation.params = readParameters(in["params"]);
    operation.gitCommand = in["git_command"].string();
    operation.description = in["description"].string();
    operation.riskLevel = in["risk_level"].enumeration<RiskLevel>();
    operation.requiresConfirmation = in["requires_confirmation"].boolean();
    return operation;
}

QString commandLines(const QList<PlannedOperation> &operations)
{
    QStringList lines;
    for (const PlannedOperation &operation : operations)
        lines << operation.commandLine();
    // An empty step list shows a fixed "none" text rather than nothing, so each section of a
    // failure report still reads.
    return lines.isEmpty() ? QStringLiteral("无") : lines.join(QStringLiteral("；"));
}

} // namespace

AIAssistantViewModel::AIAssistantViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(dependencies)
{
    Q_ASSERT(m_dependencies.gitManager && m_dependencies.store && m_dependencies.keychain);
    // Seeds the greeting before the repositories load, so the chat opens with one assistant
    // message.
    setupAIService();
    loadRepositories();
}

AIAssistantViewModel::~AIAssistantViewModel()
{
    m_cancellation.cancel();
}

void AIAssistantViewModel::setIsLoading(bool loading)
{
    publish(this, m_isLoading, loading, &AIAssistantViewModel::isLoadingChanged);
}
void AIAssistantViewModel::setErrorMessage(const std::optional<QString> &message)
{
    publishAlways(this, m_errorMessage, message, &AIAssistantViewModel::errorMessageChanged);
}
void AIAssistantViewModel::setShowCommandPreview(bool show)
{
    publish(this, m_showCommandPreview, show, &AIAssistantViewModel::showCommandPreviewChanged);
}
void AIAssistantViewModel::setSelectedRepository(const std::optional<Repository> &repository)
{
    publishAlways(this, m_selectedRepository, repository, &AIAssistantViewModel::selectedRepositoryChanged);
}

void AIAssistantViewModel::setPlan(const std::optional<AICommand> &command, const std::optional<ValidatedPlan> &plan,
                                   const std::optional<Repository> &repository)
{
    // The plan's repository is set without a signal; only executeCommand reads it.
    m_planRepository = repository;
    publish(this, m_currentPlan, plan, &AIAssistantViewModel::currentPlanChanged);
    publish(this, m_currentCommand, command, &AIAssistantViewModel::currentCommandChanged);
}

void AIAssistantViewModel::append(const QString &role, const QString &content)
{
    m_messages.append(ChatMessage{role, content});
    emit messagesChanged();
}

void AIAssistantViewModel::loadRepositories()
{
    m_availableRepositories = m_dependencies.store->loadRecentRepositories();
    emit availableRepositoriesChanged();
    if (!m_selectedRepository && !m_availableRepositories.isEmpty())
        setSelectedRepository(m_availableRepositories.first());
}

void AIAssistantViewModel::setupAIService()
{
    // The service itself is made for each request, from the settings as they are then.
    if (m_messages.isEmpty())
        append(assistantRole,
               QStringLiteral("你好，我是 Ravidiv AI 助手。我可以帮你管理 Git 仓库，请告诉我你想要执行什么操作？"));
}

void AIAssistantViewModel::cancelCommand()
{
    setShowCommandPreview(false);
    setPlan(std::nullopt, std::nullopt, std::nullopt);
}

// ---- Reading the reply ------------------------------------------------------------------------

AICommand AIAssistantViewModel::parseAIResponse(const QString &reply, int *droppedOperations)
{
    AICommand command;
    int dropped = 0;
    try {
        // A top-level fault becomes invalidResponse: a root that is not an object, a missing
        // operations array or summary, or an element that is not an object.
        const JsonObjectReader in = JsonValueReader(JsonCoding::parse(reply.toUtf8())).object();
        const QList<QJsonValue> elements = in["operations"].list([](const JsonValueReader &element) {
            // An element that is no object makes the whole reply invalid; any other fault
            // only leaves the element out.
            (void)element.object();
            return element.value();
        });
        command.summary = in["summary"].string();
        for (const QJsonValue &element : elements) {
            try {
                command.operations << readReplyOperation(JsonValueReader(element));
            } catch (const JsonDecodingError &) {
                ++dropped;
            }
        }
    } catch (const JsonDecodingError &) {
        throw AIError::invalidResponse();
    }
    command.id = QUuid::createUuid();
    command.timestamp = QDateTime::currentDateTime();
    // The count is optional; a caller passing null gets only the command.
    if (droppedOperations)
        *droppedOperations = dropped;
    return command;
}

// ---- Sending a request ------------------------------------------------------------------------

QFuture<Outcome<ValidatedPlan>> AIAssistantViewModel::validated(const AICommand &command, int droppedOperations,
                                                                const QString &repositoryPath)
{
    const GitManager *git = m_dependencies.gitManager;
    // The lambda captures the manager pointer and copies of its inputs rather than this, so it
    // reads no view-model state.
    return runCaught([git, command, droppedOperations, repositoryPath] {
        return PlanValidator::validate(command, droppedOperations, repositoryPath,
                                       PlanValidator::readFacts(*git, repositoryPath));
    });
}

QFuture<void> AIAssistantViewModel::sendMessage(const QString &text)
{
    // Ignored, with nothing added to the chat, while a request or run is active or when the text
    // is blank.
    if (m_isLoading || text.trimmed().isEmpty())
        return QtFuture::makeReadyFuture();
    if (!m_selectedRepository) {
        append(assistantRole, QStringLiteral("⚠️ 请先选择一个代码仓库"));
        return QtFuture::makeReadyFuture();
    }
    // The repository selected now serves the whole request.
    const Repository repository = *m_selectedRepository;
    append(QStringLiteral("user"), text);
    // Set before any asynchronous step, so a second send during this request is turned away by the
    // check above.
    setIsLoading(true);
    setErrorMessage(std::nullopt);

    // Each path below clears the loading flag and then calls done exactly once.
    return futureFromCallback([this, repository, text](std::function<void()> done) {
        m_dependencies.gitManager->getRepoContext(repository.path)
            .then(this,
                  [this, repository, text](const RepoContext &context) {
                      const QList<ChatMessage> messages{
                          ChatMessage{QStringLiteral("system"), AIPromptTemplate::systemPrompt()},
                          ChatMessage{QStringLiteral("user"),
                                      AIPromptTemplate::userPrompt(context, text, repository.name)}};
                      // The request takes the shared cancellation token, which the destructor
                      // cancels.
                      return AIServiceFactory::sendToConfiguredService(*m_dependencies.store, *m_dependencies.keychain,
                                                                       messages, this, m_cancellation);
                  })
            .unwrap()
            .then(this, [this, repository, done](QFuture<AIResponse> finished) {
                // A failure of the context read also lands here: the first continuation runs only
                // on success, and unwrap passes its error on.
                const Outcome<AIResponse> reply = outcomeOf(finished);
                if (!reply.succeeded()) {
                    // Cancellations leave no error text or message; other errors set errorMessage
                    // and are told in the chat.
                    if (!isCancellation(reply.error)) {
                        const QString description = describeError(reply.error);
                        setErrorMessage(description);
                        append(assistantRole, QStringLiteral("抱歉，处理你的请求时出现错误：") + description);
                    }
                    setIsLoading(false);
                    return done();
                }
                int dropped = 0;
                AICommand command;
                try {
                    command = parseAIResponse(reply.value->content, &dropped);
                } catch (const AIError &) {
                    append(assistantRole, reply.value->content);
                    setIsLoading(false);
                    return done();
                }
                validated(command, dropped, repository.path)
                    .then(this, [this, command, repository, done](const Outcome<ValidatedPlan> &checked) {
                        if (checked.succeeded()) {
                            // The plan is tied to the repository captured at send time, not the
                            // one selected now. A selection change during the request is then
                            // caught by executeCommand.
                            setPlan(command, *checked.value, repository);
                            setShowCommandPreview(true);
                            append(assistantRole,
                                   QStringLiteral("我理解你的需求。") + command.summary
                                       + QStringLiteral("\n\n请查看操作预览并确认是否执行。"));
                        } else if (!isCancellation(checked.error)) {
                            // Nothing of it runs, and a plan pending from before stays as it was.
                            append(assistantRole, refusedPrefix + describeError(checked.error));
                        }
                        setIsLoading(false);
                        done();
                    });
            });
    });
}

// ---- Carrying out a plan ----------------------------------------------------------------------

QFuture<void> AIAssistantViewModel::executeCommand()
{
    if (m_isLoading || !m_currentCommand)
        return QtFuture::makeReadyFuture();
    if (!m_selectedRepository) {
        append(assistantRole, QStringLiteral("❌ 没有选择仓库"));
        return QtFuture::makeReadyFuture();
    }
    // Compares the selection now with the repository the plan was made for. A plan with no
    // recorded repository is refused too, naming an empty text.
    if (!m_planRepository || !m_selectedRepository->isSameRepository(*m_planRepository)) {
        append(assistantRole,
               refusedPrefix
                   + QStringLiteral("这个计划是为仓库“%1”生成的，当前选择的是“%2”")
                         .arg(m_planRepository ? m_planRepository->name : QString(), m_selectedRepository->name));
        return QtFuture::makeReadyFuture();
    }
    setIsLoading(true);
    // Command and path are copied before going asynchronous, so clearing the plan meanwhile does
    // not change this run.
    const AICommand command = *m_currentCommand;
    const QString path = m_planRepository->path;

    return futureFromCallback([this, command, path](std::function<void()> done) {
        // The repository may have changed since the preview: checked again, whole.
        validated(command, 0, path).then(this, [this, done](const Outcome<ValidatedPlan> &checked) {
            if (!checked.succeeded()) {
                if (!isCancellation(checked.error))
                    append(assistantRole, refusedPrefix + describeError(checked.error));
                setIsLoading(false);
                return done();
            }
            // All steps' continuations share the one checked plan instead of each copying it.
            runStep(std::make_shared<const ValidatedPlan>(*checked.value), 0, done);
        });
    });
}

void AIAssistantViewModel::runStep(std::shared_ptr<const ValidatedPlan> plan, qsizetype index,
                                   std::function<void()> done)
{
    // Passing the last step is success, and an empty plan reaches it at once. Plan and preview are
    // cleared so the plan cannot run twice.
    if (index == plan->operations.size()) {
        append(assistantRole, QStringLiteral("✅ 操作执行成功！"));
        setShowCommandPreview(false);
        setPlan(std::nullopt, std::nullopt, std::nullopt);
        setIsLoading(false);
        return done();
    }
    // Steps run strictly in order; the next one starts only from the previous one's continuation.
    executeOperation(plan->operations.at(index), plan->repositoryPath)
        .then(this, [this, plan, index, done](QFuture<void> finished) {
            const Outcome<void> step = outcomeOf(finished);
            if (step.succeeded())
                return runStep(plan, index + 1, done);
            if (!isCancellation(step.error)) {
                const QString description = describeError(step.error);
                setErrorMessage(description);
                const QList<PlannedOperation> &operations = plan->operations;
                // For steps [a, b, c] failing at index 1, a is listed as done, b as failed and c
                // as not run. At index 0 the done list shows the "none" text.
                QString report = QStringLiteral("❌ 操作执行失败：") + description + QStringLiteral("\n已完成的步骤：")
                    + commandLines(operations.mid(0, index)) + QStringLiteral("\n失败的步骤：")
                    + operations.at(index).commandLine();
                // The not-run section appears only when steps remain after the failed one.
                if (index + 1 < operations.size())
                    report += QStringLiteral("\n未执行的步骤：") + commandLines(operations.mid(index + 1));
                // A failure at the first step keeps the plan and preview, since nothing ran and
                // the user may try again.
                append(assistantRole, report);
                // Steps already done must never run again: a plan that got part way is gone.
                if (index > 0) {
                    setShowCommandPreview(false);
                    setPlan(std::nullopt, std::nullopt, std::nullopt);
                }
            }
            setIsLoading(false);
            done();
        });
}

QFuture<void> AIAssistantViewModel::executeOperation(const PlannedOperation &operation, const QString &repositoryPath)
{
    GitManager &git = *m_dependencies.gitManager;
    switch (operation.operation.type) {
    // Each case reads only the fields its Git call needs. Branch and remote are required where
    // value() is used and passed as optional otherwise.
    case OperationType::checkoutBranch: return git.checkoutBranch(operation.branch.value(), repositoryPath);
    case OperationType::createBranch: return git.createBranch(operation.branch.value(), repositoryPath);
    case OperationType::deleteBranch:
        return git.deleteBranch(operation.branch.value(), operation.force, repositoryPath);
    case OperationType::push:
        return git.push(operation.branch, operation.remote.value(), operation.force, repositoryPath);
    case OperationType::pull: return git.pull(operation.remote.value(), operation.branch, repositoryPath);
    case OperationType::fetch: return git.fetch(operation.remote, repositoryPath);
    default: break;
    }
    // Any other type fails as a Git command error, which runStep reports like any failed step.
    return QtFuture::makeExceptionalFuture(
        GitError::gitCommandFailed(QStringLiteral("不支持的操作类型：") + rawValue(operation.operation.type)));
}

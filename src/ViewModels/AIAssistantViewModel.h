#pragma once

#include "Models/AICommand.h"
#include "Models/Repository.h"
#include "Platform/Async.h"
#include "Platform/Outcome.h"
#include "Services/AI/ChatMessage.h"
#include "Services/AI/PlanValidator.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GitManager;
class KeychainManager;
class UserDefaultsManager;

// The AI command planner: turns a request about the selected repository into a plan of git
// operations, publishes it for a preview and, once confirmed, runs it step by step. No screen
// makes one yet.
//
// The model's values become git arguments, so a plan is checked whole against its repository
// (PlanValidator) before the preview and again just before it runs; a plan with any fault
// runs nothing. Each step goes through GitManager's forms that take the repository's path:
// the planner never changes GitManager's current repository.
class AIAssistantViewModel : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // All required; each must outlive the view model. The window would hand in
        // AppEnvironment's gitManager(), store() and keychain().
        GitManager *gitManager = nullptr;
        UserDefaultsManager *store = nullptr;
        KeychainManager *keychain = nullptr;
    };

    // Greets and loads the remembered repositories.
    explicit AIAssistantViewModel(Dependencies dependencies, QObject *parent = nullptr);
    // Abandons a request still running.
    ~AIAssistantViewModel() override;

    const QList<ChatMessage> &messages() const { return m_messages; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<AICommand> &currentCommand() const { return m_currentCommand; }
    // The checked form of currentCommand: what each step runs (the preview shows these
    // arguments, never the model's command line) and the risk shown.
    const std::optional<ValidatedPlan> &currentPlan() const { return m_currentPlan; }
    bool showCommandPreview() const { return m_showCommandPreview; }
    const std::optional<Repository> &selectedRepository() const { return m_selectedRepository; }
    void setSelectedRepository(const std::optional<Repository> &repository);
    const QList<Repository> &availableRepositories() const { return m_availableRepositories; }

    // The remembered repositories; the first is selected when none is.
    void loadRepositories();
    // The greeting, once: a conversation that has entries gets none.
    void setupAIService();
    // Ignored while a request or a plan runs. Every failure ends in the conversation; the
    // future ends once the request's outcome is published.
    QFuture<void> sendMessage(const QString &text);
    // Runs the pending plan on the repository it was made for, if that one is still
    // selected and the plan still passes its checks. Ignored while loading.
    QFuture<void> executeCommand();
    void cancelCommand();

    // The plan a reply holds, read exactly as sent (a fenced reply is no plan). An element
    // that is not a well-formed operation is left out and counted in `droppedOperations`.
    // Throws AIError::invalidResponse when the text is no plan at all.
    static AICommand parseAIResponse(const QString &reply, int *droppedOperations = nullptr);
    // Runs one checked step in the repository at `repositoryPath`.
    QFuture<void> executeOperation(const PlannedOperation &operation, const QString &repositoryPath);

signals:
    void messagesChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void currentCommandChanged();
    void currentPlanChanged();
    void showCommandPreviewChanged();
    void selectedRepositoryChanged();
    void availableRepositoriesChanged();

private:
    void append(const QString &role, const QString &content);
    void setIsLoading(bool loading);
    void setErrorMessage(const std::optional<QString> &message);
    void setPlan(const std::optional<AICommand> &command, const std::optional<ValidatedPlan> &plan,
                 const std::optional<Repository> &repository);
    void setShowCommandPreview(bool show);
    // Checks `command` against the repository at `repositoryPath` on the pool.
    QFuture<Outcome<ValidatedPlan>> validated(const AICommand &command, int droppedOperations,
                                              const QString &repositoryPath);
    void runStep(std::shared_ptr<const ValidatedPlan> plan, qsizetype index, std::function<void()> done);

    Dependencies m_dependencies;
    QList<ChatMessage> m_messages;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<AICommand> m_currentCommand;
    std::optional<ValidatedPlan> m_currentPlan;
    // The repository the pending plan was made for.
    std::optional<Repository> m_planRepository;
    bool m_showCommandPreview = false;
    std::optional<Repository> m_selectedRepository;
    QList<Repository> m_availableRepositories;
    Async::CancellationToken m_cancellation;
};

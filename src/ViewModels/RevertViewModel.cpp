/*
 * Runs a revert of one commit through the revert service and publishes its progress, its result
 * and any error. revert() checks the repository path, raises isReverting, and runs revertCommit
 * through Async::runLatest under a ticket drawn from m_reverts. The completion handler then
 * publishes the result or a message and lowers the flag.
 */
#include "ViewModels/RevertViewModel.h"

#include "Platform/AppError.h"
#include "Platform/LatestRequest.h"
#include "Platform/Published.h"

RevertViewModel::RevertViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    // With no service handed in, the shared instance is used, so revert() can call through the
    // pointer without checking it.
    if (!m_dependencies.revertService)
        m_dependencies.revertService = RevertService::shared();
}

RevertViewModel::~RevertViewModel() = default;

void RevertViewModel::setIsReverting(bool value)
{
    publish(this, m_isReverting, value, &RevertViewModel::isRevertingChanged);
}

void RevertViewModel::setErrorMessage(const std::optional<QString> &value)
{
    publish(this, m_errorMessage, value, &RevertViewModel::errorMessageChanged);
}

void RevertViewModel::setRevertResult(const std::optional<RevertResult> &value)
{
    // Every result is news: the same outcome twice is still a second revert.
    publishAlways(this, m_revertResult, value, &RevertViewModel::revertResultChanged);
}

QFuture<void> RevertViewModel::revert()
{
    // An empty path is refused like a missing one; callers still get a future to wait on, and
    // isReverting is left untouched.
    if (!repositoryPath || repositoryPath->isEmpty()) {
        setErrorMessage(QStringLiteral("未选择仓库"));
        return QtFuture::makeReadyFuture();
    }
    setIsReverting(true);
    setErrorMessage(std::nullopt);
    return Async::runLatest(
        this, RequestTicket::next(m_reverts),
        [service = m_dependencies.revertService, hash = commitHash, path = *repositoryPath] {
            return service->revertCommit(hash, path);
        },
        [this](const Outcome<RevertResult> &outcome) {
            if (outcome.succeeded()) {
                setRevertResult(*outcome.value);
                // A revert with conflicts still publishes its result and also sets a message.
                if (outcome.value->hasConflicts)
                    setErrorMessage(QStringLiteral("Revert 产生冲突，需要手动解决"));
            } else if (!isCancellation(outcome.error)) {
                setErrorMessage(describeError(outcome.error));
            }
            setIsReverting(false);
        });
}

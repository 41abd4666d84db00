/*
 * Implements the forced-push screen's logic: each setter goes through publish with its own change
 * signal, validate derives canForcePush from the repository and branch, and forcePush checks
 * repository, branch and confirmation in turn before pushing. The push runs through
 * Async::runLatest with a new ticket from m_pushes. Its outcome callback either shows the error or
 * clears the confirmation, then ends the pushing flag.
 */
#include "ViewModels/ForcePushViewModel.h"

#include "Services/Git/RemoteService.h"
#include "Platform/AppError.h"
#include "Platform/Published.h"
#include "Platform/LatestRequest.h"

// Accepted as the confirmation text alongside the exact branch name.
const QString ForcePushViewModel::confirmationWord = QStringLiteral("FORCE");

namespace {
const QString kRemote = QStringLiteral("origin");
}

ForcePushViewModel::ForcePushViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    // A default Dependencies gets a fresh RemoteService, so forcePush can dereference the service
    // without a check.
    if (!m_dependencies.remoteService)
        m_dependencies.remoteService = std::make_shared<RemoteService>();
}

ForcePushViewModel::~ForcePushViewModel() = default;

void ForcePushViewModel::setBranchName(const QString &value)
{
    publish(this, m_branchName, value, &ForcePushViewModel::branchNameChanged);
}

void ForcePushViewModel::setConfirmationText(const QString &value)
{
    publish(this, m_confirmationText, value, &ForcePushViewModel::confirmationTextChanged);
}

void ForcePushViewModel::setErrorMessage(const std::optional<QString> &value)
{
    publish(this, m_errorMessage, value, &ForcePushViewModel::errorMessageChanged);
}

void ForcePushViewModel::setShowWarning(bool value)
{
    publish(this, m_showWarning, value, &ForcePushViewModel::showWarningChanged);
}

void ForcePushViewModel::setCanForcePush(bool value)
{
    publish(this, m_canForcePush, value, &ForcePushViewModel::canForcePushChanged);
}

void ForcePushViewModel::setIsPushing(bool value)
{
    publish(this, m_isPushing, value, &ForcePushViewModel::isPushingChanged);
}

bool ForcePushViewModel::hasRepository() const
{
    // An empty path is none: git would run in the program's own folder and could push
    // whatever repository that is.
    return repositoryPath && !repositoryPath->isEmpty();
}

void ForcePushViewModel::validate()
{
    // The confirmation text plays no part here; only forcePush checks it.
    setCanForcePush(hasRepository() && !m_branchName.isEmpty());
}

QFuture<void> ForcePushViewModel::forcePush()
{
    // The first failed check sets errorMessage and returns a ready future, with no push started
    // and isPushing unchanged.
    if (!hasRepository()) {
        setErrorMessage(QStringLiteral("未选择仓库"));
        return QtFuture::makeReadyFuture();
    }
    if (m_branchName.isEmpty()) {
        setErrorMessage(QStringLiteral("请指定分支名"));
        return QtFuture::makeReadyFuture();
    }
    // Exact comparison: case and blanks count.
    if (m_confirmationText != m_branchName && m_confirmationText != confirmationWord) {
        setErrorMessage(QStringLiteral("确认文本不匹配，请输入分支名或 FORCE"));
        return QtFuture::makeReadyFuture();
    }

    // The old error is cleared before the push starts, so it does not stay on screen while the
    // push runs.
    setIsPushing(true);
    setErrorMessage(std::nullopt);
    // The worker gets copies of the path and branch, so edits made during the push do not reach
    // it.
    const QString path = *repositoryPath;
    const QString branch = m_branchName;
    return Async::runLatest(
        this, RequestTicket::next(m_pushes),
        [service = m_dependencies.remoteService, path, branch] {
            service->forcePushLocalBranch(path, branch, kRemote);
        },
        [this](const Outcome<void> &outcome) {
            // The confirmation is cleared only on success, so a failed push can be retried without
            // retyping it.
            if (!outcome.succeeded())
                setErrorMessage(describeError(outcome.error));
            else
                setConfirmationText(QString());
            setIsPushing(false);
        });
}

#include "ViewModels/ForcePushViewModel.h"

#include "Services/Git/GitError.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Services/Git/RemoteService.h"
#include "Platform/AppError.h"
#include "Platform/Published.h"
#include "Platform/Outcome.h"

const QString ForcePushViewModel::confirmationWord = QStringLiteral("FORCE");

namespace {

const QString kRemote = QStringLiteral("origin");

// The name must be an existing local branch: anything else would reach git as a refspec
// or an option, or push something the user did not confirm.
void requireLocalBranch(const QString &branch, const QString &repositoryPath)
{
    GitNameValidation::requireBranchName(branch, repositoryPath, QStringLiteral("分支名"));
    const auto r = GitWorkspaceService::runGit({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                                                QStringLiteral("refs/heads/") + branch},
                                               repositoryPath, {0, 1, 128});
    if (r.exitCode != 0)
        throw GitError::branchNotFound();
}

} // namespace

ForcePushViewModel::ForcePushViewModel(QObject *parent)
    : QObject(parent), remoteService(std::make_shared<RemoteService>())
{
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

void ForcePushViewModel::validate()
{
    setCanForcePush(repositoryPath.has_value() && !m_branchName.isEmpty());
}

QFuture<void> ForcePushViewModel::forcePush()
{
    if (!repositoryPath) {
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

    setIsPushing(true);
    setErrorMessage(std::nullopt);
    const quint64 generation = m_pushes.next();
    const QString path = *repositoryPath;
    const QString branch = m_branchName;
    const std::shared_ptr<RemoteService> service = remoteService;
    return runCaught([service, path, branch] {
               requireLocalBranch(branch, path);
               service->push(path, branch, kRemote, true);
           })
        .then(this, [this, generation](const Outcome<void> &outcome) {
            if (!m_pushes.isCurrent(generation))
                return;
            if (!outcome.succeeded())
                setErrorMessage(describeError(outcome.error));
            else
                setConfirmationText(QString());
            setIsPushing(false);
        });
}

#pragma once

#include "Platform/Async.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class RemoteService;

// Backs the forced-push screen: the user types the branch name or "FORCE" before the
// local branch is pushed over "origin" with a lease.
class ForcePushViewModel : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Default: a new RemoteService.
        std::shared_ptr<RemoteService> remoteService;
    };

    explicit ForcePushViewModel(Dependencies dependencies = {}, QObject *parent = nullptr);
    ~ForcePushViewModel() override;

    QString branchName() const { return m_branchName; }
    void setBranchName(const QString &value);
    QString confirmationText() const { return m_confirmationText; }
    void setConfirmationText(const QString &value);
    bool canForcePush() const { return m_canForcePush; }
    bool isPushing() const { return m_isPushing; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString> &value);
    bool showWarning() const { return m_showWarning; }
    void setShowWarning(bool value);

    std::optional<QString> repositoryPath;
    std::optional<quint64> repositoryID;
    std::optional<quint64> teamID;

    // Recomputes canForcePush from the repository and the branch name.
    void validate();
    // Checks the confirmation, then pushes; the future ends once the outcome is published.
    QFuture<void> forcePush();

    static const QString confirmationWord;

signals:
    void branchNameChanged();
    void confirmationTextChanged();
    void canForcePushChanged();
    void isPushingChanged();
    void errorMessageChanged();
    void showWarningChanged();

private:
    bool hasRepository() const;
    void setCanForcePush(bool value);
    void setIsPushing(bool value);

    QString m_branchName;
    QString m_confirmationText;
    bool m_canForcePush = false;
    bool m_isPushing = false;
    std::optional<QString> m_errorMessage;
    bool m_showWarning = true;
    Dependencies m_dependencies;
    Async::Generation m_pushes;
};

#pragma once

#include "Platform/Async.h"
#include "Services/Git/RevertService.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Backs the revert wizard: reverts one commit with a new commit that undoes it. The revert
// runs on the process pool; an answer for an older request is dropped.
class RevertViewModel : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Default: RevertService::shared().
        std::shared_ptr<RevertService> revertService;
    };

    explicit RevertViewModel(Dependencies dependencies = {}, QObject *parent = nullptr);
    ~RevertViewModel() override;

    bool isReverting() const { return m_isReverting; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<RevertResult> &revertResult() const { return m_revertResult; }

    QString commitHash;
    // An empty path counts as none: git would otherwise run in the program's own folder.
    std::optional<QString> repositoryPath;
    std::optional<quint64> repositoryID;
    std::optional<quint64> teamID;

    // Publishes the outcome in isReverting, errorMessage and revertResult; never fails. The
    // future ends once the outcome is published.
    QFuture<void> revert();

signals:
    void isRevertingChanged();
    void errorMessageChanged();
    void revertResultChanged();

private:
    void setIsReverting(bool value);
    void setErrorMessage(const std::optional<QString> &value);
    void setRevertResult(const std::optional<RevertResult> &value);

    bool m_isReverting = false;
    std::optional<QString> m_errorMessage;
    std::optional<RevertResult> m_revertResult;
    Dependencies m_dependencies;
    Async::Generation m_reverts;
};

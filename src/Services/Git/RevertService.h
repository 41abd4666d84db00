#pragma once

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

struct RevertResult
{
    bool success = false;
    bool hasConflicts = false;
    std::optional<QString> revertCommitHash;
    QString message;
};

// Reverts one commit without opening an editor. Stateless; the synchronous member blocks.
class RevertService : public std::enable_shared_from_this<RevertService>
{
public:
    static const std::shared_ptr<RevertService> &shared();
    virtual ~RevertService() = default;

    // Refuses a working tree with changes. A revert that stops on conflicts gives a
    // conflict result; any other failure throws git's own error.
    virtual RevertResult revertCommit(const QString &commitHash, const QString &repositoryPath);

    QFuture<RevertResult> revertCommitAsync(const QString &commitHash, const QString &repositoryPath);
};

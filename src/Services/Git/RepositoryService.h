#pragma once

#include "Models/Repository.h"
#include "Platform/Async.h"

#include <QList>
#include <QString>

#include <optional>

class CLICommandRunning;

// Makes the Repository record of a folder, and clones or creates repositories. Runs git
// through the command runner. Stateless; the members block (call them off the GUI thread).
class RepositoryService
{
public:
    explicit RepositoryService(CLICommandRunning *commandRunner = nullptr);   // nullptr: the shared runner
    virtual ~RepositoryService() = default;

    // Fails with invalidPath, before any git runs, when the folder has no ".git" entry.
    virtual Repository openRepository(const QString &path);
    // No time limit (a big clone may take long) but cancellable; a failed or cancelled
    // clone removes what it made.
    virtual Repository cloneRepository(const QString &url, const QString &path,
                                       const Async::CancellationToken &cancellation = {});
    virtual Repository initRepository(const QString &path);
    virtual std::optional<QString> currentBranch(const QString &repositoryPath);
    virtual QList<GitRemote> getRemotes(const QString &repositoryPath);
    virtual std::optional<QString> upstreamRemote(const QString &repositoryPath, const std::optional<QString> &branch);

    // "git remote -v" output into remotes sorted by name; URLs keep no credentials.
    static QList<GitRemote> parseRemotes(const QString &output);

    CLICommandRunning &commandRunner() const { return *m_commandRunner; }

private:
    CLICommandRunning *m_commandRunner;
};

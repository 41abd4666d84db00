#pragma once

#include "Models/Repository.h"
#include "Platform/Async.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>

#include <optional>

class GitCommandRunner;

// Makes the Repository record of a folder, and clones or creates repositories. Failures keep
// the command runner's texts (CLICommandError: "命令 git … 执行失败（…）：…", a 60-second
// time-out on every read). Stateless; the members block (call them off the GUI thread).
class RepositoryService
{
public:
    struct Dependencies
    {
        // Default: GitCommandRunner::shared().
        GitCommandRunner *runner = nullptr;
    };
    RepositoryService();
    explicit RepositoryService(Dependencies dependencies);
    virtual ~RepositoryService() = default;

    // Fails with invalidPath, before any git runs, when the folder has no ".git" entry.
    virtual Repository openRepository(const QString &path);
    // No time limit (a big clone may take long) but cancellable; a failed or cancelled
    // clone removes what it made. `path` must be absolute: an empty or relative one is
    // refused before git runs.
    virtual Repository cloneRepository(const QString &url, const QString &path,
                                       const Async::CancellationToken &cancellation = {});
    virtual Repository initRepository(const QString &path);
    virtual std::optional<QString> currentBranch(const QString &repositoryPath);
    virtual QList<GitRemote> getRemotes(const QString &repositoryPath);
    virtual std::optional<QString> upstreamRemote(const QString &repositoryPath, const std::optional<QString> &branch);

    // "git remote -v" output into remotes sorted by name; URLs keep no credentials.
    static QList<GitRemote> parseRemotes(const QString &output);

private:
    struct Output
    {
        QString standardOutput;
        int exitCode = 0;
    };
    // Runs git in `workingDirectory`; a status outside `accepted` throws CLICommandError::failed.
    Output run(const QStringList &arguments, const QString &workingDirectory, const QSet<int> &accepted = {0});

    GitCommandRunner *m_runner;
};

#pragma once

#include "Models/Repository.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitWorkspaceService.h"
#include "ViewModels/RepositoryViewModel.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>
#include <gtest/gtest.h>

// Runs the GUI event loop until the future is finished (continuations on the GUI thread
// included); fails the test after a generous limit instead of hanging.
template<typename T>
inline bool awaitFuture(const QFuture<T> &future, int limitMs = 60000)
{
    if (future.isFinished())
        return true;
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    EXPECT_TRUE(future.isFinished()) << "the future did not finish in time";
    return future.isFinished();
}

// The repository record as git reports it, read with the workspace runner.
inline Repository readRepository(const QString &path)
{
    if (!QFileInfo::exists(QDir(path).filePath(QStringLiteral(".git"))))
        throw GitError::invalidPath();
    Repository repository;
    repository.path = path;
    repository.name = QFileInfo(path).fileName();
    const QString branch =
        GitWorkspaceService::runGit({"symbolic-ref", "--quiet", "--short", "HEAD"}, path, {0, 1}).output.trimmed();
    if (!branch.isEmpty())
        repository.currentBranch = branch;
    const QString remotes = GitWorkspaceService::runGit({"remote"}, path).output;
    for (const QString &name : remotes.split(u'\n', Qt::SkipEmptyParts)) {
        const QString url = GitWorkspaceService::runGit({"remote", "get-url", "--", name}, path).output.trimmed();
        repository.remotes.append(GitRemote(name, url));
    }
    repository.lastAccessed = QDateTime::currentDateTimeUtc();
    return repository;
}

// A gateway over real git, standing in for the git facade in view-model tests.
inline RepositoryViewModel::Gateway realGitGateway(QList<Repository> *selected = nullptr)
{
    RepositoryViewModel::Gateway gateway;
    gateway.openRepository = readRepository;
    gateway.loadRepository = readRepository;
    gateway.cloneRepository = [](const QString &url, const QString &destination) {
        GitWorkspaceService::runGit({"clone", "--end-of-options", url, destination}, QDir::tempPath());
        return readRepository(destination);
    };
    gateway.initRepository = [](const QString &path) {
        QDir().mkpath(path);
        GitWorkspaceService::runGit({"init"}, path);
        return readRepository(path);
    };
    gateway.selectRepository = [selected](const Repository &repository) {
        if (selected)
            selected->append(repository);
    };
    return gateway;
}

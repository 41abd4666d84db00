#pragma once

#include "Models/Repository.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitManager.h"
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

// The gateway over a real GitManager, recording what it was asked to select.
inline RepositoryViewModel::Gateway recordingGateway(GitManager &manager, QList<Repository> *selected = nullptr)
{
    RepositoryViewModel::Gateway gateway = RepositoryViewModel::gateway(manager);
    gateway.selectRepository = [&manager, selected](const Repository &repository) {
        manager.selectRepository(repository);
        if (selected)
            selected->append(repository);
    };
    return gateway;
}

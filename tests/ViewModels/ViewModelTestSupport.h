/*
 * Wraps the production view-model dependencies over a real GitManager, and also records each
 * repository that gets selected into an optional caller-owned list, so tests can check which
 * repositories the view model selected.
 */
#pragma once

#include "Models/Repository.h"
#include "Support/AwaitFuture.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/RepositoryViewModel.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>
#include <gtest/gtest.h>

// The dependencies over a real GitManager, recording what it was asked to select.
inline RepositoryViewModel::Dependencies recordingDependencies(GitManager &manager, UserDefaultsManager &store,
                                                               QList<Repository> *selected = nullptr)
{
    RepositoryViewModel::Dependencies gateway = RepositoryViewModel::over(manager, store);
    // Captures the manager by reference and the list by pointer, so both must outlive the returned
    // dependencies. A null list only skips the recording.
    gateway.selectRepository = [&manager, selected](const Repository &repository) {
        manager.selectRepository(repository);
        if (selected)
            selected->append(repository);
    };
    return gateway;
}

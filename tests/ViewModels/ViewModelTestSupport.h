#pragma once

#include "Models/Repository.h"
#include "Support/AwaitFuture.h"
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

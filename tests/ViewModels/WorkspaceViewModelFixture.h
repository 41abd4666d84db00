#pragma once

#include "Support/AwaitFuture.h"
#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"
#include "Support/TestRepo.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/GitWorkspaceViewModel.h"

#include <gtest/gtest.h>

#include <memory>

// A workspace view model over temporary defaults and an in-memory keyring, as a window
// would build it; tests open real repositories with it.
class WorkspaceViewModelFixture : public ::testing::Test
{
protected:
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults, keychain};

    GitWorkspaceViewModel::Dependencies dependencies()
    {
        GitWorkspaceViewModel::Dependencies d;
        d.defaults = &defaults.defaults();
        d.configStore = &store;
        d.keychain = &keychain;
        // File events would add loads at random moments; a test about them shortens this.
        d.fileEventDebounce = 600;
        return d;
    }
    std::unique_ptr<GitWorkspaceViewModel> makeModel() { return makeModel(dependencies()); }
    std::unique_ptr<GitWorkspaceViewModel> makeModel(GitWorkspaceViewModel::Dependencies d)
    {
        return std::make_unique<GitWorkspaceViewModel>(std::move(d));
    }
    std::unique_ptr<GitWorkspaceViewModel> open(const QString &path) { return open(path, dependencies()); }
    std::unique_ptr<GitWorkspaceViewModel> open(const QString &path, GitWorkspaceViewModel::Dependencies d)
    {
        auto model = makeModel(std::move(d));
        EXPECT_TRUE(awaitFuture(model->setRepository(path)));
        return model;
    }
    std::unique_ptr<GitWorkspaceViewModel> open(const TestRepo &repo) { return open(repo.path()); }
    std::unique_ptr<GitWorkspaceViewModel> open(const TestRepo &repo, GitWorkspaceViewModel::Dependencies d)
    {
        return open(repo.path(), std::move(d));
    }
    // Waits until no load or operation runs for the open repository.
    static bool settle(const GitWorkspaceViewModel &model)
    {
        return waitUntil([&] { return !model.isLoading() && !model.isRunningOperation(); });
    }
    static QString notice(const GitWorkspaceViewModel &model) { return model.noticeMessage().value_or("<none>"); }
};

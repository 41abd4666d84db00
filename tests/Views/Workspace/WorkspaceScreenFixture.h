#pragma once

#include "Services/AI/AIServiceFactory.h"
#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"
#include "Support/TestRepo.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/ViewModelTestSupport.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Spins the event loop until `condition` holds; false after the limit.
template<typename Condition>
bool waitFor(Condition condition, int limitMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QTest::qWait(15);
    }
    return true;
}

// A workspace view model over a real repository, as a window would hold it.
class WorkspaceScreenFixture : public ::testing::Test
{
protected:
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults, keychain};

    std::unique_ptr<GitWorkspaceViewModel> open(const TestRepo &repo)
    {
        GitWorkspaceViewModel::Dependencies d;
        d.configStore = &store;
        d.makeAIService = [this](const UserConfig &config) { return AIServiceFactory::createService(config, keychain); };
        // File events would add loads at random moments.
        d.fileEventDebounce = 600;
        auto model = std::make_unique<GitWorkspaceViewModel>(defaults.defaults(), std::move(d));
        EXPECT_TRUE(awaitFuture(model->setRepository(repo.path())));
        return model;
    }

    static bool refresh(GitWorkspaceViewModel &model)
    {
        return awaitFuture(model.refresh(WorkspaceRefreshScope::full));
    }

    // Waits for the operation running on the model to finish (and any refresh after it).
    static bool settle(GitWorkspaceViewModel &model)
    {
        return waitFor([&] { return !model.isRunningOperation() && !model.isLoading(); });
    }

    static QAbstractButton *button(QMessageBox *box, const QString &text)
    {
        for (QAbstractButton *candidate : box->buttons()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
};

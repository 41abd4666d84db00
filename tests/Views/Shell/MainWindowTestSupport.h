#pragma once

#include "App/ProjectWindowContext.h"
#include "Support/MessageBoxButtons.h"
#include "Support/TempUserDefaults.h"
#include "Support/TestEnvironment.h"
#include "Support/TestRepo.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "ViewModels/ViewModelTestSupport.h"
#include "Views/Shell/ContentView.h"
#include "Views/Shell/DestinationFactory.h"
#include "App/ProjectWindowFrame.h"
#include "Views/Shell/RootView.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <memory>

// One project window over a temporary defaults file, onboarding already done.
struct MainWindowHarness
{
    TestEnvironment environment;
    TempUserDefaults &defaults = environment.defaults;
    std::unique_ptr<ProjectWindowFrame> frame;
    ProjectWindowContext *context = nullptr;

    // `hostingProviders`: see TestEnvironment.
    explicit MainWindowHarness(const HostingProviderRegistry *hostingProviders = nullptr)
        : MainWindowHarness({}, hostingProviders)
    {
    }

    // `registerFirst` plugs screens into the environment's factory before the window is
    // built: the window makes its home page at once.
    explicit MainWindowHarness(const std::function<void(DestinationFactory &)> &registerFirst,
                               const HostingProviderRegistry *hostingProviders = nullptr)
        : environment(hostingProviders)
    {
        if (registerFirst)
            registerFirst(environment->destinations());
        defaults.defaults().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        frame = std::make_unique<ProjectWindowFrame>();
        context = new ProjectWindowContext(*environment, {}, frame.get());
        frame->setContext(context);
        frame->resize(1100, 720);
        frame->show();
    }

    ContentView *content() const { return frame->rootView()->content(); }
    GitWorkspaceViewModel &workspace() const { return context->workspaceViewModel(); }
    RepositoryViewModel &repositories() const { return context->repositoryViewModel(); }

    // Opens the folder through the repository view model and waits for its first snapshot.
    bool open(const QString &path)
    {
        if (!awaitFuture(repositories().addRepository(path)))
            return false;
        return settle();
    }

    // Waits until no load or operation runs.
    bool settle(int limitMs = 30000)
    {
        QTest::qWait(20);
        return QTest::qWaitFor(
            [this] {
                return workspace().repositoryPath().has_value() && !workspace().isLoading()
                    && !workspace().isRunningOperation();
            },
            limitMs);
    }
};

#pragma once

#include "Support/AwaitFuture.h"
#include "Support/MessageBoxButtons.h"
#include "ViewModels/WorkspaceViewModelFixture.h"

#include <QTest>

// The screens' tests: the workspace view model over a real repository, as a window holds it.
class WorkspaceScreenFixture : public WorkspaceViewModelFixture
{
protected:
    static bool refresh(GitWorkspaceViewModel &model)
    {
        return awaitFuture(model.refresh(WorkspaceRefreshScope::full));
    }
};

#pragma once

#include "Views/Workspace/StashRestoreRequest.h"
#include "Views/Common/SheetFrame.h"

class GitWorkspaceViewModel;
class QCheckBox;
class QLabel;
class QWidget;

// Applies a stash (the entry stays) or pops it (the entry goes on success), optionally with
// the staged state. Warns, without blocking, while the working copy has changes.
class WorkspaceRestoreStashSheet : public SheetFrame
{
    Q_OBJECT

public:
    WorkspaceRestoreStashSheet(GitWorkspaceViewModel *viewModel, const StashRestoreRequest &request,
                               QWidget *parent = nullptr);

    const StashRestoreRequest &request() const { return m_request; }
    QCheckBox *restoreIndexToggle() const { return m_restoreIndex; }
    QLabel *infoLabel() const { return m_info; }
    QLabel *warningLabel() const { return m_warning; }
    bool isWarningShown() const;

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    void updateWarning();

    GitWorkspaceViewModel *m_viewModel;
    StashRestoreRequest m_request;
    QCheckBox *m_restoreIndex;
    QLabel *m_info;
    QWidget *m_warningRow;
    QLabel *m_warning;
};

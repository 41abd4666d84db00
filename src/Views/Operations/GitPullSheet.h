#pragma once

#include "Models/WorkspaceOperations.h"
#include "Views/Common/SheetFrame.h"

#include <QList>

class GitWorkspaceViewModel;
class PullStrategyOption;

// Pulls the current branch of the window's repository: the remote and branch it will pull,
// the three strategies as one choice (opening on the remembered one every time it is
// shown), and "按此策略拉取", which remembers the choice and pulls with it. The pull's
// progress shows in the window's banner; the sheet closes when the pull has ended, its
// result in the window's notice, unless the pull was refused or failed: that stays in the
// sheet. A pull that stops on conflicts closes it, and the window's banner takes over.
class GitPullSheet : public SheetFrame
{
    Q_OBJECT

public:
    explicit GitPullSheet(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    GitPullStrategy strategy() const { return m_strategy; }
    void setStrategy(GitPullStrategy strategy);
    // "origin / main"; "远端" stands in for a missing remote.
    QString targetText() const;
    const QList<PullStrategyOption *> &options() const { return m_options; }

protected:
    void showEvent(QShowEvent *event) override;
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    void updateTarget();

    GitWorkspaceViewModel *m_viewModel;
    GitPullStrategy m_strategy = GitPullStrategy::fastForwardOnly;
    QList<PullStrategyOption *> m_options;
};

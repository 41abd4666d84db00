#pragma once

#include "Views/Shell/ScreenPage.h"

class AccentButton;
class GitWorkspaceViewModel;
class QListView;
class QPushButton;
class SubmoduleListModel;
class SubmoduleRowDelegate;

// The repository's submodules with their state, and the ways to bring them up to date:
// synchronise their URLs, initialise and update all of them, or update one. No button is
// disabled while an operation runs: the view model drops such a request. Results are the
// window's notice.
class GitSubmoduleWorkspaceView : public ScreenPage
{
    Q_OBJECT

public:
    explicit GitSubmoduleWorkspaceView(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("Submodules"); }
    QString subtitle() const override;

    QPushButton *syncButton() const { return m_sync; }
    AccentButton *updateAllButton() const { return m_updateAll; }
    QListView *list() const { return m_list; }
    SubmoduleListModel *model() const { return m_model; }
    SubmoduleRowDelegate *delegate() const { return m_delegate; }

private:
    GitWorkspaceViewModel *m_viewModel;
    QPushButton *m_sync;
    AccentButton *m_updateAll;
    QListView *m_list;
    SubmoduleListModel *m_model;
    SubmoduleRowDelegate *m_delegate;
};

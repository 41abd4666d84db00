#pragma once

#include "Models/WorkspaceOperations.h"
#include "Views/Shell/ScreenPage.h"

#include <QStringList>

class AccentButton;
class EmptyStateView;
class GitFlowBranchListModel;
class GitFlowBranchRowDelegate;
class GitWorkspaceViewModel;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

// Git Flow on the repository's local configuration, no git-flow tool needed. Without a
// configuration: a form to set it up with a production and a development branch. With one:
// the configured branches, starting a feature, release or hotfix branch, and the active
// branches, each with "完成并合并". Every operation is one call of the view model; results
// are the window's notice.
class GitFlowWorkspaceView : public ScreenPage
{
    Q_OBJECT

public:
    explicit GitFlowWorkspaceView(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("Git Flow"); }

    // main, else master, else the first local branch, else main.
    static QString defaultProductionBranch(const QStringList &localBranches);
    // The kind a listed branch finishes as: the release prefix first, then the hotfix
    // prefix, else a feature.
    static GitFlowBranchKind finishKind(const QString &branch, const GitFlowConfiguration &configuration);

    bool isInitializedPage() const;
    QLineEdit *productionField() const { return m_production; }
    QLineEdit *developmentField() const { return m_development; }
    AccentButton *initializeButton() const { return m_initialize; }
    QLabel *branchesLabel() const { return m_branches; }
    QComboBox *kindPicker() const { return m_kind; }
    QLineEdit *nameField() const { return m_name; }
    AccentButton *startButton() const { return m_start; }
    QListView *branchList() const { return m_list; }
    GitFlowBranchListModel *branchModel() const { return m_model; }
    GitFlowBranchRowDelegate *branchDelegate() const { return m_delegate; }
    bool isListMessageShown() const;
    EmptyStateView *listMessage() const { return m_listMessage; }

    void finishBranch(const QString &branch);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildSetupPage();
    QWidget *buildInitializedPage();
    void updateContent();
    void initialize();
    void startBranch();

    GitWorkspaceViewModel *m_viewModel;
    QStackedWidget *m_pages = nullptr;

    QLineEdit *m_production = nullptr;
    QLineEdit *m_development = nullptr;
    AccentButton *m_initialize = nullptr;

    QBoxLayout *m_header = nullptr;
    QLabel *m_branches = nullptr;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_name = nullptr;
    AccentButton *m_start = nullptr;
    QStackedWidget *m_listPages = nullptr;
    QListView *m_list = nullptr;
    GitFlowBranchListModel *m_model = nullptr;
    GitFlowBranchRowDelegate *m_delegate = nullptr;
    EmptyStateView *m_listMessage = nullptr;
};

#pragma once

#include "Models/GitRecords.h"
#include "Platform/Async.h"
#include "Views/Operations/ConflictResolutionView.h"
#include "Views/Operations/MergeWizardView.h"
#include "Views/References/CreateBranchSheet.h"
#include "Views/Shell/ScreenPage.h"

#include <QFuture>
#include <QMenu>
#include <QPointer>

#include <optional>
#include <utility>

class EmptyStateView;
class GitManager;
class BranchListModel;
class BranchRowDelegate;
class QAction;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QWidgetAction;
class SegmentedControl;

// The older branch list, working on GitManager for the repository it is given: local and
// remote branches, narrowed by kind and searched by name, the current branch in a section of
// its own; checkout, merge and delete from each row's menu; the create-branch sheet, the merge
// wizard and the conflict sheet over one MergeViewModel; the abort of a merge or rebase in
// progress. Loads, checkouts and deletions that fail are shown in place of the list until a
// reload. No window presents it.
class BranchListView : public ScreenPage
{
    Q_OBJECT

public:
    enum class BranchFilterType { all, local, remote };
    static QList<BranchFilterType> allFilterTypes();
    // "全部", "本地", "远程": also the segments' labels.
    static QString rawValue(BranchFilterType type);
    static std::optional<BranchFilterType> filterType(const QString &rawValue);

    BranchListView(GitManager &gitManager, const QString &repositoryPath, QWidget *parent = nullptr);
    ~BranchListView() override;

    QString title() const override { return QStringLiteral("分支"); }
    bool wantsSearch() const override { return true; }
    QString searchPlaceholder() const override { return QStringLiteral("搜索分支"); }
    QString searchText() const override { return m_searchText; }
    void setSearchText(const QString &text) override;
    // The abort button (while a merge or rebase is in progress), the filter, "新建分支".
    QList<QAction *> toolbarActions() override;

    // The branches of the last load that worked, unfiltered, in the order git gave them.
    const QList<Branch> &branches() const { return m_branches; }
    // Kept by kind, then by a name holding the search text (any case; the text as typed).
    static QList<Branch> filteredBranches(const QList<Branch> &branches, BranchFilterType type,
                                          const QString &searchText);
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    BranchFilterType filterType() const { return m_filterType; }
    void setFilterType(BranchFilterType type);
    // What the last query found in progress: a merge, a rebase.
    std::pair<bool, bool> inProgressOperation() const { return m_inProgress; }
    MergeViewModel *mergeViewModel() const { return m_mergeViewModel; }
    const std::optional<QString> &selectedSourceBranch() const { return m_selectedSource; }
    const std::optional<QString> &selectedTargetBranch() const { return m_selectedTarget; }

    // Each future ends once its outcome is on screen.
    QFuture<void> reload();
    // Aborts the merge (before a rebase) in progress; a failure is shown; then reloads.
    QFuture<void> abortInProgressOperation();
    // A local branch is switched to; a remote one gets a local branch tracking it.
    QFuture<void> checkout(const QString &name, bool isLocal);
    QFuture<void> deleteBranch(const QString &name);
    void requestCreateBranch();
    // The row's merge: `source` into the current branch, in the merge wizard.
    void requestMerge(const QString &source);

    // The actions of the row with this key (the same for its button and its context menu),
    // opened at a global position; null for no branch row.
    QMenu *openActionsMenu(const QString &rowKey, const QPoint &globalPosition);

    // Child widgets that tests drive and read.
    // 0 "加载分支...", 1 the error, 2 "没有分支", 3 the list.
    int page() const;
    QListView *branchList() const { return m_list; }
    BranchListModel *branchModel() const { return m_model; }
    QLabel *errorText() const { return m_errorText; }
    QPushButton *retryButton() const { return m_retry; }
    EmptyStateView *emptyState() const { return m_empty; }
    QAction *abortAction() const { return m_abortAction; }
    QAction *createAction() const { return m_createAction; }
    SegmentedControl *filterPicker() const { return m_filterPicker; }
    CreateBranchSheet *createSheet() const { return m_createSheet; }
    MergeWizardView *mergeWizard() const { return m_mergeWizard; }
    ConflictResolutionView *conflictSheet() const { return m_conflictSheet; }
    QMenu *actionsMenu() const { return m_menu; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hasRepository() const;
    void appear();
    void updateContent();
    void updateToolbar();
    void applyRows();
    void mergeResultChanged();
    void openConflictSheet();
    // Runs a change; a success reloads, a failure is shown in place of the list.
    QFuture<void> change(QFuture<void> work);

    GitManager &m_gitManager;
    QString m_repositoryPath;
    QList<Branch> m_branches;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QString m_searchText;
    BranchFilterType m_filterType = BranchFilterType::all;
    std::optional<QString> m_selectedSource;
    std::optional<QString> m_selectedTarget;
    MergeViewModel *m_mergeViewModel;
    std::pair<bool, bool> m_inProgress{false, false};
    Async::Generation m_loads;

    QStackedWidget *m_pages;
    QLabel *m_errorText;
    QPushButton *m_retry;
    EmptyStateView *m_empty;
    BranchListModel *m_model;
    BranchRowDelegate *m_delegate;
    QListView *m_list;
    QAction *m_abortAction;
    SegmentedControl *m_filterPicker;
    QWidgetAction *m_filterAction;
    QAction *m_createAction;

    QPointer<CreateBranchSheet> m_createSheet;
    QPointer<MergeWizardView> m_mergeWizard;
    QPointer<ConflictResolutionView> m_conflictSheet;
    QPointer<QMenu> m_menu;
};

#pragma once

#include "Models/GitWorkspaceSnapshot.h"
#include "Views/Workspace/StashRestoreRequest.h"
#include "Views/Workspace/WorkspaceCreateStashSheet.h"
#include "Views/Workspace/WorkspaceRestoreStashSheet.h"
#include "Views/Workspace/WorkspaceStashBranchSheet.h"

#include "Views/Common/AccentButton.h"
#include "Views/Common/IconButton.h"
#include "Views/Shell/ScreenPage.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class DiffContentView;
class DiffPane;
class ElidedLabel;
class EmptyStateView;
class GitWorkspaceViewModel;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class StashFileListModel;
class StashListModel;
class StashRowDelegate;
class Spinner;

// The stash manager: the filtered stash list, the selected stash's summary, files and the
// diff of one file, and every stash operation. The selection lives in the view model; the
// screen keeps its filter and which sheet or confirmation is open. Results and errors are
// the view model's notice, shown by the window.
class GitStashView : public ScreenPage
{
    Q_OBJECT

public:
    GitStashView(GitWorkspaceViewModel *viewModel, const std::optional<QString> &initialStashReference,
                 QWidget *parent = nullptr);
    ~GitStashView() override;

    // Window texts: "贮藏" and "N 个记录" over all stashes.
    QString title() const override { return QStringLiteral("贮藏"); }
    QString subtitle() const override;
    bool wantsSearch() const override { return true; }
    QString searchPlaceholder() const override { return QStringLiteral("搜索贮藏消息、分支或作者"); }
    QString searchText() const override { return m_searchText; }
    void setSearchText(const QString &text) override;

    // Another stash chosen in the sidebar while the screen is shown.
    void showStash(const QString &reference);
    void showItem(const SidebarItem &item) override;

    std::optional<GitStashInfo> selectedStash() const;

    // Requests the context menu and the summary buttons make (the sheets and dialogs open
    // window-modal and report through the view model).
    void requestRestore(const GitStashInfo &stash, StashRestoreMode mode);
    void requestBranch(const GitStashInfo &stash);
    void requestDrop(const GitStashInfo &stash);
    void requestClear();
    void requestCreate();

    // Child widgets that tests drive and read.
    QListView *stashList() const { return m_list; }
    StashListModel *stashModel() const { return m_model; }
    StashRowDelegate *stashDelegate() const { return m_delegate; }
    QListView *fileList() const { return m_fileList; }
    QPushButton *createButton() const { return m_createButton; }
    QToolButton *refreshButton() const { return m_refreshButton; }
    QToolButton *clearButton() const { return m_clearButton; }
    QLabel *countBadge() const { return m_countBadge; }
    EmptyStateView *listMessage() const { return m_listMessage; }
    bool isListMessageShown() const;
    // 0 "选择一个贮藏记录" (blank while there is no stash at all), 1 the selected stash.
    int detailPage() const;
    EmptyStateView *detailPlaceholder() const { return m_detailPlaceholder; }
    QWidget *summarySection() const { return m_summary; }
    ElidedLabel *summaryTitle() const { return m_summaryTitle; }
    QLabel *warningLabel() const { return m_warning; }
    QPushButton *applyButton() const { return m_applyButton; }
    QPushButton *popButton() const { return m_popButton; }
    QPushButton *branchButton() const { return m_branchButton; }
    QToolButton *moreButton() const { return m_moreButton; }
    // 0 "这个贮藏没有可显示文件", 1 the files.
    int filePage() const;
    // 0 "选择文件查看差异", 1 the diff (or its empty state), 2 loading.
    int diffPage() const;
    DiffContentView *diffView() const;
    DiffPane *diffPane() const { return m_diffPane; }
    // The open sheet or confirmation, if any.
    QMessageBox *dropConfirmation() const { return m_dropConfirmation; }
    QMessageBox *clearConfirmation() const { return m_clearConfirmation; }
    WorkspaceCreateStashSheet *createSheet() const { return m_createSheet; }
    WorkspaceRestoreStashSheet *restoreSheet() const { return m_restoreSheet; }
    WorkspaceStashBranchSheet *branchSheet() const { return m_branchSheet; }
    const std::optional<QString> &pendingDropReference() const { return m_pendingDropReference; }

    // How often relative dates are redrawn.
    static constexpr int relativeDateIntervalMs = 30000;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeaderBar();
    QWidget *buildListPane();
    QWidget *buildDetailPane();
    QWidget *buildSummary();
    QWidget *buildFileColumn();
    QWidget *buildDiffColumn();

    void onSnapshotChanged();
    void updateHeader();
    void updateListMessage();
    void updateListSelection();
    void updateDetail();
    void updateFiles();
    void updateDiff();
    void runSelectionTask();
    void onFileChosen(const QString &path);
    void showListMenu(const QModelIndex &index, const QPoint &globalPosition);

    GitWorkspaceViewModel *m_viewModel;
    std::optional<QString> m_initialStashReference;
    QString m_searchText;
    std::optional<QString> m_pendingDropReference;
    // The reference the keyed selection task last ran for; unset = never ran.
    std::optional<std::optional<QString>> m_loadedReference;
    bool m_syncingSelection = false;
    QTimer m_clock;

    QLabel *m_countBadge = nullptr;
    AccentButton *m_createButton = nullptr;
    IconButton *m_refreshButton = nullptr;
    IconButton *m_clearButton = nullptr;

    StashListModel *m_model = nullptr;
    StashRowDelegate *m_delegate = nullptr;
    QListView *m_list = nullptr;
    EmptyStateView *m_listMessage = nullptr;

    QStackedWidget *m_detailPages = nullptr;
    EmptyStateView *m_detailPlaceholder = nullptr;
    QWidget *m_summary = nullptr;
    ElidedLabel *m_summaryTitle = nullptr;
    QLabel *m_referenceText = nullptr;
    QWidget *m_branchBox = nullptr;
    ElidedLabel *m_branchText = nullptr;
    QLabel *m_hashText = nullptr;
    ElidedLabel *m_authorText = nullptr;
    QWidget *m_dateBox = nullptr;
    QLabel *m_dateText = nullptr;
    QPushButton *m_applyButton = nullptr;
    AccentButton *m_popButton = nullptr;
    QPushButton *m_branchButton = nullptr;
    IconButton *m_moreButton = nullptr;
    QWidget *m_warningRow = nullptr;
    QLabel *m_warning = nullptr;

    QLabel *m_fileCount = nullptr;
    Spinner *m_fileSpinner = nullptr;
    QStackedWidget *m_filePages = nullptr;
    StashFileListModel *m_fileModel = nullptr;
    QListView *m_fileList = nullptr;

    QStackedWidget *m_diffPages = nullptr;
    DiffPane *m_diffPane = nullptr;

    QPointer<QMessageBox> m_dropConfirmation;
    QPointer<QMessageBox> m_clearConfirmation;
    QPointer<WorkspaceCreateStashSheet> m_createSheet;
    QPointer<WorkspaceRestoreStashSheet> m_restoreSheet;
    QPointer<WorkspaceStashBranchSheet> m_branchSheet;
};

#pragma once

#include "Models/Hosting.h"
#include "ViewModels/ChangeRequestViewModel.h"
#include "Views/Shell/ScreenPage.h"

#include <QPointer>
#include <QWidgetAction>

#include <optional>

class AccentButton;
class ChangeRequestListModel;
class ChangeRequestRowDelegate;
class CreateReviewView;
class EmptyStateView;
class GitWorkspaceViewModel;
class HostingRepositoryBanner;
class HostingWorkspaceViewModel;
class LoadingView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class ReviewDetailView;

// The window's pull or merge requests: the hosting banner, the filter bar (state, reviewer,
// search, count), and the list beside the selected request's detail. The screen owns its
// request view model. It loads when it comes on screen and whenever the window's repository
// resolves to another project, and on a real change of a picker, Return in the search field,
// "刷新" and "重试"; only the newest load shows (the view model's generations), so a list still
// on its way for the previous project never reaches this one.
class ReviewListView : public ScreenPage
{
    Q_OBJECT

public:
    ReviewListView(HostingWorkspaceViewModel &hosting, const GitWorkspaceViewModel &workspace,
                   ChangeRequestViewModel::Dependencies dependencies = {}, QWidget *parent = nullptr);
    ~ReviewListView() override;

    QString title() const override;
    QList<QAction *> toolbarActions() override;

    ChangeRequestViewModel &viewModel() { return m_viewModel; }
    HostingRepositoryBanner *banner() const { return m_banner; }
    QComboBox *statePicker() const { return m_statePicker; }
    QComboBox *reviewerPicker() const { return m_reviewerPicker; }
    QLineEdit *searchField() const { return m_searchField; }
    QLabel *countLabel() const { return m_count; }
    QAction *refreshAction() const { return m_refreshAction; }
    QAction *createAction() const { return m_createAction; }

    enum class ListState { loading, error, empty, list };
    ListState listState() const;
    LoadingView *loadingView() const { return m_loading; }
    EmptyStateView *errorView() const { return m_error; }
    QPushButton *retryButton() const { return m_retry; }
    EmptyStateView *emptyView() const { return m_empty; }
    QPushButton *emptyCreateButton() const { return m_emptyCreate; }
    QListView *listView() const { return m_list; }
    ChangeRequestListModel *listModel() const { return m_model; }
    ChangeRequestRowDelegate *rowDelegate() const { return m_delegate; }
    // None while the placeholder shows.
    ReviewDetailView *detailView() const;
    EmptyStateView *detailPlaceholder() const { return m_placeholder; }
    // The creation sheet while it is open.
    CreateReviewView *createSheet() const { return m_createSheet; }

    // Starts a list load with the filters and search text as they stand.
    void reloadRequests();
    void showCreateRequest();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilterBar();
    QWidget *buildListPane();
    QWidget *buildDetailPane();
    void identityChanged();
    void updateListPane();
    void updateSelection();
    void updateFilters();
    void updateActions();
    void chooseRow(const QModelIndex &index);

    HostingWorkspaceViewModel &m_hosting;
    const GitWorkspaceViewModel &m_workspace;
    ChangeRequestViewModel m_viewModel;
    // The identity the last load on show or on a change of identity was for.
    std::optional<std::optional<RemoteRepositoryIdentity>> m_loadedIdentity;

    HostingRepositoryBanner *m_banner = nullptr;
    QComboBox *m_statePicker = nullptr;
    QComboBox *m_reviewerPicker = nullptr;
    QLineEdit *m_searchField = nullptr;
    QLabel *m_count = nullptr;
    QAction *m_refreshAction = nullptr;
    QWidgetAction *m_createAction = nullptr;
    AccentButton *m_createButton = nullptr;

    QStackedWidget *m_listPages = nullptr;
    LoadingView *m_loading = nullptr;
    EmptyStateView *m_error = nullptr;
    QPushButton *m_retry = nullptr;
    EmptyStateView *m_empty = nullptr;
    QPushButton *m_emptyCreate = nullptr;
    QListView *m_list = nullptr;
    ChangeRequestListModel *m_model = nullptr;
    ChangeRequestRowDelegate *m_delegate = nullptr;

    QStackedWidget *m_detailPages = nullptr;
    EmptyStateView *m_placeholder = nullptr;
    ReviewDetailView *m_detail = nullptr;
    QPointer<CreateReviewView> m_createSheet;
    // The row a mouse press landed on when it was already the chosen one.
    std::optional<QString> m_pressedKey;
    bool m_syncingRows = false;
};

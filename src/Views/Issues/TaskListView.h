#pragma once

#include "Models/Hosting.h"
#include "ViewModels/WorkItemViewModel.h"
#include "Views/Issues/CreateTaskView.h"
#include "Views/Issues/TaskDetailView.h"
#include "Views/Shell/ScreenPage.h"

#include <QPointer>
#include <QTimer>
#include <QWidgetAction>

#include <optional>

class AccentButton;
class EmptyStateView;
class HostingRepositoryBanner;
class HostingWorkspaceViewModel;
class LoadingView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class SectionHeader;
class SegmentedControl;
class WorkItemListModel;
class WorkItemRowDelegate;

// The window's issues: the hosting banner, the filter bar (lifecycle, status, priority, search,
// count), and a board of four status columns or a plain list. The screen owns its issue view
// model. It loads when it comes on screen and whenever the window's repository resolves to
// another project, on a real change of the lifecycle, Return in the search field, "刷新" and
// "重试"; the status and priority filters and the view mode only filter what is loaded. A
// card or row chosen (a click, or Return on the keys' place) opens the sheet, which
// closes when the selection clears.
class TaskListView : public ScreenPage
{
    Q_OBJECT

public:
    explicit TaskListView(HostingWorkspaceViewModel &hosting, WorkItemViewModel::Dependencies dependencies = {},
                          QWidget *parent = nullptr);
    ~TaskListView() override;

    enum class ViewMode { kanban, list };
    enum class Pane { loading, error, empty, board, list };

    QString title() const override;
    QList<QAction *> toolbarActions() override;

    WorkItemViewModel &viewModel() { return m_viewModel; }
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    Pane pane() const;

    HostingRepositoryBanner *banner() const { return m_banner; }
    QComboBox *lifecyclePicker() const { return m_lifecyclePicker; }
    QComboBox *statusPicker() const { return m_statusPicker; }
    QComboBox *priorityPicker() const { return m_priorityPicker; }
    QLineEdit *searchField() const { return m_searchField; }
    QLabel *countLabel() const { return m_count; }
    SegmentedControl *viewModePicker() const { return m_modePicker; }
    QAction *refreshAction() const { return m_refreshAction; }
    QAction *createAction() const { return m_createAction; }
    LoadingView *loadingView() const { return m_loading; }
    EmptyStateView *errorView() const { return m_error; }
    QPushButton *retryButton() const { return m_retry; }
    EmptyStateView *emptyView() const { return m_empty; }
    QPushButton *emptyCreateButton() const { return m_emptyCreate; }
    // The board's columns in status order: header, list and rows.
    SectionHeader *columnHeader(int column) const { return m_columns.value(column).header; }
    QListView *columnList(int column) const { return m_columns.value(column).list; }
    WorkItemListModel *columnModel(int column) const { return m_columns.value(column).model; }
    WorkItemRowDelegate *cardDelegate(int column) const { return m_columns.value(column).delegate; }
    QListView *listView() const { return m_list; }
    WorkItemListModel *listModel() const { return m_listModel; }
    WorkItemRowDelegate *rowDelegate() const { return m_rowDelegate; }
    // The open sheets, if any.
    TaskDetailView *detailSheet() const { return m_detail; }
    CreateTaskView *createSheet() const { return m_createSheet; }

    // Starts a load with the lifecycle and search text as they stand.
    void reloadItems();
    void showCreateItem();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Column
    {
        SectionHeader *header = nullptr;
        QListView *list = nullptr;
        WorkItemListModel *model = nullptr;
        WorkItemRowDelegate *delegate = nullptr;
    };

    QWidget *buildFilterBar();
    QWidget *buildBoard();
    QListView *buildList();
    QListView *itemList(QWidget *parent);
    void identityChanged();
    void updatePane();
    void updateRows();
    void updateFilters();
    void updateActions();
    void updateDetail();
    void choose(const QModelIndex &index);

    HostingWorkspaceViewModel &m_hosting;
    WorkItemViewModel m_viewModel;
    ViewMode m_viewMode = ViewMode::kanban;
    // The identity the last load on show or on a change of identity was for.
    std::optional<std::optional<RemoteRepositoryIdentity>> m_loadedIdentity;

    HostingRepositoryBanner *m_banner = nullptr;
    QComboBox *m_lifecyclePicker = nullptr;
    QComboBox *m_statusPicker = nullptr;
    QComboBox *m_priorityPicker = nullptr;
    QLineEdit *m_searchField = nullptr;
    QLabel *m_count = nullptr;
    SegmentedControl *m_modePicker = nullptr;
    QWidgetAction *m_modeAction = nullptr;
    QAction *m_refreshAction = nullptr;
    QWidgetAction *m_createAction = nullptr;
    AccentButton *m_createButton = nullptr;

    QStackedWidget *m_pages = nullptr;
    LoadingView *m_loading = nullptr;
    EmptyStateView *m_error = nullptr;
    QPushButton *m_retry = nullptr;
    EmptyStateView *m_empty = nullptr;
    QPushButton *m_emptyCreate = nullptr;
    QScrollArea *m_board = nullptr;
    QList<Column> m_columns;
    QListView *m_list = nullptr;
    WorkItemListModel *m_listModel = nullptr;
    WorkItemRowDelegate *m_rowDelegate = nullptr;
    // Relative times move on while the screen is up.
    QTimer m_clock;

    QPointer<TaskDetailView> m_detail;
    QPointer<CreateTaskView> m_createSheet;
};

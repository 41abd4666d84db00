#pragma once

#include "Models/Repository.h"
#include "Models/RepositoryDashboard.h"
#include "Views/Shell/DestinationFactory.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class CloneRepositorySheet;
class DashboardLaneBoard;
class DashboardRepositoryList;
class DashboardSourceRow;
class HomeInbox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QTimer;
class RepositoryDashboardViewModel;
class RepositoryListHeader;
class RepositoryViewModel;
struct CloneRepositoryDraft;

// The home screen of a window without an open repository: a header, a sidebar of sources
// and known repositories, and the lane board of the window's dashboard (or the to-do inbox's
// board while the inbox is the chosen source). It refreshes the chosen source when shown and
// whenever the source or the known repositories change, opens a repository at the screen
// its work waits on, adds a local one or clones a remote one, and shows failures in one alert.
class RepositoryListView : public QWidget
{
    Q_OBJECT

public:
    RepositoryListView(RepositoryViewModel &viewModel, RepositoryDashboardViewModel &dashboard, HomeInbox &inbox,
                       DestinationFactory::HomeDestination onRepositorySelected, QWidget *parent = nullptr);
    ~RepositoryListView() override;

    static constexpr int headerHeight = 58;
    // While a refresh merges entries, the board and the sidebar are drawn at most this often.
    static constexpr int boardUpdateIntervalMs = 50;
    // The sidebar's width for the screen's width.
    static int sidebarWidth(int width);

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);

    // The known repositories whose name, path or branch holds the search text.
    QList<Repository> visibleRepositories() const;
    // What the last refresh was for: the source, then each repository's id and last access.
    QString refreshKey() const;
    // Refreshes the inbox or the dashboard, whichever is the chosen source, with the known
    // repositories.
    QFuture<void> refreshActiveSource();
    // The text of the sidebar's status line.
    QString syncStatus() const;
    // How many things a source holds, whatever the filter and the search.
    qint64 sourceCount(RepositoryDashboardSource source) const;
    bool isShowingInbox() const;

    void openItem(const RepositoryDashboardItem &item);
    void openInboxAction(const QUuid &repositoryID, RepositoryDashboardDestination destination);
    // Adds the folder; opens `destination` when the repository that became current is it.
    // The continuation belongs to the window's repository view model, not to this screen,
    // which the window drops as soon as a repository is current.
    QFuture<void> addAndOpenRepository(const QString &path, RepositoryDashboardDestination destination);
    // The folder chooser.
    void showOpenDialog();
    // The clone sheet, with what was typed in it since this screen was made.
    void showCloneDialog();

    QWidget *headerRow() const { return m_headerRow; }
    RepositoryListHeader *wideHeader() const { return m_wideHeader; }
    RepositoryListHeader *compactHeader() const { return m_compactHeader; }
    // The wide form when it fits the width, else the compact one.
    RepositoryListHeader *shownHeader() const;
    QWidget *sidebarColumn() const { return m_sidebar; }
    // The shown form's search field.
    QLineEdit *searchField() const;
    QList<DashboardSourceRow *> sourceRows() const { return m_sourceRows; }
    DashboardRepositoryList *repositoryList() const { return m_repositoryList; }
    QPushButton *sidebarAddButton() const { return m_sidebarAdd; }
    QLabel *syncStatusLabel() const { return m_syncStatus; }
    QStackedWidget *boardRegion() const { return m_region; }
    QWidget *emptyState() const { return m_emptyState; }
    QPushButton *emptyStateAddButton() const { return m_emptyAdd; }
    QPushButton *emptyStateCloneButton() const { return m_emptyClone; }
    QWidget *noSearchResults() const { return m_noResults; }
    QLabel *noSearchResultsText() const { return m_noResultsText; }
    DashboardLaneBoard *laneBoard() const { return m_board; }
    // The to-do inbox's board while the inbox is shown.
    QWidget *inboxBoard() const { return m_inboxBoard; }
    QWidget *overlay() const { return m_overlay; }
    QMessageBox *alert() const;
    CloneRepositorySheet *cloneSheet() const;

public slots:
    // The window became active: refresh what the screen shows.
    void refreshHomeData();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildSidebar();
    QWidget *buildEmptyState();
    QWidget *buildNoSearchResults();
    QWidget *buildOverlay();

    void keyMayHaveChanged();
    void queueSnapshotUpdate();
    // The sidebar, the repository rows and the board from the dashboard's snapshot now.
    void updateFromSnapshot();
    void updateHeaderForm();
    void updateSidebar();
    void updateRepositoryRows();
    void updateBoard();
    void updateInboxBoard();
    void updateOverlay();
    void showAlert();
    void openRepositoryRow(const QUuid &repositoryID);
    std::optional<Repository> knownRepository(const QUuid &id) const;

    RepositoryViewModel &m_viewModel;
    RepositoryDashboardViewModel &m_dashboard;
    HomeInbox &m_inbox;
    DestinationFactory::HomeDestination m_onRepositorySelected;

    QString m_searchText;
    std::optional<QString> m_lastRefreshKey;
    bool m_keyCheckQueued = false;
    QTimer *m_snapshotUpdate = nullptr;

    QWidget *m_headerRow = nullptr;
    RepositoryListHeader *m_wideHeader = nullptr;
    RepositoryListHeader *m_compactHeader = nullptr;
    QWidget *m_sidebar = nullptr;
    QList<DashboardSourceRow *> m_sourceRows;
    DashboardRepositoryList *m_repositoryList = nullptr;
    QPushButton *m_sidebarAdd = nullptr;
    QLabel *m_syncStatus = nullptr;
    QStackedWidget *m_region = nullptr;
    QWidget *m_emptyState = nullptr;
    QPushButton *m_emptyAdd = nullptr;
    QPushButton *m_emptyClone = nullptr;
    QWidget *m_noResults = nullptr;
    QLabel *m_noResultsText = nullptr;
    DashboardLaneBoard *m_board = nullptr;
    QWidget *m_inboxHolder = nullptr;
    QPointer<QWidget> m_inboxBoard;
    QWidget *m_overlay = nullptr;
    QPointer<QMessageBox> m_alert;
    // The clone sheet's texts live as long as this screen.
    std::shared_ptr<CloneRepositoryDraft> m_cloneDraft;
    QPointer<CloneRepositorySheet> m_cloneSheet;
};

#pragma once

#include "Models/Hosting.h"
#include "Models/Repository.h"
#include "Models/RepositoryDashboard.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

// What the home screen uses of the window's to-do inbox: the counts of its source row and
// header, its three pickers, its refresh, and the board shown in place of the lanes while
// the inbox is the chosen source. The inbox's view model implements it; until then the
// window holds EmptyHomeInbox.
class HomeInbox : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // What opening an action in the program needs: its repository and the screen to show.
    using OpenAction = std::function<void(const QUuid &repositoryID, RepositoryDashboardDestination destination)>;

    // Every action of the inbox's snapshot.
    virtual int actionCount() const = 0;
    // The end of the last completed load.
    virtual std::optional<QDateTime> refreshedAt() const = 0;
    virtual bool isRefreshing() const = 0;

    virtual RepositoryDashboardFilter selectedFilter() const = 0;
    virtual void setSelectedFilter(RepositoryDashboardFilter filter) = 0;
    virtual std::optional<QUuid> selectedRepositoryID() const = 0;
    virtual void setSelectedRepositoryID(const std::optional<QUuid> &id) = 0;
    virtual std::optional<HostingPlatform> selectedPlatform() const = 0;
    virtual void setSelectedPlatform(const std::optional<HostingPlatform> &platform) = 0;

    // The actions that pass the scope, repository and platform, with no search text.
    virtual int visibleActionCount() const = 0;
    // The actions of one repository on the chosen platform that match `searchText` (all
    // when empty); the scope does not apply.
    virtual int actionCount(const QUuid &repositoryID, const QString &searchText) const = 0;
    // Narrows the inbox to the repository, or widens it again when it already is.
    virtual void toggleRepository(const QUuid &repositoryID) = 0;
    // Replaces a running load by one for `repositories`; ends with it.
    virtual QFuture<void> refresh(const QList<Repository> &repositories) = 0;
    // The board the home screen shows for the inbox; `open` runs when an action is to be
    // handled in the program. Widgets are made by the window (the factory), not here. Null
    // without a factory.
    using BoardFactory = std::function<QWidget *(const QList<Repository> &repositories, const QString &searchText,
                                                 OpenAction open, QWidget *parent)>;
    void setBoardFactory(BoardFactory factory) { m_boardFactory = std::move(factory); }
    QWidget *createBoard(const QList<Repository> &repositories, const QString &searchText, OpenAction open,
                         QWidget *parent) const
    {
        return m_boardFactory ? m_boardFactory(repositories, searchText, std::move(open), parent) : nullptr;
    }

signals:
    // The snapshot changed: actionCount, refreshedAt and the counts may differ.
    void snapshotChanged();
    void isRefreshingChanged();
    void selectedFilterChanged();
    void selectedRepositoryIDChanged();
    void selectedPlatformChanged();

private:
    BoardFactory m_boardFactory;
};

// The inbox of a window before the to-do inbox exists: no actions, nothing to load; its
// pickers keep what they are given.
class EmptyHomeInbox : public HomeInbox
{
    Q_OBJECT
public:
    using HomeInbox::HomeInbox;

    int actionCount() const override { return 0; }
    std::optional<QDateTime> refreshedAt() const override { return std::nullopt; }
    bool isRefreshing() const override { return false; }

    RepositoryDashboardFilter selectedFilter() const override { return m_selectedFilter; }
    void setSelectedFilter(RepositoryDashboardFilter filter) override;
    std::optional<QUuid> selectedRepositoryID() const override { return m_selectedRepositoryID; }
    void setSelectedRepositoryID(const std::optional<QUuid> &id) override;
    std::optional<HostingPlatform> selectedPlatform() const override { return m_selectedPlatform; }
    void setSelectedPlatform(const std::optional<HostingPlatform> &platform) override;

    int visibleActionCount() const override { return 0; }
    int actionCount(const QUuid &, const QString &) const override { return 0; }
    void toggleRepository(const QUuid &repositoryID) override;
    QFuture<void> refresh(const QList<Repository> &repositories) override;

private:
    RepositoryDashboardFilter m_selectedFilter = RepositoryDashboardFilter::all;
    std::optional<QUuid> m_selectedRepositoryID;
    std::optional<HostingPlatform> m_selectedPlatform;
};

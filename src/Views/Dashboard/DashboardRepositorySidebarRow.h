#pragma once

#include "Models/Repository.h"
#include "Models/RepositoryDashboard.h"
#include "Utilities/RelativeTimeFormatter.h"
#include "Views/Common/KeyedListModel.h"
#include "Views/Common/RowDelegate.h"
#include "Views/Dashboard/DashboardStatusChip.h"

#include <QDateTime>
#include <QListView>
#include <QUuid>

#include <optional>

// One known repository in the home sidebar, prepared for its delegate: the avatar's name,
// when it was last opened, the branch line, one or two chips and the path shown on hover.
struct DashboardRepositorySidebarRow
{
    QUuid repositoryID{};
    QString name{};
    QDateTime lastAccessed{};
    QString branchText{};
    QList<DashboardStatusChip> chips{};
    QString displayPath{};
    // The to-do inbox's chosen repository, drawn with the accent tint.
    bool isSelected = false;

    // `actionCount` is the to-do inbox's count for the repository when the inbox is the chosen
    // source, else none; `home` is the user's home folder the path is shortened against.
    static DashboardRepositorySidebarRow make(const Repository &repository, const RepositoryDashboardSummary *summary,
                                              std::optional<qint64> actionCount, bool isSelected, const QString &home);

    // The inbox's count when given ("行动项 n" or "无行动项"); else the summary's status (or
    // "正在读取" before there is one), then "待审查 n" or "Issue n" when the summary has any.
    static QList<DashboardStatusChip> chipsFor(const RepositoryDashboardSummary *summary,
                                               std::optional<qint64> actionCount);
    // The summary's branch, else the repository's current branch, else "未识别分支".
    static QString branchFor(const Repository &repository, const RepositoryDashboardSummary *summary);

    QString key() const { return repositoryID.toString(QUuid::WithoutBraces); }
    bool operator==(const DashboardRepositorySidebarRow &) const = default;
};

// The sidebar's repositories in the order given, keyed by repository id, so a refresh that
// merges one repository's entry repaints that row alone.
class DashboardRepositoryListModel : public KeyedListModel<DashboardRepositorySidebarRow>
{
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

protected:
    QVariant rowData(const DashboardRepositorySidebarRow &row, int role) const override;
};

// Paints a repository row: the 28-point avatar, the name with the time it was last opened,
// the branch line and the chips, on the accent tint when the row is the chosen one.
class DashboardRepositorySidebarRowDelegate : public RowDelegate<DashboardRepositoryListModel>
{
    Q_OBJECT

public:
    explicit DashboardRepositorySidebarRowDelegate(const DashboardRepositoryListModel *model,
                                                   QObject *parent = nullptr);

    // The clock "last opened" is told against (tests fix it).
    void setClock(RelativeTimeFormatter::Clock clock) { m_formatter = RelativeTimeFormatter(std::move(clock)); }
    QString lastAccessedText(const DashboardRepositorySidebarRow &row) const;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const DashboardRepositorySidebarRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const DashboardRepositorySidebarRow &row) const override;

private:
    RelativeTimeFormatter m_formatter;
};

// The sidebar's repository list: a click or Return on a row asks to open its repository.
// The rows carry their own chosen state; the list keeps no selection of its own.
class DashboardRepositoryList : public QListView
{
    Q_OBJECT

public:
    explicit DashboardRepositoryList(QWidget *parent = nullptr);

    void setRows(QList<DashboardRepositorySidebarRow> rows);
    DashboardRepositoryListModel *listModel() const { return m_model; }
    DashboardRepositorySidebarRowDelegate *rowDelegate() const { return m_delegate; }

signals:
    void openRequested(const QUuid &repositoryID);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openRow(const QModelIndex &index);

    DashboardRepositoryListModel *m_model;
    DashboardRepositorySidebarRowDelegate *m_delegate;
};

/*
 * Builds a dashboard window for screenshots from fixed sample data. The window holds a sidebar 260
 * pixels wide with source rows and repository rows, a one-pixel divider, and a board of lane
 * columns placed by RepositoryDashboardBoardLayout. makeDashboardGallery puts these together. With
 * firstLoad the board gets no items, its empty-lane summaries are built with the firstLoad flag,
 * and two extra columns show a refreshing lane with no snapshot and an idle lane with one. Every
 * repository date is an offset from one moment taken at start-up.
 */
#include "DashboardGallery.h"

#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Dashboard/DashboardEmptyLaneSummary.h"
#include "Views/Dashboard/DashboardLaneColumn.h"
#include "Views/Dashboard/DashboardLaneContentHeights.h"
#include "Views/Dashboard/DashboardRepositorySidebarRow.h"
#include "Views/Dashboard/DashboardSourceRow.h"
#include "Views/Dashboard/RepositoryDashboardBoardLayout.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using Lane = RepositoryDashboardLane;
using Tone = RepositoryDashboardTone;

// Taken once, at static initialisation; every sample lastAccessed is an offset from it, so the
// repositories' ages stay exact relative to one another.
const QDateTime kDashboardNow = QDateTime::currentDateTimeUtc();

// Places the repository under the home folder's Projects and sets lastAccessed hoursAgo hours
// before kDashboardNow; for example, 26 hours means 93600 seconds back. A nullopt branch leaves
// currentBranch empty.
Repository sidebarRepository(const QString &name, std::optional<QString> branch, int hoursAgo)
{
    Repository repository;
    repository.name = name;
    repository.path = QDir::homePath() + QStringLiteral("/Projects/") + name;
    repository.currentBranch = std::move(branch);
    repository.lastAccessed = kDashboardNow.addSecs(-3600 * hoursAgo);
    return repository;
}

// The branch falls back to main when the repository has none; requests and issues fill
// changeRequestCount and workItemCount.
RepositoryDashboardSummary summary(const Repository &repository, const QString &status, Tone tone, qint64 requests,
                                   qint64 issues)
{
    RepositoryDashboardSummary summary;
    summary.repository = repository;
    summary.branch = repository.currentBranch.value_or(QStringLiteral("main"));
    summary.status = status;
    summary.tone = tone;
    summary.changeRequestCount = requests;
    summary.workItemCount = issues;
    return summary;
}

// Copies every argument into the item; symbol becomes systemImage.
RepositoryDashboardItem item(const QString &id, const QString &repository, Lane lane, const QString &symbol,
                             const QString &title, const QString &subtitle, const QString &detail,
                             const QString &status, Tone tone)
{
    RepositoryDashboardItem item;
    item.id = id;
    item.repositoryName = repository;
    item.lane = lane;
    item.title = title;
    item.subtitle = subtitle;
    item.detail = detail;
    item.status = status;
    item.tone = tone;
    item.systemImage = symbol;
    return item;
}

QWidget *sidebar(QWidget *parent)
{
    auto *side = new QWidget(parent);
    side->setFixedWidth(260);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(4);
    // counts is indexed by each source's position in allCases, so it must have at least as many
    // entries as there are sources; only allWork is passed true.
    const QList<int> counts{3, 14, 5, 2, 0, 4};
    const QList<RepositoryDashboardSource> sources = allCases<RepositoryDashboardSource>();
    for (int i = 0; i < sources.size(); ++i)
        column->addWidget(
            new DashboardSourceRow(sources[i], counts[i], sources[i] == RepositoryDashboardSource::allWork, side));

    auto *title = new QLabel(QStringLiteral("仓库"), side);
    title->setFont(Fonts::ui(11, QFont::DemiBold));
    title->setContentsMargins(14, 8, 14, 0);
    ViewPalette::makeSecondary(title);
    column->addWidget(title);

    // The long Chinese name and branch check truncation in the narrow sidebar row.
    const Repository longName = sidebarRepository(QStringLiteral("一个名字相当长的跨平台桌面客户端仓库-monorepo"),
                                                  QStringLiteral("feature/一个相当长的功能分支名称用来检查截断"), 2);
    const Repository reviews = sidebarRepository(QStringLiteral("ravidiv"), QStringLiteral("main"), 26);
    const Repository issues = sidebarRepository(QStringLiteral("docs-site"), QStringLiteral("develop"), 24 * 9);
    const Repository clean = sidebarRepository(QStringLiteral("scripts"), QStringLiteral("main"), 24 * 40);
    const Repository reading = sidebarRepository(QStringLiteral("new-clone"), std::nullopt, 0);
    const Repository inbox = sidebarRepository(QStringLiteral("backend"), QStringLiteral("main"), 5);
    const Repository inboxEmpty = sidebarRepository(QStringLiteral("frontend"), QStringLiteral("main"), 7);
    const RepositoryDashboardSummary longSummary =
        summary(longName, QStringLiteral("3 个本地更改，领先 2 个提交，落后 5 个提交"), Tone::warning, 2, 5);
    const RepositoryDashboardSummary reviewSummary = summary(reviews, QStringLiteral("干净"), Tone::success, 2, 5);
    const RepositoryDashboardSummary issueSummary = summary(issues, QStringLiteral("2 个冲突"), Tone::danger, 0, 5);
    const RepositoryDashboardSummary cleanSummary = summary(clean, QStringLiteral("干净"), Tone::success, 0, 0);
    const QString home = QDir::homePath();

    auto *list = new DashboardRepositoryList(side);
    // The first four rows point at a local summary and the other three pass nullptr. The last two
    // rows pass 12 and 0 for the count, and only the row with 12 passes true.
    list->setRows({
        DashboardRepositorySidebarRow::make(longName, &longSummary, std::nullopt, false, home),
        DashboardRepositorySidebarRow::make(reviews, &reviewSummary, std::nullopt, false, home),
        DashboardRepositorySidebarRow::make(issues, &issueSummary, std::nullopt, false, home),
        DashboardRepositorySidebarRow::make(clean, &cleanSummary, std::nullopt, false, home),
        DashboardRepositorySidebarRow::make(reading, nullptr, std::nullopt, false, home),
        DashboardRepositorySidebarRow::make(inbox, nullptr, 12, true, home),
        DashboardRepositorySidebarRow::make(inboxEmpty, nullptr, 0, false, home),
    });
    // Stretch factor 1 gives the list the height left under the source rows and title.
    column->addWidget(list, 1);
    return side;
}

QList<RepositoryDashboardItem> boardItems()
{
    const QString longRepository = QStringLiteral("一个名字相当长的跨平台桌面客户端仓库-monorepo");
    // Five items across three lanes: two localRisk, two pending and one review. The long names and
    // texts check truncation.
    return {
        item("c1", longRepository, Lane::localRisk, "exclamationmark.triangle", QStringLiteral("2 个冲突需要解决"),
             QStringLiteral("src/Views/Dashboard/一个很长的文件名用来检查截断.cpp"), QStringLiteral("本地"),
             QStringLiteral("冲突"), Tone::danger),
        item("l1", "ravidiv", Lane::localRisk, "doc.badge.ellipsis", QStringLiteral("3 个本地更改尚未提交"),
             QStringLiteral("feature/board"), QStringLiteral("工作区"), QStringLiteral("未提交"), Tone::warning),
        item("i1", "docs-site", Lane::pending, "exclamationmark.circle",
             QStringLiteral("首页在窄窗口里把仓库名截断得太早，应该优先保留名字的开头和结尾部分"),
             QStringLiteral("#128 · alice"), QStringLiteral("GitHub"), QStringLiteral("打开"), Tone::accent),
        item("n1", "ravidiv", Lane::pending, "bell", QStringLiteral("CI 在 main 上失败"),
             QStringLiteral("Actions · nightly"), QStringLiteral("GitHub"), QStringLiteral("未读"), Tone::warning),
        item("r1", longRepository, Lane::review, "arrow.triangle.pull", QStringLiteral("看板按泳道排列并记住选择"),
             QStringLiteral("!42 · bob → main"), QStringLiteral("GitLab"), QStringLiteral("等待审查"), Tone::accent),
    };
}

// Counts items per lane and hands the counts and the area size to the board layout. Populated
// lanes go in a grid with populatedColumnCount columns, and empty lanes become summaries in a
// second grid with emptyColumnCount columns. With firstLoad the item list is empty, so counts is
// empty.
QWidget *board(bool firstLoad, QSize size, QWidget *parent)
{
    auto *area = new QWidget(parent);
    const QList<RepositoryDashboardItem> items = firstLoad ? QList<RepositoryDashboardItem>{} : boardItems();
    QHash<Lane, int> counts;
    for (const RepositoryDashboardItem &item : items)
        ++counts[item.lane];
    const RepositoryDashboardBoardLayout layout(counts, size.width(), size.height());

    auto *grid = new QVBoxLayout(area);
    const int padding = int(layout.contentPadding);
    grid->setContentsMargins(padding, padding, padding, padding);
    grid->setSpacing(int(layout.spacing));

    auto *populated = new QGridLayout;
    populated->setSpacing(int(layout.spacing));
    QList<DashboardLaneColumn *> columns;
    for (int i = 0; i < layout.populatedLanes.size(); ++i) {
        const Lane lane = layout.populatedLanes[i];
        auto *column = new DashboardLaneColumn(lane, area);
        QList<RepositoryDashboardItem> laneItems;
        for (const RepositoryDashboardItem &item : items) {
            if (item.lane == lane)
                laneItems.append(item);
        }
        column->setHasSnapshot(true);
        column->setRefreshing(lane == Lane::review);
        column->setItems(laneItems);
        if (lane == Lane::pending)
            column->setSelectedItemID(QStringLiteral("i1"));
        // The first height comes from the item count alone; nullopt means no content height has
        // been measured yet.
        column->setFixedHeight(int(layout.laneHeight(int(laneItems.size()), std::nullopt)));
        // Fills row by row: with populatedColumnCount 2, lane index 3 lands in row 1, column 1.
        populated->addWidget(column, i / layout.populatedColumnCount, i % layout.populatedColumnCount, Qt::AlignTop);
        columns.append(column);
    }
    if (!columns.isEmpty())
        grid->addLayout(populated);

    // Each column's measured height sizes it, once: a report of the same height changes nothing.
    auto heights = std::make_shared<DashboardLaneContentHeights>();
    for (DashboardLaneColumn *column : columns) {
        // The lambda shares heights and holds its own copy of layout, so both outlive board();
        // passing column as the context drops the connection when the column is destroyed.
        QObject::connect(column, &DashboardLaneColumn::contentHeightChanged, column,
                         [heights, layout, column](Lane lane, double height) {
                             // On a changed report, the height is recomputed from the column's
                             // current item count and the lane's measured content height.
                             if (heights->report(lane, height))
                                 column->setFixedHeight(
                                     int(layout.laneHeight(column->itemCount(), heights->height(lane))));
                         });
    }

    auto *empty = new QGridLayout;
    empty->setSpacing(int(layout.spacing));
    for (int i = 0; i < layout.emptyLanes.size(); ++i) {
        // Passes firstLoad and its opposite, so exactly one of the two flags is set for every
        // summary.
        auto *summary = new DashboardEmptyLaneSummary(layout.emptyLanes[i], firstLoad, !firstLoad, area);
        empty->addWidget(summary, i / layout.emptyColumnCount, i % layout.emptyColumnCount);
    }
    grid->addLayout(empty);

    if (firstLoad) {
        // A lane column before its first items: the first load, then the empty lane.
        auto *row = new QHBoxLayout;
        row->setSpacing(int(layout.spacing));
        for (const bool first : {true, false}) {
            // The first column is a pending lane, refreshing with no snapshot; the second is a
            // review lane with a snapshot and no refresh.
            auto *column = new DashboardLaneColumn(first ? Lane::pending : Lane::review, area);
            column->setRefreshing(first);
            column->setHasSnapshot(!first);
            column->setFixedHeight(180);
            row->addWidget(column);
        }
        grid->addLayout(row);
    }
    // The stretch keeps every lane at the top when the area is taller than its content.
    grid->addStretch(1);
    return area;
}

} // namespace

// The window parents the sidebar, divider and board, so destroying it frees them all.
std::unique_ptr<QWidget> makeDashboardGallery(bool firstLoad, QSize size)
{
    auto window = std::make_unique<QWidget>();
    auto *row = new QHBoxLayout(window.get());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sidebar(window.get()));
    auto *line = new Divider(window.get());
    line->setFixedWidth(1);
    line->setMinimumHeight(0);
    // Lifting the height limits and using a Fixed-by-Expanding policy lets the one-pixel divider
    // span the full row height.
    line->setMaximumHeight(QWIDGETSIZE_MAX);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(line);
    // The board gets the width left after the 260-pixel sidebar and the 1-pixel divider; for
    // example, 1280 leaves 1019.
    row->addWidget(board(firstLoad, QSize(size.width() - 261, size.height()), window.get()), 1);
    window->resize(size);
    return window;
}

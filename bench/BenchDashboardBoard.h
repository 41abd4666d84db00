/*
 * Builds, once per process, a fixed dashboard board of 2,000 cards as in-memory models, with no
 * git or network work. board() creates each repository and its summary, then calls card() ten
 * times per repository. The same summaries and cards are kept twice: in hashes by repository id,
 * as a per-repository answer would give them, and in one snapshot whose cards are put in dashboard
 * order by sortDashboardItems. Every value comes from the repository index and card index, so
 * every run measures the same data.
 */
#pragma once

// A large home board for the dashboard benchmarks: 200 repositories with 10 cards each
// (2,000), spread over the four lanes and five sources as a busy board would be: three issues,
// three notifications, two requests, one local change and one sync card per repository, with
// long Chinese titles. Each repository's entry as the service would answer it, and the board
// as one snapshot.

#include "Models/Repository.h"
#include "Models/RepositoryDashboard.h"
#include "Services/Dashboard/RepositoryDashboardService.h"

#include <QDateTime>
#include <QHash>
#include <QList>

namespace BenchDashboardBoard {

constexpr int kRepositories = 200;
constexpr int kItemsPerRepository = 10;

// The per-repository hashes and the snapshot hold the same summaries and cards, filled in the same
// loop pass.
struct Board
{
    QList<Repository> repositories;
    // By repository id, in the repositories' order.
    QHash<QUuid, RepositoryDashboardSummary> summaries;
    QHash<QUuid, QList<RepositoryDashboardItem>> items;
    RepositoryDashboardSnapshot snapshot;
};

// `i` indexes the ten-entry shape table, so it must lie in 0..9. The id joins the repository id
// (uppercase, no braces) with the shape's word, the repository number and the 1-based card number;
// for r = 3, i = 4 it ends ":local:github:github.com:team/project-3#5". Cards 0, 3, 6 and 9 get
// the long title and the others the short one numbered r * 10 + i (34 for r = 3, i = 4).
inline RepositoryDashboardItem card(const Repository &repository, int r, int i, const QDateTime &at)
{
    using Lane = RepositoryDashboardLane;
    using Source = RepositoryDashboardSource;
    using Kind = RepositoryDashboardItemKind;
    struct Shape
    {
        Lane lane;
        Source source;
        Kind kind;
        const char *what;
        const char *symbol;
    };
    // This ordering yields the per-repository mix: work items at 0, 3 and 7, notifications at 2, 5
    // and 9, requests at 1 and 6, the local change at 4 and sync at 8.
    static const Shape shapes[kItemsPerRepository] = {
        {Lane::pending, Source::workItems, Kind::workItem, "work-item", "exclamationmark.circle"},
        {Lane::review, Source::changeRequests, Kind::changeRequest, "change-request", "arrow.triangle.pull"},
        {Lane::pending, Source::notifications, Kind::notification, "notification", "bell"},
        {Lane::pending, Source::workItems, Kind::workItem, "work-item", "exclamationmark.circle"},
        {Lane::localRisk, Source::localChanges, Kind::localChange, "local", "externaldrive.badge.exclamationmark"},
        {Lane::pending, Source::notifications, Kind::notification, "notification", "bell"},
        {Lane::review, Source::changeRequests, Kind::changeRequest, "change-request", "arrow.triangle.pull"},
        {Lane::pending, Source::workItems, Kind::workItem, "work-item", "exclamationmark.circle"},
        {Lane::sync, Source::localChanges, Kind::sync, "sync", "arrow.down.circle"},
        {Lane::pending, Source::notifications, Kind::notification, "notification", "bell"},
    };
    const Shape &shape = shapes[i];
    const QString prefix = repository.id.toString(QUuid::WithoutBraces).toUpper();
    return {.id = prefix + QStringLiteral(":%1:github:github.com:team/project-%2#%3").arg(shape.what).arg(r).arg(i + 1),
            .repositoryID = repository.id,
            .repositoryName = repository.name,
            .lane = shape.lane,
            .source = shape.source,
            .kind = shape.kind,
            .title = i % 3 == 0
                ? QStringLiteral("启动时崩溃：窗口打开后 %1 秒无响应，切换分支后才恢复，需要检查首页的刷新").arg(i)
                : QStringLiteral("登录页在窄窗口里按钮被截断 #%1").arg(r * 10 + i),
            .subtitle = QStringLiteral("#%1 · @alice、@bob").arg(i + 1),
            .detail = QStringLiteral("3 小时前"),
            .status = QStringLiteral("进行中"),
            .tone = RepositoryDashboardTone::accent,
            .systemImage = QString::fromLatin1(shape.symbol),
            .updatedAt = at};
}

inline const Board &board()
{
    // A function-local static, so the board is built on the first call and later calls return the
    // same object.
    static const Board value = [] {
        Board b;
        const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
        for (int r = 0; r < kRepositories; ++r) {
            Repository repository{.path = QStringLiteral("/home/user/src/project-%1").arg(r),
                                  .name = QStringLiteral("project-%1").arg(r),
                                  .currentBranch = QStringLiteral("feature/branch-%1").arg(r)};
            repository.remotes = {GitRemote("origin", QStringLiteral("git@github.com:team/project-%1.git").arg(r))};
            // Most recently used first, as the remembered list is.
            repository.lastAccessed = start.addSecs((kRepositories - r) * 3600);
            b.repositories.append(repository);
            // The counts vary with the index: a conflict only when r is a multiple of 11 (0, 11,
            // 22 …), local changes 0 to 6, ahead 0 to 2, behind 0 to 4.
            const RepositoryDashboardSummary summary{.repository = repository,
                                                     .branch = *repository.currentBranch,
                                                     .localChangeCount = r % 7,
                                                     .conflictCount = r % 11 == 0 ? 1 : 0,
                                                     .ahead = r % 3,
                                                     .behind = r % 5,
                                                     .workItemCount = 3,
                                                     .changeRequestCount = 2,
                                                     .notificationCount = 3,
                                                     .platformName = QStringLiteral("GitHub"),
                                                     .status = QStringLiteral("本地更改 %1").arg(r % 7),
                                                     .tone = RepositoryDashboardTone::warning};
            b.summaries.insert(repository.id, summary);
            b.snapshot.summaries.append(summary);
            // operator[] creates the empty list under this id, and the cards are appended through
            // the reference.
            QList<RepositoryDashboardItem> &items = b.items[repository.id];
            for (int i = 0; i < kItemsPerRepository; ++i)
                items.append(card(repository, r, i, start.addSecs(r * 60 + i)));
            b.snapshot.items += items;
        }
        // Cards are appended in repository order, then put in dashboard order once after all are
        // added.
        b.snapshot.items = sortDashboardItems(b.snapshot.items);
        b.snapshot.refreshedAt = start;
        return b;
    }();
    return value;
}

} // namespace BenchDashboardBoard

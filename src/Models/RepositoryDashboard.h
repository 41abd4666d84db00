#pragma once

#include "Models/EnumCoding.h"
#include "Models/Repository.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class JsonValueReader;

// The cross-project workbench's records: per repository a summary and a few cards, all of
// them together a snapshot, which the dashboard cache keeps. Raw values are the case names,
// matched exactly; stored forms use the field names as keys (JsonCoding).

// The filter above the home board (and the to-do inbox). Never stored.
enum class RepositoryDashboardFilter { all, mine, blocked, localRisk };
QString rawValue(RepositoryDashboardFilter filter);
QString title(RepositoryDashboardFilter filter);
template<> inline QList<RepositoryDashboardFilter> allCases<RepositoryDashboardFilter>()
{
    using F = RepositoryDashboardFilter;
    return {F::all, F::mine, F::blocked, F::localRisk};
}

// The kinds of work the home sidebar offers; each card carries the one it belongs to.
enum class RepositoryDashboardSource { actionInbox, allWork, workItems, changeRequests, localChanges, notifications };
QString rawValue(RepositoryDashboardSource source);
QString title(RepositoryDashboardSource source);
QString systemImage(RepositoryDashboardSource source);
template<> inline QList<RepositoryDashboardSource> allCases<RepositoryDashboardSource>()
{
    using S = RepositoryDashboardSource;
    return {S::actionInbox, S::allWork, S::workItems, S::changeRequests, S::localChanges, S::notifications};
}

// The board's columns. allCases is the declaration order; the board lays them out in
// laneDisplayOrder().
enum class RepositoryDashboardLane { pending, review, localRisk, sync };
QString rawValue(RepositoryDashboardLane lane);
QString title(RepositoryDashboardLane lane);
QString systemImage(RepositoryDashboardLane lane);
template<> inline QList<RepositoryDashboardLane> allCases<RepositoryDashboardLane>()
{
    using L = RepositoryDashboardLane;
    return {L::pending, L::review, L::localRisk, L::sync};
}
// localRisk, sync, pending, review.
QList<RepositoryDashboardLane> laneDisplayOrder();

// The colour role of a status; the views pick the colour.
enum class RepositoryDashboardTone { accent, warning, danger, success, neutral };
QString rawValue(RepositoryDashboardTone tone);
template<> inline QList<RepositoryDashboardTone> allCases<RepositoryDashboardTone>()
{
    using T = RepositoryDashboardTone;
    return {T::accent, T::warning, T::danger, T::success, T::neutral};
}

// The screen of the main window that opening a repository from the home screen leads to.
// Never stored.
enum class RepositoryDashboardDestination { commits, fileStatus, tasks, reviews, notifications };

// What a card is about, and with it where opening it leads.
enum class RepositoryDashboardItemKind { workItem, changeRequest, notification, localChange, conflict, sync };
QString rawValue(RepositoryDashboardItemKind kind);
RepositoryDashboardDestination destination(RepositoryDashboardItemKind kind);
template<> inline QList<RepositoryDashboardItemKind> allCases<RepositoryDashboardItemKind>()
{
    using K = RepositoryDashboardItemKind;
    return {K::workItem, K::changeRequest, K::notification, K::localChange, K::conflict, K::sync};
}

// One card of the home board. Equal only when every field is.
struct RepositoryDashboardItem
{
    // Unique within a snapshot: the repository's id and what the card is about.
    QString id{};
    QUuid repositoryID{};
    // The repository's name when the card was made; a cached card keeps it.
    QString repositoryName{};
    RepositoryDashboardLane lane = RepositoryDashboardLane::pending;
    RepositoryDashboardSource source = RepositoryDashboardSource::allWork;
    RepositoryDashboardItemKind kind = RepositoryDashboardItemKind::workItem;
    QString title{};
    QString subtitle{};
    QString detail{};
    QString status{};
    RepositoryDashboardTone tone = RepositoryDashboardTone::neutral;
    QString systemImage{};
    std::optional<QDateTime> updatedAt{};

    QJsonObject toJson() const;
    static RepositoryDashboardItem read(const JsonValueReader &value);

    bool operator==(const RepositoryDashboardItem &) const = default;
};
size_t qHash(const RepositoryDashboardItem &item, size_t seed = 0);

// The state of one repository. Its identity is its repository's id; it has no equality.
struct RepositoryDashboardSummary
{
    Repository repository{};
    QString branch{};
    qint64 localChangeCount = 0;
    qint64 conflictCount = 0;
    qint64 ahead = 0;
    qint64 behind = 0;
    qint64 workItemCount = 0;
    qint64 changeRequestCount = 0;
    qint64 notificationCount = 0;
    // None when the repository is not a recognised hosted project.
    std::optional<QString> platformName{};
    QString status{};
    RepositoryDashboardTone tone = RepositoryDashboardTone::neutral;

    const QUuid &id() const { return repository.id; }

    QJsonObject toJson() const;
    static RepositoryDashboardSummary read(const JsonValueReader &value);
};

// Everything the home board shows at once.
struct RepositoryDashboardSnapshot
{
    QList<RepositoryDashboardSummary> summaries{};
    // In board order.
    QList<RepositoryDashboardItem> items{};
    std::optional<QDateTime> refreshedAt{};
    std::optional<QString> warningMessage{};

    // No summaries, no items, no time, no warning.
    static const RepositoryDashboardSnapshot &empty();

    QJsonObject toJson() const;
    static RepositoryDashboardSnapshot read(const JsonValueReader &value);
};

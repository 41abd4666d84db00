/*
 * Gives each home-board enum its stored raw value, its display title and, for sources and lanes,
 * an icon name, and writes and reads the card, summary and snapshot records as stored JSON
 * objects. A snapshot's object nests its summaries and items, and each summary nests its
 * repository's own object, so read walks the same tree and hands any missing or mistyped key to
 * the reader. Cached snapshots are decoded through the raw strings written here, so changing a
 * case's string would stop older caches from reading back. Dates go out as seconds since the
 * reference date and ids as upper-case UUID text.
 */
#include "Models/RepositoryDashboard.h"

#include "Models/JsonCoding.h"
#include "Models/RecordHashing.h"
#include "Models/StoredJson.h"

// The filter is never stored, but its raw value still names the case exactly. The empty string
// after the switch is reached only by a value outside the four declared cases, such as one cast
// from an out-of-range integer.
QString rawValue(RepositoryDashboardFilter filter)
{
    switch (filter) {
    case RepositoryDashboardFilter::all: return QStringLiteral("all");
    case RepositoryDashboardFilter::mine: return QStringLiteral("mine");
    case RepositoryDashboardFilter::blocked: return QStringLiteral("blocked");
    case RepositoryDashboardFilter::localRisk: return QStringLiteral("localRisk");
    }
    return {};
}

// The Chinese label shown in the filter control above the board. The localRisk case shares its
// label with the localRisk lane.
QString title(RepositoryDashboardFilter filter)
{
    switch (filter) {
    case RepositoryDashboardFilter::all: return QStringLiteral("全部");
    case RepositoryDashboardFilter::mine: return QStringLiteral("我的");
    case RepositoryDashboardFilter::blocked: return QStringLiteral("阻塞");
    case RepositoryDashboardFilter::localRisk: return QStringLiteral("本地风险");
    }
    return {};
}

// These six strings are what a stored card's "source" key holds. They must equal the case names
// for read's enumeration step to map them back.
QString rawValue(RepositoryDashboardSource source)
{
    switch (source) {
    case RepositoryDashboardSource::actionInbox: return QStringLiteral("actionInbox");
    case RepositoryDashboardSource::allWork: return QStringLiteral("allWork");
    case RepositoryDashboardSource::workItems: return QStringLiteral("workItems");
    case RepositoryDashboardSource::changeRequests: return QStringLiteral("changeRequests");
    case RepositoryDashboardSource::localChanges: return QStringLiteral("localChanges");
    case RepositoryDashboardSource::notifications: return QStringLiteral("notifications");
    }
    return {};
}

// Two of the sources keep English labels, "Issues" and "PR / MR". The rest are Chinese.
QString title(RepositoryDashboardSource source)
{
    switch (source) {
    case RepositoryDashboardSource::actionInbox: return QStringLiteral("行动收件箱");
    case RepositoryDashboardSource::allWork: return QStringLiteral("全部工作");
    case RepositoryDashboardSource::workItems: return QStringLiteral("Issues");
    case RepositoryDashboardSource::changeRequests: return QStringLiteral("PR / MR");
    case RepositoryDashboardSource::localChanges: return QStringLiteral("本地更改");
    case RepositoryDashboardSource::notifications: return QStringLiteral("通知");
    }
    return {};
}

// Icon names handed to the views as they are. An out-of-range value gets an empty name.
QString systemImage(RepositoryDashboardSource source)
{
    switch (source) {
    case RepositoryDashboardSource::actionInbox: return QStringLiteral("tray.full");
    case RepositoryDashboardSource::allWork: return QStringLiteral("briefcase");
    case RepositoryDashboardSource::workItems: return QStringLiteral("exclamationmark.circle");
    case RepositoryDashboardSource::changeRequests: return QStringLiteral("arrow.triangle.pull");
    case RepositoryDashboardSource::localChanges: return QStringLiteral("externaldrive.badge.exclamationmark");
    case RepositoryDashboardSource::notifications: return QStringLiteral("bell");
    }
    return {};
}

// The strings a stored card's "lane" key holds.
QString rawValue(RepositoryDashboardLane lane)
{
    switch (lane) {
    case RepositoryDashboardLane::pending: return QStringLiteral("pending");
    case RepositoryDashboardLane::review: return QStringLiteral("review");
    case RepositoryDashboardLane::localRisk: return QStringLiteral("localRisk");
    case RepositoryDashboardLane::sync: return QStringLiteral("sync");
    }
    return {};
}

// Column headings for the board.
QString title(RepositoryDashboardLane lane)
{
    switch (lane) {
    case RepositoryDashboardLane::pending: return QStringLiteral("待处理");
    case RepositoryDashboardLane::review: return QStringLiteral("待审查");
    case RepositoryDashboardLane::localRisk: return QStringLiteral("本地风险");
    case RepositoryDashboardLane::sync: return QStringLiteral("需要同步");
    }
    return {};
}

// The review lane shares its icon with the changeRequests source, so a review card and its column
// look alike.
QString systemImage(RepositoryDashboardLane lane)
{
    switch (lane) {
    case RepositoryDashboardLane::pending: return QStringLiteral("tray");
    case RepositoryDashboardLane::review: return QStringLiteral("arrow.triangle.pull");
    case RepositoryDashboardLane::localRisk: return QStringLiteral("exclamationmark.triangle");
    case RepositoryDashboardLane::sync: return QStringLiteral("icloud.and.arrow.down");
    }
    return {};
}

// Unlike allCases, which gives pending, review, localRisk, sync, this puts the two local columns
// first. A board built from allCases would show pending on the left instead of localRisk.
QList<RepositoryDashboardLane> laneDisplayOrder()
{
    using L = RepositoryDashboardLane;
    return {L::localRisk, L::sync, L::pending, L::review};
}

// Stored under both a card's and a summary's "tone" key.
QString rawValue(RepositoryDashboardTone tone)
{
    switch (tone) {
    case RepositoryDashboardTone::accent: return QStringLiteral("accent");
    case RepositoryDashboardTone::warning: return QStringLiteral("warning");
    case RepositoryDashboardTone::danger: return QStringLiteral("danger");
    case RepositoryDashboardTone::success: return QStringLiteral("success");
    case RepositoryDashboardTone::neutral: return QStringLiteral("neutral");
    }
    return {};
}

// The strings a stored card's "kind" key holds.
QString rawValue(RepositoryDashboardItemKind kind)
{
    switch (kind) {
    case RepositoryDashboardItemKind::workItem: return QStringLiteral("workItem");
    case RepositoryDashboardItemKind::changeRequest: return QStringLiteral("changeRequest");
    case RepositoryDashboardItemKind::notification: return QStringLiteral("notification");
    case RepositoryDashboardItemKind::localChange: return QStringLiteral("localChange");
    case RepositoryDashboardItemKind::conflict: return QStringLiteral("conflict");
    case RepositoryDashboardItemKind::sync: return QStringLiteral("sync");
    }
    return {};
}

// Three local kinds (localChange, conflict and sync) all lead to the file status screen. No kind
// leads to commits, and an out-of-range value falls back to fileStatus too.
RepositoryDashboardDestination destination(RepositoryDashboardItemKind kind)
{
    switch (kind) {
    case RepositoryDashboardItemKind::workItem: return RepositoryDashboardDestination::tasks;
    case RepositoryDashboardItemKind::changeRequest: return RepositoryDashboardDestination::reviews;
    case RepositoryDashboardItemKind::notification: return RepositoryDashboardDestination::notifications;
    case RepositoryDashboardItemKind::localChange:
    case RepositoryDashboardItemKind::conflict:
    case RepositoryDashboardItemKind::sync: return RepositoryDashboardDestination::fileStatus;
    }
    return RepositoryDashboardDestination::fileStatus;
}

// Every key except updatedAt is always written. The repository id is upper-case hyphenated text,
// and enums are their raw strings.
QJsonObject RepositoryDashboardItem::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("repositoryID"), StoredJson::uuidText(repositoryID)},
        {QStringLiteral("repositoryName"), repositoryName},
        {QStringLiteral("lane"), rawValue(lane)},
        {QStringLiteral("source"), rawValue(source)},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("title"), title},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("status"), status},
        {QStringLiteral("tone"), rawValue(tone)},
        {QStringLiteral("systemImage"), systemImage},
    };
    // updatedAt is the only optional field: read takes it back with in.optional, while every other
    // key is read as required.
    JsonCoding::insertOptional(object, "updatedAt", updatedAt, JsonCoding::storedDate);
    return object;
}

RepositoryDashboardItem RepositoryDashboardItem::read(const JsonValueReader &value)
{
    // Designated initializers must follow the struct's declaration order, or the code does not
    // compile. A new field needs both a key here and one in toJson.
    const JsonObjectReader in = value.object();
    return {
        .id = in["id"].string(),
        .repositoryID = in["repositoryID"].uuid(),
        .repositoryName = in["repositoryName"].string(),
        .lane = in["lane"].enumeration<RepositoryDashboardLane>(),
        .source = in["source"].enumeration<RepositoryDashboardSource>(),
        .kind = in["kind"].enumeration<RepositoryDashboardItemKind>(),
        .title = in["title"].string(),
        .subtitle = in["subtitle"].string(),
        .detail = in["detail"].string(),
        .status = in["status"].string(),
        .tone = in["tone"].enumeration<RepositoryDashboardTone>(),
        .systemImage = in["systemImage"].string(),
        .updatedAt = in.optional("updatedAt", &JsonValueReader::storedDate),
    };
}

// The hash covers every field, as operator== compares every field, so equal cards hash equal. The
// work is split into two qHashMulti calls, the first result feeding the second as its seed.
// updatedAt goes through qHashOptional, so an unset date hashes differently from a set one.
size_t qHash(const RepositoryDashboardItem &item, size_t seed)
{
    seed = qHashMulti(seed, item.id, item.repositoryID, item.repositoryName, item.lane, item.source, item.kind);
    return qHashMulti(seed, item.title, item.subtitle, item.detail, item.status, item.tone, item.systemImage,
                      qHashOptional(item.updatedAt));
}

// The repository is written with its own toJson, which drops credentials from remote URLs. The
// counts are qint64 values, and platformName is written only when the repository is a recognised
// hosted project.
QJsonObject RepositoryDashboardSummary::toJson() const
{
    QJsonObject object{
        {QStringLiteral("repository"), repository.toJson()},
        {QStringLiteral("branch"), branch},
        {QStringLiteral("localChangeCount"), localChangeCount},
        {QStringLiteral("conflictCount"), conflictCount},
        {QStringLiteral("ahead"), ahead},
        {QStringLiteral("behind"), behind},
        {QStringLiteral("workItemCount"), workItemCount},
        {QStringLiteral("changeRequestCount"), changeRequestCount},
        {QStringLiteral("notificationCount"), notificationCount},
        {QStringLiteral("status"), status},
        {QStringLiteral("tone"), rawValue(tone)},
    };
    JsonCoding::insertOptional(object, "platformName", platformName);
    return object;
}

// Repository::read throws JsonDecodingError naming the key path, so one damaged repository object
// fails the whole summary read. There is no per-summary skipping here.
RepositoryDashboardSummary RepositoryDashboardSummary::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    return {
        .repository = Repository::read(in["repository"]),
        .branch = in["branch"].string(),
        .localChangeCount = in["localChangeCount"].integer(),
        .conflictCount = in["conflictCount"].integer(),
        .ahead = in["ahead"].integer(),
        .behind = in["behind"].integer(),
        .workItemCount = in["workItemCount"].integer(),
        .changeRequestCount = in["changeRequestCount"].integer(),
        .notificationCount = in["notificationCount"].integer(),
        .platformName = in.optional("platformName", &JsonValueReader::string),
        .status = in["status"].string(),
        .tone = in["tone"].enumeration<RepositoryDashboardTone>(),
    };
}

// A function-local static, built once on first call with thread-safe initialisation. The reference
// stays valid for the rest of the program.
const RepositoryDashboardSnapshot &RepositoryDashboardSnapshot::empty()
{
    static const RepositoryDashboardSnapshot snapshot;
    return snapshot;
}

// Summaries and items become arrays through each type's own toJson, keeping list order. For items
// that order is the board order.
QJsonObject RepositoryDashboardSnapshot::toJson() const
{
    QJsonObject object{
        {QStringLiteral("summaries"), JsonCoding::array(summaries, &RepositoryDashboardSummary::toJson)},
        {QStringLiteral("items"), JsonCoding::array(items, &RepositoryDashboardItem::toJson)},
    };
    JsonCoding::insertOptional(object, "refreshedAt", refreshedAt, JsonCoding::storedDate);
    JsonCoding::insertOptional(object, "warningMessage", warningMessage);
    return object;
}

// Items come back in stored order, so the board order written by toJson survives a round trip.
// refreshedAt and warningMessage stay nothing when their keys are absent.
RepositoryDashboardSnapshot RepositoryDashboardSnapshot::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    return {
        .summaries = in["summaries"].list(RepositoryDashboardSummary::read),
        .items = in["items"].list(RepositoryDashboardItem::read),
        .refreshedAt = in.optional("refreshedAt", &JsonValueReader::storedDate),
        .warningMessage = in.optional("warningMessage", &JsonValueReader::string),
    };
}

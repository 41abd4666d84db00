#include "Models/JsonCoding.h"
#include "Models/RepositoryDashboard.h"
#include "Support/RawValues.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <concepts>

#include <gtest/gtest.h>

namespace {

using Filter = RepositoryDashboardFilter;
using DashboardSource = RepositoryDashboardSource;
using DashboardLane = RepositoryDashboardLane;
using Tone = RepositoryDashboardTone;
using DashboardKind = RepositoryDashboardItemKind;
using Destination = RepositoryDashboardDestination;

QDateTime dashboardTime(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

const QUuid dashboardRepositoryID = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));

RepositoryDashboardItem fullItem()
{
    return {
        .id = "6F9619FF-8B86-D011-B42D-00C04FC964FF:work-item:github:github.com:o/r#7",
        .repositoryID = dashboardRepositoryID,
        .repositoryName = "仓库 r",
        .lane = DashboardLane::review,
        .source = DashboardSource::changeRequests,
        .kind = DashboardKind::changeRequest,
        .title = "Fix \"quotes\" and 中文",
        .subtitle = "#7 · octo",
        .detail = "3 小时前",
        .status = "checks failed",
        .tone = Tone::danger,
        .systemImage = "arrow.triangle.pull",
        .updatedAt = dashboardTime(2024, 5, 2, 10).addMSecs(250),
    };
}

Repository repository(const QString &name, const QUuid &id = QUuid::createUuid())
{
    Repository value{.id = id, .path = "/work/" + name, .name = name, .currentBranch = QString("main")};
    value.remotes = {GitRemote("origin", "https://github.com/o/" + name + ".git")};
    value.lastAccessed = dashboardTime(2024, 1, 1).addMSecs(500);
    return value;
}

RepositoryDashboardSummary fullSummary()
{
    return {
        .repository = repository("r", dashboardRepositoryID),
        .branch = "main",
        .localChangeCount = 3,
        .conflictCount = 1,
        .ahead = 2,
        .behind = std::numeric_limits<qint64>::max(),
        .workItemCount = 5,
        .changeRequestCount = 4,
        .notificationCount = 9,
        .platformName = QString("GitHub"),
        .status = "冲突 1",
        .tone = Tone::danger,
    };
}

QJsonObject decodeObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

TEST(RepositoryDashboardTest, EnumerationTables)
{
    EXPECT_EQ(rawValues<Filter>(), QStringList({"all", "mine", "blocked", "localRisk"}));
    EXPECT_EQ(rawValues<DashboardSource>(),
              QStringList({"actionInbox", "allWork", "workItems", "changeRequests", "localChanges", "notifications"}));
    EXPECT_EQ(rawValues<DashboardLane>(), QStringList({"pending", "review", "localRisk", "sync"}));
    EXPECT_EQ(rawValues<Tone>(), QStringList({"accent", "warning", "danger", "success", "neutral"}));
    EXPECT_EQ(rawValues<DashboardKind>(),
              QStringList({"workItem", "changeRequest", "notification", "localChange", "conflict", "sync"}));

    struct FilterRow
    {
        Filter filter;
        const char *title;
    };
    for (const FilterRow &row : {FilterRow{Filter::all, "全部"}, FilterRow{Filter::mine, "我的"},
                                 FilterRow{Filter::blocked, "阻塞"}, FilterRow{Filter::localRisk, "本地风险"}}) {
        SCOPED_TRACE(rawValue(row.filter).toStdString());
        EXPECT_EQ(title(row.filter), QString::fromUtf8(row.title));
    }

    struct SourceRow
    {
        DashboardSource source;
        const char *title;
        const char *symbol;
    };
    const SourceRow sources[] = {
        {DashboardSource::actionInbox, "行动收件箱", "tray.full"},
        {DashboardSource::allWork, "全部工作", "briefcase"},
        {DashboardSource::workItems, "Issues", "exclamationmark.circle"},
        {DashboardSource::changeRequests, "PR / MR", "arrow.triangle.pull"},
        {DashboardSource::localChanges, "本地更改", "externaldrive.badge.exclamationmark"},
        {DashboardSource::notifications, "通知", "bell"},
    };
    for (const SourceRow &row : sources) {
        SCOPED_TRACE(rawValue(row.source).toStdString());
        EXPECT_EQ(title(row.source), QString::fromUtf8(row.title));
        EXPECT_EQ(systemImage(row.source), QString::fromUtf8(row.symbol));
    }

    struct LaneRow
    {
        DashboardLane lane;
        const char *title;
        const char *symbol;
    };
    const LaneRow lanes[] = {
        {DashboardLane::pending, "待处理", "tray"},
        {DashboardLane::review, "待审查", "arrow.triangle.pull"},
        {DashboardLane::localRisk, "本地风险", "exclamationmark.triangle"},
        {DashboardLane::sync, "需要同步", "icloud.and.arrow.down"},
    };
    for (const LaneRow &row : lanes) {
        SCOPED_TRACE(rawValue(row.lane).toStdString());
        EXPECT_EQ(title(row.lane), QString::fromUtf8(row.title));
        EXPECT_EQ(systemImage(row.lane), QString::fromUtf8(row.symbol));
    }

    // The board lays the lanes out in their own order, never in declaration order.
    EXPECT_EQ(laneDisplayOrder(),
              QList<DashboardLane>(
                  {DashboardLane::localRisk, DashboardLane::sync, DashboardLane::pending, DashboardLane::review}));
    EXPECT_NE(laneDisplayOrder(), allCases<DashboardLane>());
}

TEST(RepositoryDashboardTest, RawValuesMatchExactlyOrGiveNothing)
{
    struct Row
    {
        const char *raw;
        bool lane, source, tone, kind, filter;
    };
    const Row rows[] = {
        {"pending", true, false, false, false, false},  {"Pending", false, false, false, false, false},
        {"", false, false, false, false, false},        {" pending", false, false, false, false, false},
        {"localRisk", true, false, false, false, true}, {"localrisk", false, false, false, false, false},
        {"allWork", false, true, false, false, false},  {"danger", false, false, true, false, false},
        {"sync", true, false, false, true, false},      {"mine", false, false, false, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.raw);
        const QString raw = QString::fromUtf8(row.raw);
        EXPECT_EQ(fromRawValue<DashboardLane>(raw).has_value(), row.lane);
        EXPECT_EQ(fromRawValue<DashboardSource>(raw).has_value(), row.source);
        EXPECT_EQ(fromRawValue<Tone>(raw).has_value(), row.tone);
        EXPECT_EQ(fromRawValue<DashboardKind>(raw).has_value(), row.kind);
        EXPECT_EQ(fromRawValue<Filter>(raw).has_value(), row.filter);
    }
    for (DashboardLane lane : allCases<DashboardLane>())
        EXPECT_EQ(fromRawValue<DashboardLane>(rawValue(lane)), lane);
}

TEST(RepositoryDashboardTest, EveryKindLeadsToItsScreenAndNoneToCommits)
{
    const std::pair<DashboardKind, Destination> rows[] = {
        {DashboardKind::workItem, Destination::tasks},
        {DashboardKind::changeRequest, Destination::reviews},
        {DashboardKind::notification, Destination::notifications},
        {DashboardKind::localChange, Destination::fileStatus},
        {DashboardKind::conflict, Destination::fileStatus},
        {DashboardKind::sync, Destination::fileStatus},
    };
    ASSERT_EQ(std::size(rows), size_t(allCases<DashboardKind>().size()));
    for (const auto &[kind, expected] : rows) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        EXPECT_EQ(destination(kind), expected);
        EXPECT_NE(destination(kind), Destination::commits);
    }
}

TEST(RepositoryDashboardTest, AnItemWithEveryFieldReadsBackEqualAndKeepsItsKeys)
{
    const RepositoryDashboardItem item = fullItem();
    const QByteArray text = JsonCoding::compact(item.toJson());
    const QJsonObject object = decodeObject(text);
    EXPECT_EQ(QStringList(object.keys()).size(), 13);
    EXPECT_EQ(object.value("repositoryID").toString(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(object.value("lane").toString(), "review");
    EXPECT_EQ(object.value("kind").toString(), "changeRequest");

    const RepositoryDashboardItem back = JsonCoding::decode(text, RepositoryDashboardItem::read);
    EXPECT_EQ(back, item);
    EXPECT_EQ(qHash(back), qHash(item));

    RepositoryDashboardItem undated = item;
    undated.updatedAt.reset();
    const QJsonObject undatedObject = undated.toJson();
    EXPECT_FALSE(undatedObject.contains("updatedAt"));
    EXPECT_EQ(RepositoryDashboardItem::read(JsonValueReader(undatedObject)), undated);
    EXPECT_NE(undated, item);

    // Null reads as absent; an unknown key is passed over.
    QJsonObject withNull = undatedObject;
    withNull.insert("updatedAt", QJsonValue::Null);
    withNull.insert("pinned", true);
    EXPECT_EQ(RepositoryDashboardItem::read(JsonValueReader(withNull)), undated);
}

TEST(RepositoryDashboardTest, ItemsThatDifferOnlyInDetailAreUnequalAndHashApart)
{
    RepositoryDashboardItem other = fullItem();
    other.detail = "昨天";
    EXPECT_NE(other, fullItem());
    EXPECT_NE(qHash(other), qHash(fullItem()));
}

TEST(RepositoryDashboardTest, DatesAreSecondsSince2001AndIdsUpperCase)
{
    RepositoryDashboardItem item = fullItem();
    item.updatedAt = QDateTime::fromString("2001-01-02T00:00:00Z", Qt::ISODate);
    EXPECT_EQ(item.toJson().value("updatedAt").toDouble(), 86400.0);

    RepositoryDashboardSnapshot snapshot{.summaries = {fullSummary()}, .items = {item}};
    snapshot.refreshedAt = dashboardTime(2001, 1, 2);
    const QJsonObject object = snapshot.toJson();
    EXPECT_EQ(object.value("refreshedAt").toDouble(), 86400.0);
    const QJsonObject stored = object.value("summaries").toArray().at(0).toObject().value("repository").toObject();
    EXPECT_EQ(stored.value("id").toString(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(stored.value("lastAccessed").toDouble(), 725760000.5);
}

TEST(RepositoryDashboardTest, ASnapshotReadsBackAndLeavesAbsentOptionalsOut)
{
    RepositoryDashboardSummary unhosted = fullSummary();
    unhosted.platformName.reset();
    unhosted.repository = repository("other");
    const RepositoryDashboardSnapshot snapshot{
        .summaries = {fullSummary(), unhosted},
        .items = {fullItem()},
        .refreshedAt = dashboardTime(2024, 6, 1).addMSecs(125),
        .warningMessage = QString("无法自动判断 git.example.com 使用 GitHub 还是 GitLab"),
    };
    const QByteArray text = JsonCoding::compact(snapshot.toJson());
    const RepositoryDashboardSnapshot back = JsonCoding::decode(text, RepositoryDashboardSnapshot::read);
    ASSERT_EQ(back.summaries.size(), 2);
    EXPECT_EQ(JsonCoding::compact(back.toJson()), text);
    EXPECT_EQ(back.summaries.at(0).repository.remotes, fullSummary().repository.remotes);
    EXPECT_EQ(back.summaries.at(0).behind, std::numeric_limits<qint64>::max());
    EXPECT_EQ(back.summaries.at(1).platformName, std::nullopt);
    EXPECT_EQ(back.items, snapshot.items);
    EXPECT_EQ(back.refreshedAt, snapshot.refreshedAt);
    EXPECT_EQ(back.warningMessage, snapshot.warningMessage);

    const QJsonObject second = snapshot.toJson().value("summaries").toArray().at(1).toObject();
    EXPECT_FALSE(second.contains("platformName"));
    EXPECT_TRUE(second.contains("status"));

    const QJsonObject bare = RepositoryDashboardSnapshot::empty().toJson();
    EXPECT_EQ(QStringList(bare.keys()), QStringList({"items", "summaries"}));
    const RepositoryDashboardSnapshot emptyBack = RepositoryDashboardSnapshot::read(JsonValueReader(bare));
    EXPECT_TRUE(emptyBack.summaries.isEmpty());
    EXPECT_FALSE(emptyBack.refreshedAt.has_value());
    EXPECT_FALSE(emptyBack.warningMessage.has_value());
}

TEST(RepositoryDashboardTest, ASummaryIsIdentifiedByItsRepositoryAndHasNoEquality)
{
    static_assert(!std::equality_comparable<RepositoryDashboardSummary>);
    static_assert(!std::equality_comparable<RepositoryDashboardSnapshot>);
    RepositoryDashboardSummary summary = fullSummary();
    const QUuid before = summary.id();
    summary.repository.name = "renamed";
    summary.repository.path = "/elsewhere";
    EXPECT_EQ(summary.id(), before);
    summary.repository.id = QUuid::createUuid();
    EXPECT_NE(summary.id(), before);

    EXPECT_TRUE(RepositoryDashboardSnapshot::empty().summaries.isEmpty());
    EXPECT_TRUE(RepositoryDashboardSnapshot::empty().items.isEmpty());
    EXPECT_EQ(&RepositoryDashboardSnapshot::empty(), &RepositoryDashboardSnapshot::empty());
}

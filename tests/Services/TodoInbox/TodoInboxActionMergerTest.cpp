#include "Services/TodoInbox/TodoInboxActionMerger.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Urgency = TodoInboxUrgency;

// A fixed reference time makes every timestamp in these tests an exact offset, so the order checks
// are deterministic.
const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// Builds an unread notification action. Each call draws a fresh repositoryID, so a merged result's
// repositoryID shows which input it came from. notificationIDs holds the title argument as given,
// so the fold order can be read back from it.
TodoInboxAction action(const QString &id, Urgency urgency, const QDateTime &updatedAt, const QString &title = {})
{
    return {
        .id = id,
        .repositoryID = QUuid::createUuid(),
        .kind = TodoInboxActionKind::notification,
        .lane = TodoInboxLane::mentioned,
        .title = title.isEmpty() ? id : title,
        .reason = "有一条新通知",
        .updatedAt = updatedAt,
        .urgency = urgency,
        .sources = {TodoInboxActionSource::providerNotification},
        .notificationIDs = {title},
        .isUnread = true,
    };
}

QStringList actionIDs(const QList<TodoInboxAction> &actions)
{
    QStringList result;
    for (const TodoInboxAction &a : actions)
        result << a.id;
    return result;
}

} // namespace

TEST(TodoInboxActionMergerTest, ActionsWithOneIdFoldLeftInInputOrder)
{
    TodoInboxAction first = action("x", Urgency::normal, now, "first");
    // The second and third actions differ in urgency, age, lane, body and labels, yet the expected
    // value is the plain fold first, second, third. Input order decides, not timestamps, and the
    // unrelated "y" action in between does not interrupt the fold.
    TodoInboxAction second = action("x", Urgency::medium, now.addSecs(-60), "second");
    second.lane = TodoInboxLane::review;
    second.body = QString("body");
    TodoInboxAction third = action("x", Urgency::normal, now.addSecs(60), "third");
    third.labels = {{"l", std::nullopt}};
    const TodoInboxAction other = action("y", Urgency::normal, now);

    const QList<TodoInboxAction> merged = TodoInboxActionMerger::merge({first, other, second, third});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged.at(0), first.merging(second).merging(third));
    EXPECT_EQ(merged.at(0).notificationIDs, QList<QString>({"first", "second", "third"}));
    EXPECT_EQ(merged.at(0).repositoryID, first.repositoryID);
    EXPECT_EQ(merged.at(1), other);

    EXPECT_TRUE(TodoInboxActionMerger::merge({}).isEmpty());
}

TEST(TodoInboxActionMergerTest, UrgencyFirstThenNewestThenId)
{
    // The input is deliberately unsorted. tie-b comes before tie-a with equal urgency and time, so
    // only the id can put tie-a first.
    const QList<TodoInboxAction> merged = TodoInboxActionMerger::merge({
        action("normal-recent", Urgency::normal, now.addSecs(-60)),
        action("medium-old", Urgency::medium, now.addDays(-30)),
        action("high-last-year", Urgency::high, now.addYears(-1)),
        action("medium-new", Urgency::medium, now),
        action("tie-b", Urgency::normal, now.addDays(-2)),
        action("tie-a", Urgency::normal, now.addDays(-2)),
    });
    EXPECT_EQ(actionIDs(merged),
              QStringList({"high-last-year", "medium-new", "medium-old", "normal-recent", "tie-a", "tie-b"}));
}

TEST(TodoInboxActionMergerTest, DifferentIdsNeverCombine)
{
    // The same issue seen through a notification that names nothing keeps its own key.
    QList<TodoInboxAction> input;
    // 200 actions over 50 ids: each id appears four times, with urgencies Urgency(i % 3) and times
    // that all differ, so every id must fold into exactly one action.
    for (int i = 0; i < 200; ++i)
        input.append(action(QStringLiteral("id-%1").arg(i % 50), Urgency(i % 3), now.addSecs(i)));
    const QList<TodoInboxAction> merged = TodoInboxActionMerger::merge(input);
    EXPECT_EQ(merged.size(), 50);
    const QStringList mergedIds = actionIDs(merged);
    EXPECT_EQ(QSet<QString>(mergedIds.cbegin(), mergedIds.cend()).size(), 50);
    // Order is deterministic: the same input gives the same list.
    EXPECT_EQ(TodoInboxActionMerger::merge(input), merged);
}

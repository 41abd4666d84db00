#include "Utilities/TodoInboxCache.h"
#include "Utilities/TodoInboxDismissalStore.h"

#include "Models/JsonCoding.h"
#include "Support/TempUserDefaults.h"
#include "Support/TodoInboxActions.h"
#include "Utilities/SettingsKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A UTC time at midnight of the given date plus `second` seconds; a negative value steps back
// before midnight, as the -1 dismissal case does.
QDateTime storeTime(int year, int month, int day, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC).addSecs(second);
}

// Only builds the struct; the /work/ paths are used as identity for filtering and nothing is
// created on disk.
Repository storedRepository(const QString &name)
{
    return Repository{.path = "/work/" + name, .name = name};
}

// Keeps list order, so tests compare order as well as membership.
QStringList ids(const QList<TodoInboxAction> &actions)
{
    QStringList result;
    for (const TodoInboxAction &action : actions)
        result.append(action.id);
    return result;
}

// A missing key or data that is not a JSON object gives an empty object, so a lookup in it yields
// an undefined value.
QJsonObject storedObject(UserDefaults &defaults, const QString &key)
{
    return QJsonDocument::fromJson(defaults.data(key).value_or(QByteArray())).object();
}

} // namespace

TEST(TodoInboxCacheTest, LoadingKeepsTheActionsOfTheRepositoriesGivenWithoutWarnings)
{
    const Repository a = storedRepository("a");
    const Repository b = storedRepository("b");
    const Repository c = storedRepository("c");
    TodoInboxSnapshot stored;
    // Actions of b and a are interleaved, so the loads below show the filter keeps stored order
    // instead of grouping by repository.
    stored.actions = {todoAction("b1", b), todoAction("a1", a), todoAction("b2", b), todoAction("a2", a)};
    stored.refreshedAt = storeTime(2026, 2, 3, 45);
    // The warning names b, and the load for a alone below shows warnings are not carried into a
    // loaded snapshot.
    stored.warnings = {"b · Issues：失败"};

    TempUserDefaults temp;
    TodoInboxCache cache(temp);
    // Nothing is stored yet, so the load has no value.
    EXPECT_FALSE(cache.load({a}).has_value());
    cache.save(stored);
    // Compact UTF-8 JSON under its key.
    EXPECT_EQ(temp.defaults().data(SettingsKeys::todoInboxSnapshot), JsonCoding::compact(stored.toJson()));

    const std::optional<TodoInboxSnapshot> forA = cache.load({a});
    ASSERT_TRUE(forA.has_value());
    EXPECT_EQ(ids(forA->actions), QStringList({"a1", "a2"}));
    // The kept action equals the stored one in every field, not just its id.
    EXPECT_EQ(forA->actions.first(), stored.actions.at(1));
    EXPECT_EQ(forA->refreshedAt, stored.refreshedAt);
    EXPECT_TRUE(forA->warnings.isEmpty());

    const std::optional<TodoInboxSnapshot> forBoth = cache.load({a, b});
    ASSERT_TRUE(forBoth.has_value());
    EXPECT_EQ(ids(forBoth->actions), QStringList({"b1", "a1", "b2", "a2"}));

    // None rather than an empty snapshot.
    EXPECT_FALSE(cache.load({c}).has_value());
    // An empty repository list also gives no value, not every stored action.
    EXPECT_FALSE(cache.load({}).has_value());
}

TEST(TodoInboxCacheTest, AStoredValueThatDoesNotReadCountsAsAbsentAndStays)
{
    const Repository a = storedRepository("a");
    TodoInboxSnapshot stored;
    stored.actions = {todoAction("a1", a)};
    // Valid JSON with the first action's lane changed to "Review", which the decoder is expected
    // to reject, giving well-formed JSON that still fails to read.
    QJsonObject badLane = stored.toJson();
    {
        QJsonArray actions = badLane.value("actions").toArray();
        QJsonObject first = actions.at(0).toObject();
        first.insert("lane", "Review");
        actions.replace(0, first);
        badLane.insert("actions", actions);
    }
    // Truncated JSON, an array instead of an object, and an object with a bad field; each is
    // written under both keys.
    const QByteArray cases[] = {"{\"actions\":[", "[]", JsonCoding::compact(badLane)};
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        TempUserDefaults temp;
        temp.defaults().setData(SettingsKeys::todoInboxSnapshot, bytes);
        temp.defaults().setData(SettingsKeys::todoInboxDismissals, bytes);
        EXPECT_FALSE(TodoInboxCache(temp).load({a}).has_value());
        EXPECT_TRUE(TodoInboxDismissalStore(temp).load().isEmpty());
        EXPECT_FALSE(TodoInboxDismissalStore(temp).isDismissed(stored.actions.first()));
        // After the failed reads both keys still hold the bytes written, so a failed read neither
        // clears nor rewrites them.
        EXPECT_EQ(temp.defaults().data(SettingsKeys::todoInboxSnapshot), bytes);
        EXPECT_EQ(temp.defaults().data(SettingsKeys::todoInboxDismissals), bytes);
    }
    // A dismissal whose date is no number spoils the whole value.
    TempUserDefaults temp;
    // One numeric entry beside one text entry: the whole map reads empty, not just the bad entry.
    temp.defaults().setData(SettingsKeys::todoInboxDismissals, R"({"a1":788918400,"a2":"yesterday"})");
    EXPECT_TRUE(TodoInboxDismissalStore(temp).load().isEmpty());
}

TEST(TodoInboxDismissalStoreTest, ADismissalKeepsTheLaterTimeAndHidesUntilANewerUpdate)
{
    const Repository a = storedRepository("a");
    // The action was updated at 2026-01-01 00:00 UTC, the time the dismissals below are measured
    // against.
    TodoInboxAction action = todoAction("github:octo/a:pr:12", a, TodoInboxLane::review, storeTime(2026, 1, 1));
    TempUserDefaults temp;
    TodoInboxDismissalStore store(temp);

    // The dismissal time 2025-12-31 is earlier than the update, so the later of the two, the
    // update time, is what gets stored.
    store.dismiss(action, storeTime(2025, 12, 31));
    // So 788918400 is the stored number for 2026-01-01 00:00 UTC, kept as a JSON number under the
    // action id.
    EXPECT_EQ(storedObject(temp, SettingsKeys::todoInboxDismissals).value(action.id).toDouble(), 788918400.0);

    struct Case
    {
        const char *name;
        int secondsAfterDismissal;
        bool dismissed;
    };
    // Offsets are from the stored time: an update at or before it stays hidden, one second after
    // it shows again.
    const Case cases[] = {{"equal", 0, true}, {"earlier", -1, true}, {"one second later", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TodoInboxAction updated = action;
        updated.updatedAt = storeTime(2026, 1, 1, c.secondsAfterDismissal);
        EXPECT_EQ(store.isDismissed(updated), c.dismissed);
        // withoutDismissed applies the same check to a list, so one action yields zero or one
        // here.
        EXPECT_EQ(ids(store.withoutDismissed({updated})).size(), c.dismissed ? 0 : 1);
    }

    // A later dismissal time is kept with its fraction; a second dismissal replaces the
    // first, also with an earlier time.
    store.dismiss(action, storeTime(2026, 1, 1, 30).addMSecs(250));
    // 30.25 above the previous value: a time later than the update is kept as given, fraction
    // included.
    EXPECT_EQ(storedObject(temp, SettingsKeys::todoInboxDismissals).value(action.id).toDouble(), 788918430.25);
    TodoInboxAction later = action;
    later.updatedAt = storeTime(2026, 1, 1, 30);
    EXPECT_TRUE(store.isDismissed(later));
    // 2020 is before the update, so the stored time becomes the update time 2026-01-01 00:00 and
    // replaces the later 30.25 s value.
    store.dismiss(action, storeTime(2020, 1, 1));
    EXPECT_EQ(store.load().value(action.id), storeTime(2026, 1, 1));
    // An update 30 seconds after the new stored time is shown again.
    EXPECT_FALSE(store.isDismissed(later));
}

TEST(TodoInboxDismissalStoreTest, FilteringAListKeepsTheOrderAndPruningKeepsTheGivenActions)
{
    const Repository a = storedRepository("a");
    const QList<TodoInboxAction> actions = {todoAction("1", a), todoAction("2", a), todoAction("3", a),
                                            todoAction("4", a)};
    TempUserDefaults temp;
    TodoInboxDismissalStore store(temp);
    EXPECT_EQ(ids(store.withoutDismissed(actions)), QStringList({"1", "2", "3", "4"}));
    store.dismiss(actions.at(1), storeTime(2026, 2, 1));
    store.dismiss(actions.at(3), storeTime(2026, 2, 1));
    // A dismissal for an action that is not in the list is stored too; it only matters for the
    // prune below.
    store.dismiss(todoAction("gone", a), storeTime(2026, 2, 1));
    EXPECT_EQ(ids(store.withoutDismissed(actions)), QStringList({"1", "3"}));

    store.prune(actions);
    const TodoInboxDismissalStore::Dismissals kept = store.load();
    // prune keeps only entries whose ids are among the given actions, so "gone" is removed while
    // the dismissals of 2 and 4 stay.
    EXPECT_EQ(QSet<QString>(kept.keyBegin(), kept.keyEnd()), QSet<QString>({"2", "4"}));
}

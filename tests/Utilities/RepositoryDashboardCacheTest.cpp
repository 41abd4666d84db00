/*
 * Checks RepositoryDashboardCache, which saves a dashboard snapshot as compact JSON bytes under
 * one settings key. load(known) decodes the stored value against the repositories passed in. Any
 * unreadable part makes the whole load give nothing and leaves the stored value as it is until the
 * next save. Summaries are matched to current repositories by id and take their current name and
 * path. Items are kept when their repository id is known, and the warning is dropped on load. A
 * load with nothing left to show gives nothing, and the last save to the file wins.
 */
#include "Utilities/RepositoryDashboardCache.h"

#include "Models/JsonCoding.h"
#include "Support/TempUserDefaults.h"
#include "Utilities/SettingsKeys.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Lane = RepositoryDashboardLane;
using Tone = RepositoryDashboardTone;

// The single settings key where the whole snapshot lives.
const QString key = SettingsKeys::repositoryDashboardSnapshot;

QDateTime cacheTime(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

Repository cachedRepository(const QString &name)
{
    // The tests rely on every call giving a Repository with its own id, since a repository made
    // here for "unknown" matches neither a nor b.
    Repository value{.path = "/work/" + name, .name = name, .currentBranch = QString("main")};
    value.lastAccessed = cacheTime(2024, 3, 1);
    return value;
}

RepositoryDashboardSummary summary(const Repository &cachedRepository, qint64 changes)
{
    return {.repository = cachedRepository,
            .branch = "main",
            .localChangeCount = changes,
            .behind = 2,
            .workItemCount = 1,
            .platformName = QString("GitHub"),
            .status = "本地更改 " + QString::number(changes),
            .tone = Tone::warning};
}

RepositoryDashboardItem item(const Repository &cachedRepository, const QString &suffix, Lane lane)
{
    // The item id is the repository's upper-case UUID without braces followed by the suffix, so
    // ids stay distinct per repository and kind.
    return {.id = cachedRepository.id.toString(QUuid::WithoutBraces).toUpper() + suffix,
            .repositoryID = cachedRepository.id,
            .repositoryName = cachedRepository.name,
            .lane = lane,
            .kind = RepositoryDashboardItemKind::localChange,
            .title = suffix,
            .tone = Tone::warning,
            .updatedAt = cachedRepository.lastAccessed};
}

// Stored summaries and items for A and B, interleaved, with a warning.
struct TwoRepositories
{
    Repository a = cachedRepository("a");
    Repository b = cachedRepository("b");
    // Summaries are stored b first, and items interleave a and b, so the tests can check both
    // order and filtering.
    RepositoryDashboardSnapshot snapshot{
        .summaries = {summary(b, 4), summary(a, 3)},
        .items = {item(a, ":sync", Lane::sync), item(b, ":local-changes", Lane::localRisk),
                  item(a, ":local-changes", Lane::localRisk)},
        .refreshedAt = cacheTime(2024, 6, 1, 9),
        .warningMessage = QString("无法解析远端地址：https://***@git.example.com/x"),
    };
};

// The exact bytes a save is expected to write for a snapshot.
QByteArray storedText(const RepositoryDashboardSnapshot &snapshot)
{
    return JsonCoding::compact(snapshot.toJson());
}

// Serialises the snapshot, lets the caller damage the JSON, and re-encodes it, producing stored
// bytes the cache must reject.
QByteArray edited(const RepositoryDashboardSnapshot &snapshot, const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject object = snapshot.toJson();
    edit(object);
    return JsonCoding::compact(object);
}

// Sets a member of the first element of an array member.
void editFirst(QJsonObject &object, const char *list, const std::function<void(QJsonObject &)> &edit)
{
    // QJsonArray and QJsonObject are values, so the edited copy must be put back with replace and
    // insert; otherwise the change would be lost.
    QJsonArray array = object.value(list).toArray();
    QJsonObject first = array.at(0).toObject();
    edit(first);
    array.replace(0, first);
    object.insert(list, array);
}

} // namespace

TEST(RepositoryDashboardCacheTest, AStoredValueThatDoesNotReadGivesNothingAndStaysUntilTheNextSave)
{
    const TwoRepositories fixture;
    const QList<Repository> known = {fixture.a, fixture.b};
    struct Case
    {
        const char *name;
        std::function<void(UserDefaults &)> store;
    };
    // Wraps fixed bytes in a writer so byte-based cases and the string case share one Case shape.
    const auto storeBytes = [](QByteArray bytes) {
        return [bytes](UserDefaults &defaults) { defaults.setData(key, bytes); };
    };
    const Case cases[] = {
        {"lane Pending",
         storeBytes(edited(
             fixture.snapshot,
             [](QJsonObject &o) { editFirst(o, "items", [](QJsonObject &i) { i.insert("lane", "Pending"); }); }))},
        {"items missing", storeBytes(edited(fixture.snapshot, [](QJsonObject &o) { o.remove("items"); }))},
        {"a string instead of bytes",
         [&](UserDefaults &defaults) { defaults.setString(key, QString::fromUtf8(storedText(fixture.snapshot))); }},
        {"ahead 1.5",
         storeBytes(edited(
             fixture.snapshot,
             [](QJsonObject &o) { editFirst(o, "summaries", [](QJsonObject &s) { s.insert("ahead", 1.5); }); }))},
        {"not JSON", storeBytes("{\"summaries\":[")},
        {"repository without lastAccessed",
         storeBytes(edited(fixture.snapshot,
                           [](QJsonObject &o) {
                               editFirst(o, "summaries", [](QJsonObject &s) {
                                   QJsonObject nested = s.value("repository").toObject();
                                   nested.remove("lastAccessed");
                                   s.insert("repository", nested);
                               });
                           }))},
        {"ahead as text",
         storeBytes(edited(
             fixture.snapshot,
             [](QJsonObject &o) { editFirst(o, "summaries", [](QJsonObject &s) { s.insert("ahead", "1"); }); }))},
        {"an item whose repository id is no UUID",
         storeBytes(edited(fixture.snapshot,
                           [](QJsonObject &o) {
                               editFirst(o, "items", [](QJsonObject &i) { i.insert("repositoryID", "not-a-uuid"); });
                           }))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempUserDefaults temp;
        c.store(temp.defaults());
        // Kept so the check below can prove that a failed load does not rewrite or clear the
        // stored value.
        const QVariant before = temp.defaults().value(key);
        RepositoryDashboardCache cache(temp);
        EXPECT_FALSE(cache.load(known).has_value());
        EXPECT_EQ(temp.defaults().value(key), before);

        // A save replaces the bad value with fresh bytes, and the very next load reads.
        cache.save(fixture.snapshot);
        EXPECT_EQ(temp.defaults().data(key), storedText(fixture.snapshot));
        EXPECT_TRUE(cache.load(known).has_value());
    }
}

TEST(RepositoryDashboardCacheTest, LoadingTiesSummariesToTheCurrentRepositoriesAndDropsTheRest)
{
    TwoRepositories fixture;
    TempUserDefaults temp;
    RepositoryDashboardCache cache(temp);
    // Nothing stored yet, so the load gives nothing.
    EXPECT_FALSE(cache.load({fixture.a}).has_value());
    cache.save(fixture.snapshot);

    Repository renamed = fixture.a;
    renamed.name = "a-renamed";
    renamed.path = "/moved/a";
    // The renamed and moved copy keeps a's id, so it still binds to a's stored summary.
    const std::optional<RepositoryDashboardSnapshot> loaded = cache.load({renamed});
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->summaries.size(), 1);
    const RepositoryDashboardSummary &kept = loaded->summaries.first();
    // Name and path come from the repository passed in, while the counts and status come from the
    // cache.
    EXPECT_EQ(kept.repository.name, "a-renamed");
    EXPECT_EQ(kept.repository.path, "/moved/a");
    EXPECT_EQ(kept.localChangeCount, 3);
    EXPECT_EQ(kept.behind, 2);
    EXPECT_EQ(kept.status, "本地更改 3");
    EXPECT_EQ(kept.platformName, QString("GitHub"));

    // Only a's items, 0 and 2, survive, in stored order; b's item is dropped.
    const QList<RepositoryDashboardItem> expectedItems = {fixture.snapshot.items.at(0), fixture.snapshot.items.at(2)};
    EXPECT_EQ(loaded->items, expectedItems);
    // Items are not rebound: they keep the repository name stored at save time.
    EXPECT_EQ(loaded->items.first().repositoryName, "a");
    EXPECT_EQ(loaded->refreshedAt, fixture.snapshot.refreshedAt);
    // Even when the stored value holds a warning, the loaded snapshot has none.
    EXPECT_FALSE(loaded->warningMessage.has_value());

    // The same repositories give back the same board, without the warning.
    const std::optional<RepositoryDashboardSnapshot> whole = cache.load({fixture.a, fixture.b});
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(whole->summaries.size(), 2);
    for (int index = 0; index < 2; ++index) {
        // Comparing compact JSON checks every summary field, in the stored order b then a.
        EXPECT_EQ(JsonCoding::compact(whole->summaries.at(index).toJson()),
                  JsonCoding::compact(fixture.snapshot.summaries.at(index).toJson()));
    }
    EXPECT_EQ(whole->items, fixture.snapshot.items);
}

TEST(RepositoryDashboardCacheTest, OtherLoads)
{
    TwoRepositories fixture;
    TempUserDefaults temp;
    RepositoryDashboardCache cache(temp);

    // Items whose summaries are gone still come back.
    RepositoryDashboardSnapshot itemsOnly = fixture.snapshot;
    itemsOnly.summaries = {summary(fixture.b, 1)};
    // With no refresh time set, the saved JSON omits the member and a load gives it back as
    // absent.
    itemsOnly.refreshedAt.reset();
    cache.save(itemsOnly);
    EXPECT_FALSE(QJsonDocument::fromJson(*temp.defaults().data(key)).object().contains("refreshedAt"));
    const std::optional<RepositoryDashboardSnapshot> loaded = cache.load({fixture.a});
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->summaries.isEmpty());
    // No summary belongs to a, yet a's two items are enough for the load to give a snapshot.
    EXPECT_EQ(loaded->items.size(), 2);
    EXPECT_FALSE(loaded->refreshedAt.has_value());

    // With no known repositories, or only ones the cache never saw, nothing is left to show and
    // the load gives nothing.
    EXPECT_FALSE(cache.load({}).has_value());
    EXPECT_FALSE(cache.load({cachedRepository("unknown")}).has_value());

    // A list that names an id twice binds the first value.
    Repository second = fixture.a;
    second.name = "second";
    // a and second share one id; with only b's summary stored, just b comes back, under its own
    // name.
    const std::optional<RepositoryDashboardSnapshot> repeated = cache.load({fixture.b, fixture.a, second});
    ASSERT_TRUE(repeated.has_value());
    ASSERT_EQ(repeated->summaries.size(), 1);
    EXPECT_EQ(repeated->summaries.first().repository.name, "b");
    cache.save(fixture.snapshot);
    // For the repeated id, a comes first in the list, so its name is used, and summaries keep the
    // stored order b then a.
    const std::optional<RepositoryDashboardSnapshot> both = cache.load({fixture.a, second, fixture.b});
    ASSERT_TRUE(both.has_value());
    ASSERT_EQ(both->summaries.size(), 2);
    EXPECT_EQ(both->summaries.at(1).repository.name, "a");
}

TEST(RepositoryDashboardCacheTest, WindowsOnOneFileShareTheValue)
{
    TwoRepositories fixture;
    TempUserDefaults temp;
    // A second UserDefaults on the same path, as another window would hold it.
    UserDefaults other(temp.path());
    RepositoryDashboardCache(temp).save(fixture.snapshot);
    const std::optional<RepositoryDashboardSnapshot> seen =
        RepositoryDashboardCache(other).load({fixture.a, fixture.b});
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->items, fixture.snapshot.items);

    // The last save wins.
    RepositoryDashboardSnapshot later = fixture.snapshot;
    later.items.removeLast();
    RepositoryDashboardCache(other).save(later);
    // The later save from the other instance replaces the value that the first instance sees.
    EXPECT_EQ(RepositoryDashboardCache(temp).load({fixture.a, fixture.b})->items, later.items);
}

/*
 * Checks JsonSettingStore, which reads a setting's stored JSON bytes through a reader function
 * passed in by the caller. value() returns the whole record or std::nullopt when any part fails.
 * list() keeps the array elements that read, skips the rest and can report how many it skipped.
 * setValue writes compact JSON. A failed or partial read never rewrites the stored bytes.
 */
#include "Utilities/JsonSettingStore.h"

#include "Models/Repository.h"
#include "Models/UserConfig.h"
#include "Support/TempUserDefaults.h"
#include "Utilities/SettingsKeys.h"

#include <gtest/gtest.h>

TEST(JsonSettingStoreTest, WholeValueReadsOrGivesNothingAndKeepsTheStoredBytes)
{
    struct Case
    {
        const char *name;
        QByteArray stored;
        bool reads;
    };
    // An unknown enum value, a missing member, malformed JSON and an array where an object is
    // expected each reject the whole record.
    const Case cases[] = {
        {"good record", R"({"aiServiceType":"custom","defaultModel":"m","theme":"dark"})", true},
        {"unknown service from a newer build", R"({"aiServiceType":"gemini","defaultModel":"m","theme":"dark"})",
         false},
        {"missing member", R"({"aiServiceType":"custom","theme":"dark"})", false},
        {"not JSON", "{", false},
        {"an array", "[]", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempUserDefaults defaults;
        defaults.defaults().setData(SettingsKeys::userConfig, c.stored);
        JsonSettingStore store(defaults);
        // UserConfig::read is handed over as the parser, so the store itself only deals with bytes
        // and JSON.
        const std::optional<UserConfig> config = store.value(SettingsKeys::userConfig, UserConfig::read);
        EXPECT_EQ(config.has_value(), c.reads);
        if (config) {
            EXPECT_EQ(config->aiServiceType, AIServiceType::custom);
        }
        // The stored bytes are identical after every case, so an unreadable record stays on disk
        // instead of being erased by the read.
        EXPECT_EQ(defaults.defaults().data(SettingsKeys::userConfig), c.stored);
    }
    // A key that was never written also gives std::nullopt.
    TempUserDefaults empty;
    EXPECT_FALSE(JsonSettingStore(empty).value(SettingsKeys::userConfig, UserConfig::read).has_value());
}

TEST(JsonSettingStoreTest, ListSkipsElementsThatDoNotReadIncludingDatesNoDateCanHold)
{
    TempUserDefaults defaults;
    const QByteArray stored = R"([
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60","path":"/a","name":"a","lastAccessed":1},
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f61","path":"/huge","name":"huge","lastAccessed":1e300},
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f62","path":"/tiny","name":"tiny","lastAccessed":-1e300},
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f63","path":"/far","name":"far","lastAccessed":9.3e15},
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f64","path":"/c","name":"c","lastAccessed":3}
    ])";
    defaults.defaults().setData(SettingsKeys::recentRepositories, stored);
    JsonSettingStore store(defaults);
    // Starting at -1 makes sure list() really writes the count instead of leaving it untouched.
    int skipped = -1;
    const auto list = store.list(SettingsKeys::recentRepositories, Repository::read, &skipped);
    ASSERT_TRUE(list.has_value());
    // Five elements go in and the three with out-of-range dates are skipped, leaving "/a" and "/c"
    // in their stored order.
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).path, "/a");
    EXPECT_EQ(list->at(1).path, "/c");
    EXPECT_EQ(skipped, 3);
    EXPECT_EQ(defaults.defaults().data(SettingsKeys::recentRepositories), stored);

    // A JSON object where an array is expected gives std::nullopt rather than an empty list;
    // leaving out the skipped pointer is also allowed.
    defaults.defaults().setData(SettingsKeys::recentRepositories, "{}");
    EXPECT_FALSE(store.list(SettingsKeys::recentRepositories, Repository::read).has_value());
}

TEST(JsonSettingStoreTest, WrittenValuesReadBack)
{
    TempUserDefaults defaults;
    JsonSettingStore store(defaults);
    // The id is not set here; the id checks below only require that whatever id the value carries
    // comes back unchanged.
    const Repository repository{
        .path = "/r", .name = "r", .lastAccessed = QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC)};
    store.setValue(SettingsKeys::recentRepositories,
                   JsonCoding::array(QList<Repository>{repository}, &Repository::toJson));
    const QByteArray written = defaults.defaults().data(SettingsKeys::recentRepositories).value_or(QByteArray());
    // Compact output means the whole array is written on one line.
    EXPECT_FALSE(written.contains('\n'));
    // The date is stored as a bare integer, and the test pins its exact digits so the encoding
    // cannot drift.
    EXPECT_TRUE(written.contains(R"("lastAccessed":736214400)"));
    const auto back = store.list(SettingsKeys::recentRepositories, Repository::read);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 1);
    EXPECT_EQ(back->first().id, repository.id);
    // The timestamp must round-trip to an equal QDateTime, not just a close one.
    EXPECT_EQ(back->first().lastAccessed, repository.lastAccessed);
}

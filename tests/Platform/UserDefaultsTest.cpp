/*
 * Tests UserDefaults, a key-value store kept in an INI file that QSettings can also read. Values
 * keep their kind, so data, strings and general values do not read back as one another. A second
 * instance on the same path sees writes at once, and the file gets them on flush() or once the
 * last instance is gone. A save merges with keys other programs wrote, and writes that change
 * nothing leave the file untouched. TempUserDefaults supplies a temporary path and an instance on
 * it.
 */
#include "Platform/UserDefaults.h"

#include "Support/TempUserDefaults.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(UserDefaultsTest, ValuesKeepTheirKindAndReachTheFile)
{
    TempUserDefaults temp;
    UserDefaults &defaults = temp.defaults();
    defaults.setData("userConfig", QByteArray(R"({"a":1})"));
    defaults.setString("ravidiv.pullStrategy", "rebase");
    defaults.setValue("customShortcuts", QVariantList{QVariantMap{{"id", "x"}, {"modifiers", QStringList{"shift"}}}});

    EXPECT_EQ(defaults.data("userConfig"), QByteArray(R"({"a":1})"));
    EXPECT_EQ(defaults.data("ravidiv.pullStrategy"), std::nullopt); // text is not data
    // Likewise, data read as a string gives nullopt, just as any missing key does.
    EXPECT_EQ(defaults.string("userConfig"), std::nullopt);
    EXPECT_EQ(defaults.data("missing"), std::nullopt);

    // A second instance on the same file sees what was written.
    UserDefaults reopened(temp.path());
    EXPECT_EQ(reopened.data("userConfig"), QByteArray(R"({"a":1})"));
    EXPECT_EQ(reopened.string("ravidiv.pullStrategy"), QString("rebase"));
    // A list of maps survives the round trip with its nested QStringList intact.
    const QVariantList list = reopened.value("customShortcuts").toList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toMap().value("modifiers").toStringList(), QStringList({"shift"}));

    defaults.remove("userConfig");
    EXPECT_FALSE(defaults.contains("userConfig"));
}

TEST(UserDefaultsTest, WritesReachTheFileWhenTheLastInstanceGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nested/defaults.ini");
    {
        // A plain QSettings writes two keys first, so the test can check that UserDefaults keeps a
        // key it never touched and drops the one it removes.
        QSettings earlier(path, QSettings::IniFormat);
        earlier.setValue("dismissedTips", QStringList{"a", "b"});
        earlier.setValue("appTheme", "dark");
    }
    {
        UserDefaults defaults(path);
        defaults.setData("userConfig", QByteArray(R"({"b":2})"));
        defaults.setString("ravidiv.pullStrategy", "merge");
        defaults.setString("ravidiv.pullStrategy", "rebase"); // the last write wins
        defaults.remove("appTheme");
        // second opens the same path while defaults is alive; the file holds the writes of both
        // once the two go out of scope.
        UserDefaults second(path);
        second.setValue("hasCompletedOnboarding", true);
    }

    // What another reader of the file sees, and a fresh instance.
    const QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value("userConfig").toByteArray(), QByteArray(R"({"b":2})"));
    EXPECT_EQ(file.value("ravidiv.pullStrategy").toString(), "rebase");
    // INI stores the bool as the text true, so a plain reader gets it back as that string.
    EXPECT_EQ(file.value("hasCompletedOnboarding").toString(), "true");
    EXPECT_FALSE(file.contains("appTheme"));
    EXPECT_EQ(file.value("dismissedTips").toStringList(), QStringList({"a", "b"}));

    UserDefaults reopened(path);
    EXPECT_EQ(reopened.data("userConfig"), QByteArray(R"({"b":2})"));
    EXPECT_EQ(reopened.string("ravidiv.pullStrategy"), QString("rebase"));
    EXPECT_FALSE(reopened.contains("appTheme"));
    EXPECT_EQ(reopened.value("dismissedTips").toStringList(), QStringList({"a", "b"}));
}

TEST(UserDefaultsTest, ASaveKeepsWhatAnotherProgramWroteAndSkipsUnchangedValues)
{
    TempUserDefaults temp;
    UserDefaults &defaults = temp.defaults();
    defaults.setString("appTheme", "dark");
    defaults.flush();
    {
        // Another program adds a key to the file meanwhile.
        QSettings other(temp.path(), QSettings::IniFormat);
        // Written between the two flushes, and the second flush must keep it, so a save merges
        // into the file as it now stands.
        other.setValue("recentRepositories", "/elsewhere");
    }
    defaults.setString("ravidiv.pullStrategy", "rebase");
    defaults.flush();
    QSettings file(temp.path(), QSettings::IniFormat);
    EXPECT_EQ(file.value("recentRepositories").toString(), "/elsewhere");
    EXPECT_EQ(file.value("appTheme").toString(), "dark");
    EXPECT_EQ(file.value("ravidiv.pullStrategy").toString(), "rebase");

    // Writing what a key holds, or removing a missing key, leaves the file alone.
    ASSERT_TRUE(QFile::remove(temp.path()));
    defaults.setString("appTheme", "dark");
    defaults.remove("missing");
    defaults.flush();
    EXPECT_FALSE(QFile::exists(temp.path()));
    // A value of another kind is a change.
    defaults.setData("appTheme", "dark");
    defaults.flush();
    EXPECT_TRUE(QFile::exists(temp.path()));
}

#include "Platform/UserDefaults.h"

#include "Support/TempUserDefaults.h"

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
    EXPECT_EQ(defaults.string("userConfig"), std::nullopt);
    EXPECT_EQ(defaults.data("missing"), std::nullopt);

    // A second instance on the same file sees what was written.
    UserDefaults reopened(temp.path());
    EXPECT_EQ(reopened.data("userConfig"), QByteArray(R"({"a":1})"));
    EXPECT_EQ(reopened.string("ravidiv.pullStrategy"), QString("rebase"));
    const QVariantList list = reopened.value("customShortcuts").toList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toMap().value("modifiers").toStringList(), QStringList({"shift"}));

    defaults.remove("userConfig");
    EXPECT_FALSE(defaults.contains("userConfig"));
}

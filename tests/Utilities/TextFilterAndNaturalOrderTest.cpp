/*
 * Tests a case-insensitive substring filter over several text fields of each item, and a natural
 * sort that compares digit runs by value, ignores case, keeps ties in their given order and can
 * put chosen items first.
 */
#include "Utilities/NaturalOrder.h"
#include "Utilities/TextFilter.h"

#include <gtest/gtest.h>

TEST(TextFilterTest, MatchesAnyFieldCaseInsensitivelyAsTyped)
{
    // The search text is used untrimmed, so a leading space must match as well; an empty search
    // matches even a one-field item.
    const struct
    {
        const char *name;
        QString search;
        QStringList fields;
        bool matches;
    } cases[] = {
        {"empty text keeps all", "", {"a"}, true},
        {"no fields", "a", {}, false},
        {"second field", "MAIN", {"stash@{0}", "main"}, true},
        {"not trimmed", " main", {"main"}, false},
        {"chinese", "草稿", {"整理草稿"}, true},
        {"no field holds it", "x", {"a", "b"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFilter::matches(c.search, c.fields), c.matches);
    }
    const QList<int> numbers{1, 12, 21, 3};
    // filtered keeps the input order and applies matches to the fields the lambda gives: "1"
    // occurs in 1, 12 and 21 but not in 3.
    EXPECT_EQ(TextFilter::filtered(numbers, "1", [](int n) { return QStringList{QString::number(n)}; }),
              (QList<int>{1, 12, 21}));
}

TEST(NaturalOrderTest, NumbersByValueCaseIgnoredStableAndTieBroken)
{
    // Digit runs compare by value (2 before 10) and case is ignored, so "File2" and "file2" tie
    // and keep their input order.
    QStringList names{"file10", "File2", "b", "a", "file2", "A"};
    NaturalOrder::sort(names, [](const QString &s) { return s; });
    // Equal keys keep their given order ("File2" before "file2", "a" before "A").
    EXPECT_EQ(names, (QStringList{"a", "A", "b", "File2", "file2", "file10"}));

    struct Ref
    {
        QString name;
        bool current;
    };
    QList<Ref> refs{{"v10", false}, {"v9", false}, {"z", true}};
    // The third argument puts a first when it returns true for (a, b): z is current and leads
    // although it sorts last by name, and v9 comes before v10 by value.
    NaturalOrder::sort(
        refs, [](const Ref &r) { return r.name; }, [](const Ref &a, const Ref &b) { return a.current && !b.current; });
    QStringList order;
    for (const Ref &r : refs)
        order << r.name;
    EXPECT_EQ(order, (QStringList{"z", "v9", "v10"}));
}

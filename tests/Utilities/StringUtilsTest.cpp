/*
 * Checks three StringUtils helpers on Unicode text: trimming Unicode white space from both ends,
 * telling blank strings apart, and taking the first N user-perceived characters rather than code
 * units.
 */
#include "Utilities/StringUtils.h"

#include <gtest/gtest.h>

TEST(StringUtilsTest, TrimmedRemovesUnicodeWhiteSpace)
{
    EXPECT_EQ(StringUtils::trimmed(QStringLiteral("\u3000 提交 \n")), QStringLiteral("提交"));
    // NBSP, NEL and the line and paragraph separators are trimmed along with tab, CR, VT and FF,
    // while the space between a and b is kept.
    EXPECT_EQ(StringUtils::trimmed(QStringLiteral("\u00a0\u0085\u2028a b\u2029\t\r\v\f")), QStringLiteral("a b"));
    // A zero-width space is not white space.
    EXPECT_EQ(StringUtils::trimmed(QStringLiteral("\u200bx")), QStringLiteral("\u200bx"));
}

TEST(StringUtilsTest, IsBlank)
{
    EXPECT_TRUE(StringUtils::isBlank(QStringLiteral(" \t\n  ")));
    // A null QString counts as blank.
    EXPECT_TRUE(StringUtils::isBlank(QString()));
    EXPECT_FALSE(StringUtils::isBlank(QStringLiteral(" x ")));
}

TEST(StringUtilsTest, LeadingCharactersCountsUserPerceivedCharacters)
{
    struct Case
    {
        QString text;
        int count;
        QString expected;
    };
    // A count above the length returns the whole text and zero returns empty; in the last case two
    // characters span ten UTF-16 units (e, the combining accent, three surrogate pairs and two
    // joiners), so counting code units would cut the emoji apart.
    const Case cases[] = {
        {QStringLiteral("提交历史"), 3, QStringLiteral("提交历")},
        {QStringLiteral("ab"), 3, QStringLiteral("ab")},
        {QString(), 3, QString()},
        {QStringLiteral("abc"), 0, QString()},
        // e + combining acute, then a family emoji sequence, then x
        {QStringLiteral("e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467x"), 2,
         QStringLiteral("e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(StringUtils::leadingCharacters(c.text, c.count), c.expected);
    }
}

/*
 * Checks TipsManager, which walks a built-in list of feature tips in order and skips those whose
 * ids are stored as dismissed under SettingsKeys::dismissedTips. It stores each dismissal. The
 * tests also check FeatureTipView, which draws one tip. showNextTip must make a tip current before
 * dismissCurrentTip has any effect, and dismissing clears the current tip.
 */
#include "Support/TempUserDefaults.h"
#include "Views/Shell/FeatureTipView.h"
#include "Views/Shell/TipsManager.h"
#include "Utilities/SettingsKeys.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Sorts the stored ids, so comparisons do not depend on the order in which dismissals were
// written.
QStringList storedIds(UserDefaults &defaults)
{
    QStringList ids;
    for (const QVariant &v : defaults.value(SettingsKeys::dismissedTips).toList())
        ids.append(v.toString());
    ids.sort();
    return ids;
}
} // namespace

TEST(TipsManagerTest, ShowsTipsInOrderAndRemembersDismissals)
{
    TempUserDefaults defaults;
    {
        TipsManager tips(defaults.defaults());
        // A new manager has no current tip until showNextTip is called.
        EXPECT_FALSE(tips.currentTip());
        tips.showNextTip();
        ASSERT_TRUE(tips.currentTip());
        EXPECT_EQ(tips.currentTip()->title, QStringLiteral("使用 Git Flow"));
        tips.dismissCurrentTip();
        EXPECT_FALSE(tips.currentTip());
        tips.showNextTip();
        EXPECT_EQ(tips.currentTip()->title, QStringLiteral("AI 代码审查"));
        // After the first tip is dismissed the next one becomes current, and only git-flow is
        // stored.
        EXPECT_EQ(storedIds(defaults), QStringList{QStringLiteral("git-flow")});
    }
    // A new manager reads the one-element list back as a list.
    TipsManager again(defaults.defaults());
    EXPECT_EQ(again.dismissedTips(), QSet<QString>{QStringLiteral("git-flow")});
}

TEST(TipsManagerTest, AllDismissedThenReset)
{
    TempUserDefaults defaults;
    TipsManager tips(defaults.defaults());
    // Four rounds of show and dismiss use up every tip, so the fifth showNextTip finds none and
    // four ids are stored.
    for (int i = 0; i < 4; ++i) {
        tips.showNextTip();
        tips.dismissCurrentTip();
    }
    tips.showNextTip();
    EXPECT_FALSE(tips.currentTip());
    EXPECT_EQ(storedIds(defaults).size(), 4);

    // resetTips writes an empty list instead of removing the key, and clears the current tip; the
    // order then starts again from the first tip.
    tips.resetTips();
    EXPECT_FALSE(tips.currentTip());
    EXPECT_TRUE(defaults.defaults().contains(SettingsKeys::dismissedTips));
    EXPECT_TRUE(storedIds(defaults).isEmpty());
    tips.showNextTip();
    EXPECT_EQ(tips.currentTip()->title, QStringLiteral("使用 Git Flow"));
}

TEST(TipsManagerTest, DismissingWithoutACurrentTipWritesNothing)
{
    TempUserDefaults defaults;
    TipsManager tips(defaults.defaults());
    // With no tip current, dismissing must not create the key.
    tips.dismissCurrentTip();
    EXPECT_FALSE(defaults.defaults().contains(SettingsKeys::dismissedTips));
}

TEST(TipsManagerTest, StoredValuesThatAreNotAllTextsAreIgnoredWhole)
{
    struct Case
    {
        const char *name;
        QVariant stored;
        QSet<QString> expected;
    };
    // A stored value counts only when it is a list whose every element is text. A single number in
    // the list, a lone string, or a number all give an empty set.
    const QList<Case> cases = {
        {"texts",
         QVariantList{QStringLiteral("git-flow"), QStringLiteral("bell")},
         {QStringLiteral("git-flow"), QStringLiteral("bell")}},
        {"one number among texts", QVariantList{QStringLiteral("git-flow"), 3}, {}},
        {"a single text, not a list", QStringLiteral("git-flow"), {}},
        {"a number", 7, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempUserDefaults defaults;
        defaults.defaults().setValue(SettingsKeys::dismissedTips, c.stored);
        TipsManager tips(defaults.defaults());
        EXPECT_EQ(tips.dismissedTips(), c.expected);
    }
}

TEST(FeatureTipViewTest, ShortcutRowOnlyWhenTheTipHasOne)
{
    const QList<FeatureTip> tips = FeatureTip::builtInTips();
    int dismissed = 0;
    // Tip 0 has a shortcut, so the view builds a shortcutKeys label; clicking the dismiss button
    // calls the callback once.
    FeatureTipView withShortcut(tips.at(0), [&] { ++dismissed; });
    ASSERT_NE(withShortcut.findChild<QLabel *>(QStringLiteral("shortcutKeys")), nullptr);
    EXPECT_EQ(withShortcut.findChild<QLabel *>(QStringLiteral("shortcutKeys"))->text(), QStringLiteral("⌘⇧B"));
    withShortcut.findChild<QToolButton *>(QStringLiteral("dismissTipButton"))->click();
    EXPECT_EQ(dismissed, 1);

    // Tip 1 has no shortcut, so no shortcut caption is built. The callback may be null, and the
    // view stays at most 300 wide.
    FeatureTipView without(tips.at(1), nullptr);
    EXPECT_EQ(without.findChild<QLabel *>(QStringLiteral("shortcutCaption")), nullptr);
    EXPECT_LE(without.maximumWidth(), 300);
}

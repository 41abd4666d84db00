/*
 * Checks KeyboardShortcutManager, which starts from a built-in table of 19 shortcuts and does not
 * read stored values when it is constructed. loadCustomShortcuts applies the "customShortcuts"
 * list from UserDefaults. It ignores entries it cannot use, but rejects the whole list if any
 * element is not a map. updateShortcut and resetToDefaults write the full table back as
 * id/key/modifiers maps. sections(search) filters by text and groups matches into the four
 * categories, in a fixed order.
 */
#include "Utilities/KeyboardShortcutManager.h"

#include "Support/TempUserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class KeyboardShortcutManagerTest : public ::testing::Test
{
protected:
    // Declared before manager so it is built first; the manager is constructed from this object.
    TempUserDefaults defaults;
    KeyboardShortcutManager manager{defaults};

    // Reads the raw stored list so tests can check the written form without going through the
    // manager.
    QVariantList stored() { return defaults.defaults().value("customShortcuts").toList(); }

    static QStringList ids(const QList<KeyboardShortcut> &shortcuts)
    {
        QStringList result;
        for (const KeyboardShortcut &entry : shortcuts)
            result.append(entry.id);
        return result;
    }
};

} // namespace

TEST_F(KeyboardShortcutManagerTest, StartsWithTheBuiltInTableWithoutReadingStoredValues)
{
    defaults.defaults().setValue(
        "customShortcuts",
        QVariantList{QVariantMap{{"id", "git.push"}, {"key", "Z"}, {"modifiers", QStringList{"control"}}}});
    // A stored override for git.push exists, yet the fresh manager still shows ⌘⇧P, so the
    // constructor leaves stored values unapplied until loadCustomShortcuts.
    KeyboardShortcutManager fresh(defaults);
    ASSERT_EQ(fresh.shortcuts().size(), 19);
    EXPECT_EQ(fresh.shortcut("git.push")->displayString(), QStringLiteral("⌘⇧P"));
    EXPECT_EQ(fresh.shortcut("git.stash")->displayString(), QStringLiteral("⌘⌥S"));
    EXPECT_EQ(fresh.shortcut("general.settings")->displayString(), QStringLiteral("⌘,"));
    EXPECT_FALSE(fresh.isCustomizing());
    EXPECT_EQ(fresh.shortcut("nope"), std::nullopt);
}

TEST_F(KeyboardShortcutManagerTest, ResetWritesAllNineteenEntries)
{
    manager.resetToDefaults();
    const QVariantList list = stored();
    ASSERT_EQ(list.size(), 19);
    const QVariantMap first = list.first().toMap();
    // QVariantMap orders keys alphabetically, so this asserts each entry has exactly these three
    // fields and nothing more.
    EXPECT_EQ(first.keys(), QStringList({"id", "key", "modifiers"}));
    EXPECT_EQ(first.value("id").toString(), "nav.commits");
    EXPECT_EQ(first.value("key").toString(), "1");
    EXPECT_EQ(first.value("modifiers").toStringList(), QStringList({"command"}));
    QStringList storedIds;
    for (const QVariant &entry : list)
        storedIds.append(entry.toMap().value("id").toString());
    // The stored entries follow the same order as KeyboardShortcut::defaults(), with nav.commits
    // first.
    EXPECT_EQ(storedIds, ids(KeyboardShortcut::defaults()));
}

TEST_F(KeyboardShortcutManagerTest, UpdateKeepsTheKeyAsGivenAndStores)
{
    QSignalSpy changed(&manager, &KeyboardShortcutManager::shortcutsChanged);
    manager.updateShortcut("git.push", "x", ShortcutModifier::command);
    // One update emits shortcutsChanged twice; the test pins that count.
    EXPECT_EQ(changed.count(), 2);
    // The key is kept exactly as given (lower-case "x"), while displayString shows it upper-cased
    // as ⌘X.
    EXPECT_EQ(manager.shortcut("git.push")->key, "x");
    EXPECT_EQ(manager.shortcut("git.push")->displayString(), QStringLiteral("⌘X"));
    EXPECT_EQ(stored().size(), 19);
    // Entry 4 is git.push's slot in the table, and the other 18 entries are written too.
    EXPECT_EQ(stored().at(4).toMap().value("key").toString(), "x");

    defaults.defaults().remove("customShortcuts");
    // An update for an id the table lacks writes nothing, not even the unchanged table.
    manager.updateShortcut("no.such", "Q", ShortcutModifier::control);
    EXPECT_FALSE(defaults.defaults().contains("customShortcuts"));
}

TEST_F(KeyboardShortcutManagerTest, ApplyingAStoredList)
{
    // "hyper" is not a known modifier name, and the result ⌘Y shows it is dropped while "command"
    // is kept; the entry with an unknown id changes nothing.
    defaults.defaults().setValue(
        "customShortcuts",
        QVariantList{QVariantMap{{"id", "git.push"}, {"key", "Y"}, {"modifiers", QStringList{"command", "hyper"}}},
                     QVariantMap{{"id", "git.pull"}, {"key", "Q"}}, // no modifiers: skipped
                     QVariantMap{{"id", "unknown"}, {"key", "Q"}, {"modifiers", QStringList{}}}});
    manager.loadCustomShortcuts();
    EXPECT_EQ(manager.shortcut("git.push")->displayString(), QStringLiteral("⌘Y"));
    // The entry without modifiers is skipped, so git.pull keeps its built-in ⌘⇧L.
    EXPECT_EQ(manager.shortcut("git.pull")->displayString(), QStringLiteral("⌘⇧L"));

    // One element that is not a map: nothing of the list is applied.
    defaults.defaults().setValue(
        "customShortcuts",
        QVariantList{QVariantMap{{"id", "git.fetch"}, {"key", "W"}, {"modifiers", QStringList{"option"}}},
                     QStringLiteral("junk")});
    // The valid git.fetch entry comes first, yet it is not applied because the list contains a
    // non-map element.
    manager.loadCustomShortcuts();
    EXPECT_EQ(manager.shortcut("git.fetch")->displayString(), QStringLiteral("⌘⇧F"));

    // Not a list at all.
    defaults.defaults().setString("customShortcuts", "junk");
    manager.loadCustomShortcuts();
    // A non-list value changes nothing, so the ⌘Y applied earlier remains in memory.
    EXPECT_EQ(manager.shortcut("git.push")->displayString(), QStringLiteral("⌘Y"));
}

TEST_F(KeyboardShortcutManagerTest, SaveAndApplyRoundTripThroughTheFile)
{
    // Control+Shift is combined from flags; the update alone stores the full table, with no
    // separate save call.
    manager.updateShortcut("review.comment", "c", ShortcutModifier::control | ShortcutModifier::shift);
    KeyboardShortcutManager other(defaults);
    other.loadCustomShortcuts();
    EXPECT_EQ(other.shortcuts(), manager.shortcuts());
}

TEST_F(KeyboardShortcutManagerTest, SearchBuildsSectionsInCategoryOrder)
{
    struct Case
    {
        QString search;
        QList<QPair<ShortcutCategory, QStringList>> expected;
    };
    // The expected sections follow the order navigation, git, review, general, and categories with
    // no match are left out.
    const QList<Case> cases = {
        {QStringLiteral("⌘⇧"),
         {{ShortcutCategory::git, {"git.push", "git.pull", "git.fetch", "git.newBranch", "git.merge"}},
          {ShortcutCategory::review, {"review.new"}},
          {ShortcutCategory::general, {"general.ai", "general.notifications"}}}},
        {QStringLiteral("branch"), {}},
        {QStringLiteral("r"),
         {{ShortcutCategory::review, {"review.new"}}, {ShortcutCategory::general, {"general.refresh"}}}},
        {QStringLiteral("AI"),
         {{ShortcutCategory::navigation, {"nav.ai"}}, {ShortcutCategory::general, {"general.ai"}}}},
        {QStringLiteral("推送"), {{ShortcutCategory::git, {"git.push"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        const QList<ShortcutSection> sections = manager.sections(c.search);
        ASSERT_EQ(sections.size(), c.expected.size());
        for (qsizetype i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i].category, c.expected[i].first);
            EXPECT_EQ(ids(sections[i].shortcuts), c.expected[i].second);
        }
    }
    // An empty search returns every category; the git one has 8 entries, and rawValue of a
    // category is its Chinese heading.
    const QList<ShortcutSection> all = manager.sections(QString());
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(rawValue(all[1].category), QStringLiteral("Git 操作"));
    EXPECT_EQ(all[1].shortcuts.size(), 8);
}

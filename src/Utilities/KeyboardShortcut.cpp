/*
 * Turns the shortcut enums into their stored and displayed texts, and holds the built-in shortcut
 * table. Categories and modifiers each have an all…() list that fixes their order. The display
 * string, the raw-value lookup and the saved form all walk these lists, so that order sets both
 * the symbol order and the section order. defaults() is the only source of entries, and the
 * manager edits its copy by id.
 */
#include "Utilities/KeyboardShortcut.h"

QString rawValue(ShortcutCategory category)
{
    switch (category) {
    case ShortcutCategory::navigation: return QStringLiteral("导航");
    case ShortcutCategory::git: return QStringLiteral("Git 操作");
    case ShortcutCategory::review: return QStringLiteral("代码审查");
    case ShortcutCategory::general: return QStringLiteral("通用");
    }
    // This is reached only for a value outside the four enumerators, such as a cast integer, and
    // it yields an empty title.
    return {};
}

QList<ShortcutCategory> allShortcutCategories()
{
    return {ShortcutCategory::navigation, ShortcutCategory::git, ShortcutCategory::review, ShortcutCategory::general};
}

QString rawValue(ShortcutModifier modifier)
{
    switch (modifier) {
    case ShortcutModifier::command: return QStringLiteral("command");
    case ShortcutModifier::option: return QStringLiteral("option");
    case ShortcutModifier::shift: return QStringLiteral("shift");
    case ShortcutModifier::control: return QStringLiteral("control");
    }
    return {};
}

std::optional<ShortcutModifier> shortcutModifierFromRawValue(const QString &raw)
{
    // This is a linear scan over the four texts with an exact, case-sensitive comparison: "shift"
    // matches, while "Shift" or "cmd" gives none.
    for (ShortcutModifier modifier : allShortcutModifiers()) {
        if (rawValue(modifier) == raw)
            return modifier;
    }
    return std::nullopt;
}

QString displaySymbol(ShortcutModifier modifier)
{
    switch (modifier) {
    case ShortcutModifier::command: return QStringLiteral("⌘");
    case ShortcutModifier::option: return QStringLiteral("⌥");
    case ShortcutModifier::shift: return QStringLiteral("⇧");
    case ShortcutModifier::control: return QStringLiteral("⌃");
    }
    return {};
}

QList<ShortcutModifier> allShortcutModifiers()
{
    return {ShortcutModifier::command, ShortcutModifier::option, ShortcutModifier::shift, ShortcutModifier::control};
}

QString KeyboardShortcut::displayString() const
{
    QString text;
    // Walking the fixed list rather than the flags makes the symbol order independent of how the
    // flags were combined, so shift|command still prints ⌘ before ⇧.
    for (ShortcutModifier modifier : allShortcutModifiers()) {
        if (modifiers.testFlag(modifier))
            text += displaySymbol(modifier);
    }
    // toUpper changes letters only, so "p" becomes "P" while "/" and "," stay as they are. For
    // example, command+shift with "p" gives "⌘⇧P".
    return text + key.toUpper();
}

QList<KeyboardShortcut> KeyboardShortcut::defaults()
{
    using C = ShortcutCategory;
    const ShortcutModifiers cmd = ShortcutModifier::command;
    const ShortcutModifiers cmdShift = ShortcutModifier::command | ShortcutModifier::shift;
    const ShortcutModifiers cmdOption = ShortcutModifier::command | ShortcutModifier::option;
    // Ids are unique, and no two entries share both key and modifiers: R appears once with ⌘ and
    // once with ⌘⇧. Within a category, sections() shows entries in this order. The stored list and
    // lookups match entries by id, so renaming an id leaves a saved customisation with nothing to
    // apply to.
    return {
        {QStringLiteral("nav.commits"), QStringLiteral("提交历史"), C::navigation, QStringLiteral("1"), cmd},
        {QStringLiteral("nav.reviews"), QStringLiteral("代码审查"), C::navigation, QStringLiteral("2"), cmd},
        {QStringLiteral("nav.ai"), QStringLiteral("AI 助手"), C::navigation, QStringLiteral("3"), cmd},
        {QStringLiteral("git.commit"), QStringLiteral("提交更改"), C::git, QStringLiteral("K"), cmd},
        {QStringLiteral("git.push"), QStringLiteral("推送"), C::git, QStringLiteral("P"), cmdShift},
        {QStringLiteral("git.pull"), QStringLiteral("拉取"), C::git, QStringLiteral("L"), cmdShift},
        {QStringLiteral("git.fetch"), QStringLiteral("获取"), C::git, QStringLiteral("F"), cmdShift},
        {QStringLiteral("git.newBranch"), QStringLiteral("新建分支"), C::git, QStringLiteral("B"), cmdShift},
        {QStringLiteral("git.merge"), QStringLiteral("合并分支"), C::git, QStringLiteral("M"), cmdShift},
        {QStringLiteral("git.stash"), QStringLiteral("暂存更改"), C::git, QStringLiteral("S"), cmdOption},
        {QStringLiteral("git.stashPop"), QStringLiteral("恢复暂存"), C::git, QStringLiteral("U"), cmdOption},
        {QStringLiteral("review.new"), QStringLiteral("新建审查"), C::review, QStringLiteral("R"), cmdShift},
        {QStringLiteral("review.approve"), QStringLiteral("批准审查"), C::review, QStringLiteral("A"), cmdOption},
        {QStringLiteral("review.comment"), QStringLiteral("添加评论"), C::review, QStringLiteral("C"), cmdOption},
        {QStringLiteral("general.search"), QStringLiteral("全局搜索"), C::general, QStringLiteral("/"), cmd},
        {QStringLiteral("general.settings"), QStringLiteral("设置"), C::general, QStringLiteral(","), cmd},
        {QStringLiteral("general.ai"), QStringLiteral("AI 助手"), C::general, QStringLiteral("I"), cmdShift},
        {QStringLiteral("general.notifications"), QStringLiteral("通知中心"), C::general, QStringLiteral("N"),
         cmdShift},
        {QStringLiteral("general.refresh"), QStringLiteral("刷新"), C::general, QStringLiteral("R"), cmd},
    };
}

#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <optional>

// Sections of the shortcuts page, in page order; the raw values are the section titles.
enum class ShortcutCategory { navigation, git, review, general };

QString rawValue(ShortcutCategory category);
QList<ShortcutCategory> allShortcutCategories();

enum class ShortcutModifier { command = 0x1, option = 0x2, shift = 0x4, control = 0x8 };
Q_DECLARE_FLAGS(ShortcutModifiers, ShortcutModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(ShortcutModifiers)

// "command", "option", "shift", "control".
QString rawValue(ShortcutModifier modifier);
std::optional<ShortcutModifier> shortcutModifierFromRawValue(const QString &raw);
// "⌘", "⌥", "⇧", "⌃".
QString displaySymbol(ShortcutModifier modifier);
// In display order: command, option, shift, control.
QList<ShortcutModifier> allShortcutModifiers();

struct KeyboardShortcut
{
    QString id;
    QString name;
    ShortcutCategory category = ShortcutCategory::general;
    QString key;
    ShortcutModifiers modifiers;

    // Modifier symbols in the order ⌘⌥⇧⌃, then the key upper-cased: "⌘⇧P".
    QString displayString() const;

    // The built-in table of 19 shortcuts, in page order.
    static QList<KeyboardShortcut> defaults();

    friend bool operator==(const KeyboardShortcut &, const KeyboardShortcut &) = default;
};

/*
 * Keeps the editable shortcut list, starting from the built-in table, and mirrors it to the user
 * defaults. Edits go through setKey and setModifiers, and each of them emits shortcutsChanged.
 * updateShortcut and resetToDefaults then write the whole list, while loadCustomShortcuts applies
 * a stored list without writing it back. The constructor does not read stored keys, so an owner
 * that wants them has to call loadCustomShortcuts afterwards.
 */
#include "Utilities/KeyboardShortcutManager.h"
#include "Utilities/SettingsKeys.h"

#include "Platform/UserDefaults.h"

#include <QVariantMap>

KeyboardShortcutManager::KeyboardShortcutManager(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // The signal fires before anything can be connected, so it reaches no receiver.
    loadDefaultShortcuts();
}

void KeyboardShortcutManager::loadDefaultShortcuts()
{
    m_shortcuts = KeyboardShortcut::defaults();
    emit shortcutsChanged();
}

std::optional<KeyboardShortcut> KeyboardShortcutManager::shortcut(const QString &id) const
{
    for (const KeyboardShortcut &entry : m_shortcuts) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

void KeyboardShortcutManager::setKey(qsizetype index, const QString &key)
{
    // The index is not checked; callers pass one found by scanning m_shortcuts.
    m_shortcuts[index].key = key;
    emit shortcutsChanged();
}

void KeyboardShortcutManager::setModifiers(qsizetype index, ShortcutModifiers modifiers)
{
    m_shortcuts[index].modifiers = modifiers;
    emit shortcutsChanged();
}

void KeyboardShortcutManager::updateShortcut(const QString &id, const QString &key, ShortcutModifiers modifiers)
{
    for (qsizetype i = 0; i < m_shortcuts.size(); ++i) {
        if (m_shortcuts[i].id != id)
            continue;
        // The two edits emit shortcutsChanged twice before the save.
        setKey(i, key);
        setModifiers(i, modifiers);
        // The whole list is written, unchanged entries included, so the stored ids cover the
        // entire built-in table.
        saveCustomShortcuts();
        return;
    }
}

void KeyboardShortcutManager::resetToDefaults()
{
    loadDefaultShortcuts();
    saveCustomShortcuts();
}

void KeyboardShortcutManager::saveCustomShortcuts()
{
    QVariantList list;
    for (const KeyboardShortcut &entry : m_shortcuts) {
        QStringList modifiers;
        for (ShortcutModifier modifier : allShortcutModifiers()) {
            if (entry.modifiers.testFlag(modifier))
                modifiers.append(rawValue(modifier));
        }
        list.append(QVariantMap{{QStringLiteral("id"), entry.id},
                                {QStringLiteral("key"), entry.key},
                                {QStringLiteral("modifiers"), modifiers}});
    }
    m_defaults.setValue(SettingsKeys::customShortcuts, list);
}

void KeyboardShortcutManager::loadCustomShortcuts()
{
    const QVariant stored = m_defaults.value(SettingsKeys::customShortcuts);
    if (stored.typeId() != QMetaType::QVariantList)
        return;
    const QVariantList list = stored.toList();
    // A first pass rejects the whole value before anything changes, so a bad element later in the
    // list can never leave it half applied.
    for (const QVariant &element : list) {
        if (element.typeId() != QMetaType::QVariantMap)
            return;
    }
    for (const QVariant &element : list) {
        const QVariantMap entry = element.toMap();
        const QVariant id = entry.value(QStringLiteral("id"));
        const QVariant key = entry.value(QStringLiteral("key"));
        const QVariant modifierList = entry.value(QStringLiteral("modifiers"));
        if (id.typeId() != QMetaType::QString || key.typeId() != QMetaType::QString)
            continue;
        if (modifierList.typeId() != QMetaType::QStringList && modifierList.typeId() != QMetaType::QVariantList)
            continue;
        ShortcutModifiers modifiers;
        bool allTexts = true;
        for (const QVariant &item : modifierList.toList()) {
            if (item.typeId() != QMetaType::QString) {
                allTexts = false;
                break;
            }
            // Unknown names are dropped rather than rejecting the entry: ["command", "hyper"]
            // yields command alone, and an empty list clears the modifiers.
            if (const auto modifier = shortcutModifierFromRawValue(item.toString()))
                modifiers |= *modifier;
        }
        if (!allTexts)
            continue;
        for (qsizetype i = 0; i < m_shortcuts.size(); ++i) {
            // Ids that are missing from the table are skipped, and the first matching entry takes
            // the stored key as it is.
            if (m_shortcuts[i].id == id.toString()) {
                setKey(i, key.toString());
                setModifiers(i, modifiers);
                break;
            }
        }
    }
}

QList<ShortcutSection> KeyboardShortcutManager::sections(const QString &searchText) const
{
    QList<ShortcutSection> result;
    for (ShortcutCategory category : allShortcutCategories()) {
        ShortcutSection section{category, {}};
        for (const KeyboardShortcut &entry : m_shortcuts) {
            if (entry.category != category)
                continue;
            // Matching the display string lets a search for "⌘⇧" or "p" find entries by their
            // keys.
            if (searchText.isEmpty() || entry.name.contains(searchText, Qt::CaseInsensitive)
                || entry.displayString().contains(searchText, Qt::CaseInsensitive))
                section.shortcuts.append(entry);
        }
        if (!section.shortcuts.isEmpty())
            result.append(section);
    }
    return result;
}

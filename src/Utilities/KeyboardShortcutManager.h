#pragma once

#include "Utilities/KeyboardShortcut.h"

#include <QList>
#include <QObject>

#include <optional>

class UserDefaults;

// One section of the shortcuts page: a category and its shortcuts that pass the search.
struct ShortcutSection
{
    ShortcutCategory category;
    QList<KeyboardShortcut> shortcuts;
};

// The shortcut catalogue. It describes shortcuts only; menus declare their own keys.
// The list is stored under "customShortcuts" as a list of maps {id, key, modifiers}.
class KeyboardShortcutManager : public QObject
{
    Q_OBJECT
public:
    // Starts with the built-in table; the stored list is not read.
    explicit KeyboardShortcutManager(UserDefaults &defaults, QObject *parent = nullptr);

    const QList<KeyboardShortcut> &shortcuts() const { return m_shortcuts; }
    bool isCustomizing() const { return m_isCustomizing; }

    void loadDefaultShortcuts();
    std::optional<KeyboardShortcut> shortcut(const QString &id) const;
    // Unknown ids are ignored and nothing is written. The key is kept as given.
    void updateShortcut(const QString &id, const QString &key, ShortcutModifiers modifiers);
    void resetToDefaults();
    void saveCustomShortcuts();
    // Applies a stored list; a value that is not a list of maps is ignored as a whole.
    void loadCustomShortcuts();

    // The page's sections in category order, each with the shortcuts whose name or display
    // string contains the search text (case-insensitive); empty sections are left out.
    QList<ShortcutSection> sections(const QString &searchText) const;

signals:
    void shortcutsChanged();
    void isCustomizingChanged();

private:
    void setKey(qsizetype index, const QString &key);
    void setModifiers(qsizetype index, ShortcutModifiers modifiers);

    UserDefaults &m_defaults;
    QList<KeyboardShortcut> m_shortcuts;
    bool m_isCustomizing = false;
};

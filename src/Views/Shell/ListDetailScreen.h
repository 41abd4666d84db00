#pragma once

#include "Views/Common/KeyedListPane.h"
#include "Views/Shell/ScreenPage.h"

#include <QAbstractButton>
#include <QAction>
#include <QList>
#include <QStringList>

#include <optional>
#include <type_traits>

class EmptyStateView;
class QStackedWidget;

// The first of `items` whose key (`keyOf`) is `key`; none without a key.
template<typename Item, typename KeyOf>
std::optional<Item> itemWithKey(const QList<Item> &items, const std::optional<QString> &key, KeyOf keyOf)
{
    if (!key)
        return std::nullopt;
    for (const Item &item : items) {
        if (keyOf(item) == *key)
            return item;
    }
    return std::nullopt;
}

// The one shape of a screen that lists items beside the detail of the one chosen: an optional
// bar over the list pane (a KeyedListPane of the screen's rows) beside a detail that shows the
// screen's own page for the selected item, or a placeholder message when there is none.
//
// The selection is a key (a name, a path, a number). It is set anew each time the screen
// comes on screen (the item the screen was opened at, else the screen's preferred key, else
// the first row), by showItem when the window's sidebar picks another item of the screen's
// kind, by the user in the list, and it follows the rows: when new rows arrive without the
// selected key, a renamed item (one row left, one came) stays selected under its new key, a
// deleted one gives way to the next row, else the previous one, else none. Whatever the user
// or the rows chose, the window's sidebar is told (ScreenPage::itemChosen).
//
// A screen derives from ListDetailScreen<Item> (below), builds its pane and detail page and
// hands them to setUpFrame, and calls showRows with each new list of rows.
class ListDetailFrame : public ScreenPage
{
    Q_OBJECT

public:
    KeyedListPane *keyedList() const { return m_list; }
    const std::optional<QString> &selectedKey() const { return m_selectedKey; }
    // Selects the row of `key` (none, or a key no row has: no row) as the screen's own choice.
    void setSelectedKey(const std::optional<QString> &key);
    // An item of the screen's kind chosen in the sidebar while the screen is shown selects it.
    void showItem(const SidebarItem &item) override;

    // 0 the placeholder, 1 the selected item's detail.
    int detailPage() const;
    EmptyStateView *placeholder() const { return m_placeholder; }

protected:
    // `itemKind`: the sidebar destination of one item (a local branch, a tag…), or none when the
    // sidebar lists no such items; `initialKey`: the item the screen was opened at.
    ListDetailFrame(std::optional<SidebarItem::Kind> itemKind, std::optional<QString> initialKey,
                    QWidget *parent = nullptr);

    // Lays the screen out: `bar` (when given) over a divider, then `list` beside the detail,
    // which is the placeholder (an EmptyStateView with `placeholderSymbol`) or `detail`.
    void setUpFrame(KeyedListPane *list, QWidget *detail, const QString &placeholderSymbol, QWidget *bar = nullptr);

    // The selection when the screen comes on screen without an item of its own; none: the
    // first row.
    virtual std::optional<QString> preferredKey() const { return std::nullopt; }
    // Fills the detail page for selectedKey(); false when no item has it, and the placeholder
    // shows (the screen sets its message there when it depends on the rows).
    virtual bool fillDetail() = 0;
    // Shows the detail page or the placeholder for the selection as it is now.
    void refreshDetail();

    // New rows for the list, with the selection held and followed as described above.
    template<typename Model> void showRows(Model *model, QList<typename Model::Row> rows)
    {
        const QStringList before = model->keys();
        m_list->changeRows([&] { model->setRows(std::move(rows)); });
        followSelection(before, model->keys());
        refreshDetail();
    }

    void showEvent(QShowEvent *event) override;

private:
    void applyInitialSelection();
    void choose(const std::optional<QString> &key);
    void followSelection(const QStringList &before, const QStringList &after);

    std::optional<SidebarItem::Kind> m_itemKind;
    std::optional<QString> m_initialKey;
    std::optional<QString> m_selectedKey;
    KeyedListPane *m_list = nullptr;
    QStackedWidget *m_detailPages = nullptr;
    EmptyStateView *m_placeholder = nullptr;
};

// A list-and-detail screen of `Item`s (records of a snapshot or a host) with the selected item
// looked up by its key, and controls that act on it.
template<typename Item> class ListDetailScreen : public ListDetailFrame
{
public:
    // The item of the selected key, if one has it now.
    std::optional<Item> selectedItem() const
    {
        return itemWithKey(items(), selectedKey(), [this](const Item &item) { return keyOf(item); });
    }

protected:
    using ListDetailFrame::ListDetailFrame;

    // The items the list shows, in its order.
    virtual QList<Item> items() const = 0;
    virtual QString keyOf(const Item &item) const = 0;

    // Pressing `control` (a button or a menu item) acts on the selected item, if there is one.
    template<typename Control, typename Act> void actOnSelection(Control *control, Act act)
    {
        const auto run = [this, act] {
            if (const std::optional<Item> item = selectedItem())
                act(*item);
        };
        if constexpr (std::is_base_of_v<QAction, Control>)
            connect(control, &QAction::triggered, this, run);
        else
            connect(control, &QAbstractButton::clicked, this, run);
    }
};

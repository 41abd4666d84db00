/*
 * Builds the list-beside-detail layout and keeps one selected key in step in three places:
 * m_selectedKey, the list pane's highlight, and the stacked detail. Page 0 of that stack is the
 * placeholder and page 1 is the screen's detail. Every selection change runs through
 * setSelectedKey, which updates all three and then lets the subclass's fillDetail pick the page.
 * choose does the same and also reports the item to the sidebar. followSelection repairs the key
 * after showRows replaces the rows.
 */
#include "Views/Shell/ListDetailScreen.h"

#include "Views/Common/Divider.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/KeyedListModel.h"

#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

ListDetailFrame::ListDetailFrame(std::optional<SidebarItem::Kind> itemKind, std::optional<QString> initialKey,
                                 QWidget *parent)
    : ScreenPage(parent)
    , m_itemKind(itemKind)
    , m_initialKey(std::move(initialKey))
{
}

// Must run before the screen is first shown, because applyInitialSelection and setSelectedKey
// dereference m_list.
void ListDetailFrame::setUpFrame(KeyedListPane *list, QWidget *detail, const QString &placeholderSymbol, QWidget *bar)
{
    m_list = list;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (bar) {
        column->addWidget(bar);
        column->addWidget(new Divider(this));
    }

    m_detailPages = new QStackedWidget(this);
    m_detailPages->setMinimumWidth(220);
    // The order of the addWidget calls fixes the indices that refreshDetail and detailPage rely
    // on: placeholder 0, detail 1.
    m_placeholder = new EmptyStateView(QString(), QString(), placeholderSymbol, m_detailPages);
    m_detailPages->addWidget(m_placeholder);
    m_detailPages->addWidget(detail);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->addWidget(list);
    split->addWidget(m_detailPages);
    // The list keeps its width and the detail takes any extra room. The detail starts at 700
    // pixels beside the list's ideal width.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({list->idealWidth(), 700});
    column->addWidget(split, 1);

    // A row the user picks goes through choose, so the sidebar hears of it; setSelectedKey alone
    // emits nothing.
    connect(list, &KeyedListPane::rowChosen, this, [this](const QString &key) { choose(key); });
}

int ListDetailFrame::detailPage() const
{
    return m_detailPages->currentIndex();
}

void ListDetailFrame::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // Only program-driven shows reset the selection; a window restored by the window system keeps
    // it.
    if (!event->spontaneous())
        applyInitialSelection();
}

void ListDetailFrame::applyInitialSelection()
{
    // m_initialKey is never cleared, so every later show returns to that item. None of these paths
    // is reported to the sidebar.
    if (m_initialKey)
        return setSelectedKey(m_initialKey);
    if (const std::optional<QString> preferred = preferredKey())
        return setSelectedKey(preferred);
    const QStringList keys = m_list->rowsModel()->keys();
    setSelectedKey(keys.isEmpty() ? std::nullopt : std::optional<QString>(keys.first()));
}

void ListDetailFrame::showItem(const SidebarItem &item)
{
    // A screen without a kind, or an item of another kind, leaves the selection as it is.
    if (m_itemKind && item.kind() == *m_itemKind)
        setSelectedKey(item.payload());
}

void ListDetailFrame::setSelectedKey(const std::optional<QString> &key)
{
    m_selectedKey = key;
    m_list->setSelectedKey(key);
    refreshDetail();
}

void ListDetailFrame::choose(const std::optional<QString> &key)
{
    setSelectedKey(key);
    if (key && m_itemKind)
        emit itemChosen(SidebarItem::of(*m_itemKind, *key));
}

void ListDetailFrame::followSelection(const QStringList &before, const QStringList &after)
{
    // Nothing to follow when there is no selection, when its key survived, or when the old rows
    // never had it.
    if (!m_selectedKey || after.contains(*m_selectedKey) || !before.contains(*m_selectedKey))
        return;
    QStringList left, came;
    for (const QString &key : before) {
        if (!after.contains(key))
            left.append(key);
    }
    for (const QString &key : after) {
        if (!before.contains(key))
            came.append(key);
    }
    // Example: before [a,b,c] with b selected, after [a,x,c]: left is [b] and came is [x], so x is
    // chosen as the renamed b.
    if (left.size() == 1 && came.size() == 1)
        return choose(came.first());
    // Deleted: the next row that is still there, else the nearest one before it.
    const qsizetype at = before.indexOf(*m_selectedKey);
    for (qsizetype i = at + 1; i < before.size(); ++i) {
        if (after.contains(before.at(i)))
            return choose(before.at(i));
    }
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (after.contains(before.at(i)))
            return choose(before.at(i));
    }
    setSelectedKey(std::nullopt);
}

void ListDetailFrame::refreshDetail()
{
    // Before setUpFrame there is no stack to switch.
    if (!m_detailPages)
        return;
    m_detailPages->setCurrentIndex(fillDetail() ? 1 : 0);
}

/*
 * Implements the list pane, where the screen's key in m_key decides the selection and
 * setSelectedKey matches the view's current index to it. While m_syncing is set, changes made by
 * code are ignored by the currentChanged handler, so only the user's moves emit rowChosen.
 * setModel must run before setSelectedKey can select a row and before selectedRowKey is called.
 */
#include "Views/Common/KeyedListPane.h"

#include "Views/Common/KeyedListModel.h"
#include "Views/Common/RowMenuRequests.h"

#include <QListView>
#include <QVBoxLayout>

KeyedListPane::KeyedListPane(int minimumWidth, int idealWidth, int maximumWidth, QWidget *parent)
    : QWidget(parent)
    , m_list(new QListView(this))
    , m_idealWidth(idealWidth)
{
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(m_list);

    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows of one height: the view lays out 10,000 rows without asking each one.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->viewport()->setBackgroundRole(QPalette::Window);
}

void KeyedListPane::setModel(KeyedRowsModel *rows, QAbstractItemDelegate *delegate)
{
    m_rows = rows;
    m_list->setModel(rows);
    m_list->setItemDelegate(delegate);
    // A user's move records its key before emitting, so a later changeRows selects that row again.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // Changes made by code, and a current index that has been cleared, are not reported.
        if (m_syncing || !current.isValid())
            return;
        const QString key = m_rows->keyAt(current);
        m_key = key;
        emit rowChosen(key);
    });
    // The keyboard's menu is the selected row's.
    auto *menus = new RowMenuRequests(m_list, [this] { return m_key ? m_rows->indexOfKey(*m_key) : QModelIndex(); });
    connect(menus, &RowMenuRequests::requested, this, [this](const QModelIndex &index, const QPoint &position) {
        // keyAt gives an empty key for an index that is not valid.
        emit rowMenuRequested(m_rows->keyAt(index), position);
    });
}

void KeyedListPane::setSelectedKey(const std::optional<QString> &key)
{
    // The key is stored even when there is no model yet, so a later call can select its row.
    m_key = key;
    if (!m_rows)
        return;
    m_syncing = true;
    const QModelIndex index = key ? m_rows->indexOfKey(*key) : QModelIndex();
    QItemSelectionModel *selection = m_list->selectionModel();
    if (index.isValid()) {
        // Setting the current index only when it differs avoids needless selection signals.
        if (selection->currentIndex() != index || !selection->isSelected(index))
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        // A key that no row holds, or no key at all, leaves no row selected.
        selection->clear();
    }
    // Delegates that paint the selection need the viewport repainted.
    m_list->viewport()->update();
    m_syncing = false;
}

std::optional<QString> KeyedListPane::selectedRowKey() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    // Single selection means the list holds at most one index.
    return m_rows->keyAt(selected.first());
}

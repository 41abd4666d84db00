#include "Views/References/ReferenceListPane.h"

#include "Views/Common/RowMenuRequests.h"

#include <QListView>
#include <QVBoxLayout>

ReferenceListPane::ReferenceListPane(int minimumWidth, int idealWidth, int maximumWidth,
                                     ReferenceRowDelegate::Style style, QWidget *parent)
    : QWidget(parent)
    , m_model(new ReferenceListModel(this))
    , m_list(new QListView(this))
    , m_idealWidth(idealWidth)
{
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(m_list);

    m_list->setModel(m_model);
    m_list->setItemDelegate(new ReferenceRowDelegate(m_model, style, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows of one height: the view lays out 10,000 rows without asking each one.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setAlternatingRowColors(style.alternatingRows);
    m_list->viewport()->setBackgroundRole(QPalette::Window);

    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || !current.isValid())
            return;
        const QString key = m_model->keyAt(current);
        m_key = key;
        emit rowChosen(key);
    });
    // The keyboard's menu is the selected row's.
    auto *menus = new RowMenuRequests(m_list, [this] { return m_key ? m_model->indexOfKey(*m_key) : QModelIndex(); });
    connect(menus, &RowMenuRequests::requested, this, [this](const QModelIndex &index, const QPoint &position) {
        emit rowMenuRequested(m_model->keyAt(index), position);
    });
}

void ReferenceListPane::setRows(QList<ReferenceRow> rows)
{
    // Rows moving or leaving shift the current index; the selection stays the screen's key.
    m_syncing = true;
    m_model->setRows(std::move(rows));
    m_syncing = false;
    setSelectedKey(m_key);
}

void ReferenceListPane::setSelectedKey(const std::optional<QString> &key)
{
    m_key = key;
    m_syncing = true;
    const QModelIndex index = key ? m_model->indexOfKey(*key) : QModelIndex();
    QItemSelectionModel *selection = m_list->selectionModel();
    if (index.isValid()) {
        if (selection->currentIndex() != index || !selection->isSelected(index))
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        selection->clear();
    }
    m_list->viewport()->update();
    m_syncing = false;
}

std::optional<QString> ReferenceListPane::selectedRowKey() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    return m_model->keyAt(selected.first());
}

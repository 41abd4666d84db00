#include "Views/Workspace/WorkingTreeChangeListModel.h"
#include "Platform/Gui/PlainToolTip.h"

#include "Views/Common/KeyedRowSync.h"
#include "Views/Workspace/WorkingTreeDirectoryRow.h"

#include <QHash>

struct WorkingTreeChangeListModel::Node {
    QString id;
    std::optional<WorkingTreeChangeDirectoryGroup> group; // set for a folder row
    WorkingTreeChange change;                             // set for a change row
    int row = 0;
};

WorkingTreeChangeListModel::WorkingTreeChangeListModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

WorkingTreeChangeListModel::~WorkingTreeChangeListModel() = default;

std::vector<std::unique_ptr<WorkingTreeChangeListModel::Node>> WorkingTreeChangeListModel::buildNodes() const
{
    std::vector<std::unique_ptr<Node>> nodes;
    auto addChange = [&nodes](const WorkingTreeChange &change) {
        auto node = std::make_unique<Node>();
        node->id = change.id();
        node->change = change;
        nodes.push_back(std::move(node));
    };
    if (!m_searchText.isEmpty()) {
        // Searching shows the matches flat, with full paths, in their given order.
        for (const WorkingTreeChange &change : WorkingTreeChangeList::filteredChanges(m_changes, m_searchText))
            addChange(change);
    } else {
        for (const WorkingTreeChangeListItem &item : WorkingTreeChangeList::changeListItems(m_changes)) {
            if (!item.isDirectory()) {
                addChange(item.change());
                continue;
            }
            auto node = std::make_unique<Node>();
            node->id = item.id();
            node->group = item.group();
            nodes.push_back(std::move(node));
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->row = int(i);
    return nodes;
}

void WorkingTreeChangeListModel::setChanges(const QList<WorkingTreeChange> &changes)
{
    m_changes = changes;
    syncTopLevel(buildNodes());
}

void WorkingTreeChangeListModel::resetChanges(const QList<WorkingTreeChange> &changes)
{
    beginResetModel();
    m_changes = changes;
    m_nodes = buildNodes();
    endResetModel();
}

void WorkingTreeChangeListModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    syncTopLevel(buildNodes());
}

void WorkingTreeChangeListModel::renumber(size_t from)
{
    for (size_t i = from; i < m_nodes.size(); ++i)
        m_nodes[i]->row = int(i);
}

void WorkingTreeChangeListModel::syncTopLevel(std::vector<std::unique_ptr<Node>> fresh)
{
    QList<QString> freshIds;
    freshIds.reserve(qsizetype(fresh.size()));
    for (const auto &node : fresh)
        freshIds.append(node->id);

    struct Ops {
        WorkingTreeChangeListModel &model;
        std::vector<std::unique_ptr<Node>> &fresh;
        int size() const { return int(model.m_nodes.size()); }
        const QString &idAt(int i) const { return model.m_nodes[size_t(i)]->id; }
        void remove(int first, int last)
        {
            model.beginRemoveRows({}, first, last);
            model.m_nodes.erase(model.m_nodes.begin() + first, model.m_nodes.begin() + last + 1);
            model.renumber(size_t(first));
            model.endRemoveRows();
        }
        void insert(int at, int freshFirst, int freshLast)
        {
            model.beginInsertRows({}, at, at + freshLast - freshFirst);
            model.m_nodes.insert(model.m_nodes.begin() + at,
                                 std::make_move_iterator(fresh.begin() + freshFirst),
                                 std::make_move_iterator(fresh.begin() + freshLast + 1));
            model.renumber(size_t(at));
            model.endInsertRows();
            for (int row = at; row <= at + freshLast - freshFirst; ++row) {
                const Node &node = *model.m_nodes[size_t(row)];
                if (node.group && model.m_expanded.contains(node.id))
                    emit model.expansionChanged(model.createIndex(row, 0, nullptr), true);
            }
        }
        void move(int from, int to)
        {
            model.beginMoveRows({}, from, from, {}, to);
            auto node = std::move(model.m_nodes[size_t(from)]);
            model.m_nodes.erase(model.m_nodes.begin() + from);
            model.m_nodes.insert(model.m_nodes.begin() + to, std::move(node));
            model.renumber(size_t(to));
            model.endMoveRows();
        }
        void update(int at, int freshAt)
        {
            Node &node = *model.m_nodes[size_t(at)];
            const Node &next = *fresh[size_t(freshAt)];
            if (node.group) {
                if (*node.group == *next.group)
                    return;
                model.syncChildren(node, next.group->changes);
                node.group = next.group;
            } else {
                if (node.change == next.change)
                    return;
                node.change = next.change;
            }
            model.emitRowChanged(model.createIndex(at, 0, nullptr));
        }
    } ops{*this, fresh};
    syncKeyedRows(ops, freshIds);
}

void WorkingTreeChangeListModel::syncChildren(Node &node, const QList<WorkingTreeChange> &fresh)
{
    QList<QString> freshIds;
    freshIds.reserve(fresh.size());
    for (const WorkingTreeChange &change : fresh)
        freshIds.append(change.id());

    struct Ops {
        WorkingTreeChangeListModel &model;
        Node &node;
        const QList<WorkingTreeChange> &fresh;
        QList<WorkingTreeChange> &children() const { return node.group->changes; }
        QModelIndex parent() const { return model.createIndex(node.row, 0, nullptr); }
        int size() const { return int(children().size()); }
        QString idAt(int i) const { return children()[i].id(); }
        void remove(int first, int last)
        {
            model.beginRemoveRows(parent(), first, last);
            children().remove(first, last - first + 1);
            model.endRemoveRows();
        }
        void insert(int at, int freshFirst, int freshLast)
        {
            model.beginInsertRows(parent(), at, at + freshLast - freshFirst);
            for (int k = freshFirst; k <= freshLast; ++k)
                children().insert(at + k - freshFirst, fresh[k]);
            model.endInsertRows();
        }
        void move(int from, int to)
        {
            model.beginMoveRows(parent(), from, from, parent(), to);
            children().move(from, to);
            model.endMoveRows();
        }
        void update(int at, int freshAt)
        {
            if (children()[at] == fresh[freshAt])
                return;
            children()[at] = fresh[freshAt];
            model.emitRowChanged(model.createIndex(at, 0, &node));
        }
    } ops{*this, node, fresh};
    syncKeyedRows(ops, freshIds);
}

void WorkingTreeChangeListModel::emitRowChanged(const QModelIndex &index)
{
    emit dataChanged(index, index);
}

void WorkingTreeChangeListModel::setExpanded(const QString &groupId, bool expanded)
{
    if (expanded == m_expanded.contains(groupId))
        return;
    if (expanded)
        m_expanded.insert(groupId);
    else
        m_expanded.remove(groupId);
    const QModelIndex index = indexOfId(groupId);
    if (index.isValid()) {
        emitRowChanged(index);
        emit expansionChanged(index, expanded);
    }
}

void WorkingTreeChangeListModel::toggleExpanded(const QString &groupId)
{
    setExpanded(groupId, !m_expanded.contains(groupId));
}

void WorkingTreeChangeListModel::setSelectedChangeId(const std::optional<QString> &id)
{
    if (id == m_selectedId)
        return;
    const std::optional<QString> previous = m_selectedId;
    m_selectedId = id;
    for (const std::optional<QString> &changed : {previous, id}) {
        if (!changed)
            continue;
        const QModelIndex index = indexOfId(*changed);
        if (index.isValid())
            emitRowChanged(index);
    }
}

void WorkingTreeChangeListModel::setDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    if (!m_nodes.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    for (const auto &node : m_nodes) {
        if (node->group && !node->group->changes.isEmpty()) {
            const QModelIndex parent = createIndex(node->row, 0, nullptr);
            emit dataChanged(index(0, 0, parent), index(int(node->group->changes.size()) - 1, 0, parent));
        }
    }
}

const WorkingTreeChange *WorkingTreeChangeListModel::changeAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    if (auto *parentNode = static_cast<Node *>(index.internalPointer()))
        return &parentNode->group->changes[index.row()];
    const Node &node = *m_nodes[size_t(index.row())];
    return node.group ? nullptr : &node.change;
}

const WorkingTreeChangeDirectoryGroup *WorkingTreeChangeListModel::groupAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalPointer())
        return nullptr;
    const Node &node = *m_nodes[size_t(index.row())];
    return node.group ? &*node.group : nullptr;
}

QString WorkingTreeChangeListModel::displayPathAt(const QModelIndex &index) const
{
    if (const WorkingTreeChangeDirectoryGroup *group = groupAt(index))
        return group->directoryPath;
    const WorkingTreeChange *change = changeAt(index);
    if (!change)
        return {};
    if (auto *parentNode = static_cast<Node *>(index.internalPointer()))
        return WorkingTreeChangeList::displayPath(*change, parentNode->group->directoryPath);
    return change->path;
}

QModelIndex WorkingTreeChangeListModel::indexOfId(const QString &id) const
{
    for (const auto &node : m_nodes) {
        if (node->id == id)
            return createIndex(node->row, 0, nullptr);
        if (node->group && id.startsWith(rawValue(node->group->area) + u':' + node->group->directoryPath + u'/')) {
            const QList<WorkingTreeChange> &children = node->group->changes;
            for (int row = 0; row < children.size(); ++row) {
                if (children[row].id() == id)
                    return createIndex(row, 0, node.get());
            }
        }
    }
    return {};
}

QModelIndex WorkingTreeChangeListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_nodes.size()) ? createIndex(row, 0, nullptr) : QModelIndex();
    if (parent.internalPointer() || parent.row() >= int(m_nodes.size()))
        return {};
    Node *node = m_nodes[size_t(parent.row())].get();
    if (!node->group || row >= node->group->changes.size())
        return {};
    return createIndex(row, 0, node);
}

QModelIndex WorkingTreeChangeListModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    auto *node = static_cast<Node *>(child.internalPointer());
    return node ? createIndex(node->row, 0, nullptr) : QModelIndex();
}

int WorkingTreeChangeListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_nodes.size());
    if (parent.internalPointer() || parent.column() != 0)
        return 0;
    const Node &node = *m_nodes[size_t(parent.row())];
    return node.group ? int(node.group->changes.size()) : 0;
}

int WorkingTreeChangeListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant WorkingTreeChangeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const WorkingTreeChangeDirectoryGroup *group = groupAt(index);
    const WorkingTreeChange *change = group ? nullptr : changeAt(index);
    switch (role) {
    case Qt::DisplayRole:
        return displayPathAt(index);
    case Qt::ToolTipRole:
        if (group)
            return PlainToolTip::text(WorkingTreeDirectoryRow{*group, isExpanded(group->id()), m_disabled}.helpText());
        return change ? PlainToolTip::text(change->path) : QString();
    case ItemIdRole:
        return group ? group->id() : change ? change->id() : QString();
    case IsDirectoryRole:
        return group != nullptr;
    case DepthRole:
        return depth(index);
    case PathRole:
        return group ? group->directoryPath : change ? change->path : QString();
    default:
        return {};
    }
}

Qt::ItemFlags WorkingTreeChangeListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Folder rows are off while an operation runs; change rows stay clickable.
    if (groupAt(index) && m_disabled)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

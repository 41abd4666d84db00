/*
 * A two-level tree model over a change list: top-level nodes are changes or folders, and a folder
 * node holds its change rows as children. setChanges takes one of three paths. It updates values
 * in place when the entries are unchanged, inserts a large first list in timed slices, or builds
 * every node and reconciles it with the shown ones by id through syncKeyedRows. Child indexes
 * carry their folder's Node as internal pointer and top-level indexes carry null, so node
 * positions are renumbered after each insert, remove or move. Selection, expansion and the
 * disabled state live in the model and are copied into rows as they are made.
 */
#include "Views/Workspace/WorkingTreeChangeListModel.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Platform/LosslessText.h"
#include "Views/Common/KeyedRowSync.h"

#include <algorithm>

// One top-level row with its id; children stay empty for a change node.
struct WorkingTreeChangeListModel::Node
{
    QString id;
    Row row; // the folder or the change
    std::vector<Row> children; // a folder's changes
    // Kept equal to the node's index in m_nodes by renumber. parent() and indexes under a folder
    // read it instead of searching.
    int position = 0;
    // Where the row's change, or the folder's changes in their order, stand in m_changes.
    QList<qsizetype> sources;

    WorkingTreeDirectoryRow *folder() { return std::get_if<WorkingTreeDirectoryRow>(&row); }
    const WorkingTreeDirectoryRow *folder() const { return std::get_if<WorkingTreeDirectoryRow>(&row); }
};

namespace {

// True when `id` is the change's id ("area:path"), without building the id.
bool hasId(const WorkingTreeChange &change, const QString &id)
{
    // Matches the path at the end of the id, then the colon, then the area raw value before it.
    // For path "a/b.cpp" and id "staged:a/b.cpp", pathStart is 7, id[6] must be ':' and the first
    // six characters must equal the area's raw value. An id no longer than the path fails at
    // pathStart > 0.
    const qsizetype pathStart = id.size() - change.path.size();
    return pathStart > 0 && id.at(pathStart - 1) == u':' && QStringView(id).mid(pathStart) == change.path
        && QStringView(id).first(pathStart - 1) == rawValue(change.area);
}

// Child rows are identified by change id, and folder rows by group id.
QString idOf(const WorkingTreeChangeListRow &row)
{
    if (const auto *change = std::get_if<WorkingTreeChangeRow>(&row))
        return change->change.id();
    return std::get<WorkingTreeDirectoryRow>(row).group.id();
}

} // namespace

WorkingTreeChangeListModel::WorkingTreeChangeListModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // A zero-interval single-shot timer lets the event loop run between slices; insertNextSlice
    // restarts it while items remain.
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &WorkingTreeChangeListModel::insertNextSlice);
}

WorkingTreeChangeListModel::~WorkingTreeChangeListModel() = default;

WorkingTreeChangeRow WorkingTreeChangeListModel::changeRow(const WorkingTreeChange &change, const QString &folder) const
{
    WorkingTreeChangeRow row;
    row.change = change;
    // A null folder marks a top-level change, which keeps its full path and the row's default
    // depth. Inside a folder, the path is shortened and the depth is 1.
    if (!folder.isNull()) {
        row.displayPath = WorkingTreeChangeList::displayPath(change, folder);
        row.depth = 1;
    }
    // Selection is decided by matching the id, so a row rebuilt later comes out selected again.
    row.isSelected = m_selectedId && hasId(change, *m_selectedId);
    row.isDisabled = m_disabled;
    return row;
}

std::vector<WorkingTreeChangeListModel::Row> WorkingTreeChangeListModel::childRows(
    const WorkingTreeChangeDirectoryGroup &group) const
{
    std::vector<Row> rows;
    rows.reserve(size_t(group.changes.size()));
    for (const WorkingTreeChange &change : group.changes)
        rows.emplace_back(changeRow(change, group.directoryPath));
    return rows;
}

void WorkingTreeChangeListModel::fillChildren(Node &node) const
{
    // Only folders get children; a change node is left unchanged.
    if (const WorkingTreeDirectoryRow *folder = node.folder())
        node.children = childRows(folder->group);
}

std::unique_ptr<WorkingTreeChangeListModel::Node> WorkingTreeChangeListModel::changeNode(qsizetype source) const
{
    auto node = std::make_unique<Node>();
    // m_changes is read through at(): it shares its entries with the snapshot, and the
    // non-const [] would copy every one of them.
    const WorkingTreeChange &change = m_changes.at(source);
    node->id = change.id();
    node->row = changeRow(change, QString());
    node->sources = {source};
    return node;
}

std::unique_ptr<WorkingTreeChangeListModel::Node> WorkingTreeChangeListModel::groupedNode(
    const QList<qsizetype> &positions) const
{
    // One position makes a change node, and several make a folder node.
    if (positions.size() == 1)
        return changeNode(positions.first());
    const WorkingTreeChange &first = m_changes.at(positions.first());
    WorkingTreeChangeDirectoryGroup group{first.area, first.path.left(first.path.indexOf(u'/')), {}};
    group.changes.reserve(positions.size());
    for (qsizetype i : positions)
        group.changes.append(m_changes.at(i));
    auto node = std::make_unique<Node>();
    node->id = group.id();
    // The expanded flag is read from m_expanded, so a folder keeps its state across rebuilds and
    // refreshes.
    node->row = WorkingTreeDirectoryRow{std::move(group), m_expanded.contains(node->id), m_disabled};
    // The positions are kept so that updateInPlace can refetch each change from m_changes.
    node->sources = positions;
    return node;
}

std::vector<std::unique_ptr<WorkingTreeChangeListModel::Node>> WorkingTreeChangeListModel::buildNodes()
{
    std::vector<std::unique_ptr<Node>> nodes;
    if (!m_searchText.isEmpty()) {
        // Searching shows the matches flat, with full paths, in their given order.
        for (qsizetype i = 0; i < m_changes.size(); ++i) {
            if (WorkingTreeChangeList::matchesSearch(m_changes.at(i), m_searchText))
                nodes.push_back(changeNode(i));
        }
    } else {
        // The cached grouping is reused while it fits the current list; otherwise it is
        // recomputed.
        if (!m_grouping.fits(m_changes))
            m_grouping = ChangeListGrouping(m_changes);
        nodes.reserve(size_t(m_grouping.positions().size()));
        for (const QList<qsizetype> &positions : m_grouping.positions())
            nodes.push_back(groupedNode(positions));
    }
    // Positions are assigned here. insertNodes renumbers again once nodes enter m_nodes.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->position = int(i);
    return nodes;
}

void WorkingTreeChangeListModel::setChanges(const QList<WorkingTreeChange> &changes, const ChangeListGrouping &prepared)
{
    // The same entries in the same order, their line counts aside (the counts arriving after
    // the list, a refresh that changed no file): every row keeps its place, and only the
    // rows whose values changed are touched, without sorting again.
    const bool sameEntries = changes.size() == m_changes.size()
        && std::equal(changes.cbegin(), changes.cend(), m_changes.cbegin(),
                      [](const WorkingTreeChange &a, const WorkingTreeChange &b) { return a.sameEntry(b); });
    // m_changes is replaced before any path runs, so every path reads the new values.
    m_changes = changes;
    // A grouping prepared by the caller is taken when it fits. Otherwise buildNodes or startSlices
    // check the old grouping again.
    if (prepared.fits(changes))
        m_grouping = prepared;
    // Slices are used only for a first list (no rows yet) with no search and more than
    // kChangesPerSlice changes. Any other new list is built whole and reconciled.
    if (sameEntries)
        updateInPlace(); // rows still to come are made from the new values
    else if (m_nodes.empty() && m_searchText.isEmpty() && changes.size() > kChangesPerSlice)
        startSlices();
    else
        syncTopLevel(buildNodes());
}

void WorkingTreeChangeListModel::startSlices()
{
    if (!m_grouping.fits(m_changes))
        m_grouping = ChangeListGrouping(m_changes);
    // The first slice is inserted at once, and the rest follow through the timer.
    m_nextItem = 0;
    insertNextSlice();
}

void WorkingTreeChangeListModel::insertNextSlice()
{
    const QList<QList<qsizetype>> &items = m_grouping.positions();
    std::vector<std::unique_ptr<Node>> slice;
    qsizetype changes = 0;
    // Whole items are taken until the count reaches kChangesPerSlice, so a folder is never split
    // and a slice may overshoot. With a limit of 500, items of 300 and 400 changes both go into
    // one slice of 700.
    while (m_nextItem < items.size() && changes < kChangesPerSlice) {
        slice.push_back(groupedNode(items.at(m_nextItem)));
        changes += items.at(m_nextItem).size();
        ++m_nextItem;
    }
    // Slices are always appended after the rows already shown.
    insertNodes(int(m_nodes.size()), std::move(slice));
    if (m_nextItem < items.size())
        m_sliceTimer.start();
}

void WorkingTreeChangeListModel::stopSlices()
{
    m_sliceTimer.stop();
}

void WorkingTreeChangeListModel::insertNodes(int at, std::vector<std::unique_ptr<Node>> nodes)
{
    if (nodes.empty())
        return;
    // Children are made before beginInsertRows, so views see complete folders.
    for (const auto &node : nodes)
        fillChildren(*node);
    const int count = int(nodes.size());
    beginInsertRows({}, at, at + count - 1);
    m_nodes.insert(m_nodes.begin() + at, std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
    // Nodes after the insert point shift, so their positions are refreshed before endInsertRows.
    renumber(size_t(at));
    endInsertRows();
    // Expanded folders are announced after the insert, once their indexes are valid.
    for (int row = at; row < at + count; ++row) {
        const Node &node = *m_nodes[size_t(row)];
        if (node.folder() && node.folder()->isExpanded)
            emit expansionChanged(createIndex(row, 0, nullptr), true);
    }
}

void WorkingTreeChangeListModel::updateInPlace()
{
    // The folder, the path shown, the selection and the disabled state follow from the entry
    // and stay; only the change values are replaced. Runs of changed siblings are told in one
    // dataChanged each.
    const auto tell = [this](const QModelIndex &parent, const std::vector<int> &changedRows) {
        for (size_t first = 0; first < changedRows.size();) {
            size_t last = first;
            while (last + 1 < changedRows.size() && changedRows[last + 1] == changedRows[last] + 1)
                ++last;
            emit dataChanged(index(changedRows[first], 0, parent), index(changedRows[last], 0, parent));
            first = last + 1;
        }
    };
    std::vector<int> changedNodes;
    for (size_t at = 0; at < m_nodes.size(); ++at) {
        Node &node = *m_nodes[at];
        if (WorkingTreeDirectoryRow *folder = node.folder()) {
            bool changed = false;
            std::vector<int> changedChildren;
            // sources and children run in the same order, so k indexes both the folder's group and
            // its child rows.
            for (qsizetype k = 0; k < node.sources.size(); ++k) {
                const WorkingTreeChange &fresh = m_changes.at(node.sources[k]);
                // The folder's own copy and the child row are checked separately. The folder row
                // is signalled if its group changed, and each child only if its own row did.
                if (folder->group.changes[k] != fresh) {
                    folder->group.changes[k] = fresh;
                    changed = true;
                }
                auto &child = std::get<WorkingTreeChangeRow>(node.children[size_t(k)]);
                if (child.change != fresh) {
                    child.change = fresh;
                    changedChildren.push_back(int(k));
                }
            }
            if (changed)
                changedNodes.push_back(int(at));
            // An empty run list emits nothing.
            tell(createIndex(int(at), 0, nullptr), changedChildren);
        } else {
            auto &row = std::get<WorkingTreeChangeRow>(node.row);
            const WorkingTreeChange &fresh = m_changes.at(node.sources.first());
            if (row.change != fresh) {
                row.change = fresh;
                changedNodes.push_back(int(at));
            }
        }
    }
    // Top-level rows are signalled after all children.
    tell({}, changedNodes);
}

void WorkingTreeChangeListModel::resetChanges(const QList<WorkingTreeChange> &changes)
{
    // Any slicing in progress is cancelled. The whole tree is rebuilt inside a model reset,
    // without reconciliation, so rows keep no identity across it.
    stopSlices();
    beginResetModel();
    m_changes = changes;
    m_nodes = buildNodes();
    // buildNodes leaves children empty; insertNodes fills them on the other paths, and here it is
    // done directly.
    for (const auto &node : m_nodes)
        fillChildren(*node);
    endResetModel();
}

void WorkingTreeChangeListModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // A search switches between the flat match list and the grouped list. The reconciliation then
    // moves, inserts and removes rows by id.
    syncTopLevel(buildNodes());
}

void WorkingTreeChangeListModel::renumber(size_t from)
{
    for (size_t i = from; i < m_nodes.size(); ++i)
        m_nodes[i]->position = int(i);
}

void WorkingTreeChangeListModel::syncTopLevel(std::vector<std::unique_ptr<Node>> fresh)
{
    // A whole list: the rows still to come of an earlier one are in it.
    stopSlices();
    // Ids are collected first because update moves the sources out of the fresh nodes.
    QList<QString> freshIds;
    freshIds.reserve(qsizetype(fresh.size()));
    for (const auto &node : fresh)
        freshIds.append(node->id);

    // The adapter through which syncKeyedRows edits the top-level rows by id. Each edit is wrapped
    // in the matching begin/end signals, and the shifted nodes are renumbered.
    struct Ops
    {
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
            // The fresh nodes are moved out of the vector; insertNodes fills their children.
            model.insertNodes(at,
                              {std::make_move_iterator(fresh.begin() + freshFirst),
                               std::make_move_iterator(fresh.begin() + freshLast + 1)});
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
            Node &next = *fresh[size_t(freshAt)];
            // Sources are always taken from the fresh node, because positions in m_changes can
            // shift even when the row compares equal.
            node.sources = std::move(next.sources);
            // An equal row emits nothing.
            if (node.row == next.row)
                return;
            // A changed folder has its children reconciled under it before the row itself is
            // replaced.
            if (const WorkingTreeDirectoryRow *folder = next.folder()) {
                std::vector<Row> children = model.childRows(folder->group);
                model.syncChildren(node, children);
            }
            node.row = next.row;
            const QModelIndex changed = model.createIndex(at, 0, nullptr);
            emit model.dataChanged(changed, changed);
        }
    } ops{*this, fresh};
    syncKeyedRows(ops, freshIds);
}

void WorkingTreeChangeListModel::syncChildren(Node &node, std::vector<Row> &fresh)
{
    QList<QString> freshIds;
    freshIds.reserve(qsizetype(fresh.size()));
    for (const Row &row : fresh)
        freshIds.append(idOf(row));

    struct Ops
    {
        WorkingTreeChangeListModel &model;
        Node &node;
        std::vector<Row> &fresh;
        // The folder's index is derived from its position; child edits are signalled under it.
        QModelIndex parent() const { return model.createIndex(node.position, 0, nullptr); }
        int size() const { return int(node.children.size()); }
        QString idAt(int i) const { return idOf(node.children[size_t(i)]); }
        void remove(int first, int last)
        {
            model.beginRemoveRows(parent(), first, last);
            node.children.erase(node.children.begin() + first, node.children.begin() + last + 1);
            model.endRemoveRows();
        }
        void insert(int at, int freshFirst, int freshLast)
        {
            model.beginInsertRows(parent(), at, at + freshLast - freshFirst);
            // Fresh rows are copied here, not moved, because fresh is owned by the caller.
            node.children.insert(node.children.begin() + at, fresh.begin() + freshFirst, fresh.begin() + freshLast + 1);
            model.endInsertRows();
        }
        void move(int from, int to)
        {
            model.beginMoveRows(parent(), from, from, parent(), to);
            Row row = std::move(node.children[size_t(from)]);
            node.children.erase(node.children.begin() + from);
            node.children.insert(node.children.begin() + to, std::move(row));
            model.endMoveRows();
        }
        void update(int at, int freshAt)
        {
            if (node.children[size_t(at)] == fresh[size_t(freshAt)])
                return;
            node.children[size_t(at)] = fresh[size_t(freshAt)];
            // A child index carries its folder node as the internal pointer.
            const QModelIndex changed = model.createIndex(at, 0, &node);
            emit model.dataChanged(changed, changed);
        }
    } ops{*this, node, fresh};
    syncKeyedRows(ops, freshIds);
}

void WorkingTreeChangeListModel::setExpanded(const QString &groupId, bool expanded)
{
    // The set is updated even when the folder isn't shown, so a folder built later opens as set.
    if (expanded == m_expanded.contains(groupId))
        return;
    if (expanded)
        m_expanded.insert(groupId);
    else
        m_expanded.remove(groupId);
    const QModelIndex index = indexOfId(groupId);
    if (!index.isValid())
        return;
    WorkingTreeDirectoryRow *folder = m_nodes[size_t(index.row())]->folder();
    // The row's flag is kept in step with m_expanded.
    folder->isExpanded = expanded;
    emit dataChanged(index, index);
    emit expansionChanged(index, expanded);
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
    // Both the previously selected row and the newly selected row are refreshed; either may be
    // absent or not shown.
    for (const std::optional<QString> &touched : {previous, id}) {
        if (!touched)
            continue;
        const QModelIndex index = indexOfId(*touched);
        auto *change = index.isValid() ? std::get_if<WorkingTreeChangeRow>(mutableRowAt(index)) : nullptr;
        if (!change)
            continue;
        // The flag is recomputed from the stored id rather than the loop value, so the old row is
        // cleared and the new one set.
        change->isSelected = m_selectedId && hasId(change->change, *m_selectedId);
        emit dataChanged(index, index);
    }
}

void WorkingTreeChangeListModel::setDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    // Every row, top-level and child, gets the flag. Then one dataChanged covers all top-level
    // rows, and one per folder covers its children.
    const auto disable = [disabled](Row &row) {
        std::visit([disabled](auto &value) { value.isDisabled = disabled; }, row);
    };
    for (const auto &node : m_nodes) {
        disable(node->row);
        for (Row &child : node->children)
            disable(child);
    }
    if (!m_nodes.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    for (const auto &node : m_nodes) {
        if (!node->children.empty()) {
            const QModelIndex parent = createIndex(node->position, 0, nullptr);
            emit dataChanged(index(0, 0, parent), index(int(node->children.size()) - 1, 0, parent));
        }
    }
}

WorkingTreeChangeListModel::Row *WorkingTreeChangeListModel::mutableRowAt(const QModelIndex &index)
{
    // The rows belong to this model, so the const result of rowAt can be handed out as mutable
    // here.
    return const_cast<Row *>(rowAt(index));
}

const WorkingTreeChangeListModel::Row *WorkingTreeChangeListModel::rowAt(const QModelIndex &index) const
{
    // Invalid indexes and indexes of other models give no row.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    // A non-null internal pointer marks a child row and is its folder node.
    if (auto *parentNode = static_cast<Node *>(index.internalPointer()))
        return &parentNode->children[size_t(index.row())];
    return &m_nodes[size_t(index.row())]->row;
}

const WorkingTreeChange *WorkingTreeChangeListModel::changeAt(const QModelIndex &index) const
{
    const Row *row = rowAt(index);
    const auto *change = row ? std::get_if<WorkingTreeChangeRow>(row) : nullptr;
    return change ? &change->change : nullptr;
}

const WorkingTreeChangeDirectoryGroup *WorkingTreeChangeListModel::groupAt(const QModelIndex &index) const
{
    const Row *row = rowAt(index);
    const auto *folder = row ? std::get_if<WorkingTreeDirectoryRow>(row) : nullptr;
    return folder ? &folder->group : nullptr;
}

QString WorkingTreeChangeListModel::displayPathAt(const QModelIndex &index) const
{
    const Row *row = rowAt(index);
    if (!row)
        return {};
    if (const auto *folder = std::get_if<WorkingTreeDirectoryRow>(row))
        return folder->group.directoryPath;
    const auto &change = std::get<WorkingTreeChangeRow>(*row);
    // Top-level changes have no display path and show their full path.
    return change.displayPath.value_or(change.change.path);
}

QModelIndex WorkingTreeChangeListModel::indexOfId(const QString &id) const
{
    // A linear search; each folder's id is checked before its children.
    for (const auto &node : m_nodes) {
        if (node->id == id)
            return createIndex(node->position, 0, nullptr);
        for (size_t i = 0; i < node->children.size(); ++i) {
            if (std::get<WorkingTreeChangeRow>(node->children[i]).change.id() == id)
                return createIndex(int(i), 0, node.get());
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
    // Only top-level rows have children. A child index as parent, or a row past the end, gives no
    // index.
    if (parent.internalPointer() || parent.row() >= int(m_nodes.size()))
        return {};
    Node *node = m_nodes[size_t(parent.row())].get();
    if (row >= int(node->children.size()))
        return {};
    return createIndex(row, 0, node);
}

QModelIndex WorkingTreeChangeListModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    auto *node = static_cast<Node *>(child.internalPointer());
    // A null pointer means a top-level row, which has no parent; otherwise the folder's stored
    // position gives the parent's row.
    return node ? createIndex(node->position, 0, nullptr) : QModelIndex();
}

int WorkingTreeChangeListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_nodes.size());
    if (parent.internalPointer() || parent.column() != 0)
        return 0;
    // Change nodes have no children, so they report 0.
    return int(m_nodes[size_t(parent.row())]->children.size());
}

int WorkingTreeChangeListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant WorkingTreeChangeListModel::data(const QModelIndex &index, int role) const
{
    const Row *row = rowAt(index);
    if (!row)
        return {};
    const auto *folder = std::get_if<WorkingTreeDirectoryRow>(row);
    const auto *change = std::get_if<WorkingTreeChangeRow>(row);
    switch (role) {
    // Folders show their folder path, and changes show the path from displayPathAt.
    case Qt::DisplayRole: return LosslessText::displayed(displayPathAt(index));
    case Qt::ToolTipRole:
        // A change's tooltip always shows its full path, even inside a folder.
        return PlainToolTip::text(folder ? folder->helpText() : LosslessText::displayed(change->change.path));
    case ItemIdRole: return folder ? folder->group.id() : change->change.id();
    case IsDirectoryRole: return folder != nullptr;
    case DepthRole: return depth(index);
    case PathRole: return folder ? folder->group.directoryPath : change->change.path;
    default: return {};
    }
}

Qt::ItemFlags WorkingTreeChangeListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Folder rows are off while an operation runs; change rows stay clickable.
    if (groupAt(index) && m_disabled)
        return Qt::NoItemFlags;
    // ItemIsSelectable is never set; the selected change is marked through setSelectedChangeId
    // instead.
    return Qt::ItemIsEnabled;
}

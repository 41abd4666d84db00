#pragma once

#include "Utilities/ChangeListGrouping.h"
#include "Views/Workspace/WorkingTreeChangeListItem.h"
#include "Views/Workspace/WorkingTreeChangeRow.h"
#include "Views/Workspace/WorkingTreeDirectoryRow.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// One painted row of a change list: a folder or a change.
using WorkingTreeChangeListRow = std::variant<WorkingTreeDirectoryRow, WorkingTreeChangeRow>;

// One area's change list as a tree: folder rows hold their changes as children; while a
// search text is set the list is flat. Refreshes insert, remove, move and update rows in
// place so selection, scroll position and persistent indexes survive; only a change of
// repository resets. A long list coming into an empty model joins it in slices of about
// kChangesPerSlice changes, the first at once and each next one in an event of its own, so
// the rows in view are painted early and the GUI thread never makes thousands of rows in one go. The set of expanded folders is kept by folder identity and never
// pruned, so a folder that comes back is expanded again. Each row is prepared as the value
// its delegate paints (selection, expansion and the disabled state included).
class WorkingTreeChangeListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    using Row = WorkingTreeChangeListRow;

    enum Role {
        ItemIdRole = Qt::UserRole + 1, // folder id or change id
        IsDirectoryRole,
        DepthRole, // 0 on its own, 1 inside a folder
        PathRole, // full path, or folder name
    };

    static constexpr qsizetype kChangesPerSlice = 1000;

    explicit WorkingTreeChangeListModel(QObject *parent = nullptr);
    ~WorkingTreeChangeListModel() override;

    // A refresh of the same repository: rows change in place. A grouping prepared for these
    // paths (worked out off the GUI thread) spares sorting them here; one that does not fit
    // them is ignored.
    void setChanges(const QList<WorkingTreeChange> &changes, const ChangeListGrouping &prepared = {});
    // Another repository: the rows start anew. The expanded folders and the selection are
    // the screen's, which outlives a change of repository, so they stay.
    void resetChanges(const QList<WorkingTreeChange> &changes);
    const QList<WorkingTreeChange> &changes() const { return m_changes; }

    void setSearchText(const QString &text);
    QString searchText() const { return m_searchText; }

    bool isExpanded(const QString &groupId) const { return m_expanded.contains(groupId); }
    void setExpanded(const QString &groupId, bool expanded);
    void toggleExpanded(const QString &groupId);
    QSet<QString> expandedGroupIds() const { return m_expanded; }

    void setSelectedChangeId(const std::optional<QString> &id);
    std::optional<QString> selectedChangeId() const { return m_selectedId; }

    // An operation is running: staging boxes and folder rows are off.
    void setDisabled(bool disabled);
    bool isDisabled() const { return m_disabled; }

    // The prepared row; nullptr for an index of another model.
    const Row *rowAt(const QModelIndex &index) const;
    // nullptr when the index is not of that kind.
    const WorkingTreeChange *changeAt(const QModelIndex &index) const;
    const WorkingTreeChangeDirectoryGroup *groupAt(const QModelIndex &index) const;
    int depth(const QModelIndex &index) const { return index.parent().isValid() ? 1 : 0; }
    // The folder-relative path inside a folder, else the full path.
    QString displayPathAt(const QModelIndex &index) const;
    QModelIndex indexOfId(const QString &id) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A folder row opened or closed; the view follows.
    void expansionChanged(const QModelIndex &index, bool expanded);

private:
    struct Node;

    // The top-level rows; a folder's change rows are prepared only when it joins the list or
    // changes (fillChildren), so a refresh does not rebuild every row of every folder.
    std::vector<std::unique_ptr<Node>> buildNodes();
    std::unique_ptr<Node> changeNode(qsizetype source) const;
    // A grouping item: one change on its own, or a folder of them.
    std::unique_ptr<Node> groupedNode(const QList<qsizetype> &positions) const;
    void insertNodes(int at, std::vector<std::unique_ptr<Node>> nodes);
    void startSlices();
    void insertNextSlice();
    void stopSlices();
    WorkingTreeChangeRow changeRow(const WorkingTreeChange &change, const QString &folder) const;
    std::vector<Row> childRows(const WorkingTreeChangeDirectoryGroup &group) const;
    void fillChildren(Node &node) const;
    void syncTopLevel(std::vector<std::unique_ptr<Node>> fresh);
    // m_changes holds the same entries as the rows, with other values: update them in place.
    void updateInPlace();
    void syncChildren(Node &node, std::vector<Row> &fresh);
    void renumber(size_t from);
    // The prepared row behind an index of this model, to change its state in place.
    Row *mutableRowAt(const QModelIndex &index);

    QList<WorkingTreeChange> m_changes;
    // The grouping of m_changes' paths, once needed; kept while the paths stay.
    ChangeListGrouping m_grouping;
    std::vector<std::unique_ptr<Node>> m_nodes;
    QString m_searchText;
    QSet<QString> m_expanded;
    std::optional<QString> m_selectedId;
    bool m_disabled = false;
    // The first grouping item of the next slice, made from m_changes when its turn comes.
    qsizetype m_nextItem = 0;
    QTimer m_sliceTimer;
};

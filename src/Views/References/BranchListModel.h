#pragma once

#include "Models/GitRecords.h"
#include "Views/Common/KeyedListModel.h"

// One row of the branch list: a section's header ("当前分支", "其他分支 (n)") or a branch,
// prepared with what its row shows.
struct BranchListRow
{
    enum class Kind { section, branch };

    Kind kind = Kind::branch;
    QString title; // a section's header
    QString name; // a branch's whole name ("origin/main" for a remote one)
    bool isLocal = true;
    bool isCurrentRow = false;
    QString commitMessage; // empty: no line for it

    QString key() const;
    bool operator==(const BranchListRow &) const = default;
};

// The branches after the filter and the search, in their loaded order: the current branch
// in its own section first, then the others under their count. A new search or load moves,
// inserts and removes rows in place.
class BranchListModel : public KeyedListModel<BranchListRow>
{
    Q_OBJECT

public:
    explicit BranchListModel(QObject *parent = nullptr);

    // The rows of these (already filtered) branches.
    void setBranches(const QList<Branch> &branches);
    static QList<BranchListRow> rowsOf(const QList<Branch> &branches);
    // Section headers are not chosen.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    QVariant rowData(const BranchListRow &row, int role) const override;
};

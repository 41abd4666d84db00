#pragma once

#include "Models/WorkspaceOperations.h"
#include "Views/Common/KeyedListModel.h"

// One submodule prepared for its row, keyed by its path: the state text and whether it is
// drawn in orange.
struct SubmoduleRow
{
    GitSubmoduleInfo submodule;
    QString stateText; // 未初始化, 提交不一致 or 已就绪
    bool stateIsWarning = false;

    static SubmoduleRow make(const GitSubmoduleInfo &submodule);
    QString key() const { return submodule.path; }
    bool operator==(const SubmoduleRow &) const = default;
};

// The repository's submodules in the snapshot's order; a row keeps its identity by path
// from one snapshot to the next.
class SubmoduleListModel : public KeyedListModel<SubmoduleRow>
{
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    void setSubmodules(const QList<GitSubmoduleInfo> &submodules);

protected:
    QVariant rowData(const SubmoduleRow &row, int role) const override;
};

#pragma once

#include "Views/Common/KeyedListModel.h"

#include <QString>

// One active Git Flow branch, keyed by its full name; `canFinish` is off while a workspace
// operation runs.
struct GitFlowBranchRow
{
    QString name;
    bool canFinish = true;

    QString key() const { return name; }
    bool operator==(const GitFlowBranchRow &) const = default;
};

class GitFlowBranchListModel : public KeyedListModel<GitFlowBranchRow>
{
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    void setBranches(const QList<QString> &names, bool canFinish);

protected:
    QVariant rowData(const GitFlowBranchRow &row, int role) const override;
};

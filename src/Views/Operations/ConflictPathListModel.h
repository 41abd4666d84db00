#pragma once

#include "Views/Common/KeyedListModel.h"

#include <QString>

// One conflicted path of the resolver's list: the path as git gave it (its key, passed back
// to the view model) and as it is shown.
struct ConflictPathRow
{
    QString path;
    QString shown;

    QString key() const { return path; }
    bool operator==(const ConflictPathRow &) const = default;
};

// The paths still in conflict, in the snapshot's order.
class ConflictPathListModel : public KeyedListModel<ConflictPathRow>
{
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    void setPaths(const QList<QString> &paths);

protected:
    QVariant rowData(const ConflictPathRow &row, int role) const override;
};

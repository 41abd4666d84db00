#pragma once

#include "Models/WorkingTreeChange.h"

#include <QList>
#include <QString>

// How one change list is shown: its root-level files and its top-level folders with two or
// more changes, in file-name order (NaturalOrder), each item as positions in the list (one
// position is a file shown on its own, more are a folder's changes in their order). The
// order follows from the paths alone, so it can be worked out on a pool thread and used on
// the GUI thread for any list with the same paths.
class ChangeListGrouping
{
public:
    ChangeListGrouping() = default;
    explicit ChangeListGrouping(const QList<WorkingTreeChange> &changes);

    // True when it was worked out for these paths in this order.
    bool fits(const QList<WorkingTreeChange> &changes) const;
    const QList<QList<qsizetype>> &positions() const { return m_positions; }

private:
    QList<QString> m_paths;
    QList<QList<qsizetype>> m_positions;
};

#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/Operations/GitFlowBranchListModel.h"

// An active Git Flow branch: the branch symbol and name, and "完成并合并" at the right end.
class GitFlowBranchRowDelegate : public RowDelegate<GitFlowBranchListModel>
{
    Q_OBJECT

public:
    using RowDelegate::RowDelegate;

    static QString finishText() { return QStringLiteral("完成并合并"); }
    // Where the row's button sits.
    QRect finishButtonRect(const QStyleOptionViewItem &option) const;

signals:
    void finishRequested(const QString &branch);

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const GitFlowBranchRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const GitFlowBranchRow &row) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

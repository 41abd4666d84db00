#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/Operations/SubmoduleListModel.h"

#include <QColor>

// A submodule: a box in blue (an orange warning for a merge conflict), the name in
// semibold, the path monospaced, the URL when there is one, the state text and "更新".
class SubmoduleRowDelegate : public RowDelegate<SubmoduleListModel>
{
    Q_OBJECT

public:
    using RowDelegate::RowDelegate;

    static QString updateText() { return QStringLiteral("更新"); }
    QRect updateButtonRect(const QStyleOptionViewItem &option) const;
    // What the row paints, for tests: its symbol, the text lines, the state colour.
    static QString symbolName(const SubmoduleRow &row);
    static QStringList textLines(const SubmoduleRow &row);
    static QColor stateColor(const SubmoduleRow &row, const QPalette &palette);

signals:
    // The row's path, exactly as listed.
    void updateRequested(const QString &path);

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const SubmoduleRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const SubmoduleRow &row) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

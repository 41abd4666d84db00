#pragma once

#include "Models/RepositoryDashboard.h"
#include "Views/Common/KeyedListModel.h"
#include "Views/Common/RowDelegate.h"

#include <QHash>

// One card of a lane, keyed by the item's id so a refresh that merges another repository's
// entry inserts and removes around it and the selection and scroll position stay.
struct DashboardWorkRow
{
    RepositoryDashboardItem item{};

    QString key() const { return item.id; }
    bool operator==(const DashboardWorkRow &) const = default;
};
// Its fields (texts, an id, enums, an optional date) hold no pointer into themselves, so a
// merge that puts cards above 2,000 others moves them as bytes.
Q_DECLARE_TYPEINFO(DashboardWorkRow, Q_RELOCATABLE_TYPE);

class DashboardLaneModel : public KeyedListModel<DashboardWorkRow>
{
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    void setItems(const QList<RepositoryDashboardItem> &items);

protected:
    QVariant rowData(const DashboardWorkRow &row, int role) const override;
};

// Paints a card: the item's symbol in its tone, then the repository's avatar and name, the
// title in at most two lines, the subtitle, and the detail with the status and "打开". The
// selected card has the accent tint.
class DashboardWorkRowDelegate : public RowDelegate<DashboardLaneModel>
{
    Q_OBJECT

public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const DashboardWorkRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const DashboardWorkRow &row) const override;

private:
    int titleLineCount(const QString &title, int width) const;

    // Lines of each title per width (the list's and the column's): a merge lays out every card
    // of the lane again, and wrapping the titles is most of that work.
    mutable QHash<int, QHash<QString, int>> m_titleLines;
    // The widths in m_titleLines, the one used last at the end, and the titles kept over all
    // of them. Older widths go past 16 widths or 40,000 titles.
    static constexpr qsizetype kTitleWidthsKept = 16;
    static constexpr qsizetype kTitleLinesKept = 40000;
    mutable QList<int> m_titleWidths;
    mutable qsizetype m_titleLineCount = 0;
    // The height of everything but the title's lines, and the title's line spacing.
    mutable int m_fixedHeight = -1;
    mutable int m_titleLineSpacing = 0;
};

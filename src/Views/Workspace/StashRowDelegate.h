#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/Workspace/StashListModel.h"

#include <QDateTime>

#include <functional>

// A stash row: purple archive symbol, the displayed summary (two lines at most), a meta line
// of reference, original branch and relative date, and the "#n" index badge.
class StashRowDelegate : public RowDelegate<StashListModel>
{
    Q_OBJECT

public:
    explicit StashRowDelegate(const StashListModel *model, QObject *parent = nullptr);

    // The clock relative dates are measured against (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // The meta line as painted: reference, then branch and relative date when present.
    QStringList metaTexts(const GitStashInfo &stash) const;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const StashRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const StashRow &row) const override;

private:
    std::function<QDateTime()> m_clock;
};

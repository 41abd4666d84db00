#pragma once

#include "Models/GitWorkspaceSnapshot.h"

#include <QDateTime>
#include <QStyledItemDelegate>

#include <functional>

// A stash row: purple archive symbol, the displayed summary (two lines at most), a meta line
// of reference, original branch and relative date, and the "#n" index badge.
class StashRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit StashRowDelegate(QObject *parent = nullptr);

    // The clock relative dates are measured against (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // The meta line as painted: reference, then branch and relative date when present.
    QStringList metaTexts(const GitStashInfo &stash) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<QDateTime()> m_clock;
};

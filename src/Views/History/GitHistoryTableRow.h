#pragma once

#include "Models/GitHistory.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QPalette;

// What one row of the history table shows beside its graph: the reference badges in their
// order, the search match and the row's background, dimming and divider.
class GitHistoryTableRow
{
public:
    static constexpr double descriptionInset = 7;
    static constexpr double spacing = 5;
    static constexpr int inlineBadgeLimit = 3;
    static constexpr double badgeShare = 0.5;
    static constexpr double dimmedOpacity = 0.28;
    static constexpr double alternateOpacity = 0.035;
    static constexpr double dividerOpacity = 0.32;

    // Current references first, then remote branches, then by name as a file browser
    // sorts (case-insensitive, digit runs as numbers); ties keep the given order.
    static QList<GitReference> sortedReferences(const QList<GitReference> &references);

    // The search text as typed, contained case-insensitively in the message, author, e-mail,
    // full hash or a reference's display name. An empty search matches every row.
    static bool matchesSearch(const QString &search, const QString &message, const QString &author,
                              const QString &authorEmail, const QString &hash, const QList<GitReference> &references);

    // Where the badges of a description cell go: up to three badges, then "+N". Together they
    // take at most half the cell: long names are narrowed (widest first) so the message keeps
    // the other half.
    struct BadgeLayout
    {
        QList<QRectF> badges;
        std::optional<QRectF> overflow;
        QString overflowTitle;
        double messageLeft = 0;
    };
    static BadgeLayout badgeLayout(const QList<GitReference> &sortedReferences, const QRectF &cell);

    // "message，author，short hash"
    static QString accessibleText(const QString &message, const QString &author, const QString &shortHash);

    // Selection beats alternation; the row's opacity already set by the caller.
    static void paintBackground(QPainter *painter, const QRectF &rect, bool selected, bool alternate,
                                const QPalette &palette);
    // Along the bottom edge, never dimmed.
    static void paintDivider(QPainter *painter, const QRectF &rect, const QPalette &palette);

    GitHistoryTableRow() = delete;
};

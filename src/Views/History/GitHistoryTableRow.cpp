#include "Views/History/GitHistoryTableRow.h"

#include "Utilities/ColorPalette.h"
#include "Utilities/NaturalOrder.h"
#include "Utilities/TextFilter.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/GitReferenceBadge.h"

#include <QPainter>


QList<GitReference> GitHistoryTableRow::sortedReferences(const QList<GitReference> &references)
{
    QList<GitReference> sorted = references;
    NaturalOrder::sort(
        sorted, [](const GitReference &reference) { return reference.displayName; },
        [](const GitReference &a, const GitReference &b) {
            if (a.isCurrent != b.isCurrent)
                return a.isCurrent;
            return a.kind == GitReference::Kind::remoteBranch && b.kind != GitReference::Kind::remoteBranch;
        });
    return sorted;
}

bool GitHistoryTableRow::matchesSearch(const QString &search, const QString &message, const QString &author,
                                       const QString &authorEmail, const QString &hash,
                                       const QList<GitReference> &references)
{
    if (search.isEmpty())
        return true;
    QStringList fields{message, author, authorEmail, hash};
    for (const GitReference &reference : references)
        fields.append(reference.displayName);
    return TextFilter::matches(search, fields);
}

GitHistoryTableRow::BadgeLayout GitHistoryTableRow::badgeLayout(const QList<GitReference> &sortedReferences,
                                                                const QRectF &cell)
{
    BadgeLayout layout;
    double x = cell.left() + descriptionInset;
    const int shown = int(std::min<qsizetype>(sortedReferences.size(), inlineBadgeLimit));
    for (int i = 0; i < shown; ++i) {
        const QSizeF size = GitReferenceBadge::size(sortedReferences[i]);
        layout.badges.append(QRectF(QPointF(x, cell.center().y() - size.height() / 2), size));
        x += size.width() + spacing;
    }
    if (sortedReferences.size() > inlineBadgeLimit) {
        layout.overflowTitle = GitReferenceOverflowBadge::title(int(sortedReferences.size()) - inlineBadgeLimit);
        const QSizeF size = GitReferenceOverflowBadge::size(layout.overflowTitle);
        layout.overflow = QRectF(QPointF(x, cell.center().y() - size.height() / 2), size);
        x += size.width() + spacing;
    }
    layout.messageLeft = x;
    return layout;
}

QString GitHistoryTableRow::accessibleText(const QString &message, const QString &author, const QString &shortHash)
{
    return message + QStringLiteral("，") + author + QStringLiteral("，") + shortHash;
}

void GitHistoryTableRow::paintBackground(QPainter *painter, const QRectF &rect, bool selected, bool alternate,
                                         const QPalette &palette)
{
    if (selected)
        painter->fillRect(rect, ColorPalette::surfaceSlate().resolve(palette));
    else if (alternate)
        painter->fillRect(rect, ViewPalette::withAlpha(ViewPalette::secondaryText(palette), ViewPalette::secondaryText(palette).alphaF() * alternateOpacity));
}

void GitHistoryTableRow::paintDivider(QPainter *painter, const QRectF &rect, const QPalette &palette)
{
    painter->save();
    painter->setOpacity(dividerOpacity);
    painter->fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), ViewPalette::separator(palette));
    painter->restore();
}

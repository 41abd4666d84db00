/*
 * Static helpers for one history row. They order a row's references for its badges, test the row
 * against search text, place the reference badges and the overflow badge within the description
 * cell, build the accessible text, and paint the row's background and divider. badgeLayout works
 * in the cell's own coordinates and returns messageLeft, the x where the commit message may begin
 * after the badges.
 */
#include "Views/History/GitHistoryTableRow.h"

#include "Utilities/ColorPalette.h"
#include "Utilities/NaturalOrder.h"
#include "Utilities/TextFilter.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/GitReferenceBadge.h"

#include <QPainter>

#include <algorithm>

QList<GitReference> GitHistoryTableRow::sortedReferences(const QList<GitReference> &references)
{
    // Sorts a copy, so the caller's loader-order list is left unchanged.
    QList<GitReference> sorted = references;
    // Display names give the natural-order key. The second function ranks a current reference
    // ahead of one that is not, and otherwise a remote branch ahead of any other kind.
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
    // The search covers the message, the author's name and email, the full hash and every
    // reference name; TextFilter decides what counts as a match.
    QStringList fields{message, author, authorEmail, hash};
    for (const GitReference &reference : references)
        fields.append(reference.displayName);
    return TextFilter::matches(search, fields);
}

GitHistoryTableRow::BadgeLayout GitHistoryTableRow::badgeLayout(const QList<GitReference> &sortedReferences,
                                                                const QRectF &cell)
{
    BadgeLayout layout;
    // At most inlineBadgeLimit badges are shown. An overflow title is made only when references
    // remain beyond that limit.
    const int shown = int(std::min<qsizetype>(sortedReferences.size(), inlineBadgeLimit));
    if (sortedReferences.size() > inlineBadgeLimit)
        layout.overflowTitle = GitReferenceOverflowBadge::title(int(sortedReferences.size()) - inlineBadgeLimit);
    const QSizeF overflowSize =
        layout.overflowTitle.isEmpty() ? QSizeF() : GitReferenceOverflowBadge::size(layout.overflowTitle);

    // The widest badges give way first: every badge is at most `cap` wide, the cap as high as
    // the room allows.
    QList<double> widths;
    for (int i = 0; i < shown; ++i)
        widths.append(GitReferenceBadge::size(sortedReferences[i]).width());
    // Reserves one spacing after each shown badge, plus one after the overflow badge when there is
    // one.
    const double gaps = spacing * (shown + (layout.overflowTitle.isEmpty() ? 0 : 1));
    // The badges may take the badgeShare fraction of the inset cell width, less the overflow badge
    // and the gaps.
    const double room = (cell.width() - 2 * descriptionInset) * badgeShare - overflowSize.width() - gaps;
    QList<double> sorted = widths;
    std::sort(sorted.begin(), sorted.end());
    double cap = sorted.isEmpty() ? 0 : sorted.last();
    double used = 0;
    // Finds the cap by filling from the narrowest badge. With widths 40, 60 and 100 and room 150,
    // 40 * 3 fits, but 40 + 60 * 2 = 160 does not, so the cap becomes (150 - 40) / 2 = 55. The
    // widths then become 40, 55 and 55.
    for (int i = 0; i < sorted.size(); ++i) {
        const double left = int(sorted.size()) - i;
        if (used + sorted[i] * left > room) {
            cap = (room - used) / left;
            break;
        }
        used += sorted[i];
    }

    double x = cell.left() + descriptionInset;
    for (int i = 0; i < shown; ++i) {
        const GitReference &reference = sortedReferences[i];
        // A badge never shrinks below its own minimum width, so the badges together can exceed the
        // room.
        const double width = std::max(std::min(widths[i], cap), GitReferenceBadge::minimumWidth(reference));
        const double height = GitReferenceBadge::size(reference).height();
        // Each badge, and the overflow badge after it, is centred vertically in the cell.
        layout.badges.append(QRectF(x, cell.center().y() - height / 2, width, height));
        x += width + spacing;
    }
    if (!layout.overflowTitle.isEmpty()) {
        layout.overflow = QRectF(QPointF(x, cell.center().y() - overflowSize.height() / 2), overflowSize);
        x += overflowSize.width() + spacing;
    }
    // With no references, messageLeft is just the cell's left edge plus the inset.
    layout.messageLeft = x;
    return layout;
}

QString GitHistoryTableRow::accessibleText(const QString &message, const QString &author, const QString &shortHash)
{
    // Joins the message, author and short hash with a fixed separator, in that order.
    return message + QStringLiteral("，") + author + QStringLiteral("，") + shortHash;
}

void GitHistoryTableRow::paintBackground(QPainter *painter, const QRectF &rect, bool selected, bool alternate,
                                         const QPalette &palette)
{
    // A selected row gets the slate surface colour. An alternate row gets the secondary text
    // colour with its alpha scaled by alternateOpacity. Any other row is left unpainted.
    if (selected)
        painter->fillRect(rect, ColorPalette::surfaceSlate().resolve(palette));
    else if (alternate)
        painter->fillRect(rect,
                          ViewPalette::withAlpha(ViewPalette::secondaryText(palette),
                                                 ViewPalette::secondaryText(palette).alphaF() * alternateOpacity));
}

void GitHistoryTableRow::paintDivider(QPainter *painter, const QRectF &rect, const QPalette &palette)
{
    painter->save();
    painter->setOpacity(dividerOpacity);
    // Draws a one-pixel line along the rect's bottom edge. The save and restore keep the opacity
    // from leaking into later painting.
    painter->fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), ViewPalette::separator(palette));
    painter->restore();
}

/*
 * Paints one folder row of the working-tree change list and builds its hover help. The left edge
 * is laid out first (chevron, then folder glyph), then the right edge (line totals, drawn only
 * when both are known). The name gets whatever width is left after reserving the count badge, and
 * the badge then sits just after the elided name rather than at the right edge.
 */
#include "Views/Workspace/WorkingTreeDirectoryRow.h"

#include "Platform/LosslessText.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

using namespace RowGlyphs;

QString WorkingTreeDirectoryRow::helpText() const
{
    // Prefixes the action a click performs, collapse when open and expand when closed, then adds
    // the folder path in its displayed form.
    return (isExpanded ? QStringLiteral("收起 ") : QStringLiteral("展开 "))
        + LosslessText::displayed(group.directoryPath);
}

void WorkingTreeDirectoryRow::paint(QPainter *painter, const QRect &rowRect, const QPalette &palette) const
{
    constexpr int inset = 10;
    constexpr int spacing = 8;
    painter->save();
    QColor background = ColorPalette::controlBackground().resolve(palette);
    // Only the fill is translucent; the separator drawn next stays at full strength.
    background.setAlphaF(0.45);
    painter->fillRect(rowRect, background);
    // One-pixel separator on the row's last pixel line, since bottom() is top + height − 1.
    painter->fillRect(QRect(rowRect.left(), rowRect.bottom(), rowRect.width(), 1), ViewPalette::separator(palette));
    // Dimming starts after the background and separator, so only the content is faded; restore()
    // at the end undoes it.
    if (isDisabled)
        painter->setOpacity(0.5);

    const QColor secondary = ViewPalette::secondaryText(palette);
    const QRect chevron(rowRect.left() + inset, rowRect.top(), 12, rowRect.height());
    paintChevron(painter, chevron, isExpanded, secondary);
    // With rowRect.left() at 0, the chevron spans x 10–21 and the folder starts at 21 + 1 + 8 = 30
    // and ends at 44, so the name starts at 53.
    const QRect folder(chevron.right() + 1 + spacing, rowRect.top(), 15, rowRect.height());
    paintFolder(painter, folder, secondary);

    // Right limit of the content, moved left past the totals and a 4-pixel gap when they are
    // drawn.
    int right = rowRect.right() + 1 - inset;
    const std::optional<qint64> additions = group.additions();
    const std::optional<qint64> deletions = group.deletions();
    if (additions && deletions) {
        const int countsWidth = qCeil(lineCountsWidth(*additions, *deletions));
        paintLineCounts(painter, QRectF(right - countsWidth, rowRect.top(), countsWidth, rowRect.height()), *additions,
                        *deletions, palette);
        right -= countsWidth + 4;
    }

    const QString count = QString::number(group.changes.size());
    const QFont badgeFont = Fonts::ui(10);
    const QFontMetrics badgeMetrics(badgeFont);
    const int badgeWidth = badgeMetrics.horizontalAdvance(count) + 10;
    const int badgeHeight = badgeMetrics.height() + 2;

    const int nameLeft = folder.right() + 1 + spacing;
    const QFont nameFont = Fonts::monospace(11, QFont::Medium);
    const QFontMetrics nameMetrics(nameFont);
    // Room for the name after the gap and the badge: right 290, nameLeft 53 and badge 30 give 290
    // − 53 − 8 − 30 = 199. The clamp makes a narrow row elide to nothing instead of getting a
    // negative width.
    const int nameRoom = qMax(0, right - nameLeft - spacing - badgeWidth);
    const QString name =
        nameMetrics.elidedText(LosslessText::displayed(group.directoryPath), Qt::ElideMiddle, nameRoom);
    const int nameWidth = nameMetrics.horizontalAdvance(name);
    painter->setFont(nameFont);
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(QRect(nameLeft, rowRect.top(), nameWidth, rowRect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      name);

    // Centred vertically on the row; a corner radius of half the height turns the rounded rect
    // into a capsule.
    const QRectF badge(nameLeft + nameWidth + spacing, rowRect.center().y() + 1 - badgeHeight / 2.0, badgeWidth,
                       badgeHeight);
    QColor capsule = palette.color(QPalette::WindowText);
    capsule.setAlphaF(0.10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(capsule);
    painter->drawRoundedRect(badge, badgeHeight / 2.0, badgeHeight / 2.0);
    painter->setFont(badgeFont);
    painter->setPen(secondary);
    painter->drawText(badge, Qt::AlignCenter, count);
    painter->restore();
}

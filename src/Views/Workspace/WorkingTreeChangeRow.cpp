/*
 * Lays out and paints one change row from left to right: the staging box (indented inside a
 * folder), the status icon, the path, and the added and deleted line counts pinned to the right
 * edge. The path gets whatever width is left between the icon and the counts. The list view's hit
 * test calls stagingBoxRect too, so clicks use the same box geometry as painting.
 */
#include "Views/Workspace/WorkingTreeChangeRow.h"

#include "Platform/LosslessText.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

using namespace RowGlyphs;

namespace {
constexpr int inset = 10;
constexpr int changeRowSpacing = 8;
constexpr int boxWidth = 16;
constexpr int statusWidth = 15;
} // namespace

QRect WorkingTreeChangeRow::stagingBoxRect(const QRect &rowRect) const
{
    // Example: at depth 0 with rowRect.left() 0, the box spans x 10 to 25. At depth 1 it is
    // shifted by indentStep plus 8 more.
    const int left = rowRect.left() + inset + (depth >= 1 ? depth * indentStep + changeRowSpacing : 0);
    return QRect(left, rowRect.top(), boxWidth, rowRect.height());
}

void WorkingTreeChangeRow::paint(QPainter *painter, const QRect &rowRect, const QPalette &palette) const
{
    painter->save();
    if (isSelected) {
        QColor selection = palette.color(QPalette::Highlight);
        selection.setAlphaF(0.17);
        painter->fillRect(rowRect, selection);
    }
    // A 1-pixel separator on the row's bottom line.
    painter->fillRect(QRect(rowRect.left(), rowRect.bottom(), rowRect.width(), 1), ViewPalette::separator(palette));

    const QRect box = stagingBoxRect(rowRect);
    paintStagingBox(painter, box, change.area == WorkingTreeArea::staged, !isDisabled, palette);

    // Continuing the example: box right 25, so the status icon spans x 34 to 48.
    const QRect status(box.right() + 1 + changeRowSpacing, rowRect.top(), statusWidth, rowRect.height());
    paintStatusIcon(painter, status, change.status, palette);

    // One past the right edge, less the padding: a 400-wide row at x 0 gives 390.
    int right = rowRect.right() + 1 - inset;
    // Counts show only when both are known, and they leave a 4-pixel gap before the path.
    if (change.additions && change.deletions) {
        const int countsWidth = qCeil(lineCountsWidth(*change.additions, *change.deletions));
        paintLineCounts(painter, QRectF(right - countsWidth, rowRect.top(), countsWidth, rowRect.height()),
                        *change.additions, *change.deletions, palette);
        right -= countsWidth + 4;
    }

    const int textLeft = status.right() + 1 + changeRowSpacing;
    // The text starts at 57 in the example. Clamping to 0 keeps elidedText from getting a negative
    // width on narrow rows.
    const int textWidth = qMax(0, right - textLeft);
    const QFont pathFont = Fonts::monospace(11);
    const QFontMetrics pathMetrics(pathFont);
    // A name that is not UTF-8 shows U+FFFD where its odd bytes are.
    const QString path = LosslessText::displayed(displayPath.value_or(change.path));
    // An old path equal to the new one is painted as an ordinary one-line row.
    const bool showsOldPath = change.oldPath && *change.oldPath != change.path;

    painter->setFont(pathFont);
    painter->setPen(palette.color(QPalette::Text));
    const QString elided = pathMetrics.elidedText(path, Qt::ElideMiddle, textWidth);
    if (!showsOldPath) {
        painter->drawText(QRect(textLeft, rowRect.top(), textWidth, rowRect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          elided);
    } else {
        const QFont oldFont = Fonts::ui(10);
        const QFontMetrics oldMetrics(oldFont);
        const int blockHeight = pathMetrics.height() + 2 + oldMetrics.height();
        // The path and old-path lines, with 2 pixels between them, are centred as one block in the
        // row.
        const int top = rowRect.top() + (rowRect.height() - blockHeight) / 2;
        painter->drawText(QRect(textLeft, top, textWidth, pathMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          elided);
        painter->setFont(oldFont);
        painter->setPen(ViewPalette::secondaryText(palette));
        const QString oldText = oldMetrics.elidedText(
            QStringLiteral("原路径：") + LosslessText::displayed(*change.oldPath), Qt::ElideMiddle, textWidth);
        painter->drawText(QRect(textLeft, top + pathMetrics.height() + 2, textWidth, oldMetrics.height()),
                          Qt::AlignVCenter | Qt::AlignLeft, oldText);
    }
    painter->restore();
}

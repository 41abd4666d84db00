/*
 * Paints one stash file row: the selection highlight, a status icon at the left, line counts at
 * the right when both are known, and then the path with, for moved files, the old-path caption.
 * These lines are stacked and centred in the width left over. rowHeight and paintRow use the same
 * fonts and 2-pixel gap, so the painted block fits the height the row is given.
 */
#include "Views/Workspace/StashFileRowDelegate.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>

StashFileRowDelegate::StashFileRowDelegate(const StashFileListModel *model, QObject *parent)
    : RowDelegate<StashFileListModel>(model, parent)
{
}

int StashFileRowDelegate::rowHeight(const QStyleOptionViewItem &, const StashFileRow &row) const
{
    // Path line plus 6 above and 6 below, at least 28; with font heights of 14 and 12, a plain row
    // gives 26, raised to 28, and a moved file gives 40.
    int height = 6 + QFontMetrics(Fonts::monospace(11)).height();
    if (!row.oldPathText.isEmpty())
        height += 2 + QFontMetrics(Fonts::ui(10)).height();
    return qMax(28, height + 6);
}

void StashFileRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                    const StashFileRow &row) const
{
    const GitStashFile &file = row.file;
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected)
        RowGlyphs::paintRowHighlight(painter, QRectF(option.rect).adjusted(4, 1, -4, -1),
                                     RowGlyphs::selectionFill(palette), 5);
    const QRect content = option.rect.adjusted(10, 3, -10, -3);
    const QRectF icon(content.left(), content.center().y() - 7, 16, 14);
    RowGlyphs::paintStatusIcon(painter, icon, file.status, palette);

    int right = content.right();
    // Counts are drawn only when both are known; the text area's right edge then moves left by
    // their width plus a 4-pixel gap.
    if (file.additions && file.deletions) {
        const qreal width = RowGlyphs::lineCountsWidth(*file.additions, *file.deletions);
        RowGlyphs::paintLineCounts(painter, QRectF(right - width, content.top(), width, content.height()),
                                   *file.additions, *file.deletions, palette);
        right -= int(width) + 4;
    }

    // Text starts after the 16-wide icon and an 8-pixel gap.
    const int left = content.left() + 16 + 8;
    const QFont pathFont = Fonts::monospace(11);
    const QFontMetrics pathMetrics(pathFont);
    const bool old = !row.oldPathText.isEmpty();
    const QFont oldFont = Fonts::ui(10);
    const QFontMetrics oldMetrics(oldFont);
    const int block = pathMetrics.height() + (old ? 2 + oldMetrics.height() : 0);
    // Centres the path block, including the caption when present, on the row's middle.
    int y = content.center().y() - block / 2;
    painter->setFont(pathFont);
    painter->setPen(ViewPalette::text(palette));
    painter->drawText(QRect(left, y, right - left, pathMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      pathMetrics.elidedText(file.path, Qt::ElideMiddle, right - left));
    if (old) {
        y += pathMetrics.height() + 2;
        painter->setFont(oldFont);
        painter->setPen(ViewPalette::secondaryText(palette));
        painter->drawText(QRect(left, y, right - left, oldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          oldMetrics.elidedText(row.oldPathText, Qt::ElideMiddle, right - left));
    }
    painter->restore();
}

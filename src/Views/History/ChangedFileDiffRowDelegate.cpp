/*
 * Paints each changed-file row of the split view's list and gives each row its height. A row holds
 * the status symbol in a fixed column, then the path in the 11-point monospaced font, then the
 * addition and deletion counts flush right. When the row has an old path, it goes on a second line
 * in the smaller UI font, and the two lines are centred as one block. rowHeight and paintRow use
 * the same fonts and the same 2-point gap, so each row is tall enough for what paintRow draws.
 */
#include "Views/History/ChangedFileDiffRowDelegate.h"

#include "Views/Common/FileStatusStyle.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/CommitFileStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The content starts 10 points in from the row's edge. The path starts 15 points (the symbol
// column) plus 7 after that, so 32 points from the row's left edge.
constexpr int fileRowSideInset = 10;
constexpr int symbolWidth = 15;
constexpr int fileRowSpacing = 7;
constexpr int countsSpacing = 4;

} // namespace

ChangedFileDiffRowDelegate::ChangedFileDiffRowDelegate(const ChangedFileListModel *model, QObject *parent)
    : RowDelegate<ChangedFileListModel>(model, parent)
{
}

qreal ChangedFileDiffRowDelegate::countsWidth(const ChangedFile &file)
{
    // Zero unless both counts are known, which matches paintRow, since it draws the counts only
    // then.
    if (!file.additions || !file.deletions)
        return 0;
    const auto pair = FileStatusStyle::lineCountPair(*file.additions, *file.deletions);
    const QFontMetricsF metrics(Fonts::monospace(10));
    return metrics.horizontalAdvance(pair.additions) + countsSpacing + metrics.horizontalAdvance(pair.deletions);
}

int ChangedFileDiffRowDelegate::rowHeight(const QStyleOptionViewItem &, const ChangedFileDiffRow &row) const
{
    // The path line, plus the 2-point gap and the old-path line when there is one, plus 12 points
    // of padding, never under 28. With a 14-point path line and no old path, 14 + 12 = 26, which
    // is raised to 28.
    int height = QFontMetrics(Fonts::monospace(11)).height();
    if (!row.oldPathText.isEmpty())
        height += 2 + QFontMetrics(Fonts::ui(10)).height();
    return qMax(28, height + 12);
}

void ChangedFileDiffRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                          const ChangedFileDiffRow &row) const
{
    const ChangedFile &file = row.file;
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected)
        RowGlyphs::paintRowHighlight(painter, QRectF(option.rect).adjusted(4, 1, -4, -1),
                                     RowGlyphs::selectionFill(palette), 5);
    const QRect content = option.rect.adjusted(fileRowSideInset, 3, -fileRowSideInset, -3);
    CommitFileStyle::paintStatusSymbol(painter, QRectF(content.left(), content.top(), symbolWidth, content.height()),
                                       file.status, palette);

    // QRect::right() is the last pixel inside the rectangle, so adding 1 gives the exclusive right
    // edge that the counts are measured back from.
    qreal right = content.right() + 1;
    if (file.additions && file.deletions) {
        const auto pair = FileStatusStyle::lineCountPair(*file.additions, *file.deletions);
        const QFont font = Fonts::monospace(10);
        const QFontMetricsF metrics(font);
        painter->setFont(font);
        const qreal deletionsWidth = metrics.horizontalAdvance(pair.deletions);
        const qreal additionsWidth = metrics.horizontalAdvance(pair.additions);
        painter->setPen(CommitFileStyle::deletionsTint(palette));
        painter->drawText(QRectF(right - deletionsWidth, content.top(), deletionsWidth, content.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, pair.deletions);
        // The counts are laid out right to left. With the right edge at 300, deletions 20 wide and
        // additions 18 wide, the deletions span 280 to 300, the additions start at 300 − 20 − 4 −
        // 18 = 258, and the path may run to 254.
        const qreal additionsLeft = right - deletionsWidth - countsSpacing - additionsWidth;
        painter->setPen(CommitFileStyle::additionsTint(palette));
        painter->drawText(QRectF(additionsLeft, content.top(), additionsWidth, content.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, pair.additions);
        right = additionsLeft - 4; // the spacer keeps at least 4 points
    }

    const qreal left = content.left() + symbolWidth + fileRowSpacing;
    // Clamped so that a row too narrow for the counts gives the path an empty rectangle rather
    // than a negative width.
    const qreal width = qMax<qreal>(0, right - left);
    const QFont pathFont = Fonts::monospace(11);
    const QFontMetricsF pathMetrics(pathFont);
    const bool old = !row.oldPathText.isEmpty();
    const QFont oldFont = Fonts::ui(10);
    const QFontMetricsF oldMetrics(oldFont);
    const qreal block = pathMetrics.height() + (old ? 2 + oldMetrics.height() : 0);
    // The path and the old path are centred as one block. The 0.5 offsets QRect::center, which
    // rounds down from the inclusive bottom edge.
    qreal y = content.center().y() + 0.5 - block / 2;
    painter->setFont(pathFont);
    painter->setPen(ViewPalette::text(palette));
    painter->drawText(QRectF(left, y, width, pathMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      pathMetrics.elidedText(file.path, Qt::ElideMiddle, width));
    if (old) {
        y += pathMetrics.height() + 2;
        painter->setFont(oldFont);
        painter->setPen(ViewPalette::secondaryText(palette));
        painter->drawText(QRectF(left, y, width, oldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          oldMetrics.elidedText(row.oldPathText, Qt::ElideMiddle, width));
    }
    painter->restore();
}

/*
 * Paints the fixed-height changed-file row of the commit detail: a 14-point status symbol, the
 * path cut in the middle, and the counts flush right. The static helpers map the status to a
 * symbol name and to a colour resolved against the palette. counts decides whether the counts are
 * drawn at all.
 */
#include "Views/History/ChangedFileRowDelegate.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QFontMetricsF>
#include <QPainter>

ChangedFileRowDelegate::ChangedFileRowDelegate(const ChangedFileListModel *model, QObject *parent)
    : RowDelegate<ChangedFileListModel>(model, parent)
{
}

QString ChangedFileRowDelegate::symbol(FileStatus status)
{
    switch (status) {
    case FileStatus::modified: return QStringLiteral("pencil.circle.fill");
    case FileStatus::added: return QStringLiteral("plus.circle.fill");
    case FileStatus::deleted: return QStringLiteral("minus.circle.fill");
    case FileStatus::renamed: return QStringLiteral("arrow.right.circle.fill");
    case FileStatus::untracked: return QStringLiteral("doc.circle");
    }
    // Reached only for a value outside the listed statuses.
    return QStringLiteral("doc.circle");
}

QColor ChangedFileRowDelegate::tint(FileStatus status, const QPalette &palette)
{
    switch (status) {
    case FileStatus::modified: return ColorPalette::systemOrange().resolve(palette);
    case FileStatus::added: return ColorPalette::systemGreen().resolve(palette);
    case FileStatus::deleted: return ColorPalette::systemRed().resolve(palette);
    case FileStatus::renamed: return ColorPalette::systemBlue().resolve(palette);
    // Untracked files fall through to the secondary text colour, as any unlisted value does.
    case FileStatus::untracked: break;
    }
    return ViewPalette::secondaryText(palette);
}

std::pair<QString, QString> ChangedFileRowDelegate::counts(const ChangedFile &file)
{
    // Both strings are empty when either count is missing, so paintRow can test the additions text
    // alone.
    if (!file.additions || !file.deletions)
        return {};
    return {u'+' + QString::number(*file.additions), u'-' + QString::number(*file.deletions)};
}

int ChangedFileRowDelegate::rowHeight(const QStyleOptionViewItem &, const ChangedFileDiffRow &) const
{
    // Every row is the same height, whatever the row holds.
    return height;
}

void ChangedFileRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                      const ChangedFileDiffRow &row) const
{
    const ChangedFile &file = row.file;
    const QPalette &palette = option.palette;
    const QRectF rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Vertically centred, 7 points above and 7 below the row's middle, and 3 points in from the
    // left.
    const QRectF icon(rect.left() + 3, rect.center().y() - 7, 14, 14);
    RowGlyphs::paintSymbol(painter, icon, symbol(file.status), tint(file.status, palette));

    const QFont font = Fonts::ui(11);
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    qreal right = rect.right();
    const auto [additions, deletions] = counts(file);
    if (!additions.isEmpty()) {
        const qreal deletionsWidth = metrics.horizontalAdvance(deletions);
        const qreal additionsWidth = metrics.horizontalAdvance(additions);
        painter->setPen(ColorPalette::systemRed().resolve(palette));
        painter->drawText(QRectF(right - deletionsWidth, rect.top(), deletionsWidth, rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, deletions);
        // Right to left: with the right edge at 300, "-12" 20 wide and "+5" 14 wide, the deletions
        // fill 280 to 300 and the additions fill 262 to 276. The path may then run to 254, which
        // leaves an 8-point gap.
        right -= deletionsWidth + 4;
        painter->setPen(ColorPalette::systemGreen().resolve(palette));
        painter->drawText(QRectF(right - additionsWidth, rect.top(), additionsWidth, rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, additions);
        right -= additionsWidth + 8;
    }
    const QFont pathFont = Fonts::monospace(11);
    const QFontMetricsF pathMetrics(pathFont);
    // The path starts after a 20-point symbol column plus 4 points, so it clears the icon, which
    // spans 3 to 17.
    const qreal left = rect.left() + 20 + 4;
    const qreal width = qMax<qreal>(0, right - left);
    painter->setFont(pathFont);
    painter->setPen(ViewPalette::text(palette));
    painter->drawText(QRectF(left, rect.top(), width, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      pathMetrics.elidedText(file.path, Qt::ElideMiddle, width));
    painter->restore();
}

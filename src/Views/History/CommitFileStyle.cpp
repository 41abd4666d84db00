/*
 * Colours and paints a changed file's status for the history: the symbol comes from
 * FileStatusStyle, the tint is a theme accent per status resolved against the given palette, and
 * the additions and deletions tints reuse the added and deleted accents.
 */
#include "Views/History/CommitFileStyle.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/FileStatusStyle.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QRectF>

namespace CommitFileStyle {

QString symbol(FileStatus status)
{
    return FileStatusStyle::symbol(status);
}

QColor tint(FileStatus status, const QPalette &palette)
{
    switch (status) {
    case FileStatus::modified: return ColorPalette::themeViolet().resolve(palette);
    case FileStatus::added: return ColorPalette::themeBlue().resolve(palette);
    case FileStatus::deleted: return ColorPalette::themeCopper().resolve(palette);
    case FileStatus::renamed: return ColorPalette::themeTeal().resolve(palette);
    case FileStatus::untracked: break;
    }
    // Untracked, and any value outside the switch, gets the palette's secondary text colour.
    return ViewPalette::secondaryText(palette);
}

QColor additionsTint(const QPalette &palette)
{
    return ColorPalette::themeBlue().resolve(palette);
}

QColor deletionsTint(const QPalette &palette)
{
    return ColorPalette::themeCopper().resolve(palette);
}

void paintStatusSymbol(QPainter *painter, const QRectF &rect, FileStatus status, const QPalette &palette, qreal side)
{
    // The symbol box is the smaller of `side` and the rect's shorter edge: side 13 in a 10 by 20
    // rect gives a 10 by 10 box centred in it.
    side = qMin(side, qMin(rect.width(), rect.height()));
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    RowGlyphs::paintSymbol(painter, box, symbol(status), tint(status, palette));
}

} // namespace CommitFileStyle

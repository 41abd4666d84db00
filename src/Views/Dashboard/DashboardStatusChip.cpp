/*
 * Maps each tone to a colour resolved from the palette at hand, and sizes and paints the sidebar
 * status chips. paint takes the natural size, narrows the width to the room given, and draws the
 * elided text in the tone's colour over a 10% fill of that colour.
 */
#include "Views/Dashboard/DashboardStatusChip.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kChipHorizontalPadding = 7;
constexpr int kChipVerticalPadding = 3;
constexpr qreal kRadius = 5;
constexpr qreal kFillOpacity = 0.1;

QFont chipFont()
{
    return Fonts::ui(11, QFont::Medium);
}

} // namespace

QColor toneColor(RepositoryDashboardTone tone, const QPalette &palette)
{
    switch (tone) {
    case RepositoryDashboardTone::accent: return ViewPalette::accent(palette);
    case RepositoryDashboardTone::warning: return ColorPalette::themeAmber().resolve(palette);
    case RepositoryDashboardTone::danger: return ColorPalette::systemRed().resolve(palette);
    case RepositoryDashboardTone::success: return ColorPalette::themeGreen().resolve(palette);
    // Neutral breaks out of the switch to use the secondary-text colour returned after it.
    case RepositoryDashboardTone::neutral: break;
    }
    return ViewPalette::secondaryText(palette);
}

QSize DashboardStatusChip::size() const
{
    const QFont font = chipFont();
    return {Fonts::advance(text, font) + 2 * kChipHorizontalPadding,
            QFontMetrics(font).height() + 2 * kChipVerticalPadding};
}

int DashboardStatusChip::paint(QPainter *painter, const QPoint &topLeft, int maxWidth, const QPalette &palette) const
{
    const QSize natural = size();
    const int width = qMin(natural.width(), maxWidth);
    // A chip narrower than its two paddings (14) has no room for text, so nothing is painted and 0
    // is returned.
    if (width < 2 * kChipHorizontalPadding)
        return 0;
    const QFont font = chipFont();
    const QColor color = toneColor(tone, palette);
    // Only the width shrinks, never the height: a chip 80 wide painted with maxWidth 50 is 50
    // wide, leaving 36 for elided text.
    const QRectF chip(topLeft, QSizeF(width, natural.height()));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(chip, kRadius, kRadius);
    painter->fillPath(shape, ViewPalette::withAlpha(color, kFillOpacity));
    painter->setFont(font);
    painter->setPen(color);
    const QRectF textRect = chip.adjusted(kChipHorizontalPadding, 0, -kChipHorizontalPadding, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, Fonts::fitted(text, font, textRect.width()));
    painter->restore();
    return width;
}

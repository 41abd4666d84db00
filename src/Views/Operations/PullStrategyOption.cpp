/*
 * A checkable button that paints one pull strategy as a row: a selection circle, the strategy's
 * symbol, and its title above a one-line detail. sizeHint and paintEvent use the same fonts and
 * constants, so the hinted height always fits the two text lines. A checked row gets a faint blue
 * rounded fill, and a focused row a blue outline. Text, accessible name and description all come
 * from the strategy passed in.
 */
#include "Views/Operations/PullStrategyOption.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kStrategyInset = 10;
constexpr int kStrategySpacing = 12;
constexpr int kMark = 16;
constexpr int kStrategySymbolWidth = 22;

QFont strategyTitleFont()
{
    return Fonts::ui(13, QFont::DemiBold);
}

QFont detailFont()
{
    return Fonts::ui(10);
}

} // namespace

PullStrategyOption::PullStrategyOption(GitPullStrategy strategy, QWidget *parent)
    : QAbstractButton(parent)
    , m_strategy(strategy)
{
    setCheckable(true);
    // Auto-exclusive: checking one such button unchecks the others with the same parent.
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(title(strategy));
    setAccessibleName(title(strategy));
    setAccessibleDescription(detail(strategy));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PullStrategyOption::sizeHint() const
{
    const int textHeight = QFontMetrics(strategyTitleFont()).height() + 3 + QFontMetrics(detailFont()).height();
    // The height is twice the inset plus the taller of the mark and the text: with a 17-pixel
    // title and a 13-pixel detail, 20 + 33 = 53.
    return {400, 2 * kStrategyInset + qMax(kMark, textHeight)};
}

void PullStrategyOption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QColor blue = ColorPalette::systemBlue().resolve(pal);
    const bool chosen = isChecked();

    if (chosen) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(fill, ViewPalette::withAlpha(blue, 0.08));
    }
    if (hasFocus()) {
        painter.setPen(QPen(ViewPalette::withAlpha(blue, 0.6), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the one-pixel pen on pixel centres, inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

    const QRect content = rect().adjusted(kStrategyInset, kStrategyInset, -kStrategyInset, -kStrategyInset);
    int x = content.left();
    // Both glyphs and the text block are centred on this line.
    const int middle = content.center().y();
    RowGlyphs::paintSymbol(&painter, QRectF(x, middle - kMark / 2.0, kMark, kMark),
                           chosen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                           chosen ? blue : ViewPalette::secondaryText(pal));
    x += kMark + kStrategySpacing;
    // The 16-pixel symbol is centred in its 22-pixel slot, 3 pixels in.
    RowGlyphs::paintSymbol(&painter, QRectF(x + (kStrategySymbolWidth - 16) / 2.0, middle - 8, 16, 16),
                           systemImage(m_strategy), ViewPalette::text(pal));
    // Text starts 10 + 16 + 12 + 22 + 12 = 72 pixels from the left edge.
    x += kStrategySymbolWidth + kStrategySpacing;

    const QFontMetrics titleMetrics(strategyTitleFont());
    const QFontMetrics detailMetrics(detailFont());
    const int width = content.right() - x;
    const int textHeight = titleMetrics.height() + 3 + detailMetrics.height();
    // Starts half the text block above the middle, so the title and detail sit centred as a pair.
    int y = middle - textHeight / 2;
    painter.setFont(strategyTitleFont());
    painter.setPen(ViewPalette::text(pal));
    painter.drawText(QRect(x, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title(m_strategy));
    y += titleMetrics.height() + 3;
    painter.setFont(detailFont());
    painter.setPen(ViewPalette::secondaryText(pal));
    // Only the detail is elided, on the right, to the width left after the glyphs.
    painter.drawText(QRect(x, y, width, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics.elidedText(detail(m_strategy), Qt::ElideRight, width));
}

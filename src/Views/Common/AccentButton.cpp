/*
 * Draws a borderless accent button itself instead of through the style: a rounded fill, a focus
 * ring while focused, and the text, centred alone or led by a symbol one font-height square.
 * sizeHint and paintEvent measure the text the same way, with mnemonic markers hidden, so the
 * painted content fits the hinted size. setSymbol asks for new geometry because the symbol changes
 * that size.
 */
#include "Views/Common/AccentButton.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal buttonCornerRadius = 5;
constexpr int symbolSpacing = 5;
} // namespace

AccentButton::AccentButton(const QString &text, int verticalPadding, int horizontalPadding, QWidget *parent)
    : QPushButton(text, parent)
    , m_verticalPadding(verticalPadding)
    , m_horizontalPadding(horizontalPadding)
{
    // A dynamic property other code or style sheets can read; the drawing here does not use it.
    setProperty("prominent", true);
}

void AccentButton::setSymbol(const QString &name)
{
    m_symbol = name;
    updateGeometry();
    update();
}

QSize AccentButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    // A symbol adds one font height plus 5 of spacing. With a height of 16, text 40 wide and
    // horizontal padding 10, the width is 16 + 5 + 40 + 20 = 81.
    const int symbol = m_symbol.isEmpty() ? 0 : fontMetrics().height() + symbolSpacing;
    return {symbol + text.width() + 2 * m_horizontalPadding, text.height() + 2 * m_verticalPadding};
}

void AccentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const bool enabled = isEnabled();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), buttonCornerRadius, buttonCornerRadius);
    painter.fillPath(shape, enabled ? ViewPalette::accent(pal) : ViewPalette::separator(pal));
    const QColor foreground = enabled ? ViewPalette::accentText(pal) : ViewPalette::secondaryText(pal);
    if (hasFocus()) {
        // The keyboard's place: a ring inside the edge, in the text's colour.
        QPainterPath ring;
        // Inset by 2.5 so the 1.5-wide stroke stays inside the fill; the radius shrinks by 2 to
        // follow the outer curve.
        ring.addRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), buttonCornerRadius - 2,
                            buttonCornerRadius - 2);
        painter.strokePath(ring, QPen(ViewPalette::withAlpha(foreground, 0.8), 1.5));
    }
    painter.setPen(foreground);
    painter.setFont(font());
    if (m_symbol.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        return;
    }
    const int side = fontMetrics().height();
    const int textWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    // Centres symbol, gap and text as one group. With a width of 81, a side of 16 and text 40
    // wide, left = (81 - 16 - 5 - 40) / 2 = 10.
    const int left = (width() - side - symbolSpacing - textWidth) / 2;
    painter.drawPixmap(left, (height() - side) / 2,
                       SymbolIcon::pixmap(m_symbol, QSize(side, side), foreground, devicePixelRatioF()));
    painter.drawText(QRect(left + side + symbolSpacing, 0, textWidth, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}

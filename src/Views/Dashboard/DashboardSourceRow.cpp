/*
 * Draws one work source as a hand-painted button: a highlight band (accent tint when chosen, hover
 * fill otherwise), a keyboard-only focus ring, the source's symbol, its title and a count capsule.
 * setCount and setSelected repaint only when the value changes. The enter, leave and focus
 * handlers record hover and focus reason for paintEvent to read. The size hints add up the same
 * constants and fonts that the paint uses.
 */
#include "Views/Dashboard/DashboardSourceRow.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kOuterInset = 8;
// Height of the painted band; a taller widget centres the band vertically.
constexpr int kSourceRowHeight = 34;
constexpr int kSourceRowPadding = 14;
constexpr int kSourceRowSymbolWidth = 18;
constexpr int kSourceRowSymbolSize = 14;
constexpr int kSourceRowSpacing = 10;

QFont sourceRowTitleFont(bool selected)
{
    // A chosen title is bolder. sizeHint always measures with the bold font, so choosing a row
    // never widens it.
    return Fonts::ui(12, selected ? QFont::DemiBold : QFont::Normal);
}

QFont sourceRowCountFont()
{
    return Fonts::ui(10, QFont::Medium);
}

} // namespace

DashboardSourceRow::DashboardSourceRow(RepositoryDashboardSource source, qint64 count, bool isSelected, QWidget *parent)
    : QAbstractButton(parent)
    , m_source(source)
    , m_count(count)
    , m_isSelected(isSelected)
{
    setText(title(source));
    setAccessibleName(title(source));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void DashboardSourceRow::setCount(qint64 count)
{
    if (m_count == count)
        return;
    m_count = count;
    update();
}

void DashboardSourceRow::setSelected(bool selected)
{
    if (m_isSelected == selected)
        return;
    m_isSelected = selected;
    update();
}

QSize DashboardSourceRow::sizeHint() const
{
    // The 12 is the capsule's 6 of padding on each side, matching capsuleWidth in paintEvent.
    const int countWidth = Fonts::advance(QString::number(m_count), sourceRowCountFont()) + 12;
    // Width sums both outer insets, both paddings, the symbol slot, two gaps, the bold title and
    // the capsule; the height is the fixed band.
    return {2 * kOuterInset + 2 * kSourceRowPadding + kSourceRowSymbolWidth + kSourceRowSpacing
                + Fonts::advance(text(), sourceRowTitleFont(true)) + kSourceRowSpacing + countWidth,
            kSourceRowHeight};
}

QSize DashboardSourceRow::minimumSizeHint() const
{
    // Leaves 40 for the title and count together; in paintEvent the title is elided and its width
    // clamps at 0 when space runs short.
    return {2 * kOuterInset + 2 * kSourceRowPadding + kSourceRowSymbolWidth + 40, kSourceRowHeight};
}

// Any focus reason other than Tab or Backtab, such as a mouse press, clears the flag, so a click
// hides the ring.
void DashboardSourceRow::focusInEvent(QFocusEvent *event)
{
    // The ring marks a row reached with the keyboard, not the first row of a new window.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void DashboardSourceRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DashboardSourceRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void DashboardSourceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QColor accent = ViewPalette::accent(pal);
    const QColor secondary = ViewPalette::secondaryText(pal);

    // Centres the 34-high band and insets it 8 at each side: a 40-high widget places it 3 from the
    // top and 3 from the bottom.
    const QRectF label = QRectF(rect()).adjusted(kOuterInset, (height() - kSourceRowHeight) / 2.0, -kOuterInset,
                                                 -(height() - kSourceRowHeight) / 2.0);
    // The chosen tint wins over hover; a pressed but unchosen row shows the hover fill even
    // without the mouse over it.
    if (m_isSelected)
        RowGlyphs::paintRowHighlight(&painter, label, ViewPalette::withAlpha(accent, 0.12), 7);
    else if (m_hovered || isDown())
        RowGlyphs::paintRowHighlight(&painter, label, RowGlyphs::hoverFill(pal), 7);
    if (hasFocus() && m_keyboardFocus) {
        QPainterPath outline;
        outline.addRoundedRect(label.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        painter.strokePath(outline, QPen(ViewPalette::withAlpha(accent, 0.6), 1));
    }

    const QRectF content = label.adjusted(kSourceRowPadding, 0, -kSourceRowPadding, 0);
    // One tint serves both the symbol and the count text, so both switch to the accent together.
    const QColor tint = m_isSelected ? accent : secondary;
    // The 14-point symbol is centred in its 18-wide slot, 2 in from the content's left edge.
    RowGlyphs::paintSymbol(&painter,
                           QRectF(content.left() + (kSourceRowSymbolWidth - kSourceRowSymbolSize) / 2.0,
                                  content.center().y() - kSourceRowSymbolSize / 2.0, kSourceRowSymbolSize,
                                  kSourceRowSymbolSize),
                           systemImage(m_source), tint);

    // The count capsule at the right, padded 6 by 2.
    const QFont count = sourceRowCountFont();
    const QString number = QString::number(m_count);
    const QFontMetrics countMetrics(count);
    const qreal capsuleWidth = Fonts::advance(number, count) + 12;
    // Font height plus 4 gives 2 above and below the number; a radius of half the height rounds
    // the ends fully.
    const qreal capsuleHeight = countMetrics.height() + 4;
    const QRectF capsule(content.right() - capsuleWidth, content.center().y() - capsuleHeight / 2.0, capsuleWidth,
                         capsuleHeight);
    QPainterPath capsulePath;
    capsulePath.addRoundedRect(capsule, capsuleHeight / 2.0, capsuleHeight / 2.0);
    painter.fillPath(capsulePath, ViewPalette::withAlpha(secondary, m_isSelected ? 0.14 : 0.1));
    painter.setFont(count);
    painter.setPen(tint);
    painter.drawText(capsule, Qt::AlignCenter, number);

    const QFont titleText = sourceRowTitleFont(m_isSelected);
    const qreal titleLeft = content.left() + kSourceRowSymbolWidth + kSourceRowSpacing;
    // The title runs from after the symbol slot and gap to 10 short of the capsule, clamped at 0
    // so a narrow row draws nothing instead of a negative rectangle.
    const qreal titleWidth = qMax<qreal>(0, capsule.left() - kSourceRowSpacing - titleLeft);
    painter.setFont(titleText);
    painter.setPen(ViewPalette::text(pal));
    painter.drawText(QRectF(titleLeft, content.top(), titleWidth, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     Fonts::fitted(text(), titleText, titleWidth));
}

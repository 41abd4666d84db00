/*
 * Implements a tool button whose content is chosen in updateContent from three things: whether the
 * symbol is bundled, the accent flag and the hidden flag. Each setter calls it again, and so does
 * a palette change in accent mode. Without the accent, the stock tool button paints. With it,
 * paintEvent fills a rounded square at 10% of the accent colour and centres the icon or text
 * itself.
 */
#include "Views/Common/IconButton.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Views/Common/ViewPalette.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

IconButton::IconButton(const QString &symbol, const QString &fallbackText, const QString &help, QWidget *parent)
    : QToolButton(parent)
    , m_symbol(symbol)
    , m_fallbackText(fallbackText)
{
    setToolTip(help);
    setAccessibleName(help);
    updateContent();
}

void IconButton::setAccentLook(bool accent)
{
    m_accent = accent;
    // The accent look forces auto-raise. Turning the accent off leaves auto-raise as it was.
    setAutoRaise(accent || autoRaise());
    updateContent();
}

void IconButton::setContentHidden(bool hidden)
{
    // An unchanged flag returns early and skips the repaint.
    if (hidden == m_contentHidden)
        return;
    m_contentHidden = hidden;
    updateContent();
}

void IconButton::updateContent()
{
    // A glyph that is not bundled shows a plain text, not the neutral stand-in.
    const bool glyph = SymbolIcon::has(m_symbol);
    if (m_contentHidden) {
        // Hidden clears both the icon and the text, so neither the glyph nor the fallback shows
        // under an overlay.
        setIcon(QIcon());
        setText(QString());
    } else if (glyph) {
        // The accent icon is tinted from the current palette, which is why a palette change
        // rebuilds it.
        setIcon(m_accent ? SymbolIcon::icon(m_symbol, ViewPalette::accent(palette())) : SymbolIcon::icon(m_symbol));
        setText(QString());
    } else {
        setIcon(QIcon());
        setText(m_fallbackText);
    }
    update();
}

void IconButton::paintEvent(QPaintEvent *event)
{
    if (!m_accent) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(square, ViewPalette::withAlpha(ViewPalette::accent(pal), 0.10));
    // The icon is centred at iconSize and uses its disabled mode while the button is disabled.
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        icon().paint(&painter, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    } else if (!text().isEmpty()) {
        // The fallback text takes the accent colour when enabled and the secondary text colour
        // when disabled.
        painter.setPen(isEnabled() ? ViewPalette::accent(pal) : ViewPalette::secondaryText(pal));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

void IconButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // Only the accent icon depends on palette colours, so other buttons skip the rebuild.
    if (event->type() == QEvent::PaletteChange && m_accent)
        updateContent();
}

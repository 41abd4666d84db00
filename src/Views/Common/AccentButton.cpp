#include "Views/Common/AccentButton.h"

#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal cornerRadius = 5;
}

AccentButton::AccentButton(const QString &text, int verticalPadding, int horizontalPadding, QWidget *parent)
    : QPushButton(text, parent)
    , m_verticalPadding(verticalPadding)
    , m_horizontalPadding(horizontalPadding)
{
    setProperty("prominent", true);
}

QSize AccentButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    return {text.width() + 2 * m_horizontalPadding, text.height() + 2 * m_verticalPadding};
}

void AccentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const bool enabled = isEnabled();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, enabled ? ViewPalette::accent(pal) : ViewPalette::separator(pal));
    painter.setPen(enabled ? ViewPalette::accentText(pal) : ViewPalette::secondaryText(pal));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

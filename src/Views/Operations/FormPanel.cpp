/*
 * Paints the panel as a rounded rectangle with 8 px corners, filled with the palette's text colour
 * at m_veilOpacity and, when m_outlined is set, edged with a 1 px separator.
 */
#include "Views/Operations/FormPanel.h"

#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>

FormPanel::FormPanel(qreal veilOpacity, bool outlined, QWidget *parent)
    : QWidget(parent)
    , m_veilOpacity(veilOpacity)
    , m_outlined(outlined)
{
}

void FormPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset half a pixel so the 1 px stroke falls inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, ViewPalette::withAlpha(ViewPalette::text(palette()), m_veilOpacity));
    if (m_outlined)
        painter.strokePath(path, QPen(ViewPalette::separator(palette()), 1));
}

/*
 * Fills its whole one-pixel-high rect with its palette's separator colour, stretching across the
 * available width.
 */
#include "Views/Common/Divider.h"

#include "Views/Common/ViewPalette.h"

#include <QPainter>

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ViewPalette::separator(palette()));
}

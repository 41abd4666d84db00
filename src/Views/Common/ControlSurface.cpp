/*
 * Keeps the widget's Window role on the control background colour, refilling it whenever its
 * palette or parent changes.
 */
#include "Views/Common/ControlSurface.h"

#include "Views/Common/ViewPalette.h"

#include <QEvent>

ControlSurface::ControlSurface(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    updateColor();
}

bool ControlSurface::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !m_updating)
        updateColor();
    return handled;
}

void ControlSurface::updateColor()
{
    // setPalette sends a PaletteChange back to event(). The flag stops that event from calling
    // updateColor again in a loop.
    m_updating = true;
    QPalette own = palette();
    own.setColor(QPalette::Window, ViewPalette::controlBackground(this));
    setPalette(own);
    m_updating = false;
}

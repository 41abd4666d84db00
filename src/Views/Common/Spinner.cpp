/*
 * A timer started in showEvent and stopped in hideEvent turns the arc while the widget is shown.
 * paintEvent draws three quarters of a circle from the current angle.
 */
#include "Views/Common/Spinner.h"

#include "Views/Common/ViewPalette.h"

#include <QPainter>

Spinner::Spinner(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Each 80 ms tick adds 30 degrees, so twelve ticks, 960 ms, make a full turn.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ViewPalette::secondaryText(palette()), qMax(1.5, m_diameter / 8.0), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = pen.widthF();
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Angles are in sixteenths of a degree; the start is negated, so as m_angle grows the arc
    // turns clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

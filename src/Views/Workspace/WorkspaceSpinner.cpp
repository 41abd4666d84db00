/*
 * Draws a three-quarter arc that turns 30 degrees on each 80 ms tick of its own timer. The timer
 * runs only between a show and the next hide, so a hidden spinner schedules no repaints. Mouse
 * events pass through to whatever lies under it.
 */
#include "Views/Workspace/WorkspaceSpinner.h"

#include <QPainter>

WorkspaceSpinner::WorkspaceSpinner(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make one turn, about once a second (12 × 80 ms = 960 ms). The
        // modulo keeps the angle within 0..330.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void WorkspaceSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.55);
    // The stroke is an eighth of the diameter but never under 1.5. For the default 14 that is
    // 1.75.
    QPen pen(color, qMax(1.5, m_diameter / 8.0), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Insetting the box by the pen width keeps the round caps and the stroke inside the widget's
    // fixed square.
    const qreal inset = pen.widthF();
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt measures arc angles in sixteenths of a degree. A growing angle moves the start clockwise,
    // so the 270-degree arc turns clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void WorkspaceSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void WorkspaceSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

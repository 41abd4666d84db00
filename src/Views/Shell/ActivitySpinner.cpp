/*
 * Draws an eight-spoke busy indicator whose brightest spoke moves forward one position every 90
 * ms. The timer starts on show and stops on hide, so a hidden spinner schedules no repaints.
 */
#include "Views/Shell/ActivitySpinner.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int spokes = 8;
}

ActivitySpinner::ActivitySpinner(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(sizeHint());
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The step wraps through 0 to 7, one position per tick.
        m_step = (m_step + 1) % spokes;
        update();
    });
}

void ActivitySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal radius = qMin(width(), height()) / 2.0;
    QColor color = palette().color(QPalette::WindowText);
    for (int i = 0; i < spokes; ++i) {
        // How far spoke i trails the current step. With step 2 and i = 5, (2 − 5 + 8) % 8 = 5,
        // giving an alpha of 1 − 0.55 = 0.45. The current spoke is fully opaque and the oldest
        // (age 7) is at 0.23.
        const int age = (m_step - i + spokes) % spokes;
        color.setAlphaF(1.0 - age * 0.11);
        QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.restore();
    }
}

void ActivitySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void ActivitySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

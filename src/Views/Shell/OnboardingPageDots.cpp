/*
 * Paints count dots in one row, the current one in the highlight colour, and maps a mouse release
 * to the dot under it. sizeHint, dotRect and the hit test share the same 8-pixel dot and gap, so
 * dot i starts at x = 16·i.
 */
#include "Views/Shell/OnboardingPageDots.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int dotSize = 8;
constexpr int dotSpacing = 8;
} // namespace

OnboardingPageDots::OnboardingPageDots(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void OnboardingPageDots::setCurrent(int index)
{
    if (index == m_current)
        return;
    // No clamping: an index outside 0..count-1 highlights no dot.
    m_current = index;
    update();
}

QSize OnboardingPageDots::sizeHint() const
{
    // Example: 6 dots give 6·8 + 5·8 = 88 by 8; qMax keeps zero dots at width 0.
    return QSize(m_count * dotSize + qMax(0, m_count - 1) * dotSpacing, dotSize);
}

QRect OnboardingPageDots::dotRect(int index) const
{
    // Dots are centred vertically in whatever height the layout gives.
    return QRect(index * (dotSize + dotSpacing), (height() - dotSize) / 2, dotSize, dotSize);
}

void OnboardingPageDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Gray at 30 %.
    QColor inactive = palette().color(QPalette::PlaceholderText);
    inactive.setAlphaF(0.3);
    for (int i = 0; i < m_count; ++i) {
        painter.setBrush(i == m_current ? palette().color(QPalette::Highlight) : inactive);
        painter.drawEllipse(dotRect(i));
    }
}

void OnboardingPageDots::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_count; ++i) {
        // A little slack around each dot: they are small targets.
        if (dotRect(i).adjusted(-4, -4, 4, 4).contains(event->position().toPoint())) {
            emit pageClicked(i);
            return;
        }
    }
}

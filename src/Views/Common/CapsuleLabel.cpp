/*
 * Draws a rounded capsule behind a QLabel's plain text, then lets QLabel paint the text over it.
 * The capsule is filled by the caller's colour rule when one is set, else by the parent's text
 * colour at `m_fillOpacity`. Its size comes from the contents margins, which are recomputed on
 * every font change. Its corner radius is fixed at construction, or half the widget's height at
 * paint time when negative.
 */
#include "Views/Common/CapsuleLabel.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

CapsuleLabel::CapsuleLabel(int horizontalInset, int verticalInset, qreal fillOpacity, int radius, QWidget *parent)
    : QLabel(parent)
    , m_horizontalInset(horizontalInset)
    , m_verticalInset(verticalInset)
    , m_fillOpacity(fillOpacity)
    , m_radius(radius)
{
    setTextFormat(Qt::PlainText);
    // A capsule around the text, never stretched by the bar it sits in.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateMargins();
    ViewPalette::setTextColor(this, ViewPalette::secondaryText);
}

CapsuleLabel *CapsuleLabel::count(int horizontalInset, int verticalInset, qreal pixelSize, qreal fillOpacity,
                                  QWidget *parent)
{
    // The radius is half the expected height, which is the font's pixel size plus both vertical
    // insets plus 4. For example, pixelSize 11 and inset 2 give (11 + 4 + 4) / 2 = 9.5, truncated
    // to 9.
    auto *label = new CapsuleLabel(horizontalInset, verticalInset, fillOpacity,
                                   int((pixelSize + 2 * verticalInset + 4) / 2), parent);
    label->setFont(Fonts::ui(pixelSize, QFont::Medium));
    return label;
}

QColor CapsuleLabel::surroundingText() const
{
    // The parent's palette is used so the fill matches the text the capsule sits among. The
    // application palette stands in while there is no parent.
    return ViewPalette::text(parentWidget() ? parentWidget()->palette() : QGuiApplication::palette());
}

void CapsuleLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const qreal radius = m_radius < 0 ? box.height() / 2 : m_radius;
        QPainterPath capsule;
        capsule.addRoundedRect(box, radius, radius);
        const QPalette surrounding = parentWidget() ? parentWidget()->palette() : QGuiApplication::palette();
        painter.fillPath(capsule,
                         m_fill ? m_fill(surrounding) : ViewPalette::withAlpha(surroundingText(), m_fillOpacity));
    }
    QLabel::paintEvent(event);
}

void CapsuleLabel::setFillRule(ViewPalette::ColorRule rule)
{
    m_fill = std::move(rule);
    update();
}

void CapsuleLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMargins();
}

void CapsuleLabel::updateMargins()
{
    // Half an "x" more on either side, so a one-digit count is not squeezed.
    const int x = fontMetrics().horizontalAdvance(QLatin1Char('x'));
    // With an "x" 7 pixels wide, the left margin gets inset + 3 and the right inset + 4, so an odd
    // pixel goes to the right.
    setContentsMargins(m_horizontalInset + x / 2, m_verticalInset, m_horizontalInset + x - x / 2, m_verticalInset);
}

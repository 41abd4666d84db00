/*
 * A small overlay whose look is driven entirely by setState, which the pull-to-refresh handling
 * calls with the pull distance and refresh flag. setState picks the mode (hidden, arrow or
 * spinner) and the arrow's fade progress. When the pull crosses the trigger distance, a 150 ms
 * animation turns the arrow. paintEvent draws the shadowed plate and then the rotated arrow; while
 * refreshing, the Spinner child draws over the plate instead.
 */
#include "Views/History/HistoryPullIndicator.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/HistoryPullToRefreshLogic.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

HistoryPullIndicator::HistoryPullIndicator(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new Spinner(plateDiameter - 14, this))
    , m_rotationAnimation(new QVariantAnimation(this))
{
    // Mouse events pass through to the table underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The plate plus a 4-pixel shadow margin on each side: a 36 by 36 widget.
    setFixedSize(plateDiameter + 2 * shadowMargin, plateDiameter + 2 * shadowMargin);
    // The spinner sits 7 points inside the plate.
    m_spinner->move(shadowMargin + 7, shadowMargin - 1 + 7);
    m_spinner->hide();
    m_rotationAnimation->setDuration(150);
    m_rotationAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // Each animation step stores the angle and repaints.
    connect(m_rotationAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_rotation = value.toDouble();
        update();
    });
    hide();
}

void HistoryPullIndicator::setState(double pullDistance, bool isRefreshing)
{
    // A running refresh always shows the spinner; otherwise the arrow appears only once the pull
    // exceeds 6.
    Mode mode = Mode::hidden;
    if (isRefreshing)
        mode = Mode::spinner;
    else if (pullDistance > HistoryPullToRefreshLogic::indicatorDistance)
        mode = Mode::arrow;
    // A pull of 30 gives 0.5; anything at 60 or beyond is capped at 1 and points the arrow up.
    m_progress = std::min(pullDistance / HistoryPullToRefreshLogic::triggerDistance, 1.0);
    const bool up = m_progress >= 1;
    // The animation restarts only when the direction flips, and from the current angle, so a
    // reversal mid-turn continues smoothly.
    if (up != m_pointsUp) {
        m_pointsUp = up;
        m_rotationAnimation->stop();
        m_rotationAnimation->setStartValue(m_rotation);
        m_rotationAnimation->setEndValue(up ? 180.0 : 0.0);
        m_rotationAnimation->start();
    }
    m_mode = mode;
    setVisible(mode != Mode::hidden);
    m_spinner->setVisible(mode == Mode::spinner);
    update();
}

void HistoryPullIndicator::paintEvent(QPaintEvent *)
{
    if (m_mode == Mode::hidden)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the arrow fades with the pull; the spinner's plate is drawn fully opaque.
    if (m_mode == Mode::arrow)
        painter.setOpacity(m_progress);
    const QRectF plate(shadowMargin, shadowMargin - 1, plateDiameter, plateDiameter);
    // A soft shadow one point down: a few widening rings of faint black.
    painter.setPen(Qt::NoPen);
    // Three rings, each at 0.05 alpha, overlap, so the shadow is darkest close to the plate and
    // fades outward.
    for (int ring = 3; ring >= 1; --ring) {
        QColor shadow(Qt::black);
        shadow.setAlphaF(0.15f / 3);
        painter.setBrush(shadow);
        painter.drawEllipse(plate.translated(0, 1).adjusted(-ring, -ring, ring, ring));
    }
    painter.setBrush(ColorPalette::windowBackground().resolve(palette()));
    painter.drawEllipse(plate);

    // In spinner mode, the Spinner child draws itself over the plate.
    if (m_mode == Mode::spinner)
        return;
    const QColor secondary = ViewPalette::secondaryText(palette());
    const int glyph = 12;
    // The arrow turns about the plate's centre: 0 degrees points down, 180 points up.
    painter.translate(plate.center());
    painter.rotate(m_rotation);
    painter.drawPixmap(
        QPointF(-glyph / 2.0, -glyph / 2.0),
        SymbolIcon::pixmap(QStringLiteral("arrow.down"), QSize(glyph, glyph), secondary, devicePixelRatioF()));
}

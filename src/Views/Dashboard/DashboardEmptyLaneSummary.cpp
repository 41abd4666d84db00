/*
 * Paints the one-line summary of a lane that has no items. The summary keeps two flags, refreshing
 * and has-snapshot, and derives the first-load state from them. Each setter changes the flags, the
 * spinner's visibility, the accessible name and the painting together through updateState, and
 * only when a value really changes. The size hints are measured from the same padding constants
 * that paintEvent lays out, so the message has room at the preferred width.
 */
#include "Views/Dashboard/DashboardEmptyLaneSummary.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Pixel geometry: the row's height, the outer padding, the gap between the parts, the symbol
// circle with its symbol, and the square kept at the right end for the check or the spinner.
constexpr int kSummaryHeight = 62;
constexpr int kSummaryPadding = 12;
constexpr int kSummarySpacing = 10;
constexpr int kCircle = 28;
constexpr int kSummarySymbolSize = 14;
constexpr int kTrailing = 16;

QFont summaryTitleFont()
{
    return Fonts::ui(12, QFont::DemiBold);
}

QFont summaryCountFont()
{
    return Fonts::ui(10);
}

QFont messageFont()
{
    return Fonts::ui(11);
}

} // namespace

// The sync case breaks out of the switch to the final return, so the sync text is also what a
// value outside the four cases gets.
QString laneEmptyText(RepositoryDashboardLane lane)
{
    switch (lane) {
    case RepositoryDashboardLane::pending: return QStringLiteral("没有分配给你的 Issue 或未读事项。");
    case RepositoryDashboardLane::review: return QStringLiteral("没有等待你审查的 PR/MR。");
    case RepositoryDashboardLane::localRisk: return QStringLiteral("本地工作区看起来很干净。");
    case RepositoryDashboardLane::sync: break;
    }
    return QStringLiteral("当前没有明显落后或待推送分支。");
}

DashboardEmptyLaneSummary::DashboardEmptyLaneSummary(RepositoryDashboardLane lane, bool isRefreshing, bool hasSnapshot,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_lane(lane)
    , m_isRefreshing(isRefreshing)
    , m_hasSnapshot(hasSnapshot)
    , m_spinner(new Spinner(14, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The constructor's flags are applied once here, because the setters return early when a value
    // does not change.
    updateState();
}

void DashboardEmptyLaneSummary::setRefreshing(bool refreshing)
{
    if (m_isRefreshing == refreshing)
        return;
    m_isRefreshing = refreshing;
    updateState();
}

void DashboardEmptyLaneSummary::setHasSnapshot(bool hasSnapshot)
{
    if (m_hasSnapshot == hasSnapshot)
        return;
    m_hasSnapshot = hasSnapshot;
    updateState();
}

QString DashboardEmptyLaneSummary::message() const
{
    // First load means refreshing with no snapshot yet. A refresh after a snapshot keeps the
    // lane's empty text rather than the syncing line.
    return isFirstLoad() ? QStringLiteral("正在同步…") : laneEmptyText(m_lane);
}

void DashboardEmptyLaneSummary::updateState()
{
    m_spinner->setVisible(isFirstLoad());
    // The accessible name reads as the title, the count 0 and the shown message, joined by
    // full-width commas, so it follows the first-load switch.
    setAccessibleName(title(m_lane) + QStringLiteral("，0，") + message());
    update();
}

QSize DashboardEmptyLaneSummary::sizeHint() const
{
    // The width sums both paddings, the circle, a gap, the message's advance, another gap and the
    // trailing square: 24 + 28 + 10 + advance + 10 + 16, which is 88 plus the message. The title
    // is not measured, so it may be elided at this width.
    return {2 * kSummaryPadding + kCircle + kSummarySpacing + Fonts::advance(message(), messageFont()) + kSummarySpacing
                + kTrailing,
            kSummaryHeight};
}

QSize DashboardEmptyLaneSummary::minimumSizeHint() const
{
    // Keeps 60 px for the texts: 24 + 28 + 10 + 60 + 16 gives a minimum width of 138.
    return {2 * kSummaryPadding + kCircle + kSummarySpacing + 60 + kTrailing, kSummaryHeight};
}

void DashboardEmptyLaneSummary::resizeEvent(QResizeEvent *event)
{
    const QSize spinnerSize = m_spinner->sizeHint();
    // The spinner sits at the right padding, centred vertically, over the square where the check
    // is painted otherwise. It is placed again on every resize.
    m_spinner->setGeometry(width() - kSummaryPadding - spinnerSize.width(), (height() - spinnerSize.height()) / 2,
                           spinnerSize.width(), spinnerSize.height());
    QWidget::resizeEvent(event);
}

void DashboardEmptyLaneSummary::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The background is the window's control surface at a quarter strength, taken from the
    // window's palette as controlBackground(QWidget*) does.
    painter.fillRect(rect(), ViewPalette::withAlpha(ViewPalette::controlBackground(this), 0.25));
    const QColor secondary = ViewPalette::secondaryText(pal);
    const qreal middle = height() / 2.0;

    const QRectF circle(kSummaryPadding, middle - kCircle / 2.0, kCircle, kCircle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewPalette::withAlpha(secondary, 0.1));
    painter.drawEllipse(circle);
    RowGlyphs::paintSymbol(&painter,
                           QRectF(circle.center() - QPointF(kSummarySymbolSize / 2.0, kSummarySymbolSize / 2.0),
                                  QSizeF(kSummarySymbolSize, kSummarySymbolSize)),
                           systemImage(m_lane), secondary);

    const qreal left = circle.right() + kSummarySpacing;
    // Texts stop 4 px before the trailing square. For a width of 300, right is 300 - 12 - 16 - 4 =
    // 268 and left is 12 + 28 + 10 = 50.
    const qreal right = width() - kSummaryPadding - kTrailing - 4;
    const QFont titleText = summaryTitleFont();
    const QFont count = summaryCountFont();
    const QFont messageText = messageFont();
    const qreal titleHeight = QFontMetrics(titleText).height();
    const qreal messageHeight = QFontMetrics(messageText).height();
    // The title line, a 3 px gap and the message line are centred together around the middle of
    // the row.
    const qreal top = middle - (titleHeight + 3 + messageHeight) / 2.0;

    // Title and the "0" capsule (padded 5 by 1).
    const qreal capsuleWidth = Fonts::advance(QStringLiteral("0"), count) + 10;
    // The title gets its natural width, at most the room left after a 6 px gap and the capsule,
    // and never less than 0. With left 50, right 268 and a 20 px capsule, that is at most 192.
    const qreal titleWidth =
        qMax<qreal>(0, qMin<qreal>(Fonts::advance(title(m_lane), titleText), right - left - 6 - capsuleWidth));
    painter.setFont(titleText);
    painter.setPen(ViewPalette::text(pal));
    painter.drawText(QRectF(left, top, titleWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     Fonts::fitted(title(m_lane), titleText, titleWidth));
    // The capsule is 2 px taller than the count font and is centred on the title line. A corner
    // radius of half its height makes its ends round.
    const qreal capsuleHeight = QFontMetrics(count).height() + 2;
    const QRectF capsule(left + titleWidth + 6, top + (titleHeight - capsuleHeight) / 2.0, capsuleWidth, capsuleHeight);
    QPainterPath capsulePath;
    capsulePath.addRoundedRect(capsule, capsuleHeight / 2.0, capsuleHeight / 2.0);
    painter.fillPath(capsulePath, ViewPalette::withAlpha(secondary, 0.1));
    painter.setFont(count);
    painter.setPen(secondary);
    painter.drawText(capsule, Qt::AlignCenter, QStringLiteral("0"));

    painter.setFont(messageText);
    painter.setPen(ViewPalette::tertiaryText(pal));
    // The message spans the whole text width and is elided to fit. A negative width is clamped to
    // 0, which can happen when the row is narrower than its fixed parts.
    painter.drawText(QRectF(left, top + titleHeight + 3, qMax<qreal>(0, right - left), messageHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     Fonts::fitted(message(), messageText, qMax<qreal>(0, right - left)));

    // The green check marks a lane that is empty. During the first load the spinner holds that
    // place instead.
    if (!isFirstLoad()) {
        RowGlyphs::paintSymbol(
            &painter, QRectF(width() - kSummaryPadding - kTrailing, middle - kTrailing / 2.0, kTrailing, kTrailing),
            QStringLiteral("checkmark.circle.fill"), ColorPalette::themeGreen().resolve(pal));
    }
}

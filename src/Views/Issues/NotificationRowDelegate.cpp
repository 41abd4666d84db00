/*
 * Measures and paints one notification row for the list view. NotificationKindStyle maps each kind
 * to a symbol name and a palette colour, and falls back to a bell in the secondary text colour.
 * rowHeight and paintRow use the same insets, fonts and two-line wrap, so the height a row asks
 * for fits what is painted in it. Both take the same widths off the row for the symbol frame, the
 * spacings, the time text and the dot, and the title wraps in whatever width is left.
 */
#include "Views/Issues/NotificationRowDelegate.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>

namespace {

constexpr int kNotificationRowVerticalInset = 6;
constexpr int kNotificationRowHorizontalInset = 10;
constexpr int kNotificationRowSymbolFrame = 32;
constexpr int kNotificationRowSymbolSize = 20;
constexpr int kNotificationRowSpacing = 12;
constexpr int kLineGap = 5;
constexpr int kDot = 8;

QFont notificationRowTitleFont(bool unread)
{
    // rowHeight and paintRow both pick the font by unread state, because the bolder font can wrap
    // a title one line sooner.
    return Fonts::ui(13, unread ? QFont::DemiBold : QFont::Normal);
}

QFont notificationRowCaptionFont()
{
    return Fonts::ui(11);
}

} // namespace

QString NotificationKindStyle::symbol(ProviderNotificationKind kind)
{
    using K = ProviderNotificationKind;
    switch (kind) {
    case K::issue: return QStringLiteral("smallcircle.filled.circle");
    case K::changeRequest: return QStringLiteral("arrow.triangle.pull");
    case K::mention: return QStringLiteral("at");
    case K::assignment: return QStringLiteral("person.crop.circle.badge.checkmark");
    case K::ci: return QStringLiteral("gearshape.2");
    case K::other: return QStringLiteral("bell");
    }
    // Reached only for a value outside the enum's listed cases.
    return QStringLiteral("bell");
}

QColor NotificationKindStyle::color(ProviderNotificationKind kind, const QPalette &palette)
{
    using K = ProviderNotificationKind;
    switch (kind) {
    case K::issue: return ColorPalette::systemGreen().resolve(palette);
    case K::changeRequest: return ColorPalette::systemBlue().resolve(palette);
    case K::mention: return ColorPalette::systemPurple().resolve(palette);
    case K::assignment: return ColorPalette::systemOrange().resolve(palette);
    case K::ci: return ColorPalette::systemIndigo().resolve(palette);
    case K::other: break;
    }
    return ViewPalette::secondaryText(palette);
}

NotificationRowDelegate::NotificationRowDelegate(const NotificationListModel *model, QObject *parent)
    : RowDelegate<NotificationListModel>(model, parent)
{
}

int NotificationRowDelegate::rowHeight(const QStyleOptionViewItem &option, const NotificationRow &row) const
{
    const QFont title = notificationRowTitleFont(row.notification.isUnread);
    // The width is the row minus both insets, the symbol frame, three spacings, the time and the
    // dot, the same terms paintRow subtracts. For example, a 400 px row with a 30 px time leaves
    // 400−20−32−24−30−8−12 = 274. The floor of 80 keeps a very narrow view from wrapping into ever
    // more lines.
    const int textWidth =
        qMax(80,
             option.rect.width() - 2 * kNotificationRowHorizontalInset - kNotificationRowSymbolFrame
                 - 2 * kNotificationRowSpacing - Fonts::advance(timeText(row), notificationRowCaptionFont()) - kDot
                 - kNotificationRowSpacing);
    // The title gets at most two lines, and an empty title still counts as one.
    const int lines = qMax<int>(1, int(RowGlyphs::wrapText(row.notification.title, title, textWidth, 2).size()));
    // The height is the insets top and bottom, the title lines, the gap, one caption line, and 4
    // more for the extra 2 px on each side that paintRow takes off its content rectangle.
    const int height = 2 * kNotificationRowVerticalInset + lines * QFontMetrics(title).lineSpacing() + kLineGap
        + QFontMetrics(notificationRowCaptionFont()).lineSpacing() + 4;
    // A floor of 46 px keeps one-line rows from being shorter than that.
    return qMax(46, height);
}

void NotificationRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                       const NotificationRow &row) const
{
    const QPalette &palette = option.palette;
    const ProviderNotification &notification = row.notification;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The band is painted first, so every later stroke lies over it.
    RowGlyphs::paintRowBand(painter, option);

    // The content rectangle is 2 px smaller top and bottom than the insets; rowHeight adds those 4
    // px back.
    const QRect content = option.rect.adjusted(kNotificationRowHorizontalInset, kNotificationRowVerticalInset + 2,
                                               -kNotificationRowHorizontalInset, -kNotificationRowVerticalInset - 2);
    const QFont title = notificationRowTitleFont(notification.isUnread);
    const QFontMetrics titleMetrics(title);

    // The kind's symbol, centred in its frame beside the first line.
    const QRectF symbol(content.left() + (kNotificationRowSymbolFrame - kNotificationRowSymbolSize) / 2.0,
                        content.top() + (titleMetrics.height() - kNotificationRowSymbolSize) / 2.0,
                        kNotificationRowSymbolSize, kNotificationRowSymbolSize);
    RowGlyphs::paintSymbol(painter, symbol, NotificationKindStyle::symbol(notification.kind),
                           NotificationKindStyle::color(notification.kind, palette));

    // On the right: the unread dot, and the time before it.
    int right = content.right();
    if (notification.isUnread) {
        // The dot is centred on the height of the first title line, the same line the symbol is
        // centred on.
        const QRectF dot(right - kDot, content.top() + (titleMetrics.height() - kDot) / 2.0, kDot, kDot);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ViewPalette::accent(palette));
        painter->drawEllipse(dot);
    }
    // The dot's slot is taken off even for read rows, so the times line up in one column whether
    // or not a row is unread.
    right -= kDot + kNotificationRowSpacing;
    const QFont caption = notificationRowCaptionFont();
    const QFontMetrics captionMetrics(caption);
    const QString time = timeText(row);
    const int timeWidth = Fonts::advance(time, caption);
    painter->setFont(caption);
    painter->setPen(ViewPalette::secondaryText(palette));
    painter->drawText(QRect(right - timeWidth, content.top(), timeWidth, titleMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, time);
    right -= timeWidth + kNotificationRowSpacing;

    const int textLeft = content.left() + kNotificationRowSymbolFrame + kNotificationRowSpacing;
    // This floor is 20, lower than the 80 that rowHeight uses, so a very narrow row paints in
    // whatever width it actually has.
    const int textWidth = qMax(20, right - textLeft);
    painter->setFont(title);
    painter->setPen(ViewPalette::text(palette));
    int y = content.top();
    // The title wraps with the same font, width rule and two-line limit that rowHeight measured
    // with.
    for (const QString &line : RowGlyphs::wrapText(notification.title, title, textWidth, 2)) {
        painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleMetrics.lineSpacing();
    }
    y += kLineGap;
    painter->setFont(caption);
    painter->setPen(ViewPalette::secondaryText(palette));
    painter->drawText(QRect(textLeft, y, textWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(row.detail, caption, textWidth, Qt::ElideMiddle));
    // Restoring balances the save above, so the pen, brush, font and antialiasing set here do not
    // carry into the next row.
    painter->restore();
}

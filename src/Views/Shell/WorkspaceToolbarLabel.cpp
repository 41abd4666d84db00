/*
 * Draws a toolbar button with its symbol and title side by side. Once the badge count reaches 1,
 * it paints a red dot over the icon's top-right corner, after the normal button painting.
 */
#include "Views/Shell/WorkspaceToolbarLabel.h"

#include "Utilities/ColorPalette.h"

#include "Platform/Gui/SymbolIcon.h"

#include <QPainter>
#include <QStyleOptionToolButton>

WorkspaceToolbarLabel::WorkspaceToolbarLabel(const QString &title, const QString &systemImage, QWidget *parent)
    : QToolButton(parent)
{
    setText(title);
    setIcon(SymbolIcon::icon(systemImage));
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::ArrowCursor);
    QFont font = this->font();
    font.setWeight(QFont::Medium);
    setFont(font);
}

void WorkspaceToolbarLabel::setBadgeCount(int count)
{
    // An unchanged count returns early and skips a repaint; any real change, including back to
    // zero, schedules one so the dot appears or clears.
    if (m_badgeCount == count)
        return;
    m_badgeCount = count;
    update();
}

void WorkspaceToolbarLabel::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!showsBadge())
        return;
    // Where the style put the icon: left of the text, vertically centred.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QRect contents = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    // The icon rectangle is rebuilt from the style's contents rect and button margin. With a 16×16
    // icon at left L and top T, the dot spans x L+14 to L+20 and y T−4 to T+2, straddling the
    // corner.
    const QRect icon(contents.left() + margin, contents.center().y() - iconSize().height() / 2, iconSize().width(),
                     iconSize().height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorPalette::systemRed().resolve(palette()));
    painter.drawEllipse(QRectF(icon.right() + 3 - 4, icon.top() - 3 - 1, 6, 6));
}

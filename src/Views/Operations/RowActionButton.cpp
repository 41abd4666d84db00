/*
 * Computes, draws and hit-tests a push button inside an item delegate's row, using the row
 * widget's style and no real widget. rect() sizes the button from its text and places it against
 * the row's right edge. paint() draws it there, and clicked() decides from raw row events whether
 * it was pressed. Callers must pass the same option and text to rect() for painting and for
 * hit-testing, or the click area and the drawn button part.
 */
#include "Views/Operations/RowActionButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>

namespace RowActionButton {

namespace {

// An option without a widget falls back to the application's style, so sizing and drawing still
// match.
QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

QRect rect(const QStyleOptionViewItem &option, const QString &text, int rightInset)
{
    QStyleOptionButton button;
    button.text = text;
    button.fontMetrics = option.fontMetrics;
    const QSize textSize = option.fontMetrics.size(Qt::TextShowMnemonic, text);
    const QSize size = styleOf(option)->sizeFromContents(QStyle::CT_PushButton, &button, textSize, option.widget);
    // The button is kept 4 px shorter than the row, e.g. a 30 px style height in a 24 px row
    // becomes 20 px. It is then centred vertically.
    const int height = qMin(size.height(), option.rect.height() - 4);
    // QRect::right() is inclusive, hence the +1. E.g. a row spanning x 0..299 with inset 12 and
    // width 80 starts at 299-12-80+1 = 208 and covers 208..287, leaving exactly 12 px.
    return {option.rect.right() - rightInset - size.width() + 1, option.rect.center().y() - height / 2, size.width(),
            height};
}

void paint(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect, const QString &text, bool enabled)
{
    QStyleOptionButton button;
    button.rect = rect;
    button.text = text;
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    button.state = QStyle::State_Raised;
    if (enabled)
        button.state |= QStyle::State_Enabled;
    else
        button.palette.setCurrentColorGroup(QPalette::Disabled);
    // The focused row's button is the one the space bar presses.
    // The style rings it once the keyboard has moved the focus in the window.
    if (enabled)
        button.state |= option.state & (QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    if (enabled && (option.state & QStyle::State_MouseOver)) {
        // The row's hover flag covers the whole row. The button only lights up when the cursor,
        // mapped into the widget, is inside its own rect. Without a widget the point is (0,0).
        const QPoint cursor = option.widget ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint();
        if (rect.contains(cursor))
            button.state |= QStyle::State_MouseOver;
    }
    styleOf(option)->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

bool clicked(QEvent *event, const QRect &rect, bool enabled, bool *consumed)
{
    *consumed = false;
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Space and Select act on the button. Any other key passes through to the list
        // untouched.
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        *consumed = true;
        // The key is swallowed even when the button is disabled, but it only counts as a click
        // when enabled.
        return enabled;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !rect.contains(mouse->position().toPoint()))
        return false;
    *consumed = true;
    // Press and double-click inside the button are swallowed so they do not select the row. Only
    // the release reports a click.
    return enabled && type == QEvent::MouseButtonRelease;
}

} // namespace RowActionButton

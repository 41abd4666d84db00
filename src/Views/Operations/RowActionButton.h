#pragma once

#include <QRect>
#include <QString>

class QEvent;
class QPainter;
class QStyleOptionViewItem;

// A push button a row delegate paints at the right end of its row ("完成并合并", "更新"),
// so a long list needs no widget per row. The delegate asks where it sits, paints it, and
// passes the row's mouse events to `clicked`, which says whether they make a click on it.
namespace RowActionButton {

QRect rect(const QStyleOptionViewItem &option, const QString &text, int rightInset);
void paint(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect, const QString &text, bool enabled);
// True for the release of a press on the enabled button, or the space bar on its row (the
// list's current row); presses on it are swallowed so the row is not selected by them.
bool clicked(QEvent *event, const QRect &rect, bool enabled, bool *consumed);

} // namespace RowActionButton

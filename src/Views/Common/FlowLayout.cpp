/*
 * Implements a wrapping layout. Items are kept in a plain list, and every size query and geometry
 * pass runs the same static arrange() over the size hints of the items that are not empty.
 * heightForWidth and setGeometry pass the width inside the margins as the limit, while sizeHint
 * arranges with no limit to get a single line. The layout deletes any items still in its list when
 * it is destroyed.
 */
#include "Views/Common/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{
    // No margins by default, so the flow starts at the edge of the widget unless the owner sets
    // margins.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt(0) returns null once the list is empty, which ends the loop, and the layout deletes
    // each item it still holds.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // QList::value gives a null pointer outside the list, which is what QLayout expects from
    // itemAt.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // Outside the list nothing is removed and null is returned.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSize> &sizes, int spacing, std::optional<int> maxWidth)
{
    return arrange(sizes, spacing, spacing, maxWidth);
}

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSize> &sizes, int horizontalSpacing, int verticalSpacing,
                                            std::optional<int> maxWidth)
{
    Arrangement arrangement;
    arrangement.points.reserve(sizes.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const QSize &size : sizes) {
        // Strictly past the limit: an item ending on it stays on its row.
        if (x > 0 && maxWidth && x + size.width() > *maxWidth) {
            // Example with sizes 40x20, 50x30 and 60x20, spacing 8 and a limit of 100. The first
            // item goes at (0,0). The second goes at (48,0) because 98 ≤ 100. The third would end
            // at 166, so it wraps to y = 30 + 8 = 38 and goes at (0,38). The result is 100 wide
            // and 58 high.
            y += rowHeight + verticalSpacing;
            x = 0;
            rowHeight = 0;
        }
        arrangement.points.append(QPoint(x, y));
        x += size.width() + horizontalSpacing;
        rowHeight = qMax(rowHeight, size.height());
    }
    // Without a limit, x still carries the spacing after the last item, and sizeHint subtracts it.
    arrangement.size = QSize(maxWidth ? *maxWidth : x, y + rowHeight);
    return arrangement;
}

QList<QLayoutItem *> FlowLayout::shownItems() const
{
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        // Hidden widgets report isEmpty and take no space. The positions in this list are the
        // indexes that arrange() and setGeometry share.
        if (!item->isEmpty())
            shown.append(item);
    }
    return shown;
}

QList<QSize> FlowLayout::hints(const QList<QLayoutItem *> &items)
{
    QList<QSize> sizes;
    sizes.reserve(items.size());
    for (QLayoutItem *item : items)
        sizes.append(item->sizeHint());
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    // The limit is the width inside the left and right margins, and the top and bottom margins are
    // added back to the arranged height.
    return arrange(hints(shownItems()), m_horizontalSpacing, m_verticalSpacing, inner).size.height() + margins.top()
        + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QList<QLayoutItem *> shown = shownItems();
    const QSize line = arrange(hints(shown), m_horizontalSpacing, m_verticalSpacing, std::nullopt).size;
    // One line, without the spacing after its last item.
    const int width = shown.isEmpty() ? 0 : line.width() - m_horizontalSpacing;
    // grownBy adds the margins on all four sides to the single line.
    return QSize(width, line.height()).grownBy(contentsMargins());
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : shownItems())
        size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
    return size.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    // The base call records the rectangle before the items are placed inside its margins.
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem *> shown = shownItems();
    const QList<QSize> sizes = hints(shown);
    const Arrangement arrangement = arrange(sizes, m_horizontalSpacing, m_verticalSpacing, area.width());
    // Points are relative to the origin, so each one is shifted to the area's top-left corner.
    // Each item gets exactly its size hint.
    for (int i = 0; i < shown.size(); ++i)
        shown.at(i)->setGeometry(QRect(area.topLeft() + arrangement.points.at(i), sizes.at(i)));
}

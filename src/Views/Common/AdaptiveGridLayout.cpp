/*
 * Places widgets in a grid whose column count follows the width: as many equal columns of at least
 * the minimum width as fit. arrange() does both the measuring and the placing, so heightForWidth
 * and setGeometry agree. Each row is as tall as its tallest item's size hint, and each item fills
 * its cell. The layout owns its items and deletes them when it is destroyed.
 */
#include "Views/Common/AdaptiveGridLayout.h"

#include <QWidget>

AdaptiveGridLayout::AdaptiveGridLayout(int minimumColumnWidth, int spacing, QWidget *parent)
    : QLayout(parent)
    , m_minimumColumnWidth(minimumColumnWidth)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void AdaptiveGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int AdaptiveGridLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *AdaptiveGridLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *AdaptiveGridLayout::takeAt(int index)
{
    // Returns null out of range, which ends the destructor's loop.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int AdaptiveGridLayout::columnsFor(int width) const
{
    // n columns fit when n * minimum + (n - 1) * spacing ≤ width. With a minimum of 200, spacing
    // 12 and width 640: (640 + 12) / 212 = 3. Never fewer than 1, however narrow the width.
    return qMax(1, (width + m_spacing) / (m_minimumColumnWidth + m_spacing));
}

int AdaptiveGridLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize AdaptiveGridLayout::minimumSize() const
{
    int width = 0;
    for (const QLayoutItem *item : m_items)
        width = qMax(width, item->minimumSize().width());
    const QMargins margins = contentsMargins();
    const int inner = qMax(width, m_minimumColumnWidth);
    // The width is the widest item minimum or the column minimum, and the height is measured at
    // that same width, so it is the grid's height when laid out that narrow.
    return QSize(inner + margins.left() + margins.right(), heightForWidth(inner + margins.left() + margins.right()));
}

QSize AdaptiveGridLayout::sizeHint() const
{
    return minimumSize();
}

void AdaptiveGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGridLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int columns = columnsFor(area.width());
    // Fractional width; each cell's left and right edges are rounded separately, so cells in a row
    // neither overlap nor leave gaps beyond the spacing.
    const qreal columnWidth = qreal(area.width() - (columns - 1) * m_spacing) / columns;
    int y = area.top();
    for (qsizetype first = 0; first < m_items.size(); first += columns) {
        int rowHeight = 0;
        for (qsizetype i = first; i < qMin(m_items.size(), first + columns); ++i)
            rowHeight = qMax(rowHeight, m_items[i]->sizeHint().height());
        if (apply) {
            for (qsizetype i = first; i < qMin(m_items.size(), first + columns); ++i) {
                const qreal left = area.left() + (i - first) * (columnWidth + m_spacing);
                const qreal right = left + columnWidth;
                m_items[i]->setGeometry(QRect(qRound(left), y, qRound(right) - qRound(left), rowHeight));
            }
        }
        y += rowHeight + m_spacing;
    }
    // Drops the spacing added after the last row; an empty layout is only its margins tall.
    if (!m_items.isEmpty())
        y -= m_spacing;
    const QMargins margins = contentsMargins();
    return y - area.top() + margins.top() + margins.bottom();
}

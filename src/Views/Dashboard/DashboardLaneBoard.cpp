/*
 * Places the home board's lanes. Each lane gets one column and one empty summary, both made once
 * and kept. setState passes the state to every lane's widgets and then lays out. relayout asks
 * RepositoryDashboardBoardLayout which lanes are populated and how many columns each grid has. It
 * computes a cell for each lane: rows of columns first, then the grid of empty cells. It shows one
 * widget per lane, masked to the cell's rounding, and paintEvent outlines the cells. Columns
 * report their measured content heights into m_heights, and only a changed height triggers a new
 * layout.
 */
#include "Views/Dashboard/DashboardLaneBoard.h"

#include "Views/Common/ViewPalette.h"
#include "Views/Dashboard/DashboardEmptyLaneSummary.h"
#include "Views/Dashboard/DashboardLaneColumn.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

// A rectangle with its corners cut round, as a region for a widget's mask.
QRegion roundedRegion(const QSize &size, int radius)
{
    const int w = size.width();
    const int h = size.height();
    // When the size cannot hold two corners, the mask is the plain rectangle. For radius 7, a
    // width or height of 14 or less takes this path.
    if (w <= 2 * radius || h <= 2 * radius)
        return QRegion(0, 0, w, h);
    const int d = 2 * radius;
    // A cross of two rectangles, each missing the corner squares, joined with four circles of
    // diameter 2r that fill the rounded corners.
    QRegion region(radius, 0, w - d, h);
    region += QRegion(0, radius, w, h - d);
    region += QRegion(0, 0, d, d, QRegion::Ellipse);
    region += QRegion(w - d, 0, d, d, QRegion::Ellipse);
    region += QRegion(0, h - d, d, d, QRegion::Ellipse);
    region += QRegion(w - d, h - d, d, d, QRegion::Ellipse);
    return region;
}

// The child inside its cell's outline, cut to the outline's rounding.
void placeInCell(QWidget *child, const QRect &cell)
{
    // The child is inset by 1 px, so the 1 px outline the board paints stays visible. The mask's
    // radius is one less, to match the inner edge of the outline.
    const QRect inner = cell.adjusted(1, 1, -1, -1);
    child->setGeometry(inner);
    child->setMask(roundedRegion(inner.size(), DashboardLaneBoard::cellRadius - 1));
    // Every lane widget starts hidden, so placing a widget is also what makes it visible.
    child->show();
}

} // namespace

DashboardLaneBoard::DashboardLaneBoard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("laneBoard"));
    // Both widgets of every lane are created hidden; relayout decides which of the two is shown.
    for (RepositoryDashboardLane lane : laneDisplayOrder()) {
        auto *column = new DashboardLaneColumn(lane, this);
        column->hide();
        connect(column, &DashboardLaneColumn::itemSelected, this, &DashboardLaneBoard::itemSelected);
        connect(column, &DashboardLaneColumn::itemOpened, this, &DashboardLaneBoard::itemOpened);
        connect(column, &DashboardLaneColumn::contentHeightChanged, this,
                [this](RepositoryDashboardLane reported, double height) {
                    // Only a height that differs lays out again, so the measure cannot loop.
                    if (m_heights.report(reported, height))
                        relayout();
                });
        m_columns.insert(lane, column);
        // The summary starts with both flags false; setState gives it the real ones.
        auto *summary = new DashboardEmptyLaneSummary(lane, false, false, this);
        summary->hide();
        m_summaries.insert(lane, summary);
    }
}

void DashboardLaneBoard::setState(const State &state)
{
    m_state = state;
    // Every lane receives the state, shown or not, so a lane that moves between its column and its
    // summary needs nothing more. A lane missing from itemsByLane gets an empty list.
    for (RepositoryDashboardLane lane : laneDisplayOrder()) {
        DashboardLaneColumn *column = m_columns.value(lane);
        column->setRefreshing(state.isRefreshing);
        column->setHasSnapshot(state.hasSnapshot);
        // setItems measures, and a changed height calls relayout from inside this loop. The
        // relayout at the end also covers a state that changed no height.
        column->setItems(state.itemsByLane.value(lane));
        column->setSelectedItemID(state.selectedItemID);
        DashboardEmptyLaneSummary *summary = m_summaries.value(lane);
        summary->setRefreshing(state.isRefreshing);
        summary->setHasSnapshot(state.hasSnapshot);
    }
    relayout();
}

RepositoryDashboardBoardLayout DashboardLaneBoard::boardLayout() const
{
    QHash<RepositoryDashboardLane, int> counts;
    // Only lanes present in itemsByLane are counted.
    for (auto it = m_state.itemsByLane.cbegin(); it != m_state.itemsByLane.cend(); ++it)
        counts.insert(it.key(), int(it.value().size()));
    return RepositoryDashboardBoardLayout(counts, width(), height());
}

DashboardLaneColumn *DashboardLaneBoard::laneColumn(RepositoryDashboardLane lane) const
{
    // Decided by the last relayout, not by the current state.
    return m_populated.contains(lane) ? m_columns.value(lane) : nullptr;
}

DashboardEmptyLaneSummary *DashboardLaneBoard::emptyLaneSummary(RepositoryDashboardLane lane) const
{
    return m_populated.contains(lane) ? nullptr : m_summaries.value(lane);
}

void DashboardLaneBoard::relayout()
{
    const RepositoryDashboardBoardLayout layout = boardLayout();
    m_populated = layout.populatedLanes;
    m_cellRects.clear();
    const double spacing = layout.spacing;
    const double left = layout.contentPadding;
    // The width inside the padding, never below 0.
    const double inner = std::max(0.0, width() - 2 * layout.contentPadding);
    double top = layout.contentPadding;

    if (!layout.populatedLanes.isEmpty()) {
        // At least one column, so the divisions below never divide by zero.
        const int columns = std::max(1, layout.populatedColumnCount);
        // The columns share the inner width less the gaps: an inner width of 900 with 3 columns
        // and a spacing of 12 gives (900 - 24) / 3 = 292.
        const double cellWidth = std::max(0.0, (inner - (columns - 1) * spacing) / columns);
        for (int start = 0; start < layout.populatedLanes.size(); start += columns) {
            // A row is as tall as its tallest lane; the others keep their own height at its top.
            double rowHeight = 0;
            for (int i = start; i < std::min<int>(start + columns, layout.populatedLanes.size()); ++i) {
                const RepositoryDashboardLane lane = layout.populatedLanes.at(i);
                // The height comes from the layout, given the lane's item count and the content
                // height its column last reported.
                const double height =
                    layout.laneHeight(int(m_state.itemsByLane.value(lane).size()), m_heights.height(lane));
                const double x = left + (i - start) * (cellWidth + spacing);
                // The outline lies around the column: the column keeps the height it was given.
                m_cellRects.insert(lane, QRectF(x, top, cellWidth, height + 2).toRect());
                rowHeight = std::max(rowHeight, height);
            }
            // The next row starts below the tallest lane, its outline and one spacing.
            top += rowHeight + 2 + spacing;
        }
    }
    if (!layout.emptyLanes.isEmpty()) {
        const int columns = std::max(1, layout.emptyColumnCount);
        const double cellWidth = std::max(0.0, (inner - (columns - 1) * spacing) / columns);
        for (int i = 0; i < layout.emptyLanes.size(); ++i) {
            // Empty cells fill the grid row by row: with 2 columns, index 3 goes to column 1 of
            // row 1.
            const double x = left + (i % columns) * (cellWidth + spacing);
            const double y = top + (i / columns) * (RepositoryDashboardBoardLayout::emptyLaneHeight + spacing);
            // Empty cells have no outline allowance, so their summary is placed 2 px shorter than
            // emptyLaneHeight.
            m_cellRects.insert(layout.emptyLanes.at(i),
                               QRectF(x, y, cellWidth, RepositoryDashboardBoardLayout::emptyLaneHeight).toRect());
        }
    }

    for (RepositoryDashboardLane lane : laneDisplayOrder()) {
        const bool populated = m_populated.contains(lane);
        DashboardLaneColumn *column = m_columns.value(lane);
        DashboardEmptyLaneSummary *summary = m_summaries.value(lane);
        // Exactly one of the lane's two widgets is shown: the one that matches m_populated.
        if (populated) {
            summary->hide();
            placeInCell(column, m_cellRects.value(lane));
        } else {
            column->hide();
            placeInCell(summary, m_cellRects.value(lane));
        }
    }
    update();
}

void DashboardLaneBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs after the base handler, so width() and height() already give the new size.
    relayout();
}

void DashboardLaneBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = ViewPalette::secondaryText(palette());
    for (auto it = m_cellRects.cbegin(); it != m_cellRects.cend(); ++it) {
        // Populated lanes get a slightly stronger outline than empty ones.
        const double opacity = m_populated.contains(it.key()) ? populatedOutlineOpacity : emptyOutlineOpacity;
        painter.setPen(QPen(ViewPalette::withAlpha(secondary, opacity), 1));
        painter.setBrush(Qt::NoBrush);
        // A half-pixel inset puts the 1 px pen on whole pixels inside the cell's bounds.
        painter.drawRoundedRect(QRectF(it.value()).adjusted(0.5, 0.5, -0.5, -0.5), cellRadius, cellRadius);
    }
}

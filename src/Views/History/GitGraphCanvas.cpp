/*
 * Static drawing helpers for one history row's graph cell. Lane x positions come from laneX and
 * anchor heights from anchorY scaled by the row height, so the same geometry feeds segmentPath,
 * hitsNode and paint. paint resolves the palette's colours once per call, draws the line pieces,
 * then the node over them, all inside a saved and restored painter state.
 */
#include "Views/History/GitGraphCanvas.h"

#include "Utilities/AppColor.h"
#include "Utilities/ColorPalette.h"

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

double GitGraphCanvas::anchorY(GitGraphLayout::Segment::Anchor anchor, double height)
{
    switch (anchor) {
    case GitGraphLayout::Segment::Anchor::top: return 0;
    case GitGraphLayout::Segment::Anchor::node: return height * 0.5;
    case GitGraphLayout::Segment::Anchor::bottom: return height;
    }
    // Reached only if the anchor holds a value outside the three enumerators; the top edge is used
    // then.
    return 0;
}

QPainterPath GitGraphCanvas::segmentPath(const GitGraphLayout::Segment &segment, double height)
{
    const QPointF from(laneX(segment.fromLane), anchorY(segment.fromAnchor, height));
    const QPointF to(laneX(segment.toLane), anchorY(segment.toAnchor, height));
    QPainterPath path(from);
    if (from.x() == to.x()) {
        path.lineTo(to);
    } else {
        // Both control points sit at the vertical midpoint, one above each end lane: from top (0)
        // to bottom of a 29-high row the midpoint is 14.5, so the curve leaves and arrives
        // vertically.
        const double middle = (from.y() + to.y()) * 0.5;
        path.cubicTo(QPointF(from.x(), middle), QPointF(to.x(), middle), to);
    }
    return path;
}

QColor GitGraphCanvas::laneColor(int colorIndex, const QPalette &palette)
{
    return ColorPalette::graphLaneColor(colorIndex).resolve(palette);
}

QColor GitGraphCanvas::outlineColor(const QPalette &palette)
{
    return AppColor::isDark(palette) ? QColor(Qt::black) : QColor(Qt::white);
}

bool GitGraphCanvas::hitsNode(const QPointF &point, int nodeLane, double height)
{
    const QPointF d = point - nodeCentre(nodeLane, height);
    // Distance from the node centre is compared against half the 18-point target, 9, not the drawn
    // radius of 4.5 or 5, so the clickable area is larger than the dot.
    return std::hypot(d.x(), d.y()) <= targetDiameter / 2;
}

QString GitGraphCanvas::nodeToolTip(const QList<GitReference> &references)
{
    const auto target = checkoutTarget(references);
    if (!target)
        return QStringLiteral("此提交没有分支引用");
    if (target->kind == GitHistoryCheckoutTarget::Kind::local)
        return QStringLiteral("双击切换到 ") + target->branch;
    return QStringLiteral("双击检出 ") + target->remoteBranch;
}

void GitGraphCanvas::paint(QPainter *painter, const QRectF &cell, const QList<GitGraphLayout::Segment> &segments,
                           const Node &node, const QPalette &palette, const QRectF &visible)
{
    const double h = cell.height();
    // Every lane colour is resolved once up front, so each piece only indexes this table.
    const int paletteSize = int(ColorPalette::graphLanePalette().size());
    std::vector<QColor> colors;
    colors.resize(size_t(paletteSize));
    for (int i = 0; i < paletteSize; ++i)
        colors[size_t(i)] = laneColor(i, palette);
    // The visible lanes' x range in cell coordinates, with a lane's width to spare.
    double left = -lanePitch;
    double right = cell.width() + lanePitch;
    if (visible.isValid()) {
        left = std::max(left, visible.left() - cell.left() - lanePitch);
        right = std::min(right, visible.right() - cell.left() + lanePitch);
    }

    painter->save();
    // Clipping happens before translating so the clip stays in the caller's coordinates;
    // afterwards all positions are relative to the cell's top-left.
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->translate(cell.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    QPen pen;
    pen.setWidthF(lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setMiterLimit(10);

    // Vertical pieces as 2-point-wide bars: the same pixels as a stroked line, a fraction
    // of the cost (their caps would be clipped at the row edge or hidden under the node).
    std::vector<std::vector<QRectF>> straight;
    straight.resize(size_t(paletteSize));
    for (const GitGraphLayout::Segment &segment : segments) {
        const double fromX = laneX(segment.fromLane);
        const double toX = laneX(segment.toLane);
        // A piece is skipped only when both its ends lie outside on the same side, so a curve
        // crossing into view is still drawn.
        if (std::max(fromX, toX) < left || std::min(fromX, toX) > right)
            continue;
        // Colour indices beyond the palette wrap back into the table.
        const int color = segment.colorIndex % paletteSize;
        if (fromX == toX) {
            const double y1 = anchorY(segment.fromAnchor, h);
            const double y2 = anchorY(segment.toAnchor, h);
            // The bar spans the two anchor heights in either order; a piece from node to bottom in
            // a 29-high row is 14.5 high, centred on the lane x.
            straight[size_t(color)].emplace_back(fromX - lineWidth / 2, std::min(y1, y2), lineWidth, std::abs(y2 - y1));
            continue;
        }
        pen.setColor(colors[size_t(color)]);
        painter->setPen(pen);
        painter->drawPath(segmentPath(segment, h));
    }
    // Bars are filled, not stroked, so the pen is dropped and one drawRects call per colour draws
    // them.
    painter->setPen(Qt::NoPen);
    for (int c = 0; c < paletteSize; ++c) {
        const std::vector<QRectF> &bars = straight[size_t(c)];
        if (bars.empty())
            continue;
        painter->setBrush(colors[size_t(c)]);
        painter->drawRects(bars.data(), int(bars.size()));
    }

    // The node goes last so it covers the line ends meeting at its centre.
    const double r = nodeRadius(node);
    const QPointF centre = nodeCentre(node.lane, h);
    QPen outline(outlineColor(palette));
    outline.setWidthF(outlineWidth(node));
    painter->setPen(outline);
    painter->setBrush(colors[size_t(node.colorIndex % paletteSize)]);
    painter->drawEllipse(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
    // Restoring undoes the clip, translation, antialiasing, pen and brush for the caller.
    painter->restore();
}

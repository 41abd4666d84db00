#pragma once

#include "Models/GitHistory.h"
#include "Services/Git/GitGraphLayout.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

class QPainter;
class QPalette;
class QRectF;

// The graph cell of one history row: the line pieces crossing the row's band and the
// commit's node. Positions are fixed (lane pitch 15, lane 0 centred at 18.5); only the
// row height scales the anchors, so the pieces of stacked rows join into lines.
class GitGraphCanvas
{
public:
    // What the canvas draws for one row.
    struct Node
    {
        int lane = 0;
        int colorIndex = 0;
        bool isMergeCommit = false;
        bool isTip = false;
    };

    static constexpr double lanePitch = 15;
    static constexpr double laneOrigin = 11 + 7.5;
    static constexpr double lineWidth = 2.0;
    static constexpr double targetDiameter = 18;

    static double laneX(int lane) { return lane * lanePitch + laneOrigin; }
    static double anchorY(GitGraphLayout::Segment::Anchor anchor, double height);
    // A straight line when both lanes are equal, else a cubic curve that leaves and enters
    // vertically and turns halfway between its anchors.
    static QPainterPath segmentPath(const GitGraphLayout::Segment &segment, double height);

    static double nodeRadius(const Node &node) { return node.isMergeCommit || node.isTip ? 5.0 : 4.5; }
    static double outlineWidth(const Node &node) { return node.isMergeCommit || node.isTip ? 2.0 : 1.4; }
    static QPointF nodeCentre(int lane, double height) { return {laneX(lane), height * 0.5}; }

    // Lane colours repeat every eight indices.
    static QColor laneColor(int colorIndex, const QPalette &palette);
    // Black on a dark appearance, white on a light one.
    static QColor outlineColor(const QPalette &palette);

    // Whether a point of the cell (its own coordinates) lies on the node's 18-point target.
    static bool hitsNode(const QPointF &point, int nodeLane, double height);
    // 双击切换到 <branch>, 双击检出 <remote branch>, or 此提交没有分支引用.
    static QString nodeToolTip(const QList<GitReference> &references);

    // Draws into `cell` (clipped to it): the line pieces, then the node on top. Pieces
    // entirely outside `visible` (the part of the cell on screen) are skipped; straight
    // pieces are drawn together per colour, curves one by one.
    static void paint(QPainter *painter, const QRectF &cell, const QList<GitGraphLayout::Segment> &segments,
                      const Node &node, const QPalette &palette, const QRectF &visible = {});

    GitGraphCanvas() = delete;
};

/*
 * Rebuilds the line pieces of graph rows on demand from the compact arrays that
 * GitGraphLayoutEngine fills. lanesBefore restores the open-lane list just above a row from the
 * nearest checkpoint and replays the rows in between. buildSegments then turns the lanes above and
 * below one row into segments and leaves the lower list in place, so a band of rows needs only one
 * restore. rowHead takes the commit from the store when there is one, else from the commit list.
 */
#include "Services/Git/GitGraphLayout.h"

#include "Services/Git/HistoryStore.h"

#include <algorithm>

// Repeats the engine's steps in the same order. A tip's new lane is appended first because its
// node sits at the right edge. Then the node lane is dropped, and the lanes this row opened go
// back in at their recorded positions. Entries marked kNoInsert join lanes that are already open
// and change nothing.
void GitGraphLayout::replayRow(int row, std::vector<uint32_t> &lanes) const
{
    if (isTip(row))
        lanes.push_back(m_nodeColor[row]);
    lanes.erase(lanes.begin() + m_nodeLane[row]);
    for (uint32_t e = m_parentOffset[row]; e < m_parentOffset[row + 1]; ++e) {
        const ParentLane &p = m_parentLanes[e];
        if (p.insertAt != kNoInsert)
            lanes.insert(lanes.begin() + p.insertAt, p.laneId);
    }
}

void GitGraphLayout::lanesBefore(int row, std::vector<uint32_t> &lanes) const
{
    // Picks the last checkpoint at or before the row, and the checkpoint at row 0 always exists;
    // with checkpoints at rows 0, 32 and 64, row 40 picks index 1 and replays rows 32 to 39.
    const auto it = std::upper_bound(m_checkpointRow.begin(), m_checkpointRow.end(), uint32_t(row));
    const size_t c = size_t(it - m_checkpointRow.begin()) - 1;
    lanes.assign(m_checkpointLanes.begin() + m_checkpointOffset[c],
                 m_checkpointLanes.begin() + m_checkpointOffset[c + 1]);
    for (int r = int(m_checkpointRow[c]); r < row; ++r)
        replayRow(r, lanes);
}

// `lanes` holds the open lanes before the row and holds those after it on return.
QList<GitGraphLayout::Segment> GitGraphLayout::buildSegments(int row, std::vector<uint32_t> &lanes,
                                                             std::vector<uint32_t> &scratch) const
{
    using A = Segment::Anchor;
    const bool tip = isTip(row);
    const int pos = int(m_nodeLane[row]);
    const int color = int(m_nodeColor[row]);
    std::vector<uint32_t> top = lanes;
    if (tip)
        top.push_back(uint32_t(color));
    replayRow(row, lanes);

    const uint32_t eBegin = m_parentOffset[row];
    const uint32_t eEnd = m_parentOffset[row + 1];
    auto insertedHere = [&](uint32_t id) {
        for (uint32_t e = eBegin; e < eEnd; ++e)
            if (m_parentLanes[e].insertAt != kNoInsert && m_parentLanes[e].laneId == id)
                return true;
        return false;
    };
    // Passing lanes keep their order: the j-th lane not opened in this row is the j-th
    // continuing lane.
    scratch.clear();
    for (size_t b = 0; b < lanes.size(); ++b)
        if (!insertedHere(lanes[b]))
            scratch.push_back(uint32_t(b));

    QList<Segment> out;
    out.reserve(int(top.size()) + int(eEnd - eBegin));
    for (int i = 0; i < int(top.size()); ++i) {
        if (i == pos)
            continue;
        // Above the node, lane indices past the node shift down by one. With top [4, 7, 9], the
        // node at 1 and its lane reopened at 1, scratch is [0, 2], so lane 9 runs from 2 to 2.
        const int continuing = i > pos ? i - 1 : i;
        out.append({i, A::top, int(scratch[continuing]), A::bottom, int(top[i])});
    }
    // A tip has no line coming from above, since its lane begins at its node.
    if (!tip)
        out.append({pos, A::top, pos, A::node, color});
    for (uint32_t e = eBegin; e < eEnd; ++e) {
        const uint32_t id = m_parentLanes[e].laneId;
        // Parent lanes are located after the replay, where both merged lanes and newly opened
        // lanes sit.
        const int at = int(std::find(lanes.begin(), lanes.end(), id) - lanes.begin());
        out.append({pos, A::node, at, A::bottom, int(id)});
    }
    return out;
}

QList<GitGraphLayout::Segment> GitGraphLayout::segments(int row) const
{
    std::vector<uint32_t> lanes;
    std::vector<uint32_t> scratch;
    lanesBefore(row, lanes);
    return buildSegments(row, lanes, scratch);
}

std::vector<QList<GitGraphLayout::Segment>> GitGraphLayout::segments(int first, int count) const
{
    std::vector<QList<Segment>> out;
    // Clamps to the rows that are left: with 100 rows, first 90 and count 20 gives 10.
    count = std::max(0, std::min(count, rowCount() - first));
    if (count == 0)
        return out;
    out.reserve(size_t(count));
    std::vector<uint32_t> lanes;
    std::vector<uint32_t> scratch;
    lanesBefore(first, lanes);
    for (int r = first; r < first + count; ++r)
        out.push_back(buildSegments(r, lanes, scratch));
    return out;
}

GitGraphLayout::Row GitGraphLayout::rowHead(int index) const
{
    Row row;
    if (m_store) {
        row.commit = m_store->commit(index);
        row.references = m_store->references(row.commit.hash);
    } else if (m_commits) {
        row.commit = m_commits->at(index);
        row.references = m_references.value(row.commit.hash);
    }
    row.nodeLane = nodeLane(index);
    row.nodeColorIndex = nodeColorIndex(index);
    row.laneCount = laneCount(index);
    row.isTip = isTip(index);
    return row;
}

GitGraphLayout::Row GitGraphLayout::row(int index) const
{
    Row row = rowHead(index);
    row.segments = segments(index);
    return row;
}

QList<GitGraphLayout::Row> GitGraphLayout::rows() const
{
    QList<Row> out;
    out.reserve(rowCount());
    const auto all = segments(0, rowCount());
    for (int i = 0; i < rowCount(); ++i) {
        Row row = rowHead(i);
        row.segments = all[size_t(i)];
        out.append(std::move(row));
    }
    return out;
}

// Counts capacity rather than size, so reserved space is included; the commits, the store and the
// reference map are not counted.
size_t GitGraphLayout::memoryUsage() const
{
    return (m_nodeLane.capacity() + m_nodeColor.capacity() + m_laneCount.capacity() + m_parentOffset.capacity()
            + m_checkpointRow.capacity() + m_checkpointOffset.capacity() + m_checkpointLanes.capacity())
        * sizeof(uint32_t)
        + m_parentLanes.capacity() * sizeof(ParentLane);
}

/*
 * Lays out the commit graph in one pass over the rows, top to bottom, with each row one node and
 * parentOffsets (rowCount + 1 entries) slicing parents into each row's parent nodes. A node either
 * continues the lane an earlier child opened for it or, when none waits, opens a new one. Its
 * first parent inherits the lane and the other parents get new lanes. Per row it records the node
 * lane, lane id, lane count, tip flag and parent-lane entries, plus periodic lane snapshots that
 * GitGraphLayout replays.
 */
#include "Services/Git/GitGraphLayoutEngine.h"

#include "Services/Git/HistoryStore.h"

#include <algorithm>

namespace {

// Returns lanes.size() when the id is not open.
uint32_t findLane(const std::vector<uint32_t> &lanes, uint32_t id)
{
    return uint32_t(std::find(lanes.begin(), lanes.end(), id) - lanes.begin());
}

} // namespace

GitGraphLayout GitGraphLayoutEngine::layoutNodes(uint32_t rowCount, uint32_t nodeCount,
                                                 std::span<const uint32_t> parentOffsets,
                                                 std::span<const uint32_t> parents, std::span<const uint32_t> nodeOfRow)
{
    GitGraphLayout out;
    out.m_nodeLane.resize(rowCount);
    out.m_nodeColor.resize(rowCount);
    out.m_laneCount.resize(rowCount);
    out.m_parentOffset.resize(size_t(rowCount) + 1);
    out.m_parentLanes.reserve(parents.size());

    // waiting[node] = id + 1 of the open lane that leads to the node, 0 when none does.
    // One lane at most waits for a node: a lane is only opened for a node nobody awaits.
    std::vector<uint32_t> waiting(nodeCount, 0);
    std::vector<uint32_t> lanes; // open lane ids in position order; a lane's id is its colour
    lanes.reserve(256);
    uint32_t counter = 0;
    uint32_t maximum = 1;
    uint32_t lastCheckpoint = 0;
    // When nodeOfRow is empty, row r is taken as node r.
    const bool identity = nodeOfRow.empty();

    auto checkpoint = [&](uint32_t row) {
        out.m_checkpointRow.push_back(row);
        out.m_checkpointOffset.push_back(uint32_t(out.m_checkpointLanes.size()));
        out.m_checkpointLanes.insert(out.m_checkpointLanes.end(), lanes.begin(), lanes.end());
        lastCheckpoint = row;
    };
    // The first snapshot sits at row 0, so lanesBefore always finds one at or before any row.
    checkpoint(0);

    // With 100 open lanes a snapshot is taken every 50 rows; with 65 or fewer, every 32.
    for (uint32_t r = 0; r < rowCount; ++r) {
        // A snapshot costs one word per open lane; spacing them at least half the lane
        // count apart keeps that under two words per row while a replay stays short.
        if (r - lastCheckpoint >= std::max<uint32_t>(32, uint32_t(lanes.size() / 2)))
            checkpoint(r);

        const uint32_t node = identity ? r : nodeOfRow[r];
        const uint32_t w = waiting[node];
        // No lane waiting means no earlier row named this node as a parent, so the node starts a
        // fresh lane with a new id at the right edge.
        const bool tip = w == 0;
        uint32_t id;
        uint32_t pos;
        if (tip) {
            id = counter++;
            lanes.push_back(id);
            pos = uint32_t(lanes.size() - 1);
        } else {
            id = w - 1;
            pos = findLane(lanes, id);
        }
        // Measured before the node lane is removed, so it counts a tip's new lane.
        const uint32_t topCount = uint32_t(lanes.size());
        waiting[node] = 0;
        lanes.erase(lanes.begin() + pos);

        const size_t firstEntry = out.m_parentLanes.size();
        const uint32_t pBegin = parentOffsets[r];
        const uint32_t pEnd = parentOffsets[r + 1];
        for (uint32_t k = 0; pBegin + k < pEnd; ++k) {
            const uint32_t p = parents[pBegin + k];
            // A parent that an open lane already awaits merges into that lane; the listed check
            // keeps one entry per lane, so a parent named twice adds nothing the second time.
            if (waiting[p] != 0) {
                const uint32_t laneId = waiting[p] - 1;
                bool listed = false;
                for (size_t e = firstEntry; e < out.m_parentLanes.size(); ++e)
                    listed = listed || out.m_parentLanes[e].laneId == laneId;
                if (!listed)
                    out.m_parentLanes.push_back({laneId, GitGraphLayout::kNoInsert});
            } else if (k == 0) {
                // The first parent carries the node's lane on, keeping its colour.
                lanes.insert(lanes.begin() + pos, id);
                waiting[p] = id + 1;
                out.m_parentLanes.push_back({id, pos});
            } else {
                // Further parents open fresh lanes to the right of the first parent's lane, k
                // places along and clamped to the end: with the first parent at 2, the second goes
                // to 3. firstEntry always exists here because k == 0 pushed an entry.
                const uint32_t newId = counter++;
                const uint32_t first = findLane(lanes, out.m_parentLanes[firstEntry].laneId);
                const uint32_t at = std::min<uint32_t>(first + k, uint32_t(lanes.size()));
                lanes.insert(lanes.begin() + at, newId);
                waiting[p] = newId + 1;
                out.m_parentLanes.push_back({newId, at});
            }
        }

        // The row's width is the largest of the lanes above, the lanes below and the node
        // position.
        const uint32_t laneCount = std::max({pos + 1, uint32_t(lanes.size()), topCount});
        maximum = std::max(maximum, laneCount);
        out.m_nodeLane[r] = pos;
        out.m_nodeColor[r] = id;
        // Lane count and tip share one word, with the count in the low 31 bits.
        out.m_laneCount[r] = laneCount | (tip ? GitGraphLayout::kTipFlag : 0);
        out.m_parentOffset[r + 1] = uint32_t(out.m_parentLanes.size());
    }
    // Closes the last snapshot's slice in m_checkpointLanes.
    out.m_checkpointOffset.push_back(uint32_t(out.m_checkpointLanes.size()));
    out.m_maximumLaneCount = int(maximum);
    return out;
}

GitGraphLayout GitGraphLayoutEngine::layout(const QList<Commit> &commits,
                                            const QHash<QString, QList<GitReference>> &references)
{
    // Number every distinct hash once; parents that are not in the list get numbers too.
    QHash<QString, uint32_t> nodes;
    nodes.reserve(commits.size() * 2);
    std::vector<uint32_t> nodeOfRow;
    std::vector<uint32_t> offsets{0};
    std::vector<uint32_t> parents;
    nodeOfRow.reserve(commits.size());
    // Commit hashes are numbered first, so with distinct hashes row i is node i; parents outside
    // the list get the later numbers.
    auto number = [&](const QString &hash) {
        auto it = nodes.constFind(hash);
        if (it != nodes.cend())
            return *it;
        const uint32_t n = uint32_t(nodes.size());
        nodes.insert(hash, n);
        return n;
    };
    for (const Commit &c : commits)
        nodeOfRow.push_back(number(c.hash));
    for (const Commit &c : commits) {
        for (const QString &p : c.parentHashes)
            parents.push_back(number(p));
        offsets.push_back(uint32_t(parents.size()));
    }
    GitGraphLayout out = layoutNodes(uint32_t(commits.size()), uint32_t(nodes.size()), offsets, parents, nodeOfRow);
    // Keeps a copy of the commits and the references for rowHead.
    out.m_commits = std::make_shared<const QList<Commit>>(commits);
    out.m_references = references;
    return out;
}

GitGraphLayout GitGraphLayoutEngine::layout(std::shared_ptr<const HistoryStore> store)
{
    // A null store gives an empty layout.
    if (!store)
        return GitGraphLayout();
    GitGraphLayout out = layoutNodes(uint32_t(store->size()), uint32_t(store->nodeCount()), store->parentOffsets(),
                                     store->parentNodes());
    out.m_store = std::move(store);
    return out;
}

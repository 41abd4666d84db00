#pragma once

#include "Models/GitHistory.h"
#include "Models/GitRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class HistoryStore;

// The laid-out commit graph. Rows are kept compact (a few integers each plus the lanes
// that start or end in them); the line pieces of a row are rebuilt from the nearest
// stored lane snapshot when someone asks for them, so a 200,000-commit history with
// hundreds of open lanes costs tens of bytes per row instead of a list per row.
// Immutable once built, so it may be read from any thread.
class GitGraphLayout
{
public:
    struct Segment
    {
        enum class Anchor { top, node, bottom };

        int fromLane = 0;
        Anchor fromAnchor = Anchor::top;
        int toLane = 0;
        Anchor toAnchor = Anchor::bottom;
        int colorIndex = 0;

        bool operator==(const Segment &) const = default;
    };

    struct Row
    {
        Commit commit;
        QList<GitReference> references;
        int nodeLane = 0;
        int nodeColorIndex = 0;
        int laneCount = 1;
        QList<Segment> segments;
        bool isTip = false;

        QString id() const { return commit.hash; }
        bool isMergeCommit() const { return commit.parentHashes.size() > 1; }
    };

    GitGraphLayout() = default;

    int rowCount() const { return int(m_nodeLane.size()); }
    // The widest row; at least 1.
    int maximumLaneCount() const { return m_maximumLaneCount; }

    // Cheap per-row facts for painting.
    int nodeLane(int row) const { return int(m_nodeLane[row]); }
    int nodeColorIndex(int row) const { return int(m_nodeColor[row]); }
    int laneCount(int row) const { return int(m_laneCount[row] & kLaneCountMask); }
    bool isTip(int row) const { return (m_laneCount[row] & kTipFlag) != 0; }
    QList<Segment> segments(int row) const;
    // Segments of rows [first, first + count) in one pass (a painter's visible band).
    std::vector<QList<Segment>> segments(int first, int count) const;

    // The full row value, its Commit built on demand.
    Row row(int index) const;
    QList<Row> rows() const;

    // Bytes held by the layout itself (not the commits).
    size_t memoryUsage() const;

private:
    // A row with everything but its segments, which callers build one row or a band at a time.
    Row rowHead(int index) const;
    friend class GitGraphLayoutEngine;

    static constexpr uint32_t kTipFlag = 0x80000000u;
    static constexpr uint32_t kLaneCountMask = 0x7fffffffu;
    static constexpr uint32_t kNoInsert = 0xffffffffu;

    // One lane a row's parent lines run into; inserted at `insertAt` when the row opened it.
    struct ParentLane
    {
        uint32_t laneId;
        uint32_t insertAt;
    };

    void replayRow(int row, std::vector<uint32_t> &lanes) const;
    void lanesBefore(int row, std::vector<uint32_t> &lanes) const;
    QList<Segment> buildSegments(int row, std::vector<uint32_t> &lanes, std::vector<uint32_t> &scratch) const;

    std::vector<uint32_t> m_nodeLane;
    std::vector<uint32_t> m_nodeColor; // also the node lane's id: lane ids and colours are one counter
    std::vector<uint32_t> m_laneCount; // with kTipFlag
    std::vector<uint32_t> m_parentOffset; // rowCount + 1
    std::vector<ParentLane> m_parentLanes;
    // Open lane ids before selected rows, so any row can be rebuilt by a short replay.
    std::vector<uint32_t> m_checkpointRow;
    std::vector<uint32_t> m_checkpointOffset; // checkpoints + 1
    std::vector<uint32_t> m_checkpointLanes;
    int m_maximumLaneCount = 1;

    // Where the commits of the rows come from.
    std::shared_ptr<const HistoryStore> m_store;
    std::shared_ptr<const QList<Commit>> m_commits;
    QHash<QString, QList<GitReference>> m_references;
};

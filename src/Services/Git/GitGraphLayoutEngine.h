#pragma once

#include "Services/Git/GitGraphLayout.h"

#include <cstdint>
#include <memory>
#include <span>

// Assigns the commits of the history, in display order, to lanes. A pure function: no
// state between calls, safe on any thread.
//
// Lanes wait for a commit by node number rather than by hash text: every distinct hash
// gets a number once, so the per-row work is integer compares over the open lanes.
class GitGraphLayoutEngine
{
public:
    static GitGraphLayout layout(const QList<Commit> &commits,
                                 const QHash<QString, QList<GitReference>> &references = {});
    // The loaded history as it is stored: rows are nodes 0..size-1, parents outside the
    // list are the nodes after them.
    static GitGraphLayout layout(std::shared_ptr<const HistoryStore> store);

    // The bare lane assignment over node numbers. Row r is node nodeOfRow[r] (node r when
    // nodeOfRow is empty); its parents are parents[parentOffsets[r] .. parentOffsets[r+1]).
    static GitGraphLayout layoutNodes(uint32_t rowCount, uint32_t nodeCount, std::span<const uint32_t> parentOffsets,
                                      std::span<const uint32_t> parents, std::span<const uint32_t> nodeOfRow = {});
};

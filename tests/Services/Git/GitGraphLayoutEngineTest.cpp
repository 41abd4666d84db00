/*
 * Checks the commit-graph layout against hand-written rows and against a slow reference model.
 * Commits go in as a hash plus parent hashes in row order. Each laid-out row gives a node lane, a
 * colour index, a lane count, a tip flag and segments between the top, node and bottom anchors of
 * lanes. The fixed cases pin down particular shapes, and the second test covers colour numbering
 * and reference lookup. The random test compares every accessor and the batched segment query with
 * naiveLayout, row for row.
 */
#include "Services/Git/GitGraphLayoutEngine.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using A = GitGraphLayout::Segment::Anchor;
using Seg = GitGraphLayout::Segment;

// One commit of a test history: its hash and its parent hashes, first parent first, as ASCII text.
struct C
{
    const char *hash;
    std::vector<const char *> parents;
};

// Builds the engine's input in list order, which is the row order; the histories here put parents
// further down the list.
QList<Commit> commits(const std::vector<C> &list)
{
    QList<Commit> out;
    for (const C &c : list) {
        Commit commit;
        commit.hash = QString::fromLatin1(c.hash);
        for (const char *p : c.parents)
            commit.parentHashes.append(QString::fromLatin1(p));
        out.append(commit);
    }
    return out;
}

// Renders segments as text like "(0,node)->(1,bottom)c1 " so a failed comparison prints readable
// rows; names is indexed by the anchor's underlying value, so it must list the names in the enum's
// own order.
std::string describe(const QList<Seg> &segments)
{
    static const char *names[] = {"top", "node", "bottom"};
    std::string out;
    for (const Seg &s : segments)
        out += "(" + std::to_string(s.fromLane) + "," + names[int(s.fromAnchor)] + ")->(" + std::to_string(s.toLane)
            + "," + names[int(s.toAnchor)] + ")c" + std::to_string(s.colorIndex) + " ";
    return out;
}

struct ExpectedRow
{
    int nodeLane;
    int color;
    int laneCount;
    bool tip;
    QList<Seg> segments;
};

// A named history with its expected rows and its widest row; the widest row is 1 even for the
// empty history.
struct LayoutCase
{
    const char *name;
    std::vector<C> commits;
    std::vector<ExpectedRow> rows;
    int maximumLaneCount;
};

} // namespace

TEST(GitGraphLayoutEngineTest, ExamplesLayOutAsDescribed)
{
    // Within a row, segments come in this order: lines passing through other lanes, then the line
    // into the node unless it is a tip, then one line per distinct parent. In the lane re-use case
    // M sits in lane 1. Its first parent A keeps lane 1 and colour 1, and B's new lane goes one
    // place right at lane 2 with colour 3. That pushes Y from lane 2 to lane 3, so the row is 4
    // lanes wide.
    const std::vector<LayoutCase> cases = {
        {"empty", {}, {}, 1},
        {"single root", {{"A", {}}}, {{0, 0, 1, true, {}}}, 1},
        {"linear history stays in lane 0",
         {{"A", {"B"}}, {"B", {"C"}}, {"C", {}}},
         {{0, 0, 1, true, {{0, A::node, 0, A::bottom, 0}}},
          {0, 0, 1, false, {{0, A::top, 0, A::node, 0}, {0, A::node, 0, A::bottom, 0}}},
          {0, 0, 1, false, {{0, A::top, 0, A::node, 0}}}},
         1},
        {"merge in the first row opens lane 1",
         {{"M", {"A", "B"}}},
         {{0, 0, 2, true, {{0, A::node, 0, A::bottom, 0}, {0, A::node, 1, A::bottom, 1}}}},
         2},
        {"two heads on one parent",
         {{"C1", {"P"}}, {"C2", {"P"}}, {"P", {}}},
         {{0, 0, 1, true, {{0, A::node, 0, A::bottom, 0}}},
          {1, 1, 2, true, {{0, A::top, 0, A::bottom, 0}, {1, A::node, 0, A::bottom, 0}}},
          {0, 0, 1, false, {{0, A::top, 0, A::node, 0}}}},
         2},
        // X, M, Y open (M at position 1); M's parents A and B are awaited by nobody.
        {"lane re-use with X, M, Y",
         {{"T", {"X", "M", "Y"}}, {"M", {"A", "B"}}},
         {{0,
           0,
           3,
           true,
           {{0, A::node, 0, A::bottom, 0}, {0, A::node, 1, A::bottom, 1}, {0, A::node, 2, A::bottom, 2}}},
          {1,
           1,
           4,
           false,
           {{0, A::top, 0, A::bottom, 0},
            {2, A::top, 3, A::bottom, 2},
            {1, A::top, 1, A::node, 1},
            {1, A::node, 1, A::bottom, 1},
            {1, A::node, 2, A::bottom, 3}}}},
         4},
        {"first parent awaited to the left ends the lane and slants",
         {{"A", {"P"}}, {"B", {"P"}}, {"Z", {"Q"}}, {"P", {}}},
         {{0, 0, 1, true, {{0, A::node, 0, A::bottom, 0}}},
          {1, 1, 2, true, {{0, A::top, 0, A::bottom, 0}, {1, A::node, 0, A::bottom, 0}}},
          {1, 2, 2, true, {{0, A::top, 0, A::bottom, 0}, {1, A::node, 1, A::bottom, 2}}},
          {0, 0, 2, false, {{1, A::top, 0, A::bottom, 2}, {0, A::top, 0, A::node, 0}}}},
         2},
        {"a repeated parent gets one lane",
         {{"M", {"P", "P"}}, {"P", {}}},
         {{0, 0, 1, true, {{0, A::node, 0, A::bottom, 0}}}, {0, 0, 1, false, {{0, A::top, 0, A::node, 0}}}},
         1},
        {"a parent outside the list runs to the last row",
         {{"A", {"B", "OUT"}}, {"B", {"C"}}, {"C", {}}},
         {{0, 0, 2, true, {{0, A::node, 0, A::bottom, 0}, {0, A::node, 1, A::bottom, 1}}},
          {0, 0, 2, false, {{1, A::top, 1, A::bottom, 1}, {0, A::top, 0, A::node, 0}, {0, A::node, 0, A::bottom, 0}}},
          {0, 0, 2, false, {{1, A::top, 0, A::bottom, 1}, {0, A::top, 0, A::node, 0}}}},
         2},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = GitGraphLayoutEngine::layout(commits(c.commits));
        ASSERT_EQ(layout.rowCount(), int(c.rows.size()));
        EXPECT_EQ(layout.maximumLaneCount(), c.maximumLaneCount);
        const auto rows = layout.rows();
        for (size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            const auto &row = rows[qsizetype(i)];
            EXPECT_EQ(row.nodeLane, c.rows[i].nodeLane);
            EXPECT_EQ(row.nodeColorIndex, c.rows[i].color);
            EXPECT_EQ(row.laneCount, c.rows[i].laneCount);
            EXPECT_EQ(row.isTip, c.rows[i].tip);
            EXPECT_EQ(describe(row.segments), describe(c.rows[i].segments));
            EXPECT_EQ(row.id(), QString::fromLatin1(c.commits[i].hash));
        }
    }
}

TEST(GitGraphLayoutEngineTest, NinthLaneHasColourEightAndRowsCarryReferences)
{
    std::vector<C> list;
    static const char *names[] = {"h0", "h1", "h2", "h3", "h4", "h5", "h6", "h7", "h8"};
    for (const char *n : names)
        list.push_back({n, {}});
    // References are looked up by the commit's full hash.
    QHash<QString, QList<GitReference>> refs;
    refs.insert(QStringLiteral("h8"),
                {GitReference{QStringLiteral("refs/tags/v1"), QStringLiteral("v1"), GitReference::Kind::tag, false}});
    // "h" is a prefix of every hash here, yet it must attach to no row.
    refs.insert(QStringLiteral("h"),
                {GitReference{QStringLiteral("refs/tags/v0"), QStringLiteral("v0"), GitReference::Kind::tag, false}});
    const auto layout = GitGraphLayoutEngine::layout(commits(list), refs);
    // Each root ends its own lane, so every one sits in lane 0 with a fresh colour.
    EXPECT_EQ(layout.nodeColorIndex(8), 8);
    EXPECT_EQ(layout.nodeLane(8), 0);
    const auto row = layout.row(8);
    ASSERT_EQ(row.references.size(), 1);
    EXPECT_EQ(row.references.front().displayName, QStringLiteral("v1"));
    // An abbreviated key is not a match.
    EXPECT_TRUE(layout.row(0).references.isEmpty());
    EXPECT_FALSE(row.isMergeCommit());
}

namespace {

// The lane rules written out the slow, literal way: lanes of (id, target hash, colour)
// scanned by string compare. The compact engine must agree with it row for row.
struct NaiveRow
{
    int nodeLane, color, laneCount;
    bool tip;
    QList<Seg> segments;
};

// Reference model: returns one row per commit and writes the widest row into maximum, which starts
// at 1 so an empty history reports one lane.
std::vector<NaiveRow> naiveLayout(const QList<Commit> &commits, int &maximum)
{
    // A lane's id follows it while its index shifts between rows; its colour is fixed when it
    // opens.
    struct Lane
    {
        int id;
        QString target;
        int color;
    };
    std::vector<Lane> open;
    // One counter serves as both id and colour, so each newly opened lane takes the next colour:
    // 0, 1, 2 and so on.
    int counter = 0;
    maximum = 1;
    std::vector<NaiveRow> rows;
    for (const Commit &c : commits) {
        int pos = -1;
        // The leftmost lane waiting for this commit's hash holds its node; if there is none, the
        // commit is a tip and gets a new lane at the right end.
        for (size_t i = 0; i < open.size() && pos < 0; ++i)
            if (open[i].target == c.hash)
                pos = int(i);
        const bool tip = pos < 0;
        if (tip) {
            open.push_back({counter, c.hash, counter});
            ++counter;
            pos = int(open.size()) - 1;
        }
        const Lane node = open[size_t(pos)];
        // cont becomes the next row's lanes: the node's lane is removed, then lanes for the
        // parents are inserted.
        std::vector<Lane> cont = open;
        cont.erase(cont.begin() + pos);
        std::vector<int> parentIds;
        // Returns -1 for an id not in cont; every id looked up below is still present, because
        // cont only loses the node's lane.
        auto indexOfId = [&](int id) {
            for (size_t i = 0; i < cont.size(); ++i)
                if (cont[i].id == id)
                    return int(i);
            return -1;
        };
        for (int k = 0; k < c.parentHashes.size(); ++k) {
            const QString &p = c.parentHashes[k];
            int waiting = -1;
            for (size_t i = 0; i < cont.size() && waiting < 0; ++i)
                if (cont[i].target == p)
                    waiting = int(i);
            // A parent that some lane already awaits joins that lane; a repeated parent adds no
            // second entry, so M with parents P, P draws one line.
            if (waiting >= 0) {
                if (std::find(parentIds.begin(), parentIds.end(), cont[size_t(waiting)].id) == parentIds.end())
                    parentIds.push_back(cont[size_t(waiting)].id);
            } else if (k == 0) {
                cont.insert(cont.begin() + pos, Lane{node.id, p, node.color});
                parentIds.push_back(node.id);
            } else {
                // Any other unawaited parent opens a lane k places right of the first parent's
                // lane, clamped to the end; for T in lane 0 with parents X, M, Y this gives lanes
                // 0, 1 and 2.
                const int at = std::min(indexOfId(parentIds.front()) + k, int(cont.size()));
                cont.insert(cont.begin() + at, Lane{counter, p, counter});
                parentIds.push_back(counter);
                ++counter;
            }
        }
        NaiveRow row{pos, node.color, 0, tip, {}};
        // Every other open lane passes through, ending wherever its id now sits in cont, in its
        // own colour.
        for (size_t i = 0; i < open.size(); ++i)
            if (int(i) != pos)
                row.segments.append(
                    {int(i), A::top, indexOfId(open[i].id), A::bottom, cont[size_t(indexOfId(open[i].id))].color});
        if (!tip)
            row.segments.append({pos, A::top, pos, A::node, node.color});
        // Node-to-parent lines keep the order in which parents were first seen and take the colour
        // of the lane they end in.
        for (int id : parentIds)
            row.segments.append({pos, A::node, indexOfId(id), A::bottom, cont[size_t(indexOfId(id))].color});
        // The width covers the node, the lanes leaving the row and the lanes entering it; in the
        // slant case the last row has one lane out but two in, so it is 2 wide.
        row.laneCount = std::max({pos + 1, int(cont.size()), int(open.size())});
        maximum = std::max(maximum, row.laneCount);
        rows.push_back(row);
        open = cont;
    }
    return rows;
}

} // namespace

TEST(GitGraphLayoutEngineTest, CompactRowsMatchTheLiteralRulesOnRandomHistories)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int n = 50 + int(rng() % 400);
        QList<Commit> list;
        for (int i = 0; i < n; ++i) {
            Commit c;
            c.hash = QStringLiteral("c%1").arg(i);
            // Parents further down (topological order), sometimes outside the list,
            // sometimes repeated, with merges of up to three parents.
            const int parents = (rng() % 10 == 0) ? 0 : 1 + int(rng() % 4 == 0) + int(rng() % 12 == 0);
            // A commit has no parents with chance 1 in 10; otherwise it has 1 parent, plus one
            // more with chance 1 in 4 and another with chance 1 in 12.
            for (int k = 0; k < parents; ++k) {
                // The first parent lies 1 to 3 rows down and later ones up to 40; targets past the
                // last row fall outside the list, and the same target can repeat.
                const int target = i + 1 + int(rng() % (k == 0 ? 3 : 40));
                c.parentHashes.append(QStringLiteral("c%1").arg(target));
            }
            list.append(c);
        }
        int maximum = 0;
        const auto expected = naiveLayout(list, maximum);
        const auto layout = GitGraphLayoutEngine::layout(list);
        EXPECT_EQ(layout.maximumLaneCount(), maximum);
        // Segments for all rows in one call, checked against the same expected rows as the per-row
        // query.
        const auto band = layout.segments(0, n);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            ASSERT_EQ(layout.nodeLane(i), expected[size_t(i)].nodeLane);
            ASSERT_EQ(layout.nodeColorIndex(i), expected[size_t(i)].color);
            ASSERT_EQ(layout.laneCount(i), expected[size_t(i)].laneCount);
            ASSERT_EQ(layout.isTip(i), expected[size_t(i)].tip);
            ASSERT_EQ(describe(layout.segments(i)), describe(expected[size_t(i)].segments));
            ASSERT_EQ(describe(band[size_t(i)]), describe(expected[size_t(i)].segments));
        }
    }
}

// The pieces of the history table that are plain arithmetic and ordering: column widths,
// the header drag, the pull trigger, the graph geometry and the badge order.
#include "HistoryTestSupport.h"
#include "Support/TempUserDefaults.h"
#include "Utilities/ColorPalette.h"
#include "Views/History/GitGraphCanvas.h"
#include "Views/History/GitHistoryColumnLayout.h"
#include "Views/History/GitHistoryTableRow.h"
#include "Views/History/GitReferenceBadge.h"
#include "Views/History/HistoryPullToRefreshLogic.h"
#include "Views/History/ResizableHeaderCell.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace HistoryTestSupport;
using Column = GitHistoryColumnLayout;
using Segment = GitGraphLayout::Segment;

namespace {

// Packs stored widths in the order the layout reads them: graph, description, author, date, hash.
// Every slot defaults to zero because the cases below show that zero and negative values count as
// unset.
std::array<double, 5> stored(double graph = 0, double description = 0, double author = 0, double date = 0,
                             double hash = 0)
{
    return {graph, description, author, date, hash};
}

} // namespace

// The defaults add up exactly: 64 + 560 + 148 + 142 + 86 = 1000, so description is the column that
// takes whatever the others leave. Each case changes one input, and the expectations show the
// effect on description. For example, an author raised from 40 to its minimum of 90 leaves 1000 −
// 64 − 90 − 142 − 86 = 618.
TEST(GitHistoryColumnLayoutTest, WidthsFollowTheSpaceTheLanesAndTheStoredValues)
{
    struct Case
    {
        const char *name;
        double available;
        int lanes;
        std::array<double, 5> stored;
        std::array<double, 5> expected; // graph, description, author, date, hash
    };
    // The graph expectations grow by 15 per lane, from 172 at 10 lanes to 367 at 23 lanes, while
    // two lanes stay at the minimum of 64. At 23 lanes both a stored 100 and a stored 500 are
    // overridden. In "upper bounds" there are 5000 points of space, yet description still stops at
    // 1200, so the caps hold even when the columns no longer fill the width.
    const Case cases[] = {
        {"defaults fill 1000", 1000, 2, stored(), {64, 560, 148, 142, 86}},
        {"narrow keeps description at 220", 300, 2, stored(), {64, 220, 148, 142, 86}},
        {"stored description 1500 shows 1200", 1000, 2, stored(0, 1500), {64, 1200, 148, 142, 86}},
        {"stored author 40 shows 90", 1000, 2, stored(0, 0, 40), {64, 618, 90, 142, 86}},
        {"negative and zero count as unset", 1000, 2, stored(-5, 0, -1, 0, -100), {64, 560, 148, 142, 86}},
        {"stored graph used within its range", 1000, 2, stored(200), {200, 424, 148, 142, 86}},
        {"many lanes widen the graph column", 1000, 10, stored(), {172, 452, 148, 142, 86}},
        {"23 lanes fix the graph column", 1000, 23, stored(100), {367, 257, 148, 142, 86}},
        {"23 lanes ignore a larger stored graph", 1000, 23, stored(500), {367, 257, 148, 142, 86}},
        {"upper bounds", 5000, 2, stored(999, 0, 999, 999, 999), {360, 1200, 420, 300, 240}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // compute takes the available width, the graph's lane count and the stored widths, and
        // returns widths in the same five-slot order as expected.
        const auto layout = Column::compute(c.available, c.lanes, c.stored);
        for (int i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(layout.widths[size_t(i)], c.expected[size_t(i)]) << "column " << i;
    }
    // contentWidth is the sum of the five widths, which here is the full 1000.
    EXPECT_DOUBLE_EQ(Column::compute(1000, 2, stored()).contentWidth(), 1000);
    const auto fixed = Column::compute(1000, 23, stored());
    // With 23 lanes the graph range collapses to a single value, and that is what later stops its
    // header handle from changing the width.
    EXPECT_EQ(fixed.range(Column::graph), (Column::Range{367, 367}));
    // With one lane the graph range is the ordinary 64 to 360, the same bounds seen in the "upper
    // bounds" case.
    EXPECT_EQ(Column::compute(1000, 1, stored()).range(Column::graph), (Column::Range{64, 360}));
}

TEST(GitHistoryColumnLayoutTest, StoredWidthsLiveUnderTheirKeysAndUnusableValuesCountAsUnset)
{
    TempUserDefaults defaults;
    // storeWidth writes through the same defaults object that storedWidths reads back from.
    Column::storeWidth(defaults, Column::description, 1500);
    Column::storeWidth(defaults, Column::hash, 99.5);
    // Writes a non-numeric value directly under the author's key, to show that an unreadable entry
    // comes back as 0, the unset value.
    defaults.defaults().setValue("history.column.authorWidth", "wide");
    const auto widths = Column::storedWidths(defaults);
    EXPECT_DOUBLE_EQ(widths[Column::description], 1500);
    EXPECT_DOUBLE_EQ(widths[Column::hash], 99.5);
    EXPECT_DOUBLE_EQ(widths[Column::author], 0);
    // A column that was never stored also reads back as 0.
    EXPECT_DOUBLE_EQ(widths[Column::graph], 0);
    // Checks that the value reached the written file under the description's key, not only an
    // in-memory copy.
    EXPECT_TRUE(defaults.fileContents().contains("history.column.descriptionWidth"));
}

TEST(ResizableHeaderCellTest, DragWidthIsStartPlusTranslationClamped)
{
    // The cell is built with its title, a current width of 148 and a range of 90 to 420. drag(t)
    // returns the width captured when the drag started plus t, clamped to the range. The start is
    // captured by the first drag call and kept until endDrag.
    ResizableHeaderCell cell{"作者", 148, {90, 420}, {}};
    EXPECT_DOUBLE_EQ(cell.drag(0), 148); // the press reports the current width
    EXPECT_DOUBLE_EQ(cell.drag(50), 198);
    cell.width = 198; // the owner passes the reported width back
    // The start is still 148 even though width is now 198: 148 − 100 = 48, which is clamped up to
    // 90.
    EXPECT_DOUBLE_EQ(cell.drag(-100), 90); // not 48
    cell.width = 90;
    // 148 − 20 = 128. Because the start never moved, the width comes back inside the range as soon
    // as the pointer does, rather than only after the overshoot has been undone.
    EXPECT_DOUBLE_EQ(cell.drag(-20), 128); // back from beyond the bound, under the pointer
    cell.endDrag();
    cell.width = 128;
    // endDrag released the old start, so this drag begins from 128.
    EXPECT_DOUBLE_EQ(cell.drag(10), 138); // a new drag starts from the new width

    ResizableHeaderCell fixedCell{"图表", 400, {367, 367}, {}};
    // The fixed graph range 367..367 of a 23-lane layout clamps every result, including the press.
    EXPECT_DOUBLE_EQ(fixedCell.drag(0), 367); // pressing clamps a stored value out of range
    EXPECT_DOUBLE_EQ(fixedCell.drag(80), 367);
    EXPECT_DOUBLE_EQ(fixedCell.drag(-80), 367);
    ResizableHeaderCell description;
    description.title = "描述";
    // The tooltip quotes the column title inside the "drag to adjust column width" text.
    EXPECT_EQ(description.toolTip(), "拖动调整“描述”列宽");
}

// All steps run against one logic object because its arming state carries over from one step to
// the next.
TEST(HistoryPullToRefreshLogicTest, OnePullStartsOneRefreshAndNeverWhileRefreshing)
{
    struct Step
    {
        double distance;
        bool refreshing;
        bool fires;
    };
    // Together the steps place the trigger between 59 and 60. After a fire, the distances 100, 40
    // and 70 stay quiet until the distance drops to 1. A pull made during a refresh does not fire,
    // but the same pull fires once the refresh has ended.
    const Step steps[] = {
        {30, false, false},  {59, false, false}, {80, false, true},  {80, false, false},
        {100, false, false}, {40, false, false}, {70, false, false}, // not back at rest: still armed
        {1, false, false},   {60, false, true}, // back to rest, then a second pull
        {0, false, false},   {90, true, false}, // a pull during a refresh does not arm...
        {95, false, true}, // ...so going on after it ends fires
        {0, true, false},    {61, true, false},  {0, false, false},  {61, false, true},
    };
    HistoryPullToRefreshLogic logic;
    int fired = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // update returns true only on the step that should start a refresh.
        const bool fires = logic.update(steps[i].distance, steps[i].refreshing);
        EXPECT_EQ(fires, steps[i].fires);
        fired += fires;
    }
    // The fires come at steps 2, 8, 11 and 15, one per pull.
    EXPECT_EQ(fired, 4);
}

// In these cases the lane x centres are 18.5 + 15 × lane, giving 18.5, 33.5, 48.5 and 63.5. The
// anchors sit at y 0 for top, half the row height for node and the full height for bottom.
TEST(GitGraphCanvasTest, SegmentsAreLinesOrCurvesTurningHalfway)
{
    // Lane 0 top to lane 2 node in a 24-point row.
    const QPainterPath curve = GitGraphCanvas::segmentPath({0, Segment::Anchor::top, 2, Segment::Anchor::node, 0}, 24);
    // A cubic in QPainterPath is a MoveTo, a CurveTo and two CurveToData elements, so four
    // elements means exactly one curve.
    ASSERT_EQ(curve.elementCount(), 4);
    EXPECT_EQ(QPointF(curve.elementAt(0)), QPointF(18.5, 0));
    EXPECT_TRUE(curve.elementAt(1).type == QPainterPath::CurveToElement);
    // Both control points sit at y 6, halfway between the start at 0 and the end at 12, so the
    // curve leaves and arrives vertically.
    EXPECT_EQ(QPointF(curve.elementAt(1)), QPointF(18.5, 6));
    EXPECT_EQ(QPointF(curve.elementAt(2)), QPointF(48.5, 6));
    EXPECT_EQ(QPointF(curve.elementAt(3)), QPointF(48.5, 12));

    // A passing lane is one straight vertical line from edge to edge.
    const QPainterPath line = GitGraphCanvas::segmentPath({1, Segment::Anchor::top, 1, Segment::Anchor::bottom, 3}, 29);
    // With the same lane at both ends the path is a MoveTo and a single LineTo, with no curve.
    ASSERT_EQ(line.elementCount(), 2);
    EXPECT_TRUE(line.elementAt(1).isLineTo());
    EXPECT_EQ(QPointF(line.elementAt(0)), QPointF(33.5, 0));
    EXPECT_EQ(QPointF(line.elementAt(1)), QPointF(33.5, 29));
    // A taller row moves the anchors down; lane positions stay.
    const QPainterPath tall =
        GitGraphCanvas::segmentPath({3, Segment::Anchor::node, 0, Segment::Anchor::bottom, 0}, 40);
    // The node anchor is at 40 / 2 = 20 on lane 3, and the end reaches y 40 on lane 0. Only the y
    // values scale with the row height.
    EXPECT_EQ(QPointF(tall.elementAt(0)), QPointF(63.5, 20));
    EXPECT_EQ(QPointF(tall.elementAt(3)), QPointF(18.5, 40));
}

// Merge and tip nodes, or both, get the larger 5.0 radius and 2.0 outline. Only a plain commit
// gets 4.5 and 1.4.
TEST(GitGraphCanvasTest, NodeSizeColoursAndTarget)
{
    struct Case
    {
        bool merge, tip;
        double radius, outline;
    };
    for (const Case &c : {Case{true, false, 5.0, 2.0}, Case{true, true, 5.0, 2.0}, Case{false, true, 5.0, 2.0},
                          Case{false, false, 4.5, 1.4}}) {
        const GitGraphCanvas::Node node{0, 0, c.merge, c.tip};
        EXPECT_DOUBLE_EQ(GitGraphCanvas::nodeRadius(node), c.radius);
        EXPECT_DOUBLE_EQ(GitGraphCanvas::outlineWidth(node), c.outline);
    }

    // QPalette(button, window) sets those two roles. The two palettes then differ only in
    // WindowText and Window, so every light/dark difference checked below comes from those two
    // roles.
    QPalette light(QColor(20, 20, 20), QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, QColor(20, 20, 20));
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QPalette dark = light;
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    // Lane 10 takes palette entry 2 and lane 8 matches lane 0, so lane indices wrap around the
    // palette.
    EXPECT_EQ(GitGraphCanvas::laneColor(10, light), ColorPalette::graphLanePalette()[2].light());
    EXPECT_EQ(GitGraphCanvas::laneColor(10, dark), ColorPalette::graphLanePalette()[2].dark());
    EXPECT_EQ(GitGraphCanvas::laneColor(8, dark), GitGraphCanvas::laneColor(0, dark));
    // The outline contrasts with the theme: black on dark, white on light.
    EXPECT_EQ(GitGraphCanvas::outlineColor(dark), QColor(Qt::black));
    EXPECT_EQ(GitGraphCanvas::outlineColor(light), QColor(Qt::white));

    // The double-click target is the 18-point circle on the node only.
    const double h = 29;
    // The node centre for lane 2 in a 29-point row is at x 48.5 and y 29 / 2 = 14.5.
    const QPointF centre = GitGraphCanvas::nodeCentre(2, h);
    EXPECT_EQ(centre, QPointF(48.5, 14.5));
    EXPECT_TRUE(GitGraphCanvas::hitsNode(centre + QPointF(8, 0), 2, h));
    // A point 9 straight up still hits, so the edge of the radius-9 circle counts as inside.
    EXPECT_TRUE(GitGraphCanvas::hitsNode(centre + QPointF(0, -9), 2, h));
    EXPECT_FALSE(GitGraphCanvas::hitsNode(centre + QPointF(10, 0), 2, h));
    // (7, 7) is about 9.9 away and misses, even though both offsets are smaller than the 8 that
    // hits along an axis. The target is therefore a circle, not a square.
    EXPECT_FALSE(GitGraphCanvas::hitsNode(centre + QPointF(7, 7), 2, h));
}

TEST(GitGraphCanvasTest, PaintedNodeLiesOverTheLinesInTheLaneColour)
{
    QPalette light;
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Window, Qt::white);
    // The image is ARGB32 filled with transparency, so any pixel the painter leaves alone reads
    // alpha 0.
    QImage image(80, 29, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Lane 1 passes; the node on lane 0 has a line from above and one down to lane 1.
    const QList<Segment> segments{{1, Segment::Anchor::top, 1, Segment::Anchor::bottom, 9},
                                  {0, Segment::Anchor::top, 0, Segment::Anchor::node, 0},
                                  {0, Segment::Anchor::node, 1, Segment::Anchor::bottom, 4}};
    GitGraphCanvas::paint(&painter, QRectF(0, 0, 80, 29), segments, {0, 0, false, false}, light);
    // painter.end() finishes painting before the pixels are read.
    painter.end();
    // The line from above and the line toward lane 1 both meet at the centre. Finding the node's
    // lane-0 fill colour there shows the node is drawn over the lines.
    EXPECT_EQ(image.pixelColor(18, 14).rgb(), ColorPalette::graphLanePalette()[0].light().rgb()); // node fill
    EXPECT_EQ(image.pixelColor(33, 1).rgb(), ColorPalette::graphLanePalette()[1].light().rgb()); // lane 1 at top
    EXPECT_EQ(image.pixelColor(18, 1).rgb(), ColorPalette::graphLanePalette()[0].light().rgb()); // into the node
    // x 60 lies beyond both lanes (18.5 and 33.5), so nothing is drawn there.
    EXPECT_EQ(image.pixelColor(60, 14).alpha(), 0); // nothing beyond the lanes
}

TEST(GitGraphCanvasTest, NodeToolTipNamesWhatADoubleClickChecksOut)
{
    using K = GitReference::Kind;
    struct Case
    {
        const char *name;
        QList<GitReference> references;
        QString tip;
    };
    // The tooltip names what a double-click would check out. A non-current local branch is
    // preferred over the current one, and the current local branch is used when it is the only
    // one. A remote branch counts only if its name has a slash. HEAD and tags never count;
    // otherwise the text says the commit has no branch reference.
    const Case cases[] = {
        {"local beside current",
         {reference(K::localBranch, "main", true), reference(K::localBranch, "topic")},
         "双击切换到 topic"},
        {"only current", {reference(K::localBranch, "main", true), reference(K::head, "HEAD")}, "双击切换到 main"},
        {"remote",
         {reference(K::remoteBranch, "origin/feature/x"), reference(K::tag, "v1")},
         "双击检出 origin/feature/x"},
        {"tags only", {reference(K::tag, "v1")}, "此提交没有分支引用"},
        {"none", {}, "此提交没有分支引用"},
        {"remote without slash", {reference(K::remoteBranch, "weird")}, "此提交没有分支引用"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitGraphCanvas::nodeToolTip(c.references), c.tip);
    }
}

TEST(GitHistoryTableRowTest, BadgesSortCurrentThenRemoteThenByNameAsFilesSort)
{
    using K = GitReference::Kind;
    // Compares display names only, so a failure prints readable lists.
    const auto names = [](const QList<GitReference> &refs) {
        QStringList out;
        for (const auto &r : refs)
            out << r.displayName;
        return out;
    };
    struct Case
    {
        const char *name;
        QList<GitReference> input;
        QStringList expected;
    };
    // These cases show the sort keys. The current reference comes first even when it is remote,
    // then remote branches, then names compared case-insensitively with digit runs as numbers, so
    // feature2 comes before feature10.
    const Case cases[] = {
        {"remote before local",
         {reference(K::localBranch, "main"), reference(K::remoteBranch, "origin/main")},
         {"origin/main", "main"}},
        {"numbers as numbers",
         {reference(K::localBranch, "feature10"), reference(K::localBranch, "feature2")},
         {"feature2", "feature10"}},
        {"case-insensitive", {reference(K::tag, "beta"), reference(K::tag, "Alpha")}, {"Alpha", "beta"}},
        {"current first",
         {reference(K::remoteBranch, "origin/a"), reference(K::tag, "v1"), reference(K::localBranch, "z", true)},
         {"z", "origin/a", "v1"}},
        {"current remote still first",
         {reference(K::localBranch, "a"), reference(K::remoteBranch, "origin/b", true)},
         {"origin/b", "a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(GitHistoryTableRow::sortedReferences(c.input)), c.expected);
    }
    // Equal in every key: the given order stays (HEAD and the branch of a detached... same name).
    const QList<GitReference> same{reference(K::tag, "x"), reference(K::localBranch, "x")};
    // The tag and the local branch named x tie on every key and keep their input order. This shows
    // the sort is stable and that kind alone does not separate a tag from a local branch.
    EXPECT_EQ(GitHistoryTableRow::sortedReferences(same), same);
}

TEST(GitHistoryTableRowTest, AtMostThreeBadgesThenTheOverflowCount)
{
    using K = GitReference::Kind;
    QList<GitReference> refs;
    for (int i = 0; i < 10; ++i)
        refs << reference(K::tag, QStringLiteral("v%1").arg(i));
    // A 2000-wide cell has room for every badge, so only the count limits them here.
    const QRectF cell(100, 0, 2000, 29);
    struct Case
    {
        int count;
        int badges;
        QString overflow;
    };
    // Up to three references get badges, and the rest are summed into one "+N" overflow: 4 give
    // "+1", 10 give "+7".
    for (const Case &c : {Case{0, 0, ""}, Case{3, 3, ""}, Case{4, 3, "+1"}, Case{10, 3, "+7"}}) {
        SCOPED_TRACE(c.count);
        const auto layout = GitHistoryTableRow::badgeLayout(refs.mid(0, c.count), cell);
        EXPECT_EQ(layout.badges.size(), c.badges);
        EXPECT_EQ(layout.overflow.has_value(), !c.overflow.isEmpty());
        EXPECT_EQ(layout.overflowTitle, c.overflow);
        // The description starts 7 in; badges and the message are 5 apart.
        const double firstLeft = c.count == 0 ? layout.messageLeft : layout.badges.first().left();
        EXPECT_DOUBLE_EQ(firstLeft, 107);
        if (layout.overflow) {
            // The overflow count sits one spacing (5) after the last badge.
            EXPECT_DOUBLE_EQ(layout.overflow->left(), layout.badges.last().right() + 5);
        }
    }
}

// A long branch name takes no more than half the description: the widest badge gives way
// (its name elided in the middle), short ones keep their size, and the message keeps the rest.
TEST(GitHistoryTableRowTest, LongReferenceNamesGiveWayToTheMessage)
{
    using K = GitReference::Kind;
    // This name is far wider than half of a 400 or 500 cell, but fits in the 3000 cell.
    const GitReference longBranch =
        reference(K::localBranch, "feature/a-very-long-branch-name-that-goes-on-and-on-for-quite-a-while");
    const GitReference shortTag = reference(K::tag, "v1.0");
    struct Case
    {
        const char *name;
        QList<GitReference> references;
        double cellWidth;
        bool narrowed;
    };
    for (const Case &c :
         {Case{"wide cell", {longBranch, shortTag}, 3000, false},
          Case{"narrow cell", {longBranch, shortTag}, 500, true}, Case{"long name alone", {longBranch}, 400, true},
          Case{"with overflow", {longBranch, shortTag, shortTag, shortTag}, 500, true}}) {
        SCOPED_TRACE(c.name);
        const QRectF cell(100, 0, c.cellWidth, 29);
        const auto layout = GitHistoryTableRow::badgeLayout(c.references, cell);
        const QRectF &first = layout.badges.first();
        // "Narrowed" means the first badge came out smaller than the natural badge size for the
        // long name.
        EXPECT_EQ(first.width() < GitReferenceBadge::size(longBranch).width(), c.narrowed);
        // shownName is asked to fit the name into the width the layout gave. The checks expect a
        // middle ellipsis that keeps the start "feat".
        const QString shown = GitReferenceBadge::shownName(longBranch, first.width());
        if (c.narrowed) {
            EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith("feat")) << shown.toStdString();
            // The message may start no further in than inset + (width − 14) / 2 + spacing. For the
            // 500 cell, with an inset of 7 and spacing of 5, that is 7 + 243 + 5 = 255.
            EXPECT_LE(layout.messageLeft - cell.left(),
                      GitHistoryTableRow::descriptionInset + (c.cellWidth - 14) / 2 + GitHistoryTableRow::spacing);
        } else {
            EXPECT_EQ(shown, longBranch.displayName);
        }
        // Only the long badge shrinks. The short tag badges keep their natural width, including in
        // the overflow case.
        for (int i = 1; i < layout.badges.size(); ++i)
            EXPECT_DOUBLE_EQ(layout.badges[i].width(), GitReferenceBadge::size(shortTag).width())
                << "a short badge keeps its size";
    }
}

TEST(GitHistoryTableRowTest, SearchLooksAtMessageAuthorMailHashAndReferenceNames)
{
    using K = GitReference::Kind;
    const QList<GitReference> refs{reference(K::localBranch, "feature/login"), reference(K::tag, "v2.0")};
    const QString hash = "3f2a9c1d00000000000000000000000000000000";
    const auto matches = [&](const QString &search) {
        return GitHistoryTableRow::matchesSearch(search, "Fix the parser", "Grace Hopper", "grace@navy.example", hash,
                                                 refs);
    };
    struct Case
    {
        const char *search;
        bool matches;
    };
    // Matching is a case-insensitive substring test over the message, author name, mail, the full
    // 40-character hash and the references' display names. Because the full hash is searched, a
    // run from its tail also matches. Full ref paths such as refs/heads are not searched, leading
    // spaces are not trimmed, and an empty search matches every row.
    for (const Case &c :
         {Case{"", true}, Case{"parser", true}, Case{"PARSER", true}, Case{"hopper", true}, Case{"navy.example", true},
          Case{"3f2a9c", true}, Case{"0000000000", true}, Case{"login", true}, Case{"V2.0", true},
          Case{"refs/heads", false}, Case{"2023", false}, Case{"  parser", false}, Case{"nothing", false}}) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(matches(QString::fromUtf8(c.search)), c.matches);
    }
    // The accessible text joins message, author and short hash with the full-width comma "，".
    EXPECT_EQ(GitHistoryTableRow::accessibleText("Fix", "Grace", "3f2a9c1"), "Fix，Grace，3f2a9c1");
}

TEST(GitReferenceBadgeTest, GlyphTintAndWeightFollowKindAndCurrent)
{
    using K = GitReference::Kind;
    struct Case
    {
        GitReference ref;
        QString symbol;
        const AppColor *tint;
        bool semibold;
    };
    // HEAD always gets its own symbol and tint. A current local branch borrows the HEAD tint,
    // while a current remote branch keeps the remote tint. Being current, not the kind, is what
    // makes the font semibold.
    const Case cases[] = {
        {reference(K::head, "HEAD"), "location.fill", &ColorPalette::referenceHead(), false},
        {reference(K::head, "HEAD", true), "location.fill", &ColorPalette::referenceHead(), true},
        {reference(K::localBranch, "main", true), "arrow.triangle.branch", &ColorPalette::referenceHead(), true},
        {reference(K::localBranch, "topic"), "arrow.triangle.branch", &ColorPalette::referenceLocalBranch(), false},
        {reference(K::remoteBranch, "origin/main", true), "arrow.triangle.branch",
         &ColorPalette::referenceRemoteBranch(), true},
        {reference(K::tag, "v1"), "tag.fill", &ColorPalette::referenceTag(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ref.displayName.toStdString() + (c.ref.isCurrent ? " current" : ""));
        EXPECT_EQ(GitReferenceBadge::symbolName(c.ref), c.symbol);
        EXPECT_EQ(GitReferenceBadge::tint(c.ref), *c.tint);
        EXPECT_EQ(GitReferenceBadge::font(c.ref).weight(), c.semibold ? QFont::DemiBold : QFont::Medium);
    }
    // A long name stays on one line: the badge grows, its height does not.
    const auto shortBadge = GitReferenceBadge::size(reference(K::localBranch, "a"));
    // An 80-character name makes the badge more than 200 points wider but no taller, because the
    // name stays on one line.
    const auto longBadge = GitReferenceBadge::size(reference(K::localBranch, QString(80, u'x')));
    EXPECT_DOUBLE_EQ(longBadge.height(), shortBadge.height());
    EXPECT_GT(longBadge.width(), shortBadge.width() + 200);
}

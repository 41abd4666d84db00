/*
 * Checks how SidebarModel::rows turns a GitWorkspaceSnapshot into one flat list of sidebar rows:
 * section headers in a fixed order, a cut limit and footer per section, placeholder rows for empty
 * sections, and badges, captions and tool tips. The helpers build snapshots with chosen counts of
 * each entry and cut one section out of the flat list by scanning from its header to the next
 * header. The last tests drive a live SidebarModel through setSnapshot. They check that a refresh
 * inserts rows instead of resetting the model, which rows can be selected, and how a branch name
 * reaches a tool tip.
 */
#include "Views/Shell/SidebarModel.h"

#include <QSignalSpy>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using Kind = SidebarItem::Kind;
using Style = SidebarRow::Style;

// Builds a snapshot with the given number of each kind of entry, named by a letter and an index
// (b0, t0, stash@{0}, /work/wt0, w0, r0). Only branch b0 is current, and remotes defaults to one.
GitWorkspaceSnapshot snapshotWith(int branches, int tags, int stashes, int worktrees, int remotes = 1)
{
    GitWorkspaceSnapshot snapshot;
    for (int i = 0; i < branches; ++i) {
        Branch branch;
        branch.name = QStringLiteral("b%1").arg(i);
        branch.isCurrent = i == 0;
        snapshot.localBranches << branch;
    }
    // Each tag row's title is the name set here, so a count of n gives titles t0 to t(n-1).
    for (int i = 0; i < tags; ++i)
        snapshot.tags << GitTagInfo{QStringLiteral("t%1").arg(i)};
    for (int i = 0; i < stashes; ++i) {
        GitStashInfo stash;
        stash.reference = QStringLiteral("stash@{%1}").arg(i);
        // Stash summaries carry non-ASCII text; StashAndWorktreeCaptions compares titles through
        // displaySummary, not this raw string.
        stash.summary = QStringLiteral("WIP on main: abc 改动 %1").arg(i);
        snapshot.stashes << stash;
    }
    for (int i = 0; i < worktrees; ++i) {
        GitWorktreeInfo worktree;
        worktree.path = QStringLiteral("/work/wt%1").arg(i);
        worktree.branch = QStringLiteral("w%1").arg(i);
        snapshot.worktrees << worktree;
    }
    for (int i = 0; i < remotes; ++i)
        snapshot.remotes << GitRemoteInfo{QStringLiteral("r%1").arg(i)};
    return snapshot;
}

// The rows under one section header, up to the next header.
QList<SidebarRow> sectionRows(const QList<SidebarRow> &rows, const QString &header)
{
    // A header sets inside only when its title matches, so no match gives an empty list, and a
    // title used twice yields only its first section.
    QList<SidebarRow> found;
    bool inside = false;
    for (const SidebarRow &row : rows) {
        if (row.style == Style::header) {
            // The first header met while already inside ends the section, so footers and
            // placeholders are kept but later sections never leak in.
            if (inside)
                break;
            inside = row.title == header;
            continue;
        }
        if (inside)
            found << row;
    }
    return found;
}

} // namespace

// With one entry of each kind, nine headers are expected; the last one has an empty title and
// comes before the settings row checked in WorkspaceAndWorkflowRows.
TEST(SidebarModelTest, SectionsInOrder)
{
    QStringList headers;
    for (const SidebarRow &row : SidebarModel::rows(snapshotWith(1, 1, 1, 1)))
        if (row.style == Style::header)
            headers << row.title;
    EXPECT_EQ(headers, (QStringList{"工作区", "本地分支", "远端", "标签", "贮藏", "Worktrees", "工作流", "协作", ""}));
}

TEST(SidebarModelTest, CutLimitsAndFooters)
{
    // One section at one entry count: how many entry rows show before the footer, and the footer's
    // title and kind, or none.
    struct Case
    {
        const char *header;
        int count;
        int shown;
        const char *footer;
        Kind footerKind;
    };
    // Branches show six, and a 显示全部 footer appears from seven on. Tags and stashes are cut at four
    // and worktrees at three, and remotes are not cut even at twenty. Stashes switch footers: at
    // four the footer is 管理贮藏, at five it is 显示全部（5）. Worktrees always end in 管理 Worktrees, even
    // with none.
    const Case cases[] = {
        {"本地分支", 6, 6, nullptr, Kind::branches},
        {"本地分支", 7, 6, "显示全部（7）", Kind::branches},
        {"标签", 4, 4, nullptr, Kind::tags},
        {"标签", 5, 4, "显示全部（5）", Kind::tags},
        {"贮藏", 4, 4, "管理贮藏", Kind::stashes},
        {"贮藏", 5, 4, "显示全部（5）", Kind::stashes},
        {"Worktrees", 0, 0, "管理 Worktrees", Kind::worktrees},
        {"Worktrees", 3, 3, "管理 Worktrees", Kind::worktrees},
        {"Worktrees", 4, 3, "管理 Worktrees", Kind::worktrees},
        {"远端", 20, 20, nullptr, Kind::remotes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + std::to_string(c.count));
        const QString header = QString::fromUtf8(c.header);
        // Only the section under test gets c.count entries. Every other count is one, so
        // neighbouring sections stay small and the scan stops at the next header.
        GitWorkspaceSnapshot snapshot = snapshotWith(
            header == "本地分支" ? c.count : 1, header == "标签" ? c.count : 1, header == "贮藏" ? c.count : 1,
            header == "Worktrees" ? c.count : 1, header == "远端" ? c.count : 1);
        const QList<SidebarRow> rows = sectionRows(SidebarModel::rows(snapshot), header);
        const int footers = c.footer ? 1 : 0;
        // ASSERT ends the case here, so rows.last() below is never read from a list of the wrong
        // size.
        ASSERT_EQ(rows.size(), c.shown + footers);
        for (int i = 0; i < c.shown; ++i)
            EXPECT_NE(rows.at(i).style, Style::footer);
        if (c.footer) {
            EXPECT_EQ(rows.last().style, Style::footer);
            EXPECT_EQ(rows.last().title, QString::fromUtf8(c.footer));
            EXPECT_EQ(rows.last().item, SidebarItem(c.footerKind));
            // The footer symbol follows its title: ellipsis for 显示全部 footers, gearshape for manage
            // footers.
            EXPECT_EQ(rows.last().symbol, rows.last().title.startsWith("显示全部") ? "ellipsis" : "gearshape");
        }
    }
}

TEST(SidebarModelTest, EmptyRows)
{
    // A default snapshot has no entries of any kind, so every listed section shows its
    // placeholder.
    GitWorkspaceSnapshot snapshot;
    const QList<SidebarRow> rows = SidebarModel::rows(snapshot);
    struct Case
    {
        const char *header;
        const char *text;
        const char *symbol;
        // nullopt means the placeholder leads nowhere; of these, only the local branch placeholder
        // has no item.
        std::optional<SidebarItem> item;
    };
    const Case cases[] = {
        {"本地分支", "没有本地分支", "arrow.triangle.branch", std::nullopt},
        {"远端", "没有远端", "cloud.slash", SidebarItem(Kind::remotes)},
        {"标签", "没有标签", "tag", SidebarItem(Kind::tags)},
        {"贮藏", "没有贮藏记录", "archivebox", SidebarItem(Kind::stashes)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        const QList<SidebarRow> found = sectionRows(rows, QString::fromUtf8(c.header));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().style, Style::empty);
        EXPECT_EQ(found.first().title, QString::fromUtf8(c.text));
        EXPECT_EQ(found.first().symbol, QString::fromUtf8(c.symbol));
        EXPECT_EQ(found.first().item, c.item);
    }
    // No worktree: only the manage row.
    const QList<SidebarRow> worktrees = sectionRows(rows, "Worktrees");
    // Unlike the other sections, Worktrees shows no placeholder: its manage footer is the only
    // row.
    ASSERT_EQ(worktrees.size(), 1);
    EXPECT_EQ(worktrees.first().title, "管理 Worktrees");
}

TEST(SidebarModelTest, WorkspaceAndWorkflowRows)
{
    // Two branches, and no tags, stashes or worktrees; the single default remote stays.
    GitWorkspaceSnapshot snapshot = snapshotWith(2, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        snapshot.stagedChanges << WorkingTreeChange{};
    for (int i = 0; i < 2; ++i)
        snapshot.unstagedChanges << WorkingTreeChange{};
    QList<SidebarRow> rows = SidebarModel::rows(snapshot);
    const QList<SidebarRow> workspace = sectionRows(rows, "工作区");
    ASSERT_EQ(workspace.size(), 3);
    EXPECT_EQ(workspace.at(0).item, SidebarItem(Kind::fileStatus));
    EXPECT_EQ(workspace.at(0).trailing, "5");
    EXPECT_EQ(workspace.at(1).item, SidebarItem(Kind::commits));
    EXPECT_EQ(workspace.at(2).item, SidebarItem(Kind::aiAssistant));

    const QList<SidebarRow> branches = sectionRows(rows, "本地分支");
    // b0 is current because snapshotWith marks index 0. The other branches get a tool tip naming
    // the branch to switch to.
    EXPECT_TRUE(branches.at(0).isCurrent);
    EXPECT_EQ(branches.at(0).toolTip, "当前分支");
    EXPECT_EQ(branches.at(1).toolTip, "双击切换到 b1");
    EXPECT_EQ(branches.at(1).item, SidebarItem::localBranch("b1"));

    QList<SidebarRow> flow = sectionRows(rows, "工作流");
    // With the default gitFlow configuration and no submodules, the workflow section has a single
    // row whose trailing text is 可选.
    ASSERT_EQ(flow.size(), 1) << "no submodules row without submodules";
    EXPECT_EQ(flow.first().trailing, "可选");

    snapshot.stagedChanges.clear();
    snapshot.unstagedChanges.clear();
    // Once a configuration value is set, the same row reads 已启用.
    snapshot.gitFlow.configuration = GitFlowConfiguration{};
    // Two submodules add a second workflow row whose trailing text is their count, "2".
    snapshot.submodules << GitSubmoduleInfo{} << GitSubmoduleInfo{};
    rows = SidebarModel::rows(snapshot);
    EXPECT_TRUE(sectionRows(rows, "工作区").first().trailing.isEmpty()) << "no badge without changes";
    flow = sectionRows(rows, "工作流");
    ASSERT_EQ(flow.size(), 2);
    EXPECT_EQ(flow.at(0).trailing, "已启用");
    EXPECT_EQ(flow.at(1).item, SidebarItem(Kind::submodules));
    EXPECT_EQ(flow.at(1).trailing, "2");

    QStringList collaboration;
    for (const SidebarRow &row : sectionRows(rows, "协作"))
        collaboration << row.title;
    EXPECT_EQ(collaboration, (QStringList{"行动收件箱", "Issues", "Code Review", "通知"}));
    // The settings row closes the list, after the header with the empty title.
    EXPECT_EQ(rows.last().item, SidebarItem(Kind::settings));
}

TEST(SidebarModelTest, StashAndWorktreeCaptions)
{
    GitWorkspaceSnapshot snapshot = snapshotWith(1, 0, 2, 2);
    // Only stash 0 gets an original branch, which becomes its captionExtra; stash 1 keeps an empty
    // one.
    snapshot.stashes[0].originalBranch = QStringLiteral("main");
    // Worktree 1 loses its branch and is marked detached, so its caption becomes 分离 HEAD. Worktree
    // 0 is titled by the last part of its path, wt0, with caption w0.
    snapshot.worktrees[1].branch.reset();
    snapshot.worktrees[1].isDetached = true;
    const QList<SidebarRow> rows = SidebarModel::rows(snapshot);
    const QList<SidebarRow> stashes = sectionRows(rows, "贮藏");
    EXPECT_EQ(stashes.at(0).title, snapshot.stashes.at(0).displaySummary());
    EXPECT_EQ(stashes.at(0).symbol, "archivebox.fill");
    EXPECT_EQ(stashes.at(0).caption, "stash@{0}");
    EXPECT_EQ(stashes.at(0).captionExtra, "main");
    EXPECT_TRUE(stashes.at(1).captionExtra.isEmpty());
    EXPECT_EQ(stashes.at(1).item, SidebarItem::stash("stash@{1}"));
    const QList<SidebarRow> worktrees = sectionRows(rows, "Worktrees");
    EXPECT_EQ(worktrees.at(0).title, "wt0");
    EXPECT_EQ(worktrees.at(0).caption, "w0");
    EXPECT_EQ(worktrees.at(1).caption, "分离 HEAD");
    EXPECT_EQ(worktrees.at(1).item, SidebarItem::worktree("/work/wt1"));
}

TEST(SidebarModelTest, RefreshTouchesOnlyTheRowsThatChanged)
{
    SidebarModel model;
    model.setSnapshot(snapshotWith(2, 1, 0, 0));
    // The count before the refresh is the base for the single inserted row checked below.
    const int before = model.rowCount();
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Setting an equal snapshot must emit neither dataChanged nor rowsInserted.
    model.setSnapshot(snapshotWith(2, 1, 0, 0));
    EXPECT_EQ(changed.count() + inserted.count(), 0) << "an equal snapshot changes nothing";

    // One more branch must arrive as exactly one rowsInserted with no model reset. The resulting
    // rowList must equal what the static rows() builds for the same snapshot.
    model.setSnapshot(snapshotWith(3, 1, 0, 0));
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), before + 1);
    EXPECT_EQ(model.rowList(), SidebarModel::rows(snapshotWith(3, 1, 0, 0)));

    // A header or a caption such as "没有本地分支" or "没有贮藏记录" cannot be selected, also when
    // clicking it leads to its screen.
    model.setSnapshot(GitWorkspaceSnapshot{});
    EXPECT_EQ(model.rowList(), SidebarModel::rows(GitWorkspaceSnapshot{}));
    for (int row = 0; row < model.rowCount(); ++row) {
        const SidebarRow &shown = model.rowList().at(row);
        const bool selectable = model.flags(model.index(row)).testFlag(Qt::ItemIsSelectable);
        // A row can be selected only when it has an item and is not an empty placeholder. Headers
        // have no item; placeholders such as 没有贮藏记录 carry an item yet stay unselectable.
        EXPECT_EQ(selectable, shown.item.has_value() && shown.style != Style::empty) << row;
    }
}

TEST(SidebarModelTest, BranchToolTipShowsTheNameLiterally)
{
    GitWorkspaceSnapshot snapshot = snapshotWith(1, 0, 0, 0);
    Branch branch;
    branch.name = QStringLiteral("<b>x</b>");
    snapshot.localBranches << branch;
    SidebarModel model;
    model.setSnapshot(snapshot);
    bool found = false;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.rowList().at(row).item != SidebarItem::localBranch(branch.name))
            continue;
        found = true;
        const QString tip = model.index(row).data(Qt::ToolTipRole).toString();
        QTextDocument shown;
        // Rendering the tip the way a Qt tool tip would, rich or plain by mightBeRichText, and
        // reading back plain text shows whether the tags survive as literal characters. This holds
        // whether the model escapes the name or marks the tip as plain.
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        EXPECT_EQ(shown.toPlainText(), QStringLiteral("双击切换到 <b>x</b>"));
    }
    EXPECT_TRUE(found);
}

/*
 * Builds the sidebar's flat row list from a workspace snapshot and serves it through
 * KeyedListModel. rows() appends sections in a fixed order, each a header row followed by a
 * loading row, an empty-state row, or up to a limit of entries plus a footer. setSnapshot hands
 * that list to setRows. rowOf finds the row of a destination, flags decides which rows can be
 * selected, and rowData exposes the title and tool tip to the view.
 */
#include "Views/Shell/SidebarModel.h"
#include "Platform/Gui/PlainToolTip.h"

namespace {

using Kind = SidebarItem::Kind;
using Style = SidebarRow::Style;

// A header has no item, so flags makes it unselectable. An empty title makes the delegate draw the
// 12 px spacer.
SidebarRow header(const QString &title)
{
    SidebarRow row;
    row.style = Style::header;
    row.title = title;
    return row;
}

// Title and symbol come from the item's own tables.
SidebarRow plain(const SidebarItem &item, Style style = Style::plain)
{
    SidebarRow row;
    row.style = style;
    row.title = item.title();
    row.symbol = item.systemImage();
    row.item = item;
    return row;
}

// Callers pass either a SidebarItem, a bare Kind (converted through the SidebarItem constructor)
// or nullopt; nullopt gives a row that cannot be clicked or selected.
SidebarRow labelled(Style style, const QString &title, const QString &symbol, std::optional<SidebarItem> item)
{
    SidebarRow row;
    row.style = style;
    row.title = title;
    row.symbol = symbol;
    row.item = std::move(item);
    return row;
}

} // namespace

// A row with an item keys as style|kind|payload. For example, the branch row for main is
// "4|3|main", since branch is style 4 and localBranch is kind 3. Rows of the same destination in
// different styles, such as a tag footer (7) and an empty tag row (6), still get distinct keys.
QString SidebarRow::key() const
{
    const QString prefix = QString::number(int(style)) + QLatin1Char('|');
    if (item)
        return prefix + QString::number(int(item->kind())) + QLatin1Char('|') + item->payload();
    // Every section's loading row has the same title; its symbol tells them apart.
    return prefix + title + QLatin1Char('|') + symbol;
}

SidebarModel::SidebarModel(QObject *parent)
    : KeyedListModel<SidebarRow>(parent)
{
}

QString SidebarModel::loadingTitle()
{
    return QStringLiteral("正在加载…");
}

QString SidebarModel::showAllTitle(qsizetype total)
{
    // A total of 9 puts "9" between the full-width brackets.
    return QStringLiteral("显示全部（") + QString::number(total) + QStringLiteral("）");
}

QList<SidebarRow> SidebarModel::rows(const GitWorkspaceSnapshot &snapshot, bool loading)
{
    QList<SidebarRow> rows;
    // A section the first snapshot has not filled yet says so instead of "没有…".
    const auto loadingRow = [](const QString &symbol) {
        return labelled(Style::empty, loadingTitle(), symbol, std::nullopt);
    };

    rows << header(QStringLiteral("工作区"));
    SidebarRow status = plain(Kind::fileStatus, Style::fileStatus);
    // Staged and unstaged changes are added together; with zero, trailing stays empty and the
    // delegate draws no capsule.
    const qsizetype changes = snapshot.stagedChanges.size() + snapshot.unstagedChanges.size();
    if (changes > 0)
        status.trailing = QString::number(changes);
    rows << status << plain(Kind::commits) << plain(Kind::aiAssistant, Style::aiAssistant);

    rows << header(QStringLiteral("本地分支"));
    if (loading) {
        rows << loadingRow(QStringLiteral("arrow.triangle.branch"));
    } else if (snapshot.localBranches.isEmpty()) {
        rows << labelled(Style::empty, QStringLiteral("没有本地分支"), QStringLiteral("arrow.triangle.branch"),
                         std::nullopt);
    } else {
        const qsizetype total = snapshot.localBranches.size();
        // At most branchLimit (6) rows are shown. With 8 branches, 6 rows appear plus a footer
        // that selects the branches list and shows 8.
        for (qsizetype i = 0; i < qMin<qsizetype>(total, branchLimit); ++i) {
            const Branch &branch = snapshot.localBranches.at(i);
            SidebarRow row = labelled(Style::branch, branch.name, QStringLiteral("arrow.triangle.branch"),
                                      SidebarItem::localBranch(branch.name));
            row.isCurrent = branch.isCurrent;
            // Only branch rows get branchName, so a double click on any other row switches
            // nothing.
            row.branchName = branch.name;
            row.toolTip = branch.isCurrent ? QStringLiteral("当前分支") : QStringLiteral("双击切换到 ") + branch.name;
            rows << row;
        }
        if (total > branchLimit)
            rows << labelled(Style::footer, showAllTitle(total), QStringLiteral("ellipsis"), Kind::branches);
    }

    rows << header(QStringLiteral("远端"));
    if (loading) {
        rows << loadingRow(QStringLiteral("cloud"));
    } else if (snapshot.remotes.isEmpty()) {
        // Unlike the branch section's empty row, this empty row carries the remotes kind, so
        // clicking it still leads to the remotes screen.
        rows << labelled(Style::empty, QStringLiteral("没有远端"), QStringLiteral("cloud.slash"), Kind::remotes);
    } else {
        for (const GitRemoteInfo &remote : snapshot.remotes)
            rows << labelled(Style::plain, remote.name, QStringLiteral("cloud"), SidebarItem::remote(remote.name));
    }

    rows << header(QStringLiteral("标签"));
    if (loading) {
        rows << loadingRow(QStringLiteral("tag"));
    } else if (snapshot.tags.isEmpty()) {
        rows << labelled(Style::empty, QStringLiteral("没有标签"), QStringLiteral("tag"), Kind::tags);
    } else {
        const qsizetype total = snapshot.tags.size();
        for (qsizetype i = 0; i < qMin<qsizetype>(total, tagLimit); ++i) {
            const QString &name = snapshot.tags.at(i).name;
            rows << labelled(Style::plain, name, QStringLiteral("tag"), SidebarItem::tag(name));
        }
        if (total > tagLimit)
            rows << labelled(Style::footer, showAllTitle(total), QStringLiteral("ellipsis"), Kind::tags);
    }

    rows << header(QStringLiteral("贮藏"));
    if (loading) {
        rows << loadingRow(QStringLiteral("archivebox"));
    } else if (snapshot.stashes.isEmpty()) {
        rows << labelled(Style::empty, QStringLiteral("没有贮藏记录"), QStringLiteral("archivebox"), Kind::stashes);
    } else {
        const qsizetype total = snapshot.stashes.size();
        for (qsizetype i = 0; i < qMin<qsizetype>(total, stashLimit); ++i) {
            const GitStashInfo &stash = snapshot.stashes.at(i);
            SidebarRow row = labelled(Style::twoLine, stash.displaySummary(), QStringLiteral("archivebox.fill"),
                                      SidebarItem::stash(stash.reference));
            row.caption = stash.reference;
            row.captionExtra = stash.originalBranch.value_or(QString());
            rows << row;
        }
        // A stash section always ends in a footer selecting the stash list: the show-all title
        // when stashes exceed the limit, otherwise the manage title.
        if (total > stashLimit)
            rows << labelled(Style::footer, showAllTitle(total), QStringLiteral("ellipsis"), Kind::stashes);
        else
            rows << labelled(Style::footer, QStringLiteral("管理贮藏"), QStringLiteral("gearshape"), Kind::stashes);
    }

    rows << header(QStringLiteral("Worktrees"));
    // The loading row does not replace the worktree entries: the loop still runs over whatever the
    // snapshot holds, and the manage footer is always appended.
    if (loading)
        rows << loadingRow(QStringLiteral("folder.badge.gearshape"));
    for (qsizetype i = 0; i < qMin<qsizetype>(snapshot.worktrees.size(), worktreeLimit); ++i) {
        const GitWorktreeInfo &worktree = snapshot.worktrees.at(i);
        SidebarRow row = labelled(Style::twoLine, worktree.directoryName(), QStringLiteral("folder.badge.gearshape"),
                                  SidebarItem::worktree(worktree.path));
        row.caption = worktree.branch.value_or(QStringLiteral("分离 HEAD"));
        rows << row;
    }
    rows << labelled(Style::footer, QStringLiteral("管理 Worktrees"), QStringLiteral("gearshape"), Kind::worktrees);

    rows << header(QStringLiteral("工作流"));
    SidebarRow flow = plain(Kind::gitFlow, Style::detail);
    // While loading, the detail caption stays empty, because the Git Flow state is not known yet.
    if (!loading)
        flow.trailing = snapshot.gitFlow.isInitialized() ? QStringLiteral("已启用") : QStringLiteral("可选");
    rows << flow;
    // The submodules row appears only when the snapshot lists at least one submodule; its caption
    // is the count.
    if (!snapshot.submodules.isEmpty()) {
        SidebarRow submodules = plain(Kind::submodules, Style::detail);
        submodules.trailing = QString::number(snapshot.submodules.size());
        rows << submodules;
    }

    rows << header(QStringLiteral("协作"));
    rows << plain(Kind::todoInbox) << plain(Kind::tasks) << plain(Kind::reviews) << plain(Kind::notifications);

    // The last section has no title: a gap sets it apart.
    rows << header(QString());
    rows << plain(Kind::settings);
    return rows;
}

void SidebarModel::setSnapshot(const GitWorkspaceSnapshot &snapshot, bool loading)
{
    setRows(rows(snapshot, loading));
}

// A linear scan that returns the first match. Rows without an item hold an empty optional and
// never compare equal to item.
int SidebarModel::rowOf(const SidebarItem &item) const
{
    const QList<SidebarRow> &list = rowList();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).item == item)
            return i;
    }
    return -1;
}

QVariant SidebarModel::rowData(const SidebarRow &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.title;
    // An empty tool tip returns a null QVariant, so the view shows no tip at all.
    case Qt::ToolTipRole: return row.toolTip.isEmpty() ? QVariant() : QVariant(PlainToolTip::text(row.toolTip));
    default: return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    // An invalid or out-of-range index yields no row and no flags.
    const SidebarRow *row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    // A section header is no stop for the arrow keys: the list steps over rows that are not
    // enabled, while an enabled one would take the cursor and hand it back.
    if (!row->item)
        return Qt::NoItemFlags;
    // A caption ("没有贮藏记录") may lead to its screen when clicked, but is never the selection.
    if (row->style == SidebarRow::Style::empty)
        return Qt::ItemIsEnabled;
    // Only rows that carry an item and are not empty-state captions can become the selection.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

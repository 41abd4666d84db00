#include "Views/Shell/SidebarModel.h"
#include "Platform/Gui/PlainToolTip.h"

namespace {

using Kind = SidebarItem::Kind;
using Style = SidebarRow::Style;

SidebarRow header(const QString &title)
{
    SidebarRow row;
    row.style = Style::header;
    row.title = title;
    return row;
}

SidebarRow plain(const SidebarItem &item, Style style = Style::plain)
{
    SidebarRow row;
    row.style = style;
    row.title = item.title();
    row.symbol = item.systemImage();
    row.item = item;
    return row;
}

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

SidebarModel::SidebarModel(QObject *parent) : QAbstractListModel(parent) {}

QString SidebarModel::showAllTitle(qsizetype total)
{
    return QStringLiteral("显示全部（") + QString::number(total) + QStringLiteral("）");
}

QList<SidebarRow> SidebarModel::rows(const GitWorkspaceSnapshot &snapshot)
{
    QList<SidebarRow> rows;

    rows << header(QStringLiteral("工作区"));
    SidebarRow status = plain(Kind::fileStatus, Style::fileStatus);
    const qsizetype changes = snapshot.stagedChanges.size() + snapshot.unstagedChanges.size();
    if (changes > 0)
        status.trailing = QString::number(changes);
    rows << status << plain(Kind::commits) << plain(Kind::aiAssistant, Style::aiAssistant);

    rows << header(QStringLiteral("本地分支"));
    if (snapshot.localBranches.isEmpty()) {
        rows << labelled(Style::empty, QStringLiteral("没有本地分支"), QStringLiteral("arrow.triangle.branch"),
                         std::nullopt);
    } else {
        const qsizetype total = snapshot.localBranches.size();
        for (qsizetype i = 0; i < qMin<qsizetype>(total, branchLimit); ++i) {
            const Branch &branch = snapshot.localBranches.at(i);
            SidebarRow row = labelled(Style::branch, branch.name, QStringLiteral("arrow.triangle.branch"),
                                      SidebarItem::localBranch(branch.name));
            row.isCurrent = branch.isCurrent;
            row.branchName = branch.name;
            row.toolTip = branch.isCurrent ? QStringLiteral("当前分支") : QStringLiteral("双击切换到 ") + branch.name;
            rows << row;
        }
        if (total > branchLimit)
            rows << labelled(Style::footer, showAllTitle(total), QStringLiteral("ellipsis"), Kind::branches);
    }

    rows << header(QStringLiteral("远端"));
    if (snapshot.remotes.isEmpty()) {
        rows << labelled(Style::empty, QStringLiteral("没有远端"), QStringLiteral("cloud.slash"), Kind::remotes);
    } else {
        for (const GitRemoteInfo &remote : snapshot.remotes)
            rows << labelled(Style::plain, remote.name, QStringLiteral("cloud"), SidebarItem::remote(remote.name));
    }

    rows << header(QStringLiteral("标签"));
    if (snapshot.tags.isEmpty()) {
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
    if (snapshot.stashes.isEmpty()) {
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
        if (total > stashLimit)
            rows << labelled(Style::footer, showAllTitle(total), QStringLiteral("ellipsis"), Kind::stashes);
        else
            rows << labelled(Style::footer, QStringLiteral("管理贮藏"), QStringLiteral("gearshape"), Kind::stashes);
    }

    rows << header(QStringLiteral("Worktrees"));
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
    flow.trailing = snapshot.gitFlow.isInitialized() ? QStringLiteral("已启用") : QStringLiteral("可选");
    rows << flow;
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

void SidebarModel::setSnapshot(const GitWorkspaceSnapshot &snapshot)
{
    replaceRows(rows(snapshot));
}

void SidebarModel::replaceRows(const QList<SidebarRow> &rows)
{
    // Only the differing middle is replaced.
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = rows.size();
    qsizetype prefix = 0;
    while (prefix < oldCount && prefix < newCount && m_rows.at(prefix) == rows.at(prefix))
        ++prefix;
    if (prefix == oldCount && prefix == newCount)
        return;
    qsizetype suffix = 0;
    while (suffix < oldCount - prefix && suffix < newCount - prefix
           && m_rows.at(oldCount - 1 - suffix) == rows.at(newCount - 1 - suffix))
        ++suffix;
    const int first = int(prefix);
    const int oldLast = int(oldCount - suffix) - 1;
    const int newLast = int(newCount - suffix) - 1;
    const int common = qMin(oldLast, newLast);

    for (int i = first; i <= common; ++i)
        m_rows[i] = rows.at(i);
    if (common >= first)
        emit dataChanged(index(first), index(common));
    if (oldLast > common) {
        beginRemoveRows({}, common + 1, oldLast);
        m_rows.remove(common + 1, oldLast - common);
        endRemoveRows();
    } else if (newLast > common) {
        beginInsertRows({}, common + 1, newLast);
        for (int i = common + 1; i <= newLast; ++i)
            m_rows.insert(i, rows.at(i));
        endInsertRows();
    }
}

int SidebarModel::rowOf(const SidebarItem &item) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).item == item)
            return i;
    }
    return -1;
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SidebarRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case Qt::ToolTipRole:
        return row.toolTip.isEmpty() ? QVariant() : QVariant(PlainToolTip::text(row.toolTip));
    case ItemRole:
        return row.item ? QVariant::fromValue(*row.item) : QVariant();
    case StyleRole:
        return int(row.style);
    case SymbolRole:
        return row.symbol;
    case TrailingRole:
        return row.trailing;
    case CaptionRole:
        return row.caption;
    case CaptionExtraRole:
        return row.captionExtra;
    case IsCurrentRole:
        return row.isCurrent;
    case BranchNameRole:
        return row.branchName;
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    if (!m_rows.at(index.row()).item)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

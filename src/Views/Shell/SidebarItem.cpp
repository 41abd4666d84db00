/*
 * Implements SidebarItem's per-kind tables and its hash. hasPayload marks the five kinds that
 * carry text, and listKind maps each of them to the list kind it belongs under. title and
 * systemImage return a fixed label and symbol name per kind; payload kinds take their title from
 * the payload. qHash mixes the kind and, only for payload kinds, the payload, so items that
 * compare equal also hash equal.
 */
#include "Views/Shell/SidebarItem.h"

bool SidebarItem::hasPayload(Kind kind)
{
    switch (kind) {
    case Kind::localBranch:
    case Kind::remote:
    case Kind::tag:
    case Kind::stash:
    case Kind::worktree: return true;
    default: return false;
    }
}

// Any kind other than the five payload kinds maps to itself, e.g. commits to commits.
SidebarItem::Kind SidebarItem::listKind(Kind kind)
{
    switch (kind) {
    case Kind::localBranch: return Kind::branches;
    case Kind::remote: return Kind::remotes;
    case Kind::tag: return Kind::tags;
    case Kind::stash: return Kind::stashes;
    case Kind::worktree: return Kind::worktrees;
    default: return kind;
    }
}

// A local branch, remote, tag or stash shows its payload text exactly as stored.
QString SidebarItem::title() const
{
    switch (m_kind) {
    case Kind::fileStatus: return QStringLiteral("文件状态");
    case Kind::commits: return QStringLiteral("历史");
    case Kind::branches: return QStringLiteral("本地分支");
    case Kind::localBranch:
    case Kind::remote:
    case Kind::tag:
    case Kind::stash: return m_payload;
    case Kind::remotes: return QStringLiteral("远端");
    case Kind::tags: return QStringLiteral("标签");
    case Kind::stashes: return QStringLiteral("贮藏");
    case Kind::worktrees: return QStringLiteral("Worktrees");
    case Kind::worktree: {
        // The folder's own name; a trailing slash does not make it empty.
        QString path = m_payload;
        // Trailing slashes are chopped but never the last character. "/repo/wt/" becomes
        // "/repo/wt" and yields "wt"; "/" stays "/"; a payload with no slash is returned whole.
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        const qsizetype slash = path.lastIndexOf(u'/');
        return slash < 0 || path.size() == 1 ? path : path.mid(slash + 1);
    }
    case Kind::gitFlow: return QStringLiteral("Git Flow");
    case Kind::submodules: return QStringLiteral("Submodules");
    case Kind::todoInbox: return QStringLiteral("行动收件箱");
    case Kind::tasks: return QStringLiteral("Issues");
    case Kind::reviews: return QStringLiteral("Code Review");
    case Kind::notifications: return QStringLiteral("通知");
    case Kind::aiAssistant: return QStringLiteral("AI 助手");
    case Kind::settings: return QStringLiteral("设置");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// A list kind and its payload kind share one symbol, and Git Flow reuses the branch symbol.
QString SidebarItem::systemImage() const
{
    switch (m_kind) {
    case Kind::fileStatus: return QStringLiteral("doc.badge.gearshape");
    case Kind::commits: return QStringLiteral("point.3.connected.trianglepath.dotted");
    case Kind::branches:
    case Kind::localBranch:
    case Kind::gitFlow: return QStringLiteral("arrow.triangle.branch");
    case Kind::remotes:
    case Kind::remote: return QStringLiteral("cloud");
    case Kind::tags:
    case Kind::tag: return QStringLiteral("tag");
    case Kind::stashes:
    case Kind::stash: return QStringLiteral("archivebox");
    case Kind::worktrees:
    case Kind::worktree: return QStringLiteral("folder.badge.gearshape");
    case Kind::submodules: return QStringLiteral("shippingbox");
    case Kind::todoInbox: return QStringLiteral("tray.full");
    case Kind::tasks: return QStringLiteral("exclamationmark.circle");
    case Kind::reviews: return QStringLiteral("eye.circle");
    case Kind::notifications: return QStringLiteral("bell");
    case Kind::aiAssistant: return QStringLiteral("brain");
    case Kind::settings: return QStringLiteral("gearshape");
    }
    return {};
}

// Casts every integer from 0 to kindCount − 1, which depends on the enumerators keeping their
// default consecutive values and on kindCount equalling their number (20).
QList<SidebarItem::Kind> SidebarItem::allKinds()
{
    QList<Kind> kinds;
    for (int i = 0; i < kindCount; ++i)
        kinds.append(static_cast<Kind>(i));
    return kinds;
}

size_t qHash(const SidebarItem &item, size_t seed)
{
    QtPrivate::QHashCombine combine;
    // Mixing the kind first gives items of different kinds different hashes even when the payloads
    // match.
    seed = combine(seed, static_cast<int>(item.kind()));
    if (SidebarItem::hasPayload(item.kind()))
        seed = combine(seed, item.payload());
    return seed;
}

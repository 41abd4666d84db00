#pragma once

#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>

// One destination of a project window's repository layout. Five kinds carry a text
// (a branch, remote or tag name, a stash reference, a worktree path); values compare and
// hash by kind and payload.
class SidebarItem
{
public:
    // Declaration order is part of the hash.
    enum class Kind {
        fileStatus,
        commits,
        branches,
        localBranch,
        remotes,
        remote,
        tags,
        tag,
        stashes,
        stash,
        worktrees,
        worktree,
        gitFlow,
        submodules,
        todoInbox,
        tasks,
        reviews,
        notifications,
        aiAssistant,
        settings,
    };
    static constexpr int kindCount = 20;

    SidebarItem() = default;
    // A kind without payload (a payload kind gets an empty text).
    SidebarItem(Kind kind)
        : m_kind(kind)
    {
    }

    static SidebarItem localBranch(const QString &name) { return {Kind::localBranch, name}; }
    static SidebarItem remote(const QString &name) { return {Kind::remote, name}; }
    static SidebarItem tag(const QString &name) { return {Kind::tag, name}; }
    static SidebarItem stash(const QString &reference) { return {Kind::stash, reference}; }
    static SidebarItem worktree(const QString &path) { return {Kind::worktree, path}; }
    // `kind` with `payload` when it carries one (else the kind alone).
    static SidebarItem of(Kind kind, const QString &payload)
    {
        return hasPayload(kind) ? SidebarItem(kind, payload) : SidebarItem(kind);
    }
    // The list destination of a payload kind (branches for a local branch…); the kind itself
    // otherwise.
    static Kind listKind(Kind kind);

    Kind kind() const { return m_kind; }
    // Empty for kinds without payload.
    const QString &payload() const { return m_payload; }
    static bool hasPayload(Kind kind);

    QString title() const;
    QString systemImage() const;

    // Every kind without payload, in declaration order.
    static QList<Kind> allKinds();

    bool operator==(const SidebarItem &other) const { return m_kind == other.m_kind && m_payload == other.m_payload; }

private:
    SidebarItem(Kind kind, QString payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    {
    }

    Kind m_kind = Kind::commits;
    QString m_payload;
};

size_t qHash(const SidebarItem &item, size_t seed = 0);

Q_DECLARE_METATYPE(SidebarItem)

#pragma once

#include "Platform/AppError.h"

// The one error of the git services and the workspace engine.
class GitError final : public AppErrorBase<GitError>
{
public:
    enum class Kind { gitCommandFailed, refused, noRepositoryOpen, invalidPath, branchNotFound, mergeConflict };

    static GitError gitCommandFailed(const QString &message) { return GitError(Kind::gitCommandFailed, message); }
    // A name or text refused before any git child ran: the message alone, since saying git
    // failed would send the user looking for a command that never started.
    static GitError refused(const QString &message) { return GitError(Kind::refused, message); }
    static GitError noRepositoryOpen() { return GitError(Kind::noRepositoryOpen); }
    static GitError invalidPath() { return GitError(Kind::invalidPath); }
    static GitError branchNotFound() { return GitError(Kind::branchNotFound); }
    static GitError mergeConflict() { return GitError(Kind::mergeConflict); }

    Kind kind() const { return m_kind; }
    // The payload of gitCommandFailed and refused; empty for the other cases.
    QString message() const { return m_message; }

    QString localizedDescription() const override;

    bool operator==(const GitError &other) const { return m_kind == other.m_kind && m_message == other.m_message; }

private:
    explicit GitError(Kind kind, QString message = {})
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }
    Kind m_kind;
    QString m_message;
};

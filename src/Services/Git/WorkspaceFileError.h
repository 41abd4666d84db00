#pragma once

#include "Platform/AppError.h"

// A file the workspace had to write or remove, or a folder it had to make (a worktree's
// parent), could not be; carries the file system's own reason.
class WorkspaceFileError final : public AppErrorBase<WorkspaceFileError>
{
public:
    enum class Action { write, remove, createFolder };

    WorkspaceFileError(Action action, QString path, QString reason)
        : m_action(action)
        , m_path(std::move(path))
        , m_reason(std::move(reason))
    {
    }

    Action action() const { return m_action; }
    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

    QString localizedDescription() const override;

private:
    Action m_action;
    QString m_path;
    QString m_reason;
};

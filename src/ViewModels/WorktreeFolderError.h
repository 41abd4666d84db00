#pragma once

#include "Platform/AppError.h"

// The parent folder of a new worktree could not be made; carries the file system's reason.
class WorktreeFolderError final : public AppErrorBase<WorktreeFolderError>
{
public:
    WorktreeFolderError(QString path, QString reason) : m_path(std::move(path)), m_reason(std::move(reason)) {}

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

    QString localizedDescription() const override;

private:
    QString m_path;
    QString m_reason;
};

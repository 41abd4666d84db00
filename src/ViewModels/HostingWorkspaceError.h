#pragma once

#include "Platform/AppError.h"

#include <QString>

// Why a hosting screen has no repository context: the text it shows, unchanged.
class HostingWorkspaceError final : public AppErrorBase<HostingWorkspaceError>
{
public:
    enum class Kind { unavailable };

    static HostingWorkspaceError unavailable(QString message) { return {Kind::unavailable, std::move(message)}; }

    Kind kind() const { return m_kind; }
    QString localizedDescription() const override { return m_message; }

private:
    HostingWorkspaceError(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind m_kind;
    QString m_message;
};

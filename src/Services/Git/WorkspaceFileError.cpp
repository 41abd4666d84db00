#include "Services/Git/WorkspaceFileError.h"

QString WorkspaceFileError::localizedDescription() const
{
    const QString verb = m_action == Action::write ? QStringLiteral("无法写入文件 ") : QStringLiteral("无法删除文件 ");
    return verb + m_path + QStringLiteral("：") + m_reason;
}

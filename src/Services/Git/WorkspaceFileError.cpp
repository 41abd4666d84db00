/*
 * Builds the shown message: the action's phrase, then the path, a full-width colon and the file
 * system's reason.
 */
#include "Services/Git/WorkspaceFileError.h"

QString WorkspaceFileError::localizedDescription() const
{
    QString verb;
    switch (m_action) {
    case Action::write: verb = QStringLiteral("无法写入文件 "); break;
    case Action::remove: verb = QStringLiteral("无法删除文件 "); break;
    case Action::createFolder: verb = QStringLiteral("无法创建文件夹 "); break;
    }
    return verb + m_path + QStringLiteral("：") + m_reason;
}

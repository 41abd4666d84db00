/*
 * Joins the folder path and the file system's reason into one user-facing message.
 */
#include "ViewModels/WorktreeFolderError.h"

QString WorktreeFolderError::localizedDescription() const
{
    return QStringLiteral("无法创建文件夹 ") + m_path + QStringLiteral("：") + m_reason;
}

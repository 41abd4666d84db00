/*
 * Turns an error kind into the text shown to the user: gitCommandFailed puts a fixed label before
 * its message, refused shows the message alone, and the other kinds use fixed texts.
 */
#include "Services/Git/GitError.h"

QString GitError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::gitCommandFailed: return QStringLiteral("Git 命令执行失败: ") + m_message;
    case Kind::refused: return m_message;
    case Kind::noRepositoryOpen: return QStringLiteral("没有打开的仓库");
    case Kind::invalidPath: return QStringLiteral("无效的路径");
    case Kind::branchNotFound: return QStringLiteral("分支未找到");
    case Kind::mergeConflict: return QStringLiteral("合并冲突");
    }
    return {};
}

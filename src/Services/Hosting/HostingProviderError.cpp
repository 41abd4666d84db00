/*
 * Builds a provider error's user-facing message from its kind, the platform's display name or tool
 * name, and the stored detail.
 */
#include "Services/Hosting/HostingProviderError.h"

QString HostingProviderError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::executableMissing:
        return QStringLiteral("未安装 ") + cliExecutableName(m_platform) + QStringLiteral("，无法访问 ")
            + displayName(m_platform);
    case Kind::decodingFailed:
        return QStringLiteral("无法解析 ") + displayName(m_platform) + QStringLiteral(" 返回的数据：") + m_detail;
    case Kind::unsupportedOperation: return displayName(m_platform) + QStringLiteral(" 当前不支持操作：") + m_detail;
    case Kind::invalidText:
        return m_detail + QStringLiteral("含有空字符（U+0000），没有发送到 ") + displayName(m_platform);
    }
    // Reached only if m_kind holds a value outside the four kinds; the text is then empty.
    return {};
}

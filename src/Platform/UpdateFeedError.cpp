/*
 * Turns each failure kind into the message the user reads. The network and malformed kinds append
 * the detail after a colon only when one was given. The httpStatus kind puts the stored status
 * code into its text.
 */
#include "Platform/UpdateFeedError.h"

UpdateFeedError::UpdateFeedError(Kind kind, QString detail, int status)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_status(status)
{
}

QString UpdateFeedError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::invalidURL: return QStringLiteral("更新地址无效");
    case Kind::insecureURL: return QStringLiteral("更新地址必须使用 HTTPS");
    case Kind::network:
        return m_detail.isEmpty() ? QStringLiteral("无法连接更新服务器")
                                  : QStringLiteral("无法连接更新服务器：") + m_detail;
    case Kind::timedOut: return QStringLiteral("连接更新服务器超时");
    case Kind::httpStatus: return QStringLiteral("更新服务器返回了错误（HTTP %1）").arg(m_status);
    case Kind::tooLarge: return QStringLiteral("更新信息过大，已停止读取");
    case Kind::malformed:
        return m_detail.isEmpty() ? QStringLiteral("更新信息格式不正确")
                                  : QStringLiteral("更新信息格式不正确：") + m_detail;
    case Kind::noVersion: return QStringLiteral("更新信息中没有可用的版本");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer, so the
    // function still returns text.
    return QStringLiteral("检查更新时出现未知错误");
}

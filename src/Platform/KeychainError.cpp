/*
 * Stores a keyring failure's kind with an optional detail and renders both as a user-facing
 * message.
 */
#include "Platform/KeychainError.h"

KeychainError::KeychainError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
{
}

QString KeychainError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::unavailable:
        // The bracketed detail is built only when non-empty, so an empty detail fills %1 with
        // nothing.
        return QStringLiteral("系统密钥环不可用%1。请安装并启动 gnome-keyring 等 Secret Service 服务后重试；API Key "
                              "不会以明文保存。")
            .arg(m_detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(m_detail));
    case Kind::failed:
        return QStringLiteral("访问系统密钥环失败%1")
            .arg(m_detail.isEmpty() ? QString() : QStringLiteral("：%1").arg(m_detail));
    case Kind::invalidText: return QStringLiteral("API Key 含有无法保存的字符");
    }
    // Reached only for a kind outside the enumerators.
    return QStringLiteral("访问系统密钥环失败");
}

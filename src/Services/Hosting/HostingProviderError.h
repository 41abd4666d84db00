#pragma once

#include "Models/Hosting.h"
#include "Platform/AppError.h"

// A provider's own failure, as opposed to the child process's (CLICommandError).
class HostingProviderError final : public AppErrorBase<HostingProviderError>
{
public:
    enum class Kind { executableMissing, decodingFailed, unsupportedOperation, invalidText };

    static HostingProviderError executableMissing(HostingPlatform platform)
    {
        return {Kind::executableMissing, platform, {}};
    }
    // `detail` is the decoding error's own text, with its key path.
    static HostingProviderError decodingFailed(HostingPlatform platform, QString detail)
    {
        return {Kind::decodingFailed, platform, std::move(detail)};
    }
    static HostingProviderError unsupportedOperation(HostingPlatform platform, QString detail)
    {
        return {Kind::unsupportedOperation, platform, std::move(detail)};
    }

    // `field` names the text that holds U+0000, as the screen calls it ("标题").
    static HostingProviderError invalidText(HostingPlatform platform, QString field)
    {
        return {Kind::invalidText, platform, std::move(field)};
    }

    Kind kind() const { return m_kind; }
    HostingPlatform platform() const { return m_platform; }
    const QString &detail() const { return m_detail; }

    // "未安装 glab，无法访问 GitLab", "无法解析 GitLab 返回的数据：" + detail,
    // "GitLab 当前不支持操作：" + detail, detail + "含有空字符（U+0000），没有发送到 GitLab".
    QString localizedDescription() const override;

private:
    HostingProviderError(Kind kind, HostingPlatform platform, QString detail)
        : m_kind(kind)
        , m_platform(platform)
        , m_detail(std::move(detail))
    {
    }

    Kind m_kind;
    HostingPlatform m_platform;
    QString m_detail;
};

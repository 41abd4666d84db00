#pragma once

#include "Models/Hosting.h"
#include "Models/JsonCoding.h"
#include "Services/Hosting/HostingCLIOutput.h"
#include "Services/Hosting/HostingProviderError.h"

#include <QDateTime>
#include <QString>

// What gh and glab print, read into records: parse with QJsonDocument, then the shared JSON
// reader's field readers (strict lists, the web-address rule, dates through decodeDate). One
// failure anywhere fails the whole top-level value; there is no partial result.
namespace HostingJSON {

// Exactly YYYY-MM-DDThh:mm:ss[.digits] and Z or ±hh:mm; anything else fails with
// "无法解析日期 " and the text.
QDateTime decodeDate(const JsonValueReader &value);

// Reads the tool's output with `read` over its top-level value. Any failure throws
// HostingProviderError::decodingFailed for `platform`, its detail naming the key path
// ("缺少字段 [2].headRefName", "字段 number 类型不符", "不是有效的 JSON").
template<typename F> auto decode(HostingPlatform platform, const QString &output, F &&read)
{
    try {
        return JsonCoding::decode(HostingCLIOutput::data(output), read);
    } catch (const JsonDecodingError &error) {
        throw HostingProviderError::decodingFailed(platform, error.localizedDescription());
    }
}

} // namespace HostingJSON

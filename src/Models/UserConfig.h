#pragma once

#include "Models/EnumCoding.h"
#include "Platform/AppError.h"
#include "Utilities/Constants.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class JsonValueReader;

// Which chat service the factory builds. claude and qwen are valid stored values that
// have no service.
enum class AIServiceType { openAI, claude, qwen, custom };

QString rawValue(AIServiceType type);
template<> inline QList<AIServiceType> allCases<AIServiceType>()
{
    return {AIServiceType::openAI, AIServiceType::claude, AIServiceType::qwen, AIServiceType::custom};
}
// The raw-value initializer: only the four raw values ("official" is a JSON-only alias).
inline std::optional<AIServiceType> aiServiceTypeFromRawValue(const QString &raw)
{
    return fromRawValue<AIServiceType>(raw);
}

// The keyring account that holds the key of a configuration of this type.
QString keychainAccount(AIServiceType type);

// A stored configuration that does not decode. The store answers the default record instead.
class UserConfigDecodingError final : public AppErrorBase<UserConfigDecodingError>
{
public:
    explicit UserConfigDecodingError(QString debugDescription)
        : m_debugDescription(std::move(debugDescription))
    {
    }
    const QString &debugDescription() const { return m_debugDescription; }
    QString localizedDescription() const override;

private:
    QString m_debugDescription;
};

struct UserConfig
{
    AIServiceType aiServiceType = AIServiceType::openAI;
    std::optional<QString> customAPIKey;
    std::optional<QString> customAPIBaseURL;
    QString defaultModel = Constants::defaultModel;
    // The appearance is kept once, under "appTheme" (ThemeManager); a "theme" member that
    // older builds wrote is read by ThemeManager alone and dropped when this is saved again.

    // Compact JSON; the optional texts are left out when absent (never written as null).
    QByteArray toJson() const;
    QJsonObject toJsonObject() const;
    // Strict: the two required members must be present and valid. Throws UserConfigDecodingError.
    static UserConfig fromJson(const QByteArray &json);
    // The same over a parsed value, throwing JsonDecodingError.
    static UserConfig read(const JsonValueReader &value);

    friend bool operator==(const UserConfig &, const UserConfig &) = default;
};

#pragma once

#include "Platform/AppError.h"
#include "Utilities/Constants.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Which chat service the factory builds. claude and qwen are valid stored values that
// have no service.
enum class AIServiceType { openAI, claude, qwen, custom };

// The raw-value initializer: only the four raw values ("official" is a JSON-only alias).
std::optional<AIServiceType> aiServiceTypeFromRawValue(const QString &raw);
QString rawValue(AIServiceType type);

enum class AppTheme { light, dark, system };

std::optional<AppTheme> appThemeFromRawValue(const QString &raw);
QString rawValue(AppTheme theme);

// The keyring account that holds the key of a configuration of this type.
QString keychainAccount(AIServiceType type);

// A stored configuration that does not decode. The store answers the default record instead.
class UserConfigDecodingError final : public AppError
{
public:
    explicit UserConfigDecodingError(QString debugDescription) : m_debugDescription(std::move(debugDescription)) {}
    const QString &debugDescription() const { return m_debugDescription; }
    QString localizedDescription() const override;
    void raise() const override { throw *this; }
    UserConfigDecodingError *clone() const override { return new UserConfigDecodingError(*this); }

private:
    QString m_debugDescription;
};

struct UserConfig
{
    AIServiceType aiServiceType = AIServiceType::openAI;
    std::optional<QString> customAPIKey;
    std::optional<QString> customAPIBaseURL;
    QString defaultModel = Constants::defaultModel;
    AppTheme theme = AppTheme::system;

    // Compact JSON; the optional texts are left out when absent (never written as null).
    QByteArray toJson() const;
    // Strict: the three required members must be present and valid. Throws UserConfigDecodingError.
    static UserConfig fromJson(const QByteArray &json);

    friend bool operator==(const UserConfig &, const UserConfig &) = default;
};

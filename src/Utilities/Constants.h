#pragma once

#include <QString>

// Fixed texts shared by the settings, the stores and the AI client.
namespace Constants {

inline const QString defaultModel = QStringLiteral("gpt-4o-mini");

// Account names of the keyring items (service "com.ravidiv.app").
namespace Keychain {
inline const QString openAIAPIKey = QStringLiteral("openai_api_key");
inline const QString claudeAPIKey = QStringLiteral("claude_api_key");
inline const QString qwenAPIKey = QStringLiteral("qwen_api_key");
inline const QString customAPIKey = QStringLiteral("custom_api_key");
} // namespace Keychain

} // namespace Constants

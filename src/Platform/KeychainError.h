#pragma once

#include "Platform/AppError.h"

// A failure of the system keyring. The program never falls back to storing a key in the
// clear, so the user has to be told when the Secret Service cannot be reached.
class KeychainError final : public AppErrorBase<KeychainError>
{
public:
    enum class Kind {
        unavailable, // no Secret Service on the session bus, or no bus at all
        failed, // the service answered with an error (locked, refused, ...)
        invalidText, // the key cannot be turned into UTF-8 bytes
    };

    KeychainError(Kind kind, QString detail = {});

    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }

    QString localizedDescription() const override;

private:
    Kind m_kind;
    QString m_detail;
};

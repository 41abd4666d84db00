#pragma once

#include "Platform/AppError.h"

// Why an update check failed. The text is what the user reads after "检查更新失败".
class UpdateFeedError final : public AppErrorBase<UpdateFeedError>
{
public:
    enum class Kind {
        invalidURL, // no feed address could be formed
        insecureURL, // not https (plain http is accepted only for a loopback host)
        network, // connection, TLS or transfer failure; detail holds Qt's text
        timedOut,
        httpStatus, // the server answered with a non-2xx status
        tooLarge, // the feed went past the size cap
        malformed, // not a readable appcast; detail says where
        noVersion, // a readable feed without any versioned item
    };

    UpdateFeedError(Kind kind, QString detail = {}, int status = 0);

    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }
    int status() const { return m_status; }

    QString localizedDescription() const override;

private:
    Kind m_kind;
    QString m_detail;
    int m_status;
};

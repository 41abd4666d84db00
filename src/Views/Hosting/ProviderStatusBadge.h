#pragma once

#include "Models/Hosting.h"
#include "Views/Common/ViewPalette.h"

#include <QWidget>

#include <optional>

class QLabel;
class Spinner;
class SymbolLabel;

// The connection state of a host's tool at the end of the hosting banner: a small spinner
// until a status exists, else a tinted symbol and title ("@octocat", "需要登录", "连接失败",
// "CLI 未安装"). The messages a status carries and the tool's version are never shown.
class ProviderStatusBadge : public QWidget
{
    Q_OBJECT

public:
    explicit ProviderStatusBadge(QWidget *parent = nullptr);

    void setStatus(const std::optional<ProviderStatus> &status);

    struct Look
    {
        QString title;
        QString symbol;
        ViewPalette::ColorRule tint;
    };
    // How a state is shown.
    static Look look(const ProviderConnectionState &state);

    bool isWaiting() const { return m_waiting; }
    const QLabel *titleLabel() const { return m_title; }
    const SymbolLabel *symbolLabel() const { return m_symbol; }
    const Spinner *spinner() const { return m_spinner; }

private:
    bool m_waiting = true;
    Spinner *m_spinner;
    SymbolLabel *m_symbol;
    QLabel *m_title;
};

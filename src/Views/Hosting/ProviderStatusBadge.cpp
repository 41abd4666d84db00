/*
 * Shows a host tool's connection state as either a spinner or a tinted symbol with a title. The
 * static look method maps a connection state to its title, symbol name and color rule. setStatus
 * picks between the waiting form, used when no status exists, and the form built from look. The
 * symbol and title share one tint.
 */
#include "Views/Hosting/ProviderStatusBadge.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Wraps a named system color as a color rule that is resolved against whatever palette it is
// given.
ViewPalette::ColorRule badgeNamed(const AppColor &color)
{
    return [&color](const QPalette &palette) { return color.resolve(palette); };
}

} // namespace

ProviderStatusBadge::ProviderStatusBadge(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new Spinner(12, this))
    , m_symbol(new SymbolLabel(QString(), ViewPalette::text, 12, this))
    , m_title(new QLabel(this))
{
    m_title->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_spinner);
    layout->addWidget(m_symbol);
    layout->addWidget(m_title);
    // Starts in the waiting form, matching the default of m_waiting.
    setStatus(std::nullopt);
}

ProviderStatusBadge::Look ProviderStatusBadge::look(const ProviderConnectionState &state)
{
    using State = ProviderConnectionState;
    // Only the ready state carries an account, whose username becomes the title behind an at sign.
    if (const auto *ready = state.as<State::Ready>())
        return {u'@' + ready->account.username, QStringLiteral("checkmark.circle.fill"),
                badgeNamed(ColorPalette::systemGreen())};
    if (state.as<State::Unauthenticated>())
        return {QStringLiteral("需要登录"), QStringLiteral("person.crop.circle.badge.exclamationmark"),
                badgeNamed(ColorPalette::systemOrange())};
    if (state.as<State::Failed>())
        return {QStringLiteral("连接失败"), QStringLiteral("exclamationmark.triangle.fill"),
                badgeNamed(ColorPalette::systemRed())};
    // Any state other than ready, unauthenticated or failed is shown as the missing command-line
    // tool.
    return {QStringLiteral("CLI 未安装"), QStringLiteral("terminal"), badgeNamed(ColorPalette::systemOrange())};
}

void ProviderStatusBadge::setStatus(const std::optional<ProviderStatus> &status)
{
    // An absent status means no answer yet: the spinner shows, and the title and symbol are
    // cleared.
    m_waiting = !status;
    m_spinner->setVisible(m_waiting);
    m_title->setVisible(!m_waiting);
    if (m_waiting) {
        m_symbol->setSymbol(QString(), ViewPalette::text);
        m_title->clear();
        return;
    }
    const Look shown = look(status->state);
    m_symbol->setSymbol(shown.symbol, shown.tint);
    m_title->setText(shown.title);
    // The title takes the same rule as the symbol, so both change color together with the palette.
    ViewPalette::setTextColor(m_title, shown.tint);
}

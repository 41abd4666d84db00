/*
 * Shows the hosting project the window's repository resolved to, or the reason none was found,
 * next to the host tool's status badge. The banner reads the view model passed in and redraws its
 * text and icon whenever the identity or error text changes. It sets its badge whenever the
 * provider status changes. The constructor runs both updates once so the strip is correct before
 * any signal arrives.
 */
#include "Views/Hosting/HostingRepositoryBanner.h"

#include "ViewModels/HostingWorkspaceViewModel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Hosting/ProviderStatusBadge.h"

#include <QHBoxLayout>
#include <QPainter>

HostingRepositoryBanner::HostingRepositoryBanner(HostingWorkspaceViewModel &hosting, QWidget *parent)
    : QWidget(parent)
    , m_hosting(hosting)
    , m_icon(new SymbolLabel(QStringLiteral("cloud.fill"), ViewPalette::text, 13, this))
    , m_text(new ElidedLabel(Qt::ElideMiddle, this))
    , m_badge(new ProviderStatusBadge(this))
{
    // Fixed vertical policy keeps the strip one line tall in any layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Ignored horizontal size lets a long project path shrink to the space given and elide in the
    // middle, instead of widening the whole banner.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // One height whichever font the text is in.
    m_text->setMinimumHeight(qMax(QFontMetrics(Fonts::ui(11)).height(), QFontMetrics(Fonts::monospace(11)).height()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 7, 12, 7);
    layout->setSpacing(8);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_badge);

    // The error text only shows while there is no identity, so both signals redraw the same text.
    connect(&m_hosting, &HostingWorkspaceViewModel::identityChanged, this, &HostingRepositoryBanner::updateIdentity);
    connect(&m_hosting, &HostingWorkspaceViewModel::errorMessageChanged, this,
            &HostingRepositoryBanner::updateIdentity);
    connect(&m_hosting, &HostingWorkspaceViewModel::providerStatusChanged, this,
            [this] { m_badge->setStatus(m_hosting.providerStatus()); });
    // Signals only report later changes; these two calls show the current state at construction.
    updateIdentity();
    m_badge->setStatus(m_hosting.providerStatus());
}

void HostingRepositoryBanner::updateIdentity()
{
    const std::optional<RemoteRepositoryIdentity> &identity = m_hosting.identity();
    // A missing identity counts as not GitLab, so it falls back to the cloud symbol.
    const bool gitlab = identity && identity->platform == HostingPlatform::gitlab;
    m_icon->setSymbol(gitlab ? QStringLiteral("shippingbox.fill") : QStringLiteral("cloud.fill"), ViewPalette::text);
    if (identity) {
        // A stale error of an earlier resolution is not shown beside a project.
        m_text->setFont(Fonts::monospace(11));
        m_text->setFullText(displayName(identity->platform) + QStringLiteral(" · ") + identity->host + u'/'
                            + identity->repositoryPath());
    } else {
        // The tool's or resolver's words, on one line (the tool tip has them whole).
        const QString message = m_hosting.errorMessage().value_or(QString()).simplified();
        m_text->setFont(Fonts::ui(11));
        // With neither an identity nor an error message, a fixed phrase stands in so the strip is
        // never blank.
        m_text->setFullText(message.isEmpty() ? QStringLiteral("未识别托管平台") : message);
    }
}

void HostingRepositoryBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole strip is tinted with the palette's accent at 7% opacity, so it follows theme
    // changes.
    painter.fillRect(rect(), ViewPalette::withAlpha(ViewPalette::accent(palette()), 0.07));
}

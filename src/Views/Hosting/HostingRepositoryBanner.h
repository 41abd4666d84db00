#pragma once

#include <QWidget>

class ElidedLabel;
class HostingWorkspaceViewModel;
class ProviderStatusBadge;
class SymbolLabel;

// The strip atop the hosting screens (requests, issues, notifications): the project the
// window's repository resolved to ("GitHub · github.com/octo/app", monospaced), else why
// none was found, and the host tool's state at the trailing end. It only reads the window's
// hosting view model and follows its identity, error text and status.
class HostingRepositoryBanner : public QWidget
{
    Q_OBJECT

public:
    explicit HostingRepositoryBanner(HostingWorkspaceViewModel &hosting, QWidget *parent = nullptr);

    const SymbolLabel *icon() const { return m_icon; }
    const ElidedLabel *textLabel() const { return m_text; }
    const ProviderStatusBadge *badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateIdentity();

    HostingWorkspaceViewModel &m_hosting;
    SymbolLabel *m_icon;
    ElidedLabel *m_text;
    ProviderStatusBadge *m_badge;
};

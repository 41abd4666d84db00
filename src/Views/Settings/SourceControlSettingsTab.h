#pragma once

#include "Models/Hosting.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class HostingWorkspaceViewModel;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Spinner;

// The settings screen's source-control tab: the window's repository with its hosting
// project, the platform chosen for the remote's host, the check of gh or glab with the
// command that remedies a problem (copied to the clipboard), and where credentials live.
class SourceControlSettingsTab : public QWidget
{
    Q_OBJECT

public:
    explicit SourceControlSettingsTab(HostingWorkspaceViewModel &hosting, QWidget *parent = nullptr);

    // The titles of the capabilities, sorted by code point and joined with "、".
    static QString capabilityTitles(const QSet<ProviderCapability> &capabilities);
    // The command a card offers for the state of the identity's tool: install, log in, or
    // check the login. None for a host that is not a plain host name (with a port): the
    // remote's text must never become part of a shell command the user pastes.
    static std::optional<QString> remedyCommand(const RemoteRepositoryIdentity &identity,
                                                const ProviderConnectionState &state);

    QComboBox *platformPicker() const { return m_platformPicker; }
    QPushButton *redetectButton() const { return m_redetect; }
    Spinner *refreshIndicator() const { return m_refreshSpinner; }
    // The command most recently copied from this tab.
    const std::optional<QString> &copiedCommand() const { return m_copiedCommand; }

private:
    QWidget *buildRepositoryBox();
    QWidget *buildDiagnosticsBox();
    QWidget *buildCredentialBox();
    void updateRepository();
    void updateDiagnostics();
    void updateStatus();
    void addIssueCard(const QString &title, const QString &detail, const std::optional<QString> &command);
    void addRow(QVBoxLayout *layout, const QString &label, const QString &value);
    void copy(const QString &command);
    void updateCopyButtons();

    HostingWorkspaceViewModel &m_hosting;
    QVBoxLayout *m_repositoryRows = nullptr;
    QComboBox *m_platformPicker = nullptr;
    QPushButton *m_redetect = nullptr;
    Spinner *m_refreshSpinner = nullptr;
    QVBoxLayout *m_statusRows = nullptr;
    QList<QPair<QPushButton *, QString>> m_copyButtons;
    std::optional<QString> m_copiedCommand;
};

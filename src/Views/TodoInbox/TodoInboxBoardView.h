#pragma once

#include "Models/Repository.h"
#include "Models/TodoInbox.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QLabel;
class QScrollArea;
class Divider;
class TodoInboxInspector;
class TodoInboxLaneColumn;
class TodoInboxViewModel;

// The first warning of the inbox's last load, and how many more there are.
class TodoInboxWarningBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 34;

    explicit TodoInboxWarningBanner(QWidget *parent = nullptr);

    // Hidden for no warnings.
    void setWarnings(const QList<QString> &warnings);
    ElidedLabel *messageLabel() const { return m_message; }
    // "另有 %lld 项", hidden for a single warning.
    QLabel *countLabel() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElidedLabel *m_message;
    QLabel *m_count;
};

// The to-do inbox as the home screen shows it while the action inbox is its source: a warning
// banner, the four lanes side by side in a horizontally scrolling row, and the inspector of the
// chosen action below them; an overlay while the very first load runs. It reads the window's
// view model and redraws on its changes; it starts no load. Its own writes are the selection
// and the start of a mark-handled request.
class TodoInboxBoardView : public QWidget
{
    Q_OBJECT
    // The home screen's search text; a change keeps the selection among what matches.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText)

public:
    using OpenInRavidiv = std::function<void(const TodoInboxAction &action)>;

    static constexpr int kMinimumRowWidth = 1100;
    static constexpr int kColumnMinimumWidth = 252;
    static constexpr int kColumnIdealWidth = 300;
    static constexpr int kColumnMaximumWidth = 360;

    TodoInboxBoardView(TodoInboxViewModel &viewModel, QList<Repository> repositories, QString searchText,
                       OpenInRavidiv onOpenInRavidiv, QWidget *parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // Handed on to mark-handled requests.
    void setRepositories(const QList<Repository> &repositories) { m_repositories = repositories; }
    // Default: QDesktopServices::openUrl. Gets only http and https addresses.
    void setURLOpener(std::function<void(const QUrl &url)> opener);
    // The time rows tell their dates against. Default: now.
    void setClock(std::function<QDateTime()> clock);

    TodoInboxWarningBanner *banner() const { return m_banner; }
    TodoInboxLaneColumn *laneColumn(TodoInboxLane lane) const;
    TodoInboxInspector *inspector() const { return m_inspector; }
    QWidget *loadingOverlay() const { return m_overlay; }
    QScrollArea *lanesArea() const { return m_lanesArea; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateLanes();
    void updateSelection();
    void updateInspector();
    void updateBanner();
    void updateRefreshing();
    void updateInspectorHeight();
    void layOutOverlay();
    void keepSelectionVisible();
    void openOnPlatform(const TodoInboxAction &action);

    TodoInboxViewModel &m_viewModel;
    QList<Repository> m_repositories;
    QString m_searchText;
    OpenInRavidiv m_onOpenInRavidiv;
    std::function<void(const QUrl &url)> m_openURL;
    std::function<QDateTime()> m_clock;

    TodoInboxWarningBanner *m_banner = nullptr;
    Divider *m_bannerDivider = nullptr;
    QScrollArea *m_lanesArea = nullptr;
    QList<TodoInboxLaneColumn *> m_lanes;
    TodoInboxInspector *m_inspector = nullptr;
    QWidget *m_overlay = nullptr;
};

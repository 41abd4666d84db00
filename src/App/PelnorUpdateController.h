#pragma once

#include "Platform/UpdateFeed.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "Views/Common/AlertBox.h"

#include <QMessageBox>
class UpdateFeedFetcher;

// The small updater: on the user's command it fetches the appcast, compares the newest
// version with the installed one and says what it found. Nothing is downloaded or run;
// a release page is opened only when the user asks. Off entirely while the environment
// has "XCTestConfigurationFilePath" (even empty).
class PelnorUpdateController : public QObject
{
    Q_OBJECT
public:
    static PelnorUpdateController &shared();

    explicit PelnorUpdateController(QString baseURLString = {}, QObject *parent = nullptr);
    ~PelnorUpdateController() override;

    void start();
    void checkForUpdates();

    bool hasStarted() const { return m_hasStarted; }
    bool isChecking() const { return m_isChecking; }
    std::optional<QString> feedURLString() const;

    // Created at the first start or check, kept afterwards.
    UpdateFeedFetcher *updaterController();

    // Test seams.
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }
    void setURLOpener(std::function<void(const QUrl &)> opener) { m_openURL = std::move(opener); }
    QMessageBox *lastAlert() const { return m_lastAlert; }

    static bool isSwitchedOff();

signals:
    // After the result alert is on screen.
    void checkFinished();

private:
    void showNewer(const UpdateFeedItem &item);
    void showUpToDate();
    void showFailure(const QString &description);
    // Replaces the alert on screen; `done` gets the index of the button that closed it.
    void present(QMessageBox::Icon icon, const QString &text, const QList<AlertBox::Button> &buttons,
                 std::function<void(int button)> done = {});

    QString m_baseURLString;
    QString m_currentVersion;
    bool m_hasStarted = false;
    bool m_isChecking = false;
    UpdateFeedFetcher *m_updater = nullptr;
    std::function<void(const QUrl &)> m_openURL;
    QPointer<QMessageBox> m_lastAlert;
};

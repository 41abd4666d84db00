/*
 * Runs the update check the user asks for. checkForUpdates starts the controller if needed and
 * fetches the appcast bytes through the fetcher. A continuation then parses the newest item and
 * compares its version with the installed one. Each outcome becomes an alert built by present,
 * which replaces any alert still on screen and then emits checkFinished. start and checkForUpdates
 * return at once while the test variable is set.
 */
#include "App/PelnorUpdateController.h"

#include "App/PelnorUpdateConfiguration.h"
#include "Platform/AppError.h"
#include "Platform/UpdateFeedError.h"
#include "Platform/UpdateFeedFetcher.h"
#include "Utilities/RavidivAppVersion.h"

#include <QApplication>
#include <QDesktopServices>

PelnorUpdateController &PelnorUpdateController::shared()
{
    // Allocated on first use and never deleted here, so the controller and its fetcher last for
    // the whole program.
    static PelnorUpdateController *instance = new PelnorUpdateController();
    return *instance;
}

// An empty base URL, including the default argument, falls back to the configured one. The opener
// defaults to the desktop URL handler and can be swapped through setURLOpener.
PelnorUpdateController::PelnorUpdateController(QString baseURLString, QObject *parent)
    : QObject(parent)
    , m_baseURLString(baseURLString.isEmpty() ? PelnorUpdateConfiguration::baseURLString : std::move(baseURLString))
    , m_currentVersion(RavidivAppVersion::shortVersion())
    , m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
}

PelnorUpdateController::~PelnorUpdateController() = default;

bool PelnorUpdateController::isSwitchedOff()
{
    // Only presence is checked, so the variable switches updates off even when its value is empty.
    return qEnvironmentVariableIsSet("XCTestConfigurationFilePath");
}

std::optional<QString> PelnorUpdateController::feedURLString() const
{
    return PelnorUpdateConfiguration::feedURLString(m_baseURLString);
}

UpdateFeedFetcher *PelnorUpdateController::updaterController()
{
    // Parented to the controller, so the fetcher is created at most once and destroyed with it.
    if (!m_updater)
        m_updater = new UpdateFeedFetcher(this);
    return m_updater;
}

void PelnorUpdateController::start()
{
    // While switched off, m_hasStarted stays false, so a later call can still start once the
    // variable is gone.
    if (m_hasStarted || isSwitchedOff())
        return;
    // Checks happen only on the user's command, so starting only readies the fetcher.
    updaterController();
    m_hasStarted = true;
}

void PelnorUpdateController::checkForUpdates()
{
    if (isSwitchedOff())
        return;
    if (!m_hasStarted)
        start();
    // m_isChecking stays set from the fetch until the continuation runs, so commands in between
    // are dropped.
    if (m_isChecking)
        return; // the answer to the running check is on its way
    m_isChecking = true;

    const std::optional<QString> feed = feedURLString();
    // A feed URL that cannot be built is passed on as an empty QUrl, so the fetch still runs and
    // its outcome lands in the continuation.
    QFuture<QByteArray> bytes = updaterController()->fetch(feed ? QUrl(*feed) : QUrl());
    // The comparison uses the version as it was when this check began.
    const QString current = m_currentVersion;
    // The continuation takes the future itself, so a failed fetch and a bad feed meet in
    // one place.
    bytes.then(this, [this, current](QFuture<QByteArray> fetched) {
        // Cleared before anything can throw, so every outcome, failure included, allows the next
        // check.
        m_isChecking = false;
        try {
            // result() rethrows an exception stored in a failed future, so fetch errors and parse
            // errors both reach the catch blocks.
            const UpdateFeedItem item = UpdateFeed::parseLatest(fetched.result());
            // Only a strictly greater feed version counts as newer; an equal or older one reports
            // up to date.
            if (UpdateFeed::compareVersions(item.version, current) > 0)
                showNewer(item);
            else
                showUpToDate();
        } catch (const AppError &error) {
            showFailure(error.localizedDescription());
        } catch (...) {
            showFailure(QStringLiteral("未知错误"));
        }
    });
}

void PelnorUpdateController::present(QMessageBox::Icon icon, const QString &text,
                                     const QList<AlertBox::Button> &buttons, std::function<void(int button)> done)
{
    // Keeps at most one result alert on screen.
    if (m_lastAlert)
        m_lastAlert->close();
    AlertBox::Content content;
    content.icon = icon;
    content.windowTitle = QStringLiteral("检查更新");
    content.text = text; // feed text is never rendered
    content.buttons = buttons;
    // Sheet on the window the user asked from, when there is one.
    m_lastAlert = AlertBox::open(QApplication::activeWindow(), content, this, std::move(done));
    m_lastAlert->setObjectName(QStringLiteral("updateCheckAlert"));
    emit checkFinished();
}

void PelnorUpdateController::showNewer(const UpdateFeedItem &item)
{
    QString text = QStringLiteral("发现新版本 Ravidiv %1，当前版本为 %2。").arg(item.version, m_currentVersion);
    if (!item.notes.isEmpty())
        text += QStringLiteral("\n\n更新说明：\n") + item.notes;
    if (item.link.isEmpty()) {
        present(QMessageBox::Information, text, {{QStringLiteral("好"), QMessageBox::AcceptRole}});
        return;
    }
    const QUrl link = item.link;
    present(QMessageBox::Information, text,
            {{QStringLiteral("打开发布页面"), QMessageBox::AcceptRole, QStringLiteral("openReleasePageButton")},
             {QStringLiteral("稍后"), QMessageBox::RejectRole}},
            [this, link](int button) {
                // Index 0 is the first button listed, the release-page one; any other index leaves
                // the page unopened.
                if (button == 0)
                    m_openURL(link);
            });
}

void PelnorUpdateController::showUpToDate()
{
    present(QMessageBox::Information, QStringLiteral("当前已是最新版本（%1）。").arg(m_currentVersion),
            {{QStringLiteral("好"), QMessageBox::AcceptRole}});
}

void PelnorUpdateController::showFailure(const QString &description)
{
    present(QMessageBox::Warning, QStringLiteral("检查更新失败：") + description,
            {{QStringLiteral("好"), QMessageBox::AcceptRole}});
}

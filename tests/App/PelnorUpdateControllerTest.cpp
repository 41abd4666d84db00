/*
 * Tests the update checker against a loopback HTTP server. Each fixture test points a controller
 * at the server, has the server answer with a feed or an error, runs one check, and reads the
 * alert the controller leaves behind. The tests cover how the feed address is built; newer, equal
 * and older versions; failed or broken feeds; refusal of plain HTTP to an outside host; a single
 * start; and the environment variable that turns checks off. The fixture clears that variable
 * before and after each test and deletes the last alert.
 */
#include "App/PelnorUpdateConfiguration.h"
#include "App/PelnorUpdateController.h"
#include "Platform/UpdateFeedFetcher.h"
#include "Support/LoopbackHttpServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

QByteArray appcast(const QByteArray &shortVersion)
{
    // Only the short version changes between feeds; the build number stays 200. The equal and
    // older cases therefore show that the short version alone is compared with the current
    // version.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><item><title>Ravidiv</title>"
           "<sparkle:version>200</sparkle:version><sparkle:shortVersionString>"
        + shortVersion
        + "</sparkle:shortVersionString>"
          "<description><![CDATA[<p>更快的提交历史</p>]]></description>"
          "<link>https://ravidiv.app/releases/latest</link></item></channel></rss>";
}

class PelnorUpdateControllerTest : public ::testing::Test
{
protected:
    // The variable turns the controller off even when empty, as the last test shows. Clearing it
    // on both sides keeps one test's value from reaching the next.
    void SetUp() override { qunsetenv("XCTestConfigurationFilePath"); }
    void TearDown() override
    {
        qunsetenv("XCTestConfigurationFilePath");
        // Deleting the alert here stops dialogs from piling up across tests.
        if (QMessageBox *alert = controller.lastAlert())
            delete alert;
    }

    // Runs one check and returns the alert it shows.
    QMessageBox *check()
    {
        QSignalSpy finished(&controller, &PelnorUpdateController::checkFinished);
        controller.checkForUpdates();
        // The finish signal may already have fired inside checkForUpdates, so the spy is read
        // before waiting. A null result means the check did not finish within 10 seconds.
        if (finished.isEmpty() && !finished.wait(10000))
            return nullptr;
        return controller.lastAlert();
    }

    LoopbackHttpServer server;
    // Members are built in declaration order, so the server exists and has its base address before
    // the controller is constructed.
    PelnorUpdateController controller{server.baseUrl()};
    QList<QUrl> opened;
};

} // namespace

TEST(PelnorUpdateConfigurationTest, FeedAddressHasThePathAndTheThreeQueryItemsInOrder)
{
    const std::optional<QString> feed =
        PelnorUpdateConfiguration::feedURLString(QStringLiteral("https://updates.example.org"));
    ASSERT_TRUE(feed);
    EXPECT_EQ(*feed,
              QStringLiteral("https://updates.example.org/api/v1/public/app-updates/appcast.xml"
                             "?app_id=ravidiv&platform=linux&channel=stable"));
    // Text that does not parse as a URL gives no address at all rather than a broken one.
    EXPECT_FALSE(PelnorUpdateConfiguration::feedURLString(QStringLiteral("not a url")));
    EXPECT_TRUE(PelnorUpdateConfiguration::feedURL());
    EXPECT_EQ(PelnorUpdateConfiguration::feedURL()->scheme(), QStringLiteral("https"));
}

TEST_F(PelnorUpdateControllerTest, NewerVersionIsAnnouncedWithNotesAndThePageOpensOnlyOnRequest)
{
    server.setDefaultResponse({200, {{"Content-Type", "application/rss+xml"}}, appcast("99.0.0"), 0});
    controller.setCurrentVersion(QStringLiteral("0.1.0"));
    controller.setURLOpener([this](const QUrl &url) { opened.append(url); });

    QMessageBox *alert = check();
    ASSERT_NE(alert, nullptr);
    // One check makes exactly one GET. The expected path carries the same three query items, in
    // the same order, as the built address.
    ASSERT_EQ(server.requestCount(), 1);
    const LoopbackHttpServer::Request request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/v1/public/app-updates/appcast.xml?app_id=ravidiv&platform=linux&channel=stable");

    EXPECT_TRUE(alert->text().contains(QStringLiteral("发现新版本 Ravidiv 99.0.0")));
    EXPECT_TRUE(alert->text().contains(QStringLiteral("当前版本为 0.1.0")));
    EXPECT_TRUE(alert->text().contains(QStringLiteral("更快的提交历史")));
    // Plain text keeps markup from the feed's notes from being rendered as rich text.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    // Showing the alert opens nothing; the opener runs only when the button is clicked.
    EXPECT_TRUE(opened.isEmpty());

    auto *open = alert->findChild<QPushButton *>(QStringLiteral("openReleasePageButton"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("打开发布页面"));
    open->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://ravidiv.app/releases/latest")));
}

TEST_F(PelnorUpdateControllerTest, DismissingTheAnnouncementOpensNothing)
{
    server.setDefaultResponse({200, {}, appcast("99.0.0"), 0});
    controller.setURLOpener([this](const QUrl &url) { opened.append(url); });
    QMessageBox *alert = check();
    ASSERT_NE(alert, nullptr);
    QAbstractButton *later = nullptr;
    for (QAbstractButton *button : alert->buttons())
        if (button->text() == QStringLiteral("稍后"))
            later = button;
    ASSERT_NE(later, nullptr);
    later->click();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PelnorUpdateControllerTest, SameOrOlderVersionIsUpToDate)
{
    // The equal version (0.1.0) and the older one (0.0.9) both give the up-to-date alert. It has
    // one button, where the announcement has an open button and a later button.
    for (const QByteArray version : {QByteArray("0.1.0"), QByteArray("0.0.9")}) {
        SCOPED_TRACE(version.constData());
        server.enqueueResponse({200, {}, appcast(version), 0});
        controller.setCurrentVersion(QStringLiteral("0.1.0"));
        QMessageBox *alert = check();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("当前已是最新版本（0.1.0）。"));
        EXPECT_EQ(alert->buttons().size(), 1);
    }
}

TEST_F(PelnorUpdateControllerTest, FailedOrMalformedFeedsGiveAClearError)
{
    struct Case
    {
        const char *name;
        LoopbackHttpServer::Response response;
        QString expected;
    };
    // A valid feed served with status 404 still reports the HTTP error, so the status decides
    // before the body. A 2 MiB body already stops the read, so the size limit lies below that.
    const QList<Case> cases = {
        {"HTTP 500", {500, {}, "oops", 0}, QStringLiteral("检查更新失败：更新服务器返回了错误（HTTP 500）")},
        {"HTTP 404 with a feed body",
         {404, {}, appcast("99.0.0"), 0},
         QStringLiteral("检查更新失败：更新服务器返回了错误（HTTP 404）")},
        {"malformed", {200, {}, "<rss><channel><item>", 0}, QStringLiteral("检查更新失败：更新信息格式不正确")},
        {"not a feed", {200, {}, "{\"version\":\"9\"}", 0}, QStringLiteral("检查更新失败：更新信息格式不正确")},
        {"too large",
         {200, {}, QByteArray(2 * 1024 * 1024, 'x'), 0},
         QStringLiteral("检查更新失败：更新信息过大，已停止读取")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueueResponse(c.response);
        QMessageBox *alert = check();
        ASSERT_NE(alert, nullptr);
        // A prefix match leaves room for detail the controller may add after the fixed message.
        EXPECT_TRUE(alert->text().startsWith(c.expected)) << alert->text().toStdString();
        EXPECT_EQ(alert->icon(), QMessageBox::Warning);
        // Each failure clears the checking state, so the next case can start a new check.
        EXPECT_FALSE(controller.isChecking());
    }
}

TEST_F(PelnorUpdateControllerTest, PlainHttpToAnOutsideHostIsRefusedBeforeAnyRequest)
{
    // The refusal comes before any request and may finish inside the call, hence the isEmpty check
    // ahead of the wait.
    PelnorUpdateController outside(QStringLiteral("http://updates.ravidiv.app"));
    QSignalSpy finished(&outside, &PelnorUpdateController::checkFinished);
    outside.checkForUpdates();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(5000));
    ASSERT_NE(outside.lastAlert(), nullptr);
    EXPECT_EQ(outside.lastAlert()->text(), QStringLiteral("检查更新失败：更新地址必须使用 HTTPS"));
    // This controller is not the fixture's, so TearDown would not delete its alert.
    delete outside.lastAlert();
}

TEST_F(PelnorUpdateControllerTest, StartsOnceAndACheckStartsItFirst)
{
    EXPECT_FALSE(controller.hasStarted());
    controller.start();
    UpdateFeedFetcher *fetcher = controller.updaterController();
    // A second start keeps the same fetcher instead of building another.
    controller.start();
    EXPECT_TRUE(controller.hasStarted());
    EXPECT_EQ(controller.updaterController(), fetcher);

    PelnorUpdateController fresh(server.baseUrl());
    server.setDefaultResponse({200, {}, appcast("0.0.1"), 0});
    QSignalSpy finished(&fresh, &PelnorUpdateController::checkFinished);
    fresh.checkForUpdates();
    // A check on a controller that was never started starts it during the call.
    EXPECT_TRUE(fresh.hasStarted());
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(10000));
    delete fresh.lastAlert();
}

TEST_F(PelnorUpdateControllerTest, SwitchedOffByTheTestVariableEvenWhenEmpty)
{
    // An empty value still turns checks off: only whether the variable is set matters.
    qputenv("XCTestConfigurationFilePath", "");
    PelnorUpdateController off(server.baseUrl());
    off.start();
    EXPECT_FALSE(off.hasStarted());
    off.checkForUpdates();
    EXPECT_FALSE(off.hasStarted());
    EXPECT_FALSE(off.isChecking());
    // Give a request every chance to arrive; none may.
    EXPECT_FALSE(server.waitForRequests(1, 300));
    EXPECT_EQ(off.lastAlert(), nullptr);
}

// The settings screen's key field against a real gnome-keyring-daemon on a private session
// bus of the test's own.
#include "Platform/Async.h"
#include "Platform/SecretServiceKeychain.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeCli.h"
#include "Support/KeyringDaemon.h"
#include "Support/PrivateSessionBus.h"
#include "Support/RequiredService.h"
#include "Support/TempUserDefaults.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Shell/ThemeManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

// Follows one key through the real keyring: typing stores exactly the field's text as a single
// item, erasing it deletes that item, and the defaults file never receives any part of it.
TEST(SettingsViewKeyringTest, TypingStoresTheKeyInTheKeyringAndClearingRemovesIt)
{
    const PrivateSessionBus bus;
    // A non-empty problem text means the private bus could not be set up; the test is then
    // skipped, or failed under CI.
    if (!bus.problem().isEmpty())
        SKIP_OR_FAIL_IN_CI(bus.problem().toStdString());
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        SKIP_OR_FAIL_IN_CI("gnome-keyring-daemon is not installed.");
    KeyringDaemon daemon;
    // start() reports failure as text; an empty string means the daemon is running.
    const QString failure = daemon.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    TempUserDefaults defaults;
    // The keychain sits on the shared Secret Service client, so loads and stores go to the daemon
    // started above.
    KeychainManager keychain(SecretServiceKeychain::shared());
    UserDefaultsManager store(defaults.defaults(), keychain);
    ThemeManager theme(defaults.defaults());
    FakeCli gh{QStringLiteral("gh")};
    FakeCli glab{QStringLiteral("glab")};
    const HostingProviderRegistry providers{GitHubCLIProvider(CLICommandRunner::shared(), gh.locator()),
                                            GitLabCLIProvider(CLICommandRunner::shared(), glab.locator())};
    HostingWorkspaceViewModel hosting({&defaults.defaults(), &providers});
    SettingsView view({&hosting, &store, &keychain, &theme});
    view.setCurrentTab(SettingsView::Tab::aiService);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QString account = QStringLiteral("openai_api_key");
    // The key is typed in bursts around one non-ASCII character; each keystroke may save, and the
    // last save must hold the whole text.
    QTest::keyClicks(view.keyField(), QStringLiteral("sk-"));
    // A character no key of the test's keyboard has, typed as its text.
    QTest::sendKeyEvent(QTest::Press, view.keyField(), Qt::Key_unknown, QStringLiteral("环"), Qt::NoModifier);
    QTest::keyClicks(view.keyField(), QStringLiteral(" 1"));
    // Saving is asynchronous, so the keychain is polled until it holds the exact concatenation,
    // including the space.
    ASSERT_TRUE(waitUntil([&] { return keychain.load(account) == QStringLiteral("sk-环 1"); }));
    // One item only: later saves replaced the item instead of adding another under the same
    // account.
    EXPECT_EQ(KeyringDaemon::itemCount(account), 1);
    // The error label stays hidden because no save failed.
    EXPECT_FALSE(view.keyErrorLabel()->isVisibleTo(&view));

    view.keyField()->selectAll();
    // Select all plus one Backspace empties the field in a single edit, which must delete the item
    // instead of storing an empty key.
    QTest::keyClick(view.keyField(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return KeyringDaemon::itemCount(account) == 0; }));
    EXPECT_EQ(keychain.load(account), std::nullopt);
    // The defaults file is checked for the key's prefix, so no part of the key reached plain
    // settings.
    EXPECT_FALSE(QString::fromUtf8(defaults.fileContents()).contains(QStringLiteral("sk-")));
    // Nothing the screen started may outlive the keyring and the bus.
    Async::processPool()->waitForDone();
}

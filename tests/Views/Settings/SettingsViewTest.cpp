/*
 * Drives the settings screen through its three tabs as a user would, with clicks at laid-out
 * positions, typed keys and keyboard navigation, and checks what is visible, what reached the fake
 * keyring and what the defaults store holds. The fixture builds each screen over a TestEnvironment
 * and a hosting context; helpers seed and read keyring secrets directly and parse the stored user
 * config as JSON. Keyring calls and tool checks complete later, so assertions poll with waitUntil
 * or awaitFuture instead of reading state at once. TearDown waits for the process pool so no
 * pending job outlives the fakes it uses, and source-control tests load a Repository rooted in a
 * temporary folder with remotes chosen per test.
 */
#include "Views/Settings/SettingsView.h"

#include "Platform/Async.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Support/AwaitFuture.h"
#include "Support/TestEnvironment.h"
#include "Utilities/ColorPalette.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/SettingsKeys.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/AIServiceSettingsViewModel.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Spinner.h"
#include "Views/Settings/SourceControlSettingsTab.h"
#include "Views/Shell/ThemeManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Account names stored under KeychainManager::service; tests seed and read them directly,
// bypassing the screen.
const QString openAIAccount = QStringLiteral("openai_api_key");
const QString customAccount = QStringLiteral("custom_api_key");

// What the screen shows as text: labels (the full text of elided ones), visible ones only.
QStringList shownTexts(const QWidget &root)
{
    // Visibility is judged against root, so a label inside a hidden part of root is skipped.
    // Elided labels give their full text, even when empty, so a truncated path still matches;
    // other labels are skipped when empty.
    QStringList texts;
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&root))
            continue;
        if (auto *elided = qobject_cast<ElidedLabel *>(label))
            texts << elided->fullText();
        else if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

QLabel *labelWithText(const QWidget &root, const QString &text)
{
    // Returns the first visible label whose text equals text exactly, or nullptr; callers use the
    // result as a truthy check.
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&root) && label->text() == text)
            return label;
    }
    return nullptr;
}

// The text shows once the screen has laid out what it added for it.
bool showsText(const QWidget &root, const QString &text)
{
    // Returns false if waitUntil gives up before any visible label shows the text.
    return waitUntil([&] { return shownTexts(root).contains(text); });
}

// A click where a user clicks, once the button is laid out and shown: a radio button on its
// circle (it takes only clicks on its circle and text), any other in its middle.
void click(QAbstractButton *button)
{
    // A button that is shown but not yet laid out has an empty rect, and a click at its centre
    // would land outside it, so both conditions are awaited.
    ASSERT_TRUE(waitUntil([&] { return button->isVisible() && !button->rect().isEmpty(); }));
    // For a radio button x is 8 at half height, e.g. a 24-pixel-high button is clicked at (8, 12);
    // other buttons are clicked at their centre.
    const QPoint at = qobject_cast<QRadioButton *>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

QList<QPushButton *> copyButtons(const QWidget &root)
{
    QList<QPushButton *> buttons;
    // Matches either text a copy button shows, before and after it is pressed, so a button is
    // found in both states.
    for (QPushButton *button : root.findChildren<QPushButton *>()) {
        if (button->isVisibleTo(&root)
            && (button->text() == QStringLiteral("复制命令") || button->text() == QStringLiteral("已复制")))
            buttons << button;
    }
    return buttons;
}

// A settings screen over a test environment: temporary defaults, an in-memory keyring, the
// environment's fake gh and glab behind the window's hosting context.
class SettingsViewTest : public ::testing::Test
{
protected:
    // A keyring call or tool check the screens started may still run on the pool: it must end
    // before the keyring and the fakes it uses go.
    void TearDown() override { Async::processPool()->waitForDone(); }

    TestEnvironment environment;
    // Members initialise in declaration order and hostingOver reads environment.defaults, so this
    // must stay below environment.
    std::unique_ptr<HostingWorkspaceViewModel> hosting = hostingOver(environment.fakeProviders);

    // The registry goes into Dependencies by address, so providers must outlive the returned
    // context; callers pass fixture members or locals that live for the whole test.
    std::unique_ptr<HostingWorkspaceViewModel> hostingOver(const HostingProviderRegistry &providers)
    {
        return std::make_unique<HostingWorkspaceViewModel>(
            HostingWorkspaceViewModel::Dependencies{&environment.defaults.defaults(), &providers});
    }

    // A null context means the fixture's hosting context; EXPECT is used because ASSERT cannot
    // appear in a function that returns a value.
    std::unique_ptr<SettingsView> show(HostingWorkspaceViewModel *context = nullptr)
    {
        auto view = std::make_unique<SettingsView>(SettingsView::Parts{
            context ? context : hosting.get(), &environment->store(), &environment->keychain(), &environment->theme()});
        view->resize(900, 700);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    void seed(const QString &account, const QByteArray &key)
    {
        // Seeding goes straight into the fake keyring; the failure test relies on it leaving no
        // entry in calls().
        environment.keyring.put(KeychainManager::service, account, key);
    }
    std::optional<QString> secret(const QString &account) const
    {
        const std::optional<QByteArray> bytes = environment.keyring.secret(KeychainManager::service, account);
        // An absent item gives nullopt, so comparing with a QString literal fails for a missing
        // key instead of matching an empty one.
        return bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt;
    }
    QJsonObject storedConfig() const
    {
        // A missing userConfig entry is read as "{}", giving an empty object, so value() lookups
        // yield empty strings instead of failing.
        return QJsonDocument::fromJson(environment->defaults().data(SettingsKeys::userConfig).value_or("{}")).object();
    }
    // Replaces the field's text as a user does: select all, then type (or erase).
    static void retype(QLineEdit *field, const QString &text)
    {
        // Focus first so selection and key events act on the field as they would for a user.
        field->setFocus();
        field->selectAll();
        // keyClicks with an empty string sends nothing, so an empty target is reached by erasing
        // the selection with one Backspace.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    Repository repository(const QList<GitRemote> &remotes)
    {
        Repository repository;
        // The path is the fixture's temporary folder, which the no-remote test expects to see
        // shown on the tab.
        repository.path = folder.path();
        repository.name = QStringLiteral("app");
        repository.remotes = remotes;
        return repository;
    }
    // Lives as long as the fixture, so every repository() path stays valid for the whole test.
    QTemporaryDir folder;
};

} // namespace

// ---- AI service -------------------------------------------------------------------------------

TEST_F(SettingsViewTest, AStoredServiceWithoutAScreenEntryIsShownAndStoredAsOpenAI)
{
    // The stored service type has no button on the screen; the view must read it as openai, write
    // that back, and leave the model as it was.
    environment->defaults().setData(SettingsKeys::userConfig,
                                    R"({"aiServiceType":"claude","defaultModel":"claude-3"})");
    seed(openAIAccount, "sk-open");
    seed(customAccount, "sk-custom");
    auto view = show();
    view->setCurrentTab(SettingsView::Tab::aiService);

    // The key arrives from the keyring asynchronously, so the field is polled.
    ASSERT_TRUE(waitUntil([&] { return view->keyField()->text() == QStringLiteral("sk-open"); }));
    EXPECT_EQ(storedConfig().value(QStringLiteral("aiServiceType")).toString(), QStringLiteral("openai"));
    EXPECT_EQ(storedConfig().value(QStringLiteral("defaultModel")).toString(), QStringLiteral("claude-3"));
    EXPECT_TRUE(view->serviceButton(false)->isChecked());
    EXPECT_FALSE(view->baseURLField()->isVisibleTo(view.get()));
    EXPECT_EQ(view->modelField()->text(), QStringLiteral("claude-3"));
    EXPECT_EQ(view->keyField()->echoMode(), QLineEdit::Password);
    // Showing the key wrote nothing back.
    EXPECT_FALSE(environment.keyring.calls().join(u' ').contains(QStringLiteral("store")));
}

TEST_F(SettingsViewTest, TypedKeysAreStoredAsTypedAndClearingRemovesOnlyTheChosenServicesKey)
{
    seed(openAIAccount, "sk-old");
    seed(customAccount, "sk-custom");
    auto view = show();
    view->setCurrentTab(SettingsView::Tab::aiService);
    ASSERT_TRUE(waitUntil([&] { return view->keyField()->text() == QStringLiteral("sk-old"); }));

    // The surrounding spaces are part of the expected secret: the key is stored exactly as typed,
    // untrimmed.
    retype(view->keyField(), QStringLiteral(" sk-1 "));
    ASSERT_TRUE(waitUntil([&] { return secret(openAIAccount) == QStringLiteral(" sk-1 "); }));
    // The defaults file must hold no part of the new key; only the keyring does.
    EXPECT_FALSE(QString::fromUtf8(environment.defaults.fileContents()).contains(QStringLiteral("sk-1")));

    // Erasing must delete the OpenAI item and leave the custom account's seeded key untouched.
    retype(view->keyField(), QString());
    ASSERT_TRUE(waitUntil([&] { return !secret(openAIAccount); }));
    EXPECT_EQ(secret(customAccount), QStringLiteral("sk-custom"));
    EXPECT_EQ(view->keyField()->text(), QString());
}

TEST_F(SettingsViewTest, EachServiceShowsItsOwnKeyAndTheBaseURLOnlyForTheCompatibleService)
{
    seed(openAIAccount, "sk-open");
    auto view = show();
    view->setCurrentTab(SettingsView::Tab::aiService);
    ASSERT_TRUE(waitUntil([&] { return view->keyField()->text() == QStringLiteral("sk-open"); }));

    // Switching service empties the field and shows the base URL field at once, and the choice is
    // stored in the config before any keyring answer.
    click(view->serviceButton(true));
    EXPECT_EQ(view->keyField()->text(), QString());
    EXPECT_TRUE(view->baseURLField()->isVisibleTo(view.get()));
    EXPECT_EQ(storedConfig().value(QStringLiteral("aiServiceType")).toString(), QStringLiteral("custom"));
    retype(view->baseURLField(), QStringLiteral("http://127.0.0.1:8080/v1"));
    ASSERT_TRUE(waitUntil([&] {
        // Waiting for the custom account's lookup ensures its empty answer has arrived; no
        // keyError means an absent item counts as no key, not as a failure.
        return environment.keyring.calls().contains("lookup " + customAccount) && !view->aiSettings()->keyError();
    }));
    EXPECT_EQ(view->keyField()->text(), QString());
    // Switching services read the other account but never wrote or removed the OpenAI key.
    EXPECT_EQ(secret(openAIAccount), QStringLiteral("sk-open"));

    click(view->serviceButton(false));
    ASSERT_TRUE(waitUntil([&] { return view->keyField()->text() == QStringLiteral("sk-open"); }));
    EXPECT_FALSE(view->baseURLField()->isVisibleTo(view.get()));
    // The base URL typed before comes back with the service.
    click(view->serviceButton(true));
    EXPECT_EQ(view->baseURLField()->text(), QStringLiteral("http://127.0.0.1:8080/v1"));

    // A cleared field stores no base URL at all.
    retype(view->baseURLField(), QString());
    // The base URL entry is removed from the config instead of stored empty, while the service
    // type stays custom.
    EXPECT_FALSE(storedConfig().contains(QStringLiteral("customAPIBaseURL")));
    EXPECT_EQ(storedConfig().value(QStringLiteral("aiServiceType")).toString(), QStringLiteral("custom"));
}

TEST_F(SettingsViewTest, KeyringFailuresAreShownUnderTheFieldAndAFailedReadWritesNothing)
{
    seed(openAIAccount, "sk-open");
    // Unavailable before the screen opens, so the very first lookup fails.
    environment.keyring.setUnavailable(true);
    auto view = show();
    view->setCurrentTab(SettingsView::Tab::aiService);
    ASSERT_TRUE(waitUntil([&] { return view->keyErrorLabel()->isVisibleTo(view.get()); }));
    EXPECT_TRUE(view->keyErrorLabel()->text().startsWith(QStringLiteral("系统密钥环不可用")))
        << view->keyErrorLabel()->text().toStdString();
    EXPECT_EQ(view->keyField()->text(), QString());
    // Exactly one call: the failed read is not followed by a store, so the seeded key survives and
    // the field stays empty.
    EXPECT_EQ(environment.keyring.calls(), QStringList{"lookup " + openAIAccount});

    // Typing while it is still unavailable: the save's failure replaces nothing silently.
    retype(view->keyField(), QStringLiteral("k"));
    // The second call is the store triggered by typing "k"; its failure must keep the error label
    // shown.
    ASSERT_TRUE(waitUntil([&] { return environment.keyring.calls().size() == 2; }));
    EXPECT_TRUE(view->keyErrorLabel()->isVisibleTo(view.get()));
    // The failed store left the seeded value in place.
    EXPECT_EQ(secret(openAIAccount), QStringLiteral("sk-open"));

    // Once the keyring answers, the next keystroke stores the whole text and the error goes.
    environment.keyring.setUnavailable(false);
    // Appending "ey" after "k" must store "key", the whole field text, not only the newly typed
    // characters.
    QTest::keyClicks(view->keyField(), QStringLiteral("ey"));
    ASSERT_TRUE(waitUntil([&] { return secret(openAIAccount) == QStringLiteral("key"); }));
    ASSERT_TRUE(waitUntil([&] { return !view->keyErrorLabel()->isVisibleTo(view.get()); }));
    // The trailing quote looks for a JSON string value ending in key, since the bare word can
    // occur in other stored names.
    EXPECT_FALSE(QString::fromUtf8(environment.defaults.fileContents()).contains(QStringLiteral("key\"")));
}

TEST_F(SettingsViewTest, TwoWindowsEditingTheSettingsKeepEachOthersChanges)
{
    // Two views over one store: each must write only what it changed, so the later view's model
    // survives the earlier view's service and theme writes.
    auto earlier = show();
    auto later = show();
    later->setCurrentTab(SettingsView::Tab::aiService);
    retype(later->modelField(), QStringLiteral("gpt-4.1"));
    earlier->setCurrentTab(SettingsView::Tab::aiService);
    click(earlier->serviceButton(true));
    earlier->setCurrentTab(SettingsView::Tab::appearance);
    click(earlier->themeButton(AppTheme::light));

    EXPECT_EQ(storedConfig().value(QStringLiteral("defaultModel")).toString(), QStringLiteral("gpt-4.1"));
    EXPECT_EQ(storedConfig().value(QStringLiteral("aiServiceType")).toString(), QStringLiteral("custom"));
    // The theme is stored under its raw value in the defaults store, not inside the user config
    // JSON.
    EXPECT_EQ(environment->defaults().string(SettingsKeys::appTheme), rawValue(AppTheme::light));
    // The other window's picker follows the program's theme.
    EXPECT_TRUE(later->themeButton(AppTheme::light)->isChecked());
    // Restores the program-wide theme so the palette applied here does not carry into later tests.
    environment->theme().setTheme(AppTheme::system);
}

TEST_F(SettingsViewTest, ChoosingDarkAppliesItAtOnceAndTheNextStartBeginsDark)
{
    auto view = show();
    view->setCurrentTab(SettingsView::Tab::appearance);
    // The system button must agree with whatever theme the shared manager currently holds.
    EXPECT_EQ(view->themeButton(AppTheme::system)->isChecked(),
              environment->theme().currentTheme() == AppTheme::system);

    // By keyboard: the first radio takes focus, the arrows move the choice.
    view->themeButton(AppTheme::light)->setFocus();
    // Space checks light; Down then moves focus and the checked state to the next radio, which is
    // why the key goes to focusWidget rather than to a fixed button.
    QTest::keyClick(view->themeButton(AppTheme::light), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(view->themeButton(AppTheme::dark)->isChecked());
    EXPECT_EQ(environment->theme().currentTheme(), AppTheme::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              ThemeManager::appearance(AppTheme::dark)->color(QPalette::Window));
    EXPECT_EQ(environment->defaults().string(SettingsKeys::appTheme), rawValue(AppTheme::dark));

    // A second AppEnvironment over the same defaults and keyring stands for the next start and
    // must read dark from the stored theme.
    AppEnvironment::Dependencies parts;
    parts.defaults = &environment.defaults.defaults();
    parts.keychain = &environment.keyring;
    parts.gitRunner = &environment->gitRunner();
    parts.cliRunner = &environment->cliRunner();
    parts.hostingProviders = &environment.fakeProviders;
    const AppEnvironment next(parts);
    EXPECT_EQ(next.theme().currentTheme(), AppTheme::dark);
    // Puts the shared theme back to system for the tests that follow.
    environment->theme().setTheme(AppTheme::system);
}

// ---- Source control ---------------------------------------------------------------------------

TEST_F(SettingsViewTest, WithoutARepositoryOrRemoteNothingCanBeChosenOrChecked)
{
    auto view = show();
    SourceControlSettingsTab *tab = view->sourceControlTab();
    // With no repository loaded the screen opens on the source control tab, the picker shows
    // GitHub but is disabled, and redetect is off.
    EXPECT_EQ(view->currentTab(), SettingsView::Tab::sourceControl);
    EXPECT_EQ(view->tabList()->count(), 3);
    QStringList texts = shownTexts(*tab);
    EXPECT_TRUE(texts.contains(QStringLiteral("请先打开一个 Git 仓库。"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("尚未识别平台")));
    EXPECT_FALSE(tab->platformPicker()->isEnabled());
    EXPECT_EQ(tab->platformPicker()->currentText(), QStringLiteral("GitHub"));
    EXPECT_FALSE(tab->redetectButton()->isEnabled());

    // A repository without remotes still shows its folder path, while platform choice and redetect
    // stay disabled.
    ASSERT_TRUE(awaitFuture(hosting->load(repository({}))));
    EXPECT_TRUE(showsText(*tab, QStringLiteral("当前仓库没有可用远端")));
    texts = shownTexts(*tab);
    EXPECT_TRUE(texts.contains(QStringLiteral("无"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(folder.path()));
    EXPECT_FALSE(tab->platformPicker()->isEnabled());
    EXPECT_FALSE(tab->redetectButton()->isEnabled());
}

TEST_F(SettingsViewTest, AnUnknownHostShowsWhyAndChoosingGitLabStoresItAndChecksGlab)
{
    const QString host = QStringLiteral("code.example.com");
    // Only glab's user call for this host is scripted, so the check succeeds only once GitLab is
    // chosen; the final check confirms gh never ran.
    environment.glab.on({QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"), host},
                        FakeCli::output(R"({"id":7,"username":"alice"})"));
    auto view = show();
    SourceControlSettingsTab *tab = view->sourceControlTab();
    // An SSH-style remote on a host that detection cannot place, so the picker becomes enabled for
    // a manual choice.
    ASSERT_TRUE(awaitFuture(hosting->load(repository({GitRemote("origin", "git@code.example.com:team/app.git")}))));

    const QString why = QStringLiteral("无法自动判断 code.example.com 使用 GitHub 还是 GitLab");
    ASSERT_TRUE(showsText(*tab, why));
    // In the repository box in orange, and as the diagnostics' text.
    QStringList colours;
    // All labels are scanned, visible or not, because the same reason appears twice; exactly one
    // match is required to be in the orange resolved against the tab's palette.
    for (QLabel *label : tab->findChildren<QLabel *>()) {
        if (label->text() == why)
            colours << label->palette().color(QPalette::WindowText).name(QColor::HexArgb);
    }
    EXPECT_EQ(colours.size(), 2);
    // Colours compare as ARGB hex so a difference in alpha also fails the check.
    EXPECT_TRUE(colours.contains(ColorPalette::systemOrange().resolve(tab->palette()).name(QColor::HexArgb)))
        << colours.join(u' ').toStdString();
    EXPECT_TRUE(tab->platformPicker()->isEnabled());
    EXPECT_EQ(tab->platformPicker()->currentText(), QStringLiteral("GitHub"));

    // Keyboard: focus the picker and move to the next entry.
    tab->platformPicker()->setFocus();
    // Down moves the picker from GitHub to GitLab; the choice is stored as a per-host override and
    // starts a check that sets providerStatus.
    QTest::keyClick(tab->platformPicker(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return hosting->providerStatus().has_value(); }));
    EXPECT_TRUE(showsText(*tab, QStringLiteral("连接正常")));
    EXPECT_EQ(environment->defaults().value(SettingsKeys::hostingPlatformOverrides).toMap(),
              (QVariantMap{{host, QStringLiteral("gitlab")}}));
    EXPECT_EQ(tab->platformPicker()->currentText(), QStringLiteral("GitLab"));
    const QStringList texts = shownTexts(*tab);
    // The ready card shows the user as @username, the tool's version, the project path and the
    // executable's path.
    for (const QString &expected : {QStringLiteral("连接正常"), QStringLiteral("@alice"), QStringLiteral("glab 1.36.0"),
                                    QStringLiteral("team/app"), environment.glab.path()})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " in " << texts.join(u'|').toStdString();
    EXPECT_TRUE(environment.gh.invocations().isEmpty());
}

TEST_F(SettingsViewTest, EachToolProblemOffersItsCommandAndTheButtonSaysWhatWasCopied)
{
    // A local glab whose user call on the corp host fails; gh gets an empty locator so it counts
    // as not installed.
    FakeCli glab{QStringLiteral("glab")};
    glab.on({QStringLiteral("--version")}, FakeCli::output("glab 1.36.0\n"));
    glab.on({QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"), "git.corp.example"},
            FakeCli::failure("401 Unauthorized\n"));
    const HostingProviderRegistry noGh{GitHubCLIProvider(CLICommandRunner::shared(), FakeCli::emptyLocator()),
                                       GitLabCLIProvider(CLICommandRunner::shared(), glab.locator())};
    // noGh is declared before context and view, so it is destroyed after both.
    auto context = hostingOver(noGh);
    auto view = show(context.get());
    SourceControlSettingsTab *tab = view->sourceControlTab();

    // A github.com remote sends the check to gh, which is missing, so the install text and one
    // copy button appear.
    ASSERT_TRUE(awaitFuture(context->load(repository({GitRemote("origin", "https://github.com/octo/app.git")}))));
    EXPECT_TRUE(showsText(*tab, QStringLiteral("未安装 gh")));
    EXPECT_TRUE(shownTexts(*tab).contains(QStringLiteral("先安装官方 CLI，再回到这里重新检测。")));
    ASSERT_EQ(copyButtons(*tab).size(), 1);
    EXPECT_TRUE(labelWithText(*tab, QStringLiteral("sudo apt install gh")));
    click(copyButtons(*tab).at(0));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("sudo apt install gh"));
    // After the click the clipboard holds the command and the button shows its copied text.
    EXPECT_EQ(copyButtons(*tab).at(0)->text(), QStringLiteral("已复制"));

    // GitLab on a host of its own, logged out.
    ASSERT_TRUE(awaitFuture(context->load(repository({GitRemote("origin", "git@git.corp.example:team/app.git")}))));
    // The override is awaited, then glab's 401 yields the logged-out card with a login command
    // naming the host.
    ASSERT_TRUE(awaitFuture(context->setPlatformOverride(HostingPlatform::gitlab)));
    const QString login = QStringLiteral("glab auth login --hostname git.corp.example");
    EXPECT_TRUE(showsText(*tab, QStringLiteral("CLI 尚未登录 git.corp.example")));
    EXPECT_TRUE(labelWithText(*tab, login)) << shownTexts(*tab).join(u'|').toStdString();
    ASSERT_EQ(copyButtons(*tab).size(), 1);
    EXPECT_EQ(copyButtons(*tab).at(0)->text(), QStringLiteral("复制命令"));
    // Space on the focused button copies just as a mouse click does.
    copyButtons(*tab).at(0)->setFocus();
    QTest::keyClick(copyButtons(*tab).at(0), Qt::Key_Space);
    EXPECT_EQ(QApplication::clipboard()->text(), login);

    // Checked again: while it runs the old card stays and the button waits; the same command
    // reads "已复制" at once.
    click(tab->redetectButton());
    // Read straight after the click, before the event loop runs, so refreshing is already set,
    // redetect is disabled and the indicator shows.
    EXPECT_TRUE(context->isRefreshing());
    EXPECT_FALSE(tab->redetectButton()->isEnabled());
    EXPECT_TRUE(tab->refreshIndicator()->isVisibleTo(tab));
    ASSERT_TRUE(waitUntil([&] { return !context->isRefreshing(); }));
    EXPECT_TRUE(showsText(*tab, QStringLiteral("CLI 尚未登录 git.corp.example")));
    EXPECT_TRUE(tab->redetectButton()->isEnabled());
    EXPECT_FALSE(tab->refreshIndicator()->isVisibleTo(tab));
    ASSERT_EQ(copyButtons(*tab).size(), 1);
    EXPECT_EQ(copyButtons(*tab).at(0)->text(), QStringLiteral("已复制"));
}

TEST_F(SettingsViewTest, CommandsAreOfferedOnlyForPlainHostNames)
{
    using State = ProviderConnectionState;
    // One host per row with the command expected, or nullopt when none may be offered.
    struct Case
    {
        HostingPlatform platform;
        QString host;
        State state;
        std::optional<QString> command;
    };
    // A plain host, or one with a numeric port, gets a command; hosts with ';', '$(', a leading
    // '-', a space or a non-numeric port get none; a missing executable gives its install text
    // whatever the host; a ready state gives none.
    const Case cases[] = {
        {HostingPlatform::gitlab, "git.corp.example", State::unauthenticated("401"),
         "glab auth login --hostname git.corp.example"},
        {HostingPlatform::github, "ghe.example:8443", State::failed("boom"),
         "gh auth status --hostname ghe.example:8443"},
        {HostingPlatform::github, "x;touch y", State::unauthenticated("401"), std::nullopt},
        {HostingPlatform::gitlab, "$(id).example", State::failed("boom"), std::nullopt},
        {HostingPlatform::github, "-oProxyCommand=x", State::unauthenticated("401"), std::nullopt},
        {HostingPlatform::github, "a b", State::unauthenticated("401"), std::nullopt},
        {HostingPlatform::github, "host:port", State::unauthenticated("401"), std::nullopt},
        // Installing names no host.
        {HostingPlatform::github, "x;touch y", State::executableMissing(), "sudo apt install gh"},
        {HostingPlatform::gitlab, "x;touch y", State::executableMissing(),
         "https://gitlab.com/gitlab-org/cli#installation"},
        {HostingPlatform::github, "github.com", State::ready({}, "gh 2"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        RemoteRepositoryIdentity identity{c.platform, c.host, "team", "app", "origin"};
        // remedyCommand is static, so every row is checked without building a view.
        EXPECT_EQ(SourceControlSettingsTab::remedyCommand(identity, c.state), c.command);
    }
}

TEST_F(SettingsViewTest, ReadyRowsListTheCapabilitiesByCodePoint)
{
    using C = ProviderCapability;
    // allCases lists every capability; the expected string has ASCII titles before CJK ones, as
    // ordering by code point gives.
    const QList<C> all = allCases<C>();
    EXPECT_EQ(
        SourceControlSettingsTab::capabilityTitles(QSet<C>(all.begin(), all.end())),
        QStringLiteral("CI 检查、Issue、PR/MR、优先级标签、工作流标签、平台合并、批准评审、行内评论、要求修改、通知"));
    // An empty set yields an empty string, with no separators.
    EXPECT_EQ(SourceControlSettingsTab::capabilityTitles({}), QString());

    // Scripts gh's user call so the github.com check ends ready with a logged-in user.
    environment.gh.on({QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"), "github.com"},
                      FakeCli::output(R"({"login":"octo"})"));
    auto view = show();
    ASSERT_TRUE(awaitFuture(hosting->load(repository({GitRemote("origin", "https://github.com/octo/app.git")}))));
    ASSERT_TRUE(showsText(*view->sourceControlTab(), QStringLiteral("@octo")));
    const QStringList texts = shownTexts(*view->sourceControlTab());
    EXPECT_TRUE(texts.contains(QStringLiteral("@octo")));
    // The version text comes from the environment's fake gh.
    EXPECT_TRUE(texts.contains(QStringLiteral("gh version 2.23.0"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(SourceControlSettingsTab::capabilityTitles(GitHubCLIProvider::capabilities())));
    // A ready card offers no copy button, as remedyCommand gives nullopt for a ready state.
    EXPECT_TRUE(copyButtons(*view->sourceControlTab()).isEmpty());
}

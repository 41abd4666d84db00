/*
 * Tests CloneRepositorySheet against real git. SetUp commits a file in a scratch repository and
 * pushes it to a bare repository that serves as the remote. The fixture builds a
 * RepositoryViewModel over a GitManager and a store backed by temporary defaults and an in-memory
 * keychain. Every sheet shares one CloneRepositoryDraft, so texts typed into one sheet reappear in
 * the next. openSheet hands each sheet a callback that counts how often a clone was opened.
 */
#include "Views/Dashboard/CloneRepositorySheet.h"

#include "Services/Git/GitManager.h"
#include "Support/AwaitFuture.h"
#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"
#include "Support/TestRepo.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/RepositoryViewModel.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

class CloneRepositorySheetTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order: the keychain uses keyring, the store uses defaults
    // and the keychain, and the view model uses the manager and the store, so this order must
    // stay.
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults, keychain};
    GitManager manager;
    RepositoryViewModel repositories{RepositoryViewModel::over(manager, store)};
    std::shared_ptr<CloneRepositoryDraft> draft = std::make_shared<CloneRepositoryDraft>();
    QWidget home;
    int opened = 0;
    // Clone targets go here and are removed with it.
    QTemporaryDir target;
    std::unique_ptr<TestRepo> remote;

    void SetUp() override
    {
        // The source repository is gone once SetUp returns; only the bare remote is kept.
        TestRepo source;
        source.commitFile("a.txt", "a\n", "first");
        remote = TestRepo::bare();
        source.addRemote("origin", remote->path()).pushUpstream("origin", "main");
        home.show();
    }

    QPointer<CloneRepositorySheet> openSheet()
    {
        auto *sheet = new CloneRepositorySheet(
            repositories, draft, [this] { ++opened; }, &home);
        sheet->open();
        return sheet;
    }
};

} // namespace

TEST_F(CloneRepositorySheetTest, TheButtonWaitsForBothRawTextsAndCancelKeepsThem)
{
    QPointer<CloneRepositorySheet> sheet = openSheet();
    EXPECT_EQ(sheet->windowTitle(), "克隆仓库");
    EXPECT_EQ(sheet->primaryButton()->text(), "克隆");
    EXPECT_EQ(sheet->pathField()->placeholderText(), "/home/username/Projects");
    struct Case
    {
        const char *url;
        const char *path;
        bool allowed;
    };
    // Spaces are text: git says what is wrong with them.
    const Case cases[] = {{"", "", false}, {"u", "", false}, {"", "p", false}, {"u", "p", true}, {"  ", " ", true}};
    for (const Case &c : cases) {
        sheet->urlField()->setText(c.url);
        sheet->pathField()->setText(c.path);
        EXPECT_EQ(sheet->primaryButton()->isEnabled(), c.allowed) << c.url << "|" << c.path;
    }
    sheet->urlField()->setText("typed url");
    sheet->pathField()->setText("typed path");
    // Cancelling keeps the draft, so the reopened sheet shows the same texts.
    sheet->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    sheet = openSheet();
    EXPECT_EQ(sheet->urlField()->text(), "typed url");
    EXPECT_EQ(sheet->pathField()->text(), "typed path");
    EXPECT_EQ(opened, 0);
}

TEST_F(CloneRepositorySheetTest, ASuccessOpensClosesAndClearsAFailureStaysWithItsTexts)
{
    QPointer<CloneRepositorySheet> sheet = openSheet();
    const QString missing = target.path() + "/no-such-remote";
    sheet->urlField()->setText(missing);
    sheet->pathField()->setText(target.path() + "/bad");
    sheet->primaryButton()->click();
    // The clone runs asynchronously, so the test waits for the run to end before checking.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isRunning(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->urlField()->text(), missing);
    EXPECT_EQ(sheet->pathField()->text(), target.path() + "/bad");
    // The failure reaches the view model's error message, not the sheet.
    ASSERT_TRUE(repositories.errorMessage().has_value());
    EXPECT_FALSE(repositories.errorMessage()->isEmpty());
    EXPECT_EQ(opened, 0);

    // An option-like address is refused before git runs: no folder appears.
    sheet->urlField()->setText("-x");
    sheet->pathField()->setText(target.path() + "/dash");
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isRunning(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(repositories.errorMessage().has_value());
    // Neither the target nor a folder named dash relative to the working directory was created.
    EXPECT_FALSE(QFileInfo::exists(target.path() + "/dash"));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("dash")));

    sheet->urlField()->setText(remote->path());
    sheet->pathField()->setText(target.path() + "/clone");
    sheet->primaryButton()->click();
    // On success the sheet closes and deletes itself.
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(repositories.currentRepository().has_value());
    // The cloned repository becomes the current one, at the path as typed.
    EXPECT_EQ(repositories.currentRepository()->path, target.path() + "/clone");
    sheet = openSheet();
    // A success clears the shared draft.
    EXPECT_TRUE(sheet->urlField()->text().isEmpty());
    EXPECT_TRUE(sheet->pathField()->text().isEmpty());
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
}

TEST_F(CloneRepositorySheetTest, ALeadingTildeIsTheHomeFolder)
{
    QTemporaryDir fakeHome;
    const QByteArray savedHome = qgetenv("HOME");
    // HOME points at a temporary folder so the tilde expansion can be observed. It is restored
    // before the ASSERT, so a failure does not leave HOME changed.
    qputenv("HOME", fakeHome.path().toUtf8());
    QPointer<CloneRepositorySheet> sheet = openSheet();
    sheet->urlField()->setText(remote->path());
    sheet->pathField()->setText("~/x");
    sheet->primaryButton()->click();
    const bool closed = waitUntil([&] { return sheet.isNull(); });
    qputenv("HOME", savedHome);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(QFileInfo::exists(fakeHome.path() + "/x/.git"));
    // No literal folder named ~ appeared in the working directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("~")));
    EXPECT_EQ(repositories.currentRepository()->path, fakeHome.path() + "/x");
}

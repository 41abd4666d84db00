/*
 * These tests drive RepositoryViewModel against real git repositories created on disk. User
 * defaults and the keychain live in temporary, in-memory stores, so the saved recent-repository
 * list can be read back. Each test builds the model from recordingDependencies over one shared
 * GitManager and UserDefaultsManager. It then selects, adds, clones, inits or closes, and checks
 * the state both at once and after awaiting the returned or metadataRefresh future. describe
 * flattens a list to strings, so whole lists can be compared before and after an operation that
 * must leave them untouched.
 */
#include "ViewModels/RepositoryViewModel.h"

#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"
#include "Support/TestRepo.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModelTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

class RepositoryViewModelTest : public ::testing::Test
{
protected:
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    // Members are built in declaration order, and keychain takes keyring while store takes
    // defaults and keychain, so these fields must stay in this order.
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults, keychain};
    GitManager manager;
    // Collects each repository handed to the facade, but only when its address is passed to
    // recordingDependencies, as the first test does.
    QList<Repository> selectedInFacade;

    // Builds a record as if it had been saved earlier, with the folder's last path component as
    // its name, so "/tmp/x/repo" gives "repo"; branch and remotes stay empty.
    Repository remembered(const QString &path, const QDateTime &accessed)
    {
        Repository repository;
        repository.path = path;
        repository.name = QFileInfo(path).fileName();
        repository.lastAccessed = accessed;
        return repository;
    }
};

// Identity, place and what was read of each record, for comparing whole lists.
QStringList describe(const QList<Repository> &list)
{
    QStringList out;
    for (const Repository &r : list)
        out << r.id.toString() + u'|' + r.path + u'|' + r.currentBranch.value_or("-") + u'|'
                + r.lastAccessed.toString(Qt::ISODateWithMs);
    return out;
}

// A fixed UTC stamp older than any the model writes on selection, so EXPECT_GT proves the record
// was stamped again.
const QDateTime longAgo = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);

} // namespace

TEST_F(RepositoryViewModelTest, SelectingMovesTheRecordFirstKeepsItsIdAndReloadsWhatGitReports)
{
    TestRepo a, b;
    a.commitFile("a.txt", "a\n", "first").checkoutNew("topic");
    auto remote = TestRepo::bare();
    a.addRemote("origin", remote->path());
    // The record for b is stored first and the one for a second, so selecting index 1 must move
    // a's record to the front.
    const Repository ra = remembered(b.path(), longAgo);
    const Repository rb = remembered(a.path(), longAgo);
    store.saveRecentRepositories({ra, rb});

    RepositoryViewModel model(recordingDependencies(manager, store, &selectedInFacade));
    ASSERT_EQ(model.repositories().size(), 2);
    model.selectRepository(model.repositories().at(1));

    // At once: first, same id, stamped, stored, handed to the facade.
    ASSERT_TRUE(model.currentRepository().has_value());
    EXPECT_EQ(model.currentRepository()->id, rb.id);
    EXPECT_EQ(model.repositories().first().id, rb.id);
    EXPECT_GT(model.repositories().first().lastAccessed, longAgo);
    EXPECT_EQ(store.loadRecentRepositories().first().id, rb.id);
    // The branch is still empty here because remembered never sets it and the reload has not
    // finished.
    EXPECT_FALSE(model.currentRepository()->currentBranch.has_value());

    ASSERT_TRUE(awaitFuture(model.metadataRefresh()));
    EXPECT_EQ(model.currentRepository()->id, rb.id);
    EXPECT_EQ(model.currentRepository()->currentBranch, QStringLiteral("topic"));
    ASSERT_EQ(model.currentRepository()->remotes.size(), 1);
    EXPECT_EQ(model.currentRepository()->remotes.first().name, QStringLiteral("origin"));
    const QList<Repository> stored = store.loadRecentRepositories();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.first().id, rb.id);
    EXPECT_EQ(stored.first().currentBranch, QStringLiteral("topic"));
    // Two hand-offs are expected: one at selection and one after the reload.
    ASSERT_EQ(selectedInFacade.size(), 2);
    EXPECT_EQ(selectedInFacade.last().currentBranch, QStringLiteral("topic"));
    EXPECT_FALSE(model.errorMessage().has_value());
}

TEST_F(RepositoryViewModelTest, SelectingAFolderWithoutGitKeepsThePreviousRepositoryOpen)
{
    TestRepo a;
    QTemporaryDir gone;
    RepositoryViewModel model(recordingDependencies(manager, store));
    model.selectRepository(remembered(a.path(), longAgo));
    ASSERT_TRUE(awaitFuture(model.metadataRefresh()));
    const QStringList before = describe(model.repositories());

    // This folder was never created, so selecting it fails, and both the open repository and the
    // list must stay as they were.
    model.selectRepository(remembered(gone.path() + "/missing", longAgo));
    EXPECT_EQ(model.errorMessage(), QStringLiteral("无效的路径"));
    ASSERT_TRUE(model.currentRepository().has_value());
    EXPECT_EQ(model.currentRepository()->path, a.path());
    EXPECT_EQ(describe(model.repositories()), before);
}

TEST_F(RepositoryViewModelTest, ALateReloadNeverChangesANewerSelectionOrAClosedWindow)
{
    TestRepo a, b;
    a.checkoutNew("a-branch");
    // The semaphore starts at zero, so the slow load waits in acquire until the test releases it.
    auto gate = std::make_shared<QSemaphore>(0);
    auto gateway = recordingDependencies(manager, store);
    const QString slowPath = a.path();
    GitManager &facade = manager;
    // Only a's path is delayed; any other path loads at once. facade is captured by reference,
    // which holds because manager outlives every model in the loop.
    gateway.loadRepository = [gate, slowPath, &facade](const QString &path) -> QFuture<Repository> {
        if (path != slowPath)
            return facade.loadRepository(path);
        // The wait blocks a worker thread, the real load is then started in the application
        // object's context, and unwrap flattens the nested future.
        return Async::run([gate] { gate->acquire(); })
            .then(QCoreApplication::instance(), [&facade, path] { return facade.loadRepository(path); })
            .unwrap();
    };

    // The same gateway and gate serve both passes, and each pass releases the gate once to match
    // the one acquire its slow load makes.
    for (const bool closeInstead : {false, true}) {
        SCOPED_TRACE(closeInstead ? "close" : "select another");
        RepositoryViewModel model(gateway);
        model.selectRepository(remembered(a.path(), longAgo));
        const QFuture<void> slowReload = model.metadataRefresh();
        if (closeInstead) {
            model.closeRepository();
        } else {
            model.selectRepository(remembered(b.path(), longAgo));
            ASSERT_TRUE(awaitFuture(model.metadataRefresh()));
        }
        // The list is taken after the newer action but before the release, so any write by the
        // stale reload shows up as a difference.
        const QStringList listBefore = describe(model.repositories());
        gate->release();
        ASSERT_TRUE(awaitFuture(slowReload));
        // Runs queued continuations so that a late update, if one were made, would land before the
        // checks.
        QCoreApplication::processEvents();
        if (closeInstead) {
            EXPECT_FALSE(model.currentRepository().has_value());
        } else {
            ASSERT_TRUE(model.currentRepository().has_value());
            EXPECT_EQ(model.currentRepository()->path, b.path());
        }
        EXPECT_EQ(describe(model.repositories()), listBefore);
    }
}

TEST_F(RepositoryViewModelTest, AddingAFolderRememberedUnderAnotherPathKeepsOneRecordWithTheOldId)
{
    TestRepo a;
    QTemporaryDir links;
    const QString link = links.path() + "/link";
    // The symlink gives a second path to the same repository, which the model must match to the
    // stored record.
    ASSERT_TRUE(QFile::link(a.path(), link));
    const Repository old = remembered(a.path(), longAgo);
    TestRepo other;
    // old is stored second; after adding, it must come first with its old id and the new path, and
    // the list must stay at two.
    store.saveRecentRepositories({remembered(other.path(), longAgo), old});

    RepositoryViewModel model(recordingDependencies(manager, store));
    QSignalSpy loading(&model, &RepositoryViewModel::isLoadingChanged);
    const QFuture<void> done = model.addRepository(link);
    EXPECT_TRUE(model.isLoading());
    ASSERT_TRUE(awaitFuture(done));
    EXPECT_FALSE(model.isLoading());
    // Two signals: loading switched on, then off.
    EXPECT_EQ(loading.count(), 2);

    ASSERT_EQ(model.repositories().size(), 2);
    EXPECT_EQ(model.repositories().first().id, old.id);
    EXPECT_EQ(model.repositories().first().path, link);
    EXPECT_EQ(model.currentRepository()->id, old.id);
    EXPECT_EQ(store.loadRecentRepositories().first().path, link);
}

TEST_F(RepositoryViewModelTest, CloneAndInitOpenTheNewRepositoryAndAFailedCloneChangesNothing)
{
    TestRepo source;
    source.commitFile("a.txt", "a\n", "first");
    auto remote = TestRepo::bare();
    source.addRemote("origin", remote->path()).pushUpstream("origin", "main");
    QTemporaryDir target;

    RepositoryViewModel model(recordingDependencies(manager, store));
    // The bare remote has main pushed to it, so the clone must report main as its branch.
    ASSERT_TRUE(awaitFuture(model.cloneRepository(remote->path(), target.path() + "/clone")));
    EXPECT_FALSE(model.errorMessage().has_value());
    ASSERT_TRUE(model.currentRepository().has_value());
    EXPECT_EQ(model.currentRepository()->path, target.path() + "/clone");
    EXPECT_EQ(model.currentRepository()->currentBranch, QStringLiteral("main"));

    ASSERT_TRUE(awaitFuture(model.initRepository(target.path() + "/fresh")));
    EXPECT_EQ(model.currentRepository()->path, target.path() + "/fresh");
    // Two records: the clone and the fresh init.
    EXPECT_EQ(model.repositories().size(), 2);

    // A relative destination is taken inside the folder the user chose; without one it is refused.
    ASSERT_TRUE(awaitFuture(model.cloneRepository(remote->path(), "sub/inner", target.path())));
    EXPECT_FALSE(model.errorMessage().has_value());
    EXPECT_EQ(model.currentRepository()->path, target.path() + "/sub/inner");
    // With no chosen folder, the relative destination is refused and nothing may be created under
    // the working directory.
    ASSERT_TRUE(awaitFuture(model.cloneRepository(remote->path(), "elsewhere")));
    EXPECT_EQ(model.errorMessage(), QStringLiteral("Git 命令执行失败: 保存路径必须是完整路径：elsewhere"));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("elsewhere")));
    EXPECT_EQ(model.currentRepository()->path, target.path() + "/sub/inner");
    ASSERT_TRUE(awaitFuture(model.initRepository(target.path() + "/fresh2")));
    // Clearing the error makes the later check that a failed clone sets one meaningful.
    model.setErrorMessage(std::nullopt);

    const QStringList before = describe(model.repositories());
    // The remote path does not exist, so the clone fails; the model must show the manager's error
    // and leave the list and the current repository unchanged.
    ASSERT_TRUE(awaitFuture(model.cloneRepository(target.path() + "/no-such-remote", target.path() + "/bad")));
    EXPECT_FALSE(model.isLoading());
    ASSERT_TRUE(model.errorMessage().has_value());
    EXPECT_FALSE(model.errorMessage()->isEmpty());
    EXPECT_EQ(manager.errorMessage(), model.errorMessage());
    EXPECT_EQ(describe(model.repositories()), before);
    EXPECT_EQ(model.currentRepository()->path, target.path() + "/fresh2");
}

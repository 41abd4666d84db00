// The four reference screens inside a real window: the list and the sidebar show the same
// item whichever of them the user chooses in, and after a rename or a deletion.
#include "Views/Common/EmptyStateView.h"
#include "Views/References/BranchOverviewView.h"
#include "Views/References/ReferenceDestinations.h"
#include "Views/References/TagListView.h"
#include "Views/References/WorktreeListView.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/MainWindowTestSupport.h"
#include "Views/Shell/SidebarModel.h"
#include "Views/Shell/SidebarView.h"

#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// main, two more branches, two more remotes, three tags and two linked worktrees.
struct ReferenceRepository
{
    // The working repository. The three bare repositories are its remotes origin, backup and
    // mirror; only backup and mirror are used as the remote case's keys.
    TestRepo repo;
    std::unique_ptr<TestRepo> origin = TestRepo::bare();
    std::unique_ptr<TestRepo> backup = TestRepo::bare();
    std::unique_ptr<TestRepo> mirror = TestRepo::bare();
    // An empty directory the worktree case moves wt-a into; the move target inside it must not
    // exist yet.
    QTemporaryDir moved;
    // Paths returned by addWorktree. The worktree case uses them as sidebar keys, and its rename
    // moves worktreeA.
    QString worktreeA;
    QString worktreeB;

    ReferenceRepository()
    {
        // commitFile returns the repository, so the calls chain; both feature branches start at
        // the first commit.
        repo.commitFile("a.txt", "one\n", "first").branch("feature/a").branch("feature/b");
        repo.addRemote("origin", origin->path()).addRemote("backup", backup->path());
        repo.addRemote("mirror", mirror->path());
        repo.tag("v1").tag("v2").tag("v3");
        worktreeA = repo.addWorktree("wt-a", "wt/a");
        worktreeB = repo.addWorktree("wt-b", "wt/b");
    }
};

// Bundles the shared repository with one window, so each case's rename and remove callbacks can
// act through git or through the shown screen.
struct Harness
{
    ReferenceRepository &setting;
    MainWindowHarness &window;
    // qobject_cast gives null when the content's current screen is not a ListDetailFrame, which
    // inStep treats as not yet there.
    ListDetailFrame *screen() const { return qobject_cast<ListDetailFrame *>(window.content()->currentScreen()); }
    // Used after changes made with git outside the program. It returns false if either the full
    // refresh future or the settling fails.
    bool refresh() const
    {
        return awaitFuture(window.workspace().refresh(WorkspaceRefreshScope::full)) && window.settle();
    }
};

// One reference screen's case: the sidebar kind that builds its keys, two keys to choose between,
// and how to rename and then delete the first.
struct ScreenCase
{
    const char *name;
    SidebarItem::Kind kind;
    // Two items the sidebar lists.
    QString first;
    QString second;
    // Renames `first` (in the program or outside it, as a user would) and names the new key.
    std::function<QString(Harness &h)> rename;
    // Deletes the item of `key`.
    std::function<void(Harness &h, const QString &key)> remove;
};

// All cases run in order against one shared repository, so each touches only its own kind of
// reference. The branch case renames feature/a, the remote case backup, the tag case v1 and the
// worktree case wt-a.
QList<ScreenCase> screenCases(const ReferenceRepository &s)
{
    return {
        {"本地分支", SidebarItem::Kind::localBranch, "feature/a", "feature/b",
         [](Harness &h) {
             auto *view = qobject_cast<BranchOverviewView *>(h.screen());
             // Opens the rename sheet for the selected branch, feature/a at this point, and
             // submits it with Return rather than the button.
             view->requestRename();
             view->renameSheet()->nameField()->setText("feature/renamed");
             QTest::keyClick(view->renameSheet()->nameField(), Qt::Key_Return);
             h.window.settle();
             return QStringLiteral("feature/renamed");
         },
         [](Harness &h, const QString &) {
             auto *view = qobject_cast<BranchOverviewView *>(h.screen());
             view->deleteAction()->trigger();
             // Confirms with the force-delete button of the confirmation dialog, then lets the
             // window settle before the caller waits.
             buttonWithText(view->deleteConfirmation(), "强制删除")->click();
             h.window.settle();
         }},
        {"远端", SidebarItem::Kind::remote, "backup", "mirror",
         [](Harness &h) {
             // Renamed outside the program, so the screen only learns of it through refresh.
             h.setting.repo.git({"remote", "rename", "backup", "spare"});
             h.refresh();
             return QStringLiteral("spare");
         },
         [](Harness &h, const QString &key) {
             h.setting.repo.git({"remote", "remove", key});
             h.refresh();
         }},
        {"标签", SidebarItem::Kind::tag, "v1", "v2",
         [](Harness &h) {
             // Git has no tag rename: the tag is copied to v1-final on the same commit and the old
             // name deleted.
             h.setting.repo.git({"tag", "v1-final", "v1"});
             h.setting.repo.git({"tag", "-d", "v1"});
             h.refresh();
             return QStringLiteral("v1-final");
         },
         [](Harness &h, const QString &) {
             auto *view = qobject_cast<TagListView *>(h.screen());
             view->deleteButton()->click();
             // The confirm button's label carries the selected tag's name, v1-final after the
             // rename.
             buttonWithText(view->deleteConfirmation(), QStringLiteral("删除 ") + *view->selectedKey())->click();
             h.window.settle();
         }},
        {"Worktrees", SidebarItem::Kind::worktree, s.worktreeA, s.worktreeB,
         [](Harness &h) {
             // canonicalPath resolves symbolic links in the temporary directory's path, so the
             // returned key is in resolved form.
             const QString to = QDir(h.setting.moved.path()).canonicalPath() + "/wt-a-moved";
             h.setting.repo.git({"worktree", "move", h.setting.worktreeA, to});
             h.refresh();
             return to;
         },
         [](Harness &h, const QString &) {
             auto *view = qobject_cast<WorktreeListView *>(h.screen());
             view->removeButton()->click();
             buttonWithText(view->removeConfirmation(), "移除")->click();
             h.window.settle();
         }},
    };
}

// The item the sidebar highlights, if any.
std::optional<SidebarItem> sidebarItem(MainWindowHarness &window)
{
    SidebarView *sidebar = window.content()->sidebar();
    // Only the first selected index is read; no selection gives no item.
    const QModelIndexList selected = sidebar->listView()->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    const SidebarRow *row = sidebar->model()->rowAt(selected.first());
    // rowAt can give null, and a row's item is itself optional, so either way the result can be
    // empty.
    return row ? row->item : std::nullopt;
}

} // namespace

TEST(ReferenceScreensWindowTest, ListAndSidebarShowTheSameItemThroughChoicesRenamesAndDeletions)
{
    ReferenceRepository setting;
    // Each case gets a fresh window, but the repository is shared, so changes from earlier cases
    // remain.
    for (const ScreenCase &c : screenCases(setting)) {
        SCOPED_TRACE(c.name);
        MainWindowHarness window;
        registerReferenceDestinations(window.environment->destinations());
        ASSERT_TRUE(window.open(setting.repo.path()));
        Harness h{setting, window};
        const auto item = [&](const QString &key) { return SidebarItem::of(c.kind, key); };
        // True only when the screen, its keyed list, the content's selected view and the sidebar
        // highlight all name key, and the detail page (1) is shown rather than the placeholder
        // (0).
        const auto inStep = [&](const QString &key) {
            ListDetailFrame *screen = h.screen();
            return screen && screen->selectedKey() == key && screen->keyedList()->selectedRowKey() == key
                && screen->detailPage() == 1 && window.content()->selectedView() == item(key)
                && sidebarItem(window) == item(key);
        };

        // Chosen in the sidebar: the screen opens on it.
        SidebarView *sidebar = window.content()->sidebar();
        // Choosing the first key's sidebar row switches the content to this kind's screen; that is
        // awaited, while the later selection steps check inStep at once.
        sidebar->listView()->setCurrentIndex(sidebar->model()->index(sidebar->model()->rowOf(item(c.first))));
        ASSERT_TRUE(waitUntil([&] { return inStep(c.first); }));
        ListDetailFrame *screen = h.screen();

        // Chosen in the list: the sidebar follows, the screen stays.
        QListView *list = screen->keyedList()->listView();
        // inStep is checked without waiting, so a list selection must reach the sidebar
        // synchronously.
        list->setCurrentIndex(screen->keyedList()->rowsModel()->indexOfKey(c.second));
        EXPECT_TRUE(inStep(c.second));
        EXPECT_EQ(h.screen(), screen);

        // Chosen in the sidebar again: the list follows.
        sidebar->listView()->setCurrentIndex(sidebar->model()->index(sidebar->model()->rowOf(item(c.first))));
        EXPECT_TRUE(inStep(c.first));
        EXPECT_EQ(h.screen(), screen);

        // Renamed: still selected under its new name, in the list and the sidebar.
        const QString renamed = c.rename(h);
        // Awaited because the reselection follows the rename; on failure the message names what is
        // selected instead.
        ASSERT_TRUE(waitUntil([&] { return inStep(renamed); }))
            << "selected " << screen->selectedKey().value_or("<none>").toStdString();

        // Deleted: the next row, in the list and the sidebar.
        const QStringList before = screen->keyedList()->rowsModel()->keys();
        const qsizetype at = before.indexOf(renamed);
        // The expected successor is the row after the renamed one, or the one before when it was
        // last. With keys [x, y, z], deleting y expects z and deleting z expects y.
        const QString next = at + 1 < before.size() ? before.at(at + 1) : before.at(at - 1);
        c.remove(h, renamed);
        ASSERT_TRUE(waitUntil([&] { return inStep(next); }))
            << "selected " << screen->selectedKey().value_or("<none>").toStdString() << ", expected "
            << next.toStdString();
        // The deleted key must be gone from the list model, not merely unselected.
        EXPECT_FALSE(screen->keyedList()->rowsModel()->keys().contains(renamed));
    }
}

/*
 * Exercises the worktree screen against a real test repository that has one commit and a linked
 * worktree on branch "feature". It covers listing and current marking, the detail fields, state
 * text, removal behind a confirmation, locking, revealing through the session bus, opening a
 * worktree as the repository, sidebar navigation, the parent-folder settings and the create sheet.
 * Each test opens a workspace model through the base fixture's helpers and drives the view through
 * its accessors. Where a git command runs, the test waits for the notice and for settle() before
 * checking the disk or the list. A fake file manager on a private session bus records the
 * ShowItems requests it receives.
 */
#include "Views/References/WorktreeListView.h"

#include "ReferenceScreenSupport.h"
#include "Support/PrivateSessionBus.h"
#include "Support/RequiredService.h"
#include "Support/SheetWindow.h"
#include "Services/Git/GitManager.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/References/ReferenceDestinations.h"
#include "Views/References/ReferenceListPane.h"
#include "Views/References/WorktreeParentControls.h"
#include "Views/Shell/DestinationFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Stands in for the desktop's file manager on the session bus and records what it was
// asked to show.
class FakeFileManager : public QDBusVirtualObject
{
public:
    // Holds one entry per ShowItems call: the call's first argument read as a string list, which
    // is the item URLs to show.
    QList<QStringList> shown;

    // Only org.freedesktop.FileManager1.ShowItems is recorded and answered; returning false for
    // any other message leaves it unhandled by this object. The reply is sent so the caller's call
    // gets an answer.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.FileManager1")
            || message.member() != QLatin1String("ShowItems"))
            return false;
        shown << message.arguments().value(0).toStringList();
        connection.send(message.createReply());
        return true;
    }
    // Returns no introspection data.
    QString introspect(const QString &) const override { return {}; }
};

// The base fixture supplies store, defaults and the open, settle and notice helpers used below.
class WorktreeListViewTest : public ReferenceScreenFixture
{
protected:
    TestRepo repo;
    QString feature; // a linked worktree on its own branch
    GitManager manager;
    // Members are built in declaration order, so manager must stay declared above this line
    // because the view model is built over it.
    RepositoryViewModel repositories{RepositoryViewModel::over(manager, store)};

    // The commit comes first because a linked worktree needs a commit to check out.
    void SetUp() override
    {
        repo.commitFile("a.txt", "one\n", "first");
        feature = repo.addWorktree("feature-wt", "feature");
    }
    // The view is sized and shown so that layout and selection run as on screen; initial, when
    // given, is the worktree path to select.
    std::unique_ptr<WorktreeListView> screen(GitWorkspaceViewModel *model,
                                             const std::optional<QString> &initial = std::nullopt)
    {
        auto view = std::make_unique<WorktreeListView>(model, &repositories, initial);
        view->resize(1000, 600);
        view->show();
        return view;
    }
    static bool exists(const QString &path) { return QFileInfo::exists(path); }
};

} // namespace

TEST_F(WorktreeListViewTest, ListsTheWorktreesAndMarksOnlyTheOpenOneAsCurrent)
{
    // An empty branch name gives a worktree on a detached HEAD, the third row below.
    const QString detached = repo.addWorktree("loose", QString());
    // Opened from the main folder, then from a linked one: the open one is current.
    for (const QString &open : {repo.path(), feature}) {
        auto model = this->open(open);
        auto view = screen(model.get());
        EXPECT_EQ(view->title(), "Worktrees");
        EXPECT_EQ(view->subtitle(), "3 个工作区");
        // Rows are keyed by worktree path, main folder first, then in the order they were added.
        EXPECT_EQ(rowKeys(view->listPane()->model()), (QStringList{repo.path(), feature, detached}));
        EXPECT_EQ(view->selectedKey(), std::optional<QString>(open)) << "the open folder is selected";
        for (const QString &path : rowKeys(view->listPane()->model())) {
            const bool current = path == open;
            EXPECT_EQ(rowOf(view->listPane()->model(), path)->badge, current ? "当前" : "") << path.toStdString();
            // Selecting a row turns the detail to page 1; page 0 is the placeholder shown when
            // nothing is selected.
            view->listPane()->listView()->setCurrentIndex(view->listPane()->model()->indexOfKey(path));
            ASSERT_EQ(view->detailPage(), 1);
            // The worktree that is open cannot be removed, so its remove button is disabled.
            EXPECT_EQ(view->removeButton()->isEnabled(), !current) << path.toStdString();
        }
    }

    auto model = open(repo);
    // Passing detached as the initial key opens the screen with its detail already showing.
    auto view = screen(model.get(), detached);
    EXPECT_EQ(rowOf(view->listPane()->model(), feature)->title, "feature-wt");
    EXPECT_EQ(rowOf(view->listPane()->model(), feature)->detail, "feature");
    EXPECT_EQ(rowOf(view->listPane()->model(), detached)->detail, "分离 HEAD");
    EXPECT_EQ(view->nameLabel()->fullText(), "loose");
    EXPECT_EQ(view->pathField()->text(), detached);
    EXPECT_EQ(view->branchLabel()->text(), "分离 HEAD");
    // The head label holds the first 12 characters of the worktree's HEAD commit id.
    EXPECT_EQ(view->headLabel()->text(), repo.head().left(12));
    EXPECT_EQ(view->stateLabel()->text(), "分离 HEAD");
    EXPECT_EQ(view->lockButton()->text(), "锁定");
}

// The flags are checked in the order locked, prunable, bare, detached. Each case sets every later
// flag true as well, so only this order gives the expected text; with no flag set the state reads
// as available.
TEST_F(WorktreeListViewTest, StateTextIsTheFirstFlagThatHolds)
{
    const struct
    {
        bool locked, prunable, bare, detached;
        const char *state;
    } cases[] = {
        {true, true, false, false, "已锁定"}, {false, true, true, true, "可清理"},
        {false, false, true, true, "裸仓库"}, {false, false, false, true, "分离 HEAD"},
        {false, false, false, false, "可用"},
    };
    for (const auto &c : cases) {
        GitWorktreeInfo worktree;
        worktree.isLocked = c.locked;
        worktree.isPrunable = c.prunable;
        worktree.isBare = c.bare;
        worktree.isDetached = c.detached;
        EXPECT_EQ(WorktreeListView::stateText(worktree), QString::fromUtf8(c.state));
    }
}

// With no repository open the model has no path, and an empty path must not resolve to the
// process's working folder.
TEST_F(WorktreeListViewTest, WithoutARepositoryNoWorktreeIsCurrent)
{
    auto model = makeModel();
    WorktreeListView view(model.get(), &repositories, std::nullopt);
    view.show();
    GitWorktreeInfo here;
    here.path = QDir::currentPath();
    EXPECT_FALSE(view.isCurrent(here)) << "an empty path must not stand for the working folder";
    EXPECT_EQ(view.subtitle(), "0 个工作区");
    EXPECT_EQ(view.detailPage(), 0);
    EXPECT_EQ(view.placeholder()->title(), "选择一个 Worktree");
}

TEST_F(WorktreeListViewTest, RemovalAsksFirstAndGitKeepsADirtyWorktree)
{
    const QString dirty = repo.addWorktree("dirty-wt", "dirty");
    // An untracked file makes this worktree dirty, so a plain git worktree remove refuses it.
    QFile(dirty + "/scratch.txt").open(QIODevice::WriteOnly);
    auto model = open(repo);
    auto view = screen(model.get(), feature);

    // Cancelling leaves nothing pending and removes nothing.
    view->removeButton()->click();
    QMessageBox *box = view->removeConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "确定移除 Worktree？");
    EXPECT_EQ(box->informativeText(), "有未提交变更的 Worktree 不会被强制删除。");
    // The path waits in pendingRemovePath while the box is open, and either button clears it.
    EXPECT_EQ(view->pendingRemovePath(), std::optional<QString>(feature));
    buttonWithText(box, "取消")->click();
    EXPECT_FALSE(view->pendingRemovePath().has_value());
    EXPECT_TRUE(exists(feature));

    view->removeButton()->click();
    buttonWithText(view->removeConfirmation(), "移除")->click();
    EXPECT_FALSE(view->pendingRemovePath().has_value());
    // The notice comes first; settle() then waits for the refresh before the folder and the row
    // are checked.
    ASSERT_TRUE(noticeIs(*model, "Worktree 已移除"));
    ASSERT_TRUE(settle(*model));
    EXPECT_FALSE(exists(feature));
    EXPECT_FALSE(view->listPane()->model()->indexOfKey(feature).isValid());
    // The removed worktree's neighbour is selected.
    EXPECT_EQ(view->detailPage(), 1);
    // The rows are main, feature, dirty; removing feature selects the row that followed it.
    EXPECT_EQ(view->listPane()->selectedRowKey(), std::optional<QString>(dirty));
    EXPECT_EQ(view->pathField()->text(), dirty);

    // The dirty one: git refuses and says why; the worktree stays.
    model->setNoticeMessage(std::nullopt);
    view->setSelectedKey(dirty);
    view->removeButton()->click();
    buttonWithText(view->removeConfirmation(), "移除")->click();
    const QString refused = awaitNotice(*model);
    EXPECT_TRUE(refused.startsWith("Git 命令执行失败")) << refused.toStdString();
    EXPECT_TRUE(exists(dirty + "/scratch.txt"));
    EXPECT_TRUE(view->listPane()->model()->indexOfKey(dirty).isValid());
}

TEST_F(WorktreeListViewTest, LockTogglesAndTheDetailFollows)
{
    auto model = open(repo);
    auto view = screen(model.get(), feature);
    view->lockButton()->click();
    ASSERT_TRUE(noticeIs(*model, "Worktree 已锁定"));
    // The button text changes only after the refreshed worktree list arrives, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return view->lockButton()->text() == "解锁"; }));
    EXPECT_EQ(view->stateLabel()->text(), "已锁定");
    // Settling before the second click makes the unlock act on the refreshed, locked state.
    ASSERT_TRUE(settle(*model));
    view->lockButton()->click();
    ASSERT_TRUE(noticeIs(*model, "Worktree 已解锁"));
    ASSERT_TRUE(waitUntil([&] { return view->lockButton()->text() == "锁定"; }));
    EXPECT_EQ(view->stateLabel()->text(), "可用");
}

TEST_F(WorktreeListViewTest, RevealAsksTheFileManagerAndElseOpensTheFolder)
{
    // A private bus keeps the fake file manager off the desktop's real session; without one the
    // test is skipped, or fails in CI.
    const PrivateSessionBus privateBus;
    if (!privateBus.problem().isEmpty())
        SKIP_OR_FAIL_IN_CI(privateBus.problem().toStdString());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    FakeFileManager fileManager;
    // The object is registered before the service name, so the path is ready by the time the name
    // can be reached.
    ASSERT_TRUE(bus.registerVirtualObject("/org/freedesktop/FileManager1", &fileManager));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));

    auto model = open(repo);
    auto view = screen(model.get(), feature);
    QList<QUrl> opened;
    // The folder opener is replaced so that the fallback is recorded instead of opening a real
    // window.
    view->setFolderOpener([&](const QUrl &folder) { opened << folder; });
    view->revealButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    // ShowItems receives a single file URL, the one for the worktree folder.
    EXPECT_EQ(fileManager.shown, (QList<QStringList>{{QUrl::fromLocalFile(feature).toString()}}));

    // Nobody answers: the folder holding the worktree opens instead.
    bus.unregisterService("org.freedesktop.FileManager1");
    bus.unregisterObject("/org/freedesktop/FileManager1");
    view->revealButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(QFileInfo(feature).absolutePath())}));
    // The count stays at 1, so the second reveal never reached the fake.
    EXPECT_EQ(fileManager.shown.size(), 1);
}

TEST_F(WorktreeListViewTest, OpeningAWorktreeMakesItTheRepositoryAndAFailureIsShown)
{
    auto model = open(repo);
    auto view = screen(model.get(), feature);
    view->openButton()->click();
    // Opening a worktree switches the repository view model to that worktree's folder.
    ASSERT_TRUE(waitUntil([&] { return repositories.currentRepository().has_value(); }));
    EXPECT_EQ(repositories.currentRepository()->path, feature);

    // The folder is gone (git still lists it until a prune).
    QDir(feature).removeRecursively();
    view->openButton()->click();
    ASSERT_TRUE(waitUntil([&] { return repositories.errorMessage().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return model->noticeMessage().has_value(); }));
    EXPECT_EQ(model->noticeMessage(), repositories.errorMessage());
}

TEST_F(WorktreeListViewTest, SelectionFollowsTheDestinationAndTheSidebar)
{
    // Registering the reference destinations lets the factory build this screen from sidebar
    // items.
    DestinationFactory factory;
    registerReferenceDestinations(factory);
    auto model = open(repo);
    ScreenEnvironment environment;
    environment.workspace = model.get();
    environment.repository = &repositories;
    // A page built for one worktree item starts with that worktree selected.
    std::unique_ptr<ScreenPage> page(factory.create(environment, SidebarItem::worktree(feature)));
    auto *view = dynamic_cast<WorktreeListView *>(page.get());
    ASSERT_NE(view, nullptr);
    view->show();
    EXPECT_EQ(view->selectedKey(), std::optional<QString>(feature));
    // showItem on an existing page moves the selection in the list too, without building a new
    // page.
    view->showItem(SidebarItem::worktree(repo.path()));
    EXPECT_EQ(view->selectedKey(), std::optional<QString>(repo.path()));
    EXPECT_EQ(view->listPane()->selectedRowKey(), std::optional<QString>(repo.path()));

    // A path that no worktree has leaves the detail on the placeholder page.
    std::unique_ptr<ScreenPage> missing(factory.create(environment, SidebarItem::worktree("/nowhere")));
    missing->show();
    EXPECT_EQ(static_cast<WorktreeListView *>(missing.get())->detailPage(), 0);
    // The item for all worktrees maps to the same view type.
    std::unique_ptr<ScreenPage> all(factory.create(environment, SidebarItem(SidebarItem::Kind::worktrees)));
    EXPECT_NE(dynamic_cast<WorktreeListView *>(all.get()), nullptr);
}

// ---- Parent folders ---------------------------------------------------------------------------

TEST_F(WorktreeListViewTest, ParentFoldersStartWithTheSiblingFolderAndAreKeptInTheSettings)
{
    auto model = open(repo);
    auto view = screen(model.get());
    WorktreeParentControls *controls = view->parentControls();
    // aboutToShow is emitted first, as a real opening would, so any rebuild done on showing runs
    // before the texts are read.
    const auto menuTexts = [&] {
        emit controls->menu()->aboutToShow();
        return actionTexts(controls->menu());
    };
    const QString sibling = "项目同级 — 仓库父目录下的 Worktrees 文件夹";
    const QString codex = "Codex — ~/.codex/worktrees/<仓库>";
    const QString claude = "Claude Code — 仓库内 .claude/worktrees";

    // At the start only the sibling entry exists; its folder is Worktrees inside the repository's
    // parent folder.
    EXPECT_EQ(controls->picker()->count(), 1);
    EXPECT_EQ(controls->picker()->currentText(), "项目同级");
    EXPECT_EQ(controls->directoryLabel()->fullText(), QFileInfo(repo.path()).absolutePath() + "/Worktrees");
    EXPECT_TRUE(controls->warning()->isHidden());
    // The section heading is a separator that carries its title.
    EXPECT_EQ(menuTexts(), (QStringList{"—", sibling, codex, claude, "自定义目录…"}));
    EXPECT_EQ(controls->menu()->actions().first()->text(), "快捷添加");
    // A preset that is already among the entries is disabled in the quick-add list.
    EXPECT_FALSE(actionWithText(controls->menu(), sibling)->isEnabled());
    EXPECT_TRUE(actionWithText(controls->menu(), codex)->isEnabled());

    // A quick add is stored and made active; the removal item appears.
    actionWithText(controls->menu(), claude)->trigger();
    // Entries are kept in the settings as a JSON array, with the active entry's id kept under a
    // separate key.
    const QJsonArray stored =
        QJsonDocument::fromJson(defaults.defaults().data("ravidiv.worktreeParentEntries").value_or("")).array();
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(1).toObject().value("preset").toString(), "claudeCode");
    EXPECT_EQ(defaults.defaults().string("ravidiv.worktreeActiveParentEntry"), std::optional<QString>("claudeCode"));
    EXPECT_EQ(controls->picker()->currentText(), "Claude Code");
    EXPECT_EQ(controls->directoryLabel()->fullText(), repo.path() + "/.claude/worktrees");
    // The warning appears because the Claude Code folder lies inside the repository.
    EXPECT_FALSE(controls->warning()->isHidden()) << "the folder is inside the repository";
    EXPECT_EQ(menuTexts(),
              (QStringList{"—", sibling, codex, claude, "自定义目录…", "—", "从常用目录移除「Claude Code」"}));
    EXPECT_FALSE(actionWithText(controls->menu(), claude)->isEnabled());

    // The picker chooses; removing the active entry activates the first.
    controls->picker()->setCurrentIndex(0);
    emit controls->picker()->activated(0);
    EXPECT_EQ(model->activeWorktreeParentID(), "sibling");
    controls->picker()->setCurrentIndex(1);
    emit controls->picker()->activated(1);
    EXPECT_EQ(model->activeWorktreeParentID(), "claudeCode");
    // Rebuilding the menu brings back the removal item for the active entry as its last action.
    menuTexts();
    // Removing the active entry makes the first entry, sibling, active and stores that in the
    // settings.
    controls->menu()->actions().last()->trigger();
    EXPECT_EQ(model->worktreeParentEntries().size(), 1);
    EXPECT_EQ(model->activeWorktreeParentID(), "sibling");
    EXPECT_EQ(defaults.defaults().string("ravidiv.worktreeActiveParentEntry"), std::optional<QString>("sibling"));
    EXPECT_TRUE(controls->warning()->isHidden());
}

TEST_F(WorktreeListViewTest, ACustomFolderComesFromTheFolderDialogOnce)
{
    QTemporaryDir chosen;
    // The canonical path is used because the entry id and the labels are compared against this
    // exact text.
    const QString folder = QDir(chosen.path()).canonicalPath();
    auto model = open(repo);
    auto view = screen(model.get());
    WorktreeParentControls *controls = view->parentControls();

    controls->chooseCustomFolder();
    // QPointer because the dialog is deleted after it closes; the wait below relies on it becoming
    // null.
    QPointer<QFileDialog> dialog = controls->folderDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "选择 Worktree 父级目录");
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "选择");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    expectSheetWindow(dialog);
    dialog->reject();
    EXPECT_EQ(model->worktreeParentEntries().size(), 1) << "cancelling adds nothing";
    EXPECT_EQ(model->activeWorktreeParentID(), "sibling");

    // The first dialog must be gone before a second one is asked for.
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    controls->chooseCustomFolder();
    dialog = controls->folderDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(folder);
    dialog->selectFile(folder);
    // Cast to QDialog to reach the public accept; virtual dispatch still runs the file dialog's
    // own accept.
    static_cast<QDialog *>(dialog.data())->accept();
    ASSERT_EQ(model->worktreeParentEntries().size(), 2);
    // A custom entry's id is "custom:" followed by the folder path, and the picker shows the
    // folder's name.
    EXPECT_EQ(model->activeWorktreeParentID(), "custom:" + folder);
    EXPECT_EQ(controls->picker()->currentText(), QFileInfo(folder).fileName());
    EXPECT_EQ(controls->directoryLabel()->fullText(), folder);

    // The same folder written with a trailing "/" is the same entry.
    model->addCustomWorktreeParent(folder + "/");
    EXPECT_EQ(model->worktreeParentEntries().size(), 2);
    EXPECT_EQ(controls->picker()->count(), 2);
}

// ---- Create sheet -----------------------------------------------------------------------------

class CreateWorktreeSheetTest : public ReferenceScreenFixture
{
protected:
    TestRepo repo;
    QTemporaryDir parentDir;
    QString parent;

    void SetUp() override
    {
        // Branch "other" is made at the first commit, then feature/login is checked out, so it
        // becomes the current branch.
        repo.commitFile("a.txt", "one\n", "first").branch("other").checkoutNew("feature/login");
        parent = QDir(parentDir.path()).canonicalPath();
    }
    std::unique_ptr<GitWorkspaceViewModel> openWithParent()
    {
        auto model = open(repo);
        model->addCustomWorktreeParent(parent);
        model->selectWorktreeParent("sibling"); // the sheet's own choice picks the custom one
        return model;
    }
    // Picks the parent by its entry id held as item data, not by its label.
    static void chooseParent(WorkspaceCreateWorktreeSheet *sheet, const QString &id)
    {
        sheet->parentPicker()->setCurrentIndex(sheet->parentPicker()->findData(id));
    }
};

TEST_F(CreateWorktreeSheetTest, DefaultsComeFromTheCurrentBranchAndASourceRewritesTheNames)
{
    auto model = openWithParent();
    // No repository view model is passed; these tests use only the create sheet.
    WorktreeListView view(model.get(), nullptr, std::nullopt);
    view.show();
    view.createButton()->click();
    QPointer<WorkspaceCreateWorktreeSheet> sheet = view.createSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->headingLabel()->text(), "新建 Worktree");
    EXPECT_EQ(sheet->sourcePicker()->currentText(), "feature/login");
    // The directory default is the branch name with "/" turned into "-", and the new branch is
    // "worktree/<directory>-copy".
    EXPECT_EQ(sheet->directoryField()->text(), "feature-login");
    EXPECT_EQ(sheet->newBranchField()->text(), "worktree/feature-login-copy");
    EXPECT_EQ(sheet->parentPicker()->currentData().toString(), "sibling");
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());

    // Another source replaces edited names.
    sheet->directoryField()->setText("mine");
    sheet->newBranchField()->setText("mine");
    const int other = sheet->sourcePicker()->findData("other");
    sheet->sourcePicker()->setCurrentIndex(other);
    // activated is what rewrites the names; choosing a source this way replaces the edited texts.
    emit sheet->sourcePicker()->activated(other);
    EXPECT_EQ(sheet->sourceBranch(), "other");
    EXPECT_EQ(sheet->directoryField()->text(), "other");
    EXPECT_EQ(sheet->newBranchField()->text(), "worktree/other-copy");

    // The preview keeps the spaces as typed; the sheet's parent choice is its own.
    chooseParent(sheet, "custom:" + parent);
    sheet->directoryField()->setText(" x ");
    // The preview is the parent path, a slash and the typed name unchanged.
    EXPECT_EQ(sheet->previewPath(), parent + "/ x ");
    // Choosing a parent in the sheet leaves the workspace's active parent as it was.
    EXPECT_EQ(model->activeWorktreeParentID(), "sibling");

    // The enabled rule: a blank new branch counts only while the switch is on.
    sheet->newBranchField()->setText("  ");
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->newBranchToggle()->setChecked(false);
    EXPECT_FALSE(sheet->isNewBranchRowShown());
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    sheet->directoryField()->setText(" \n");
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
}

TEST_F(CreateWorktreeSheetTest, CreatesInsideTheChosenParentOnly)
{
    // Cases: a padded name is trimmed, no new branch checks out the source branch itself, and ".."
    // is refused because it escapes the parent.
    const struct
    {
        const char *directory;
        bool newBranch;
        const char *notice; // the notice, or the refusal shown in the sheet
        const char *created; // folder under the parent, or none
        const char *branch; // the worktree's branch
    } cases[] = {
        {"  feature-x ", true, "Worktree feature-x 已创建", "feature-x", "worktree/other-copy"},
        {"plain", false, "Worktree plain 已创建", "plain", "other"},
        {"..", true, "Worktree 必须创建在指定父级目录内", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.directory);
        auto model = openWithParent();
        // A snapshot of the branch refs, used to show that no branch was made.
        const QString branchesBefore = refs(repo, "refs/heads");
        // The window gives the sheet a parent to open over.
        QWidget window;
        QPointer<WorkspaceCreateWorktreeSheet> sheet = new WorkspaceCreateWorktreeSheet(model.get(), &window);
        sheet->open();
        const int other = sheet->sourcePicker()->findData("other");
        emit sheet->sourcePicker()->activated(other);
        chooseParent(sheet, "custom:" + parent);
        sheet->newBranchToggle()->setChecked(c.newBranch);
        sheet->directoryField()->setText(QString::fromUtf8(c.directory));
        sheet->primaryButton()->click();
        if (!c.created) {
            // Refused inside the sheet, which stays with what was typed.
            ASSERT_TRUE(waitUntil([&] { return sheet->isRefusalShown(); }));
            EXPECT_EQ(sheet->refusalLabel()->text(), QString::fromUtf8(c.notice));
            EXPECT_EQ(sheet->directoryField()->text(), QString::fromUtf8(c.directory));
            EXPECT_FALSE(model->noticeMessage().has_value());
            // After a refusal the parent folder is still empty and no branch was added.
            EXPECT_EQ(QDir(parent).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
            EXPECT_EQ(refs(repo, "refs/heads"), branchesBefore);
            sheet->reject();
            continue;
        }
        ASSERT_TRUE(noticeIs(*model, QString::fromUtf8(c.notice)));
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "the sheet closes once it has made the worktree";
        ASSERT_TRUE(settle(*model));
        const QString path = parent + "/" + c.created;
        QString head;
        // symbolic-ref run inside the new worktree names the branch that it checked out.
        ASSERT_EQ(repo.gitStatus({"-C", path, "symbolic-ref", "--short", "HEAD"}, &head), 0);
        EXPECT_EQ(head.trimmed(), QString::fromUtf8(c.branch));
        if (!c.newBranch)
            EXPECT_EQ(refs(repo, "refs/heads"), branchesBefore) << "no branch was made";
        // Force-removing the worktree lets the next case start with an empty parent.
        repo.git({"worktree", "remove", "--force", path});
    }
}

/*
 * Tests TagListView and WorkspaceCreateTagSheet on a repository with an annotated tag v1 on the
 * first commit and a lightweight tag v2 on a later commit without a message. Covered are ordering
 * and the first selection, what rows and details show for each kind of tag, the empty state,
 * pushing to the default remote, deleting after a confirmation, and creating tags with an optional
 * push. Each test opens a workspace model on a TestRepo, builds the view or a sheet, acts through
 * buttons, menus and sheets, then waits for the model's notice before checking refs with git.
 */
#include "Views/References/TagListView.h"

#include "ReferenceScreenSupport.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/References/ReferenceDestinations.h"
#include "Views/References/ReferenceListPane.h"
#include "Views/Shell/DestinationFactory.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>

namespace {

class TagListViewTest : public ReferenceScreenFixture
{
protected:
    TestRepo repo;
    // Set only by addOrigin; without it the repository has no remote.
    std::unique_ptr<TestRepo> origin;

    // v1 annotated on the first commit; v2 lightweight on a later commit without a message,
    // so v2 is the newer one.
    void SetUp() override
    {
        // A message makes v1 an annotated tag on the first commit.
        repo.commitFile("a.txt", "one\n", "first").tag("v1", "first release");
        repo.commitFile("b.txt", "two\n", "second");
        // The empty commit with an empty message leaves v2's commit without a subject.
        repo.git({"commit", "--allow-empty", "--allow-empty-message", "-m", ""});
        repo.tag("v2");
    }
    void addOrigin()
    {
        origin = TestRepo::bare();
        repo.addRemote("origin", origin->path());
    }
    static bool hasTag(const TestRepo &repository, const QString &tag)
    {
        return repository.gitStatus({"rev-parse", "--verify", "-q", "refs/tags/" + tag}) == 0;
    }
    static QString shortHash(const TestRepo &repository, const QString &revision)
    {
        // Abbreviated hash of any revision; "^{commit}" peels an annotated tag to its commit.
        return repository.git({"rev-parse", "--short", revision}).trimmed();
    }
};

} // namespace

TEST_F(TagListViewTest, NewestTagIsSelectedAndAnEmptySubjectShowsTheHash)
{
    auto model = open(repo);
    TagListView view(model.get(), std::nullopt);
    view.resize(1000, 600);
    view.show();

    EXPECT_EQ(view.title(), "标签");
    EXPECT_EQ(view.subtitle(), "2 个标签");
    // Newest first, so v2 comes before v1 and is selected when no initial key is given.
    EXPECT_EQ(rowKeys(view.listPane()->model()), (QStringList{"v2", "v1"}));
    EXPECT_EQ(view.selectedKey(), std::optional<QString>("v2"));
    EXPECT_EQ(view.listPane()->selectedRowKey(), std::optional<QString>("v2"));

    const ReferenceRow *v2 = rowOf(view.listPane()->model(), "v2");
    ASSERT_NE(v2, nullptr);
    // With no subject, the row's detail falls back to the short hash, the same text as trailing.
    EXPECT_EQ(v2->detail, shortHash(repo, "v2"));
    EXPECT_EQ(v2->trailing, shortHash(repo, "v2"));
    EXPECT_EQ(v2->symbolTint, ReferenceTint::indigo);
    ASSERT_EQ(view.detailPage(), 1);
    EXPECT_EQ(view.nameLabel()->fullText(), "v2");
    EXPECT_EQ(view.subjectLabel()->text(), "这个标签没有附加说明。");
    EXPECT_EQ(view.hashLabel()->text(), shortHash(repo, "v2"));
    EXPECT_NE(view.dateLabel()->text(), "未知");

    // The annotated tag: its own note, and the commit it marks (never the tag object's hash).
    view.listPane()->listView()->setCurrentIndex(view.listPane()->model()->indexOfKey("v1"));
    EXPECT_EQ(view.selectedKey(), std::optional<QString>("v1"));
    EXPECT_EQ(view.subjectLabel()->text(), "first release");
    EXPECT_EQ(rowOf(view.listPane()->model(), "v1")->detail, "first release");
    // An annotated tag's hash label shows the peeled commit, which differs from the tag object's
    // hash.
    EXPECT_EQ(view.hashLabel()->text(), shortHash(repo, "v1^{commit}"));
    EXPECT_NE(view.hashLabel()->text(), shortHash(repo, "refs/tags/v1"));
}

TEST_F(TagListViewTest, AnAnnotatedAndALightweightTagOnOneCommitShowThatCommit)
{
    TestRepo side;
    side.commitFile("a.txt", "one\n", "first").commitFile("b.txt", "two\n", "Fix the parser");
    side.tag("v1.1", "release notes");
    side.tag("light");
    auto model = open(side);
    TagListView view(model.get(), QStringLiteral("v1.1"));
    view.resize(1000, 600);
    view.show();
    const QString commit = shortHash(side, "HEAD");
    // The annotated tag object must hash differently from the commit, or the hash checks could not
    // tell them apart.
    ASSERT_NE(commit, shortHash(side, "refs/tags/v1.1"));

    const struct
    {
        const char *name;
        QString rowDetail;
        QString note;
    } cases[] = {
        {"v1.1", "release notes", "release notes"},
        {"light", "Fix the parser", "Fix the parser"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // showItem moves the selection while the screen stays shown.
        view.showItem(SidebarItem::tag(c.name));
        ASSERT_EQ(view.detailPage(), 1);
        const ReferenceRow *row = rowOf(view.listPane()->model(), c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->trailing, commit);
        EXPECT_EQ(row->detail, c.rowDetail);
        // The note is the tag message for the annotated tag and the commit subject for the
        // lightweight one.
        EXPECT_EQ(view.subjectLabel()->text(), c.note);
        EXPECT_EQ(view.hashLabel()->text(), commit);
        EXPECT_EQ(view.commitSubjectLabel()->text(), "Fix the parser");
        EXPECT_NE(view.commitDateLabel()->text(), "未知");
        EXPECT_NE(view.dateLabel()->text(), "未知");
    }
}

TEST_F(TagListViewTest, SelectionFollowsTheDestinationAndTheSidebar)
{
    DestinationFactory factory;
    registerReferenceDestinations(factory);
    auto model = open(repo);
    ScreenEnvironment environment;
    environment.workspace = model.get();
    std::unique_ptr<ScreenPage> page(factory.create(environment, SidebarItem::tag("v1")));
    auto *view = dynamic_cast<TagListView *>(page.get());
    ASSERT_NE(view, nullptr);
    view->show();
    EXPECT_EQ(view->selectedKey(), std::optional<QString>("v1"));
    view->showItem(SidebarItem::tag("v2"));
    EXPECT_EQ(view->selectedKey(), std::optional<QString>("v2"));

    // An unknown tag is kept as the selection while the placeholder page is shown.
    std::unique_ptr<ScreenPage> missing(factory.create(environment, SidebarItem::tag("nope")));
    missing->show();
    auto *other = static_cast<TagListView *>(missing.get());
    EXPECT_EQ(other->selectedKey(), std::optional<QString>("nope"));
    EXPECT_EQ(other->detailPage(), 0);
    EXPECT_EQ(other->placeholder()->title(), "选择一个标签");
    // Registering the reference destinations also registers the create-tag sheet.
    EXPECT_TRUE(factory.hasSheet(DestinationFactory::Sheet::createTag));
}

TEST_F(TagListViewTest, WithoutTagsTheScreenSaysSo)
{
    TestRepo bare;
    bare.commitFile("a.txt", "a\n", "first");
    auto model = open(bare);
    TagListView view(model.get(), std::nullopt);
    view.show();
    EXPECT_EQ(view.subtitle(), "0 个标签");
    EXPECT_EQ(view.detailPage(), 0);
    EXPECT_EQ(view.placeholder()->title(), "还没有标签");
}

TEST_F(TagListViewTest, PushMenuNamesTheDefaultRemoteOrSaysThereIsNone)
{
    auto model = open(repo);
    TagListView view(model.get(), std::nullopt);
    view.show();
    std::unique_ptr<QMenu> menu(view.tagMenu("v1"));
    // actionTexts shows a separator as a dash, so the menu is push, separator, delete.
    EXPECT_EQ(actionTexts(menu.get()), (QStringList{"推送到 远端", "—", "删除本地标签"}));
    menu->actions().first()->trigger();
    // Without remotes, the push item names a generic remote and triggering it only posts the
    // no-remote notice.
    EXPECT_TRUE(noticeIs(*model, "当前仓库没有可用远端"));

    repo.addRemote("backup", "https://example.com/backup.git");
    repo.addRemote("origin", "https://example.com/origin.git");
    // origin is preferred although backup was added first; refresh lets the model see both.
    ASSERT_TRUE(refresh(*model));
    EXPECT_EQ(view.pushMenuText(), "推送到 origin");
}

TEST_F(TagListViewTest, PushingOneTagSendsOnlyThatTag)
{
    addOrigin();
    auto model = open(repo);
    TagListView view(model.get(), QString("v1"));
    view.show();
    view.pushButton()->click();
    ASSERT_TRUE(noticeIs(*model, "标签 v1 已推送到 origin"));
    EXPECT_TRUE(hasTag(*origin, "v1"));
    // Only the chosen tag reaches origin; v2 stays local.
    EXPECT_FALSE(hasTag(*origin, "v2"));
}

TEST_F(TagListViewTest, DeleteAsksFirstAndRemovesOnlyTheLocalTag)
{
    addOrigin();
    repo.git({"push", "-q", "origin", "v1"});
    auto model = open(repo);
    TagListView view(model.get(), QString("v1"));
    view.show();

    // Cancelling leaves nothing pending and deletes nothing.
    view.deleteButton()->click();
    QMessageBox *box = view.deleteConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "确定删除本地标签？");
    EXPECT_EQ(box->informativeText(), "这里只删除本地标签，不会自动删除远端同名标签。");
    // pendingDeleteTag is set while the box is open and cleared on either answer.
    EXPECT_EQ(view.pendingDeleteTag(), std::optional<QString>("v1"));
    buttonWithText(box, "取消")->click();
    EXPECT_FALSE(view.pendingDeleteTag().has_value());
    EXPECT_TRUE(hasTag(repo, "v1"));

    // The row's menu asks for its own tag.
    std::unique_ptr<QMenu> menu(view.tagMenu("v1"));
    // The last action of the tag's menu is delete.
    menu->actions().last()->trigger();
    box = view.deleteConfirmation();
    ASSERT_NE(box, nullptr);
    QAbstractButton *remove = buttonWithText(box, "删除 v1");
    ASSERT_NE(remove, nullptr);
    remove->click();
    EXPECT_FALSE(view.pendingDeleteTag().has_value());
    ASSERT_TRUE(noticeIs(*model, "标签 v1 已删除"));
    ASSERT_TRUE(settle(*model));
    EXPECT_FALSE(hasTag(repo, "v1"));
    EXPECT_TRUE(hasTag(repo, "v2"));
    // Only the local tag is deleted; the pushed copy stays on origin.
    EXPECT_TRUE(hasTag(*origin, "v1")) << "the remote keeps its tag";
    // The deleted tag's neighbour is selected.
    EXPECT_EQ(view.detailPage(), 1);
    // The remaining neighbour v2 takes over the selection and the detail page.
    EXPECT_EQ(view.listPane()->selectedRowKey(), std::optional<QString>("v2"));
    EXPECT_EQ(view.nameLabel()->fullText(), "v2");
}

TEST_F(TagListViewTest, CreateSheetMakesLightweightOrAnnotatedTagsAndPushesWhenAsked)
{
    addOrigin();
    auto model = open(repo);
    TagListView view(model.get(), std::nullopt);
    view.show();

    view.createButton()->click();
    // A QPointer becomes null when the sheet is deleted, which is how the test sees it close.
    QPointer<WorkspaceCreateTagSheet> sheet = view.createSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->headingLabel()->text(), "新建标签");
    EXPECT_EQ(sheet->pushToggle()->text(), "创建后推送到 origin");
    EXPECT_TRUE(sheet->pushToggle()->isEnabled());
    EXPECT_FALSE(sheet->pushToggle()->isChecked());
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->nameField()->setText("  \n ");
    // Names made only of blanks or newlines leave the primary button disabled.
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());

    // A note of blanks makes a lightweight tag; nothing is pushed with the switch off.
    sheet->nameField()->setText("light");
    // A message of blanks counts as none, giving a lightweight tag, whose ref cat-file reports as
    // a commit.
    sheet->messageField()->setText("   ");
    sheet->primaryButton()->click();
    ASSERT_TRUE(noticeIs(*model, "标签 light 已创建"));
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(repo.git({"cat-file", "-t", "refs/tags/light"}).trimmed(), "commit");
    EXPECT_FALSE(hasTag(*origin, "light"));

    // A note makes it annotated; the switch pushes it under its trimmed name.
    ASSERT_TRUE(settle(*model));
    view.requestCreateTag();
    sheet = view.createSheet();
    ASSERT_NE(sheet, nullptr);
    // The surrounding spaces are trimmed, so the notice and the ref use v3.
    sheet->nameField()->setText(" v3 ");
    sheet->messageField()->setText("third release");
    sheet->pushToggle()->setChecked(true);
    sheet->primaryButton()->click();
    ASSERT_TRUE(noticeIs(*model, "标签 v3 已推送到 origin"));
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // cat-file reporting a tag object shows v3 is annotated.
    EXPECT_EQ(repo.git({"cat-file", "-t", "refs/tags/v3"}).trimmed(), "tag");
    EXPECT_TRUE(hasTag(*origin, "v3"));
}

TEST_F(TagListViewTest, AFailedCreatePushesNothing)
{
    addOrigin();
    auto model = open(repo);
    const QString before = refs(repo, "refs/tags");
    QWidget window;
    // Opened directly on a plain window, without a TagListView around it.
    QPointer<WorkspaceCreateTagSheet> sheet = new WorkspaceCreateTagSheet(model.get(), &window);
    sheet->open();
    // v1 exists here but not on origin: pushing after the failed create would send it.
    sheet->nameField()->setText("v1");
    sheet->pushToggle()->setChecked(true);
    sheet->primaryButton()->click();
    // Creating the existing v1 fails, and the refusal is shown on the sheet after the operation
    // ends.
    ASSERT_TRUE(waitUntil([&] { return sheet->isRefusalShown(); }));
    EXPECT_TRUE(sheet->refusalLabel()->text().startsWith("Git 命令执行失败"))
        << sheet->refusalLabel()->text().toStdString();
    EXPECT_TRUE(sheet->isVisible()) << "the refusal keeps the sheet with what was typed";
    EXPECT_EQ(sheet->nameField()->text(), "v1");
    EXPECT_FALSE(model->isRunningOperation());
    EXPECT_FALSE(model->noticeMessage().has_value()) << "no push notice either";
    // The push is skipped after the failed create, so origin gets no v1.
    EXPECT_FALSE(hasTag(*origin, "v1"));
    EXPECT_EQ(refs(repo, "refs/tags"), before);
}

TEST_F(TagListViewTest, PushSwitchNamesTheDefaultRemoteAndIsOffWithoutOne)
{
    const struct
    {
        QStringList remotes;
        const char *label;
        bool enabled;
    } cases[] = {
        {{"backup", "origin"}, "创建后推送到 origin", true},
        {{"backup"}, "创建后推送到 backup", true},
        {{}, "创建后推送到 远端", false},
    };
    for (const auto &c : cases) {
        TestRepo local;
        local.commitFile("a.txt", "a\n", "first");
        for (const QString &name : c.remotes)
            local.addRemote(name, "https://example.com/" + name + ".git");
        auto model = open(local);
        // Built without a parent, so the test deletes it at the end of each case.
        WorkspaceCreateTagSheet *sheet = new WorkspaceCreateTagSheet(model.get());
        EXPECT_EQ(sheet->pushToggle()->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(sheet->pushToggle()->isEnabled(), c.enabled);
        delete sheet;
    }
}

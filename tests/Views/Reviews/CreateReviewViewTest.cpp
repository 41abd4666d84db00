// The new request sheet on real repositories: its branches come from the window's snapshot,
// its creation goes through the review view model to a fake provider.
#include "Views/Reviews/CreateReviewView.h"

#include "Services/Hosting/HostingProviderError.h"
#include "Support/FakeChangeRequestProvider.h"
#include "ViewModels/ChangeRequestViewModel.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "ViewModels/WorkspaceViewModelFixture.h"
#include "Views/Operations/SpinnerButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

// Holds a temporary repository, the window's workspace and hosting view models, and a
// ChangeRequestViewModel whose every provider lookup returns the same fake. Because of that, every
// creation call lands where the test can inspect, answer or fail it.
class CreateReviewViewTest : public WorkspaceViewModelFixture
{
protected:
    ~CreateReviewViewTest() override
    {
        // Unanswered fake calls are cancelled first, so nothing the sheet started is still waiting
        // on the fake when the sheet is deleted.
        fake->cancelWaiting();
        // The QPointer is null if the sheet is already gone, for instance after a successful
        // create closed it, and deleting null does nothing.
        delete sheet;
    }

    // A repository whose branches are `branches` (the first made by the first commit, then
    // renamed), the window's view models over it, and the sheet open over the window.
    CreateReviewView &open(const QStringList &branches, const std::optional<QString> &currentBranch,
                           const QString &remote = QStringLiteral("git@github.com:octo/app.git"))
    {
        // Each call builds a new repository. A test that opens several times must delete the
        // previous sheet first, as the case loop below does.
        repo = std::make_unique<TestRepo>();
        // With no branches the repository gets no commit at all. That leaves the sheet with
        // nothing to pick, so it shows typed fields.
        if (!branches.isEmpty()) {
            repo->commitFile(QStringLiteral("README.md"), "# app\n", QStringLiteral("initial"));
            // git branch -m renames the branch created by the first commit, so the first listed
            // name need not be git's default branch name.
            repo->git({QStringLiteral("branch"), QStringLiteral("-m"), branches.first()});
            for (const QString &name : branches.mid(1))
                repo->branch(name);
        }
        workspace = WorkspaceViewModelFixture::open(*repo);
        Repository record = hostingFixture.repository(remote);
        record.path = repo->path();
        record.currentBranch = currentBranch;
        // The record takes this repository's path and the test's current branch. Awaiting the load
        // makes the hosting status ready before the sheet reads it.
        awaitFuture(hostingFixture.model->load(record));
        window.show();
        // The sheet reads branches from the workspace and the platform from the hosting model, so
        // both must be loaded before it is built.
        sheet = new CreateReviewView(viewModel, *hostingFixture.model, *workspace, &window);
        sheet->open();
        return *sheet;
    }

    std::unique_ptr<TestRepo> repo;
    HostingWorkspaceFixture hostingFixture;
    std::unique_ptr<GitWorkspaceViewModel> workspace;
    std::shared_ptr<FakeChangeRequestProvider> fake = std::make_shared<FakeChangeRequestProvider>();
    // The lambda copies the shared pointer, so the provider lives as long as the view model holds
    // the factory. fake is declared before viewModel, so it is initialised first.
    ChangeRequestViewModel viewModel{{[fake = fake](const HostingRepositoryContext &) { return fake; }}};
    QWidget window;
    // The QPointer nulls itself when the sheet is destroyed. The destructor and the success test
    // rely on this.
    QPointer<CreateReviewView> sheet;
};

} // namespace

TEST_F(CreateReviewViewTest, TheTargetIsMainMasterOrDevelopElseAnotherBranch)
{
    struct Case
    {
        const char *name;
        QStringList branches;
        QString current;
        QString target;
    };
    // Target choice: main is taken even beside develop. When master is the source, develop is
    // taken. When none of the three exists apart from the source, the remaining branch is the
    // target.
    const Case cases[] = {
        {"main beside develop", {"feature/x", "develop", "main"}, "feature/x", "main"},
        {"master is the source", {"master", "develop"}, "master", "develop"},
        {"none of the three", {"main", "release"}, "main", "release"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CreateReviewView &view = open(c.branches, c.current);
        EXPECT_EQ(view.sourceBranch(), c.current);
        EXPECT_EQ(view.targetBranch(), c.target);
        ASSERT_TRUE(view.sourcePicker());
        EXPECT_EQ(view.sourcePicker()->currentText(), c.current);
        EXPECT_EQ(view.targetPicker()->currentText(), c.target);
        QStringList sorted = c.branches;
        std::sort(sorted.begin(), sorted.end());
        // The branch list is compared with a sorted copy, so the names come back in alphabetical
        // order, not creation order.
        EXPECT_EQ(view.localBranchNames(), sorted);
        EXPECT_FALSE(view.sameBranchWarning()->isVisible());
        EXPECT_EQ(view.subtitleLabel()->text(), "GitHub · octo/app");
        // The sheet is deleted on every pass, so the next open() builds a new repository and sheet
        // with no old sheet still over the window.
        delete sheet;
    }
}

TEST_F(CreateReviewViewTest, OnlyTheCurrentBranchWarnsAndKeepsCreateDisabled)
{
    CreateReviewView &view = open({QStringLiteral("main")}, QStringLiteral("main"));
    view.titleField()->setText(QStringLiteral("Add x"));
    // With a single branch, source and target both fall on main. A title alone then cannot enable
    // creation.
    EXPECT_EQ(view.sourceBranch(), "main");
    EXPECT_EQ(view.targetBranch(), "main");
    EXPECT_TRUE(view.sameBranchWarning()->isVisible());
    EXPECT_FALSE(view.createButton()->isEnabled());
}

TEST_F(CreateReviewViewTest, WithoutBranchesTheBranchesAreTypedAndSentAsTyped)
{
    CreateReviewView &view = open({}, std::nullopt, QStringLiteral("git@gitlab.com:group/app.git"));
    // No branches means no pickers, only line edits. The source starts empty and the target starts
    // at main.
    EXPECT_FALSE(view.sourcePicker());
    ASSERT_TRUE(view.sourceField());
    EXPECT_EQ(view.sourceField()->text(), "");
    EXPECT_EQ(view.targetField()->text(), "main");
    EXPECT_EQ(view.subtitleLabel()->text(), "GitLab · group/app");
    QTest::keyClicks(view.titleField(), QStringLiteral("  Add y "));
    // A title with no source branch is not enough to enable the create button.
    EXPECT_FALSE(view.createButton()->isEnabled());
    QTest::keyClicks(view.sourceField(), QStringLiteral(" feature/y"));
    EXPECT_TRUE(view.createButton()->isEnabled());
    view.bodyEditor()->setPlainText(QStringLiteral(" \n \t\n"));
    view.reviewersField()->setText(QStringLiteral(" a, ,b ,,"));
    view.draftToggle()->setChecked(true);
    // input() trims the title, turns a blank body into nullopt and splits the reviewers. The
    // source branch is passed exactly as typed, leading space included.
    const CreateChangeRequestInput input = view.input();
    EXPECT_EQ(input.title, "Add y");
    EXPECT_EQ(input.body, std::nullopt);
    EXPECT_EQ(input.sourceBranch, " feature/y");
    EXPECT_EQ(input.targetBranch, "main");
    EXPECT_EQ(input.reviewers, (QList<QString>{"a", "b"}));
    EXPECT_TRUE(input.isDraft);
}

TEST_F(CreateReviewViewTest, ReviewersAreSplitAtAsciiCommasOnly)
{
    const std::pair<const char *, QList<QString>> cases[] = {
        {" a, ,b ,,", {"a", "b"}},
        {"a，b", {"a，b"}},
        {" , ,, ", {}},
        {"b,a,b", {"b", "a", "b"}},
    };
    for (const auto &[text, names] : cases)
        EXPECT_EQ(CreateReviewView::reviewerNames(QString::fromUtf8(text)), names) << text;
}

TEST_F(CreateReviewViewTest, AFailureStaysInTheSheetAndASuccessClosesIt)
{
    CreateReviewView &view = open({QStringLiteral("feature/x"), QStringLiteral("main")}, QStringLiteral("feature/x"));
    view.titleField()->setText(QStringLiteral("Add x"));
    view.bodyEditor()->setPlainText(QStringLiteral("  why\n"));
    // The sheet must be the active window for the key press to reach the focused create button.
    QApplication::setActiveWindow(&view);
    view.createButton()->setFocus();
    QTest::keyClick(view.createButton(), Qt::Key_Space);
    EXPECT_TRUE(view.isCreating());
    EXPECT_FALSE(view.createButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() == 1; }));
    // The body is sent trimmed, so "  why\n" reaches the provider as "why".
    EXPECT_EQ(fake->calls().at(0).input.body, "why");
    // The failure is turned into a message built from the platform name and the provider's text.
    // It appears inside the sheet, and the typed title is kept.
    fake->fail(0, HostingProviderError::unsupportedOperation(HostingPlatform::github, "找不到评审人"));
    ASSERT_TRUE(waitUntil([&] { return !view.isCreating(); }));
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.errorSection()->isVisible());
    EXPECT_EQ(view.errorText()->text(), "GitHub 当前不支持操作：找不到评审人");
    EXPECT_TRUE(view.createButton()->isEnabled());
    EXPECT_TRUE(view.createButton()->hasFocus()); // pressed again with the keyboard, not "取消"
    EXPECT_EQ(view.titleField()->text(), "Add x");

    // Another attempt hides the old error at once, and closes the sheet once the list shows it.
    ChangeRequest created;
    created.id = {HostingPlatform::github, QStringLiteral("github.com"), QStringLiteral("octo/app"), 12};
    // From here, create and list answer at once. Only the detail load of the new request is left
    // for the test to answer.
    fake->answerAtOnce(QStringLiteral("createChangeRequest"), [created](const auto &) { return created; });
    fake->answerAtOnce(QStringLiteral("listChangeRequests"),
                       [created](const auto &) { return QList<ChangeRequest>{created}; });
    view.createButton()->click();
    EXPECT_FALSE(view.errorSection()->isVisible());
    // Four calls so far: the failed create, the new create, the list reload and the detail load of
    // request 12, which is index 3.
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() == 4; }));
    EXPECT_TRUE(view.isVisible()); // the request's detail is still loading
    fake->answer(3, created);
    // The sheet may delete itself when it closes, so the wait accepts either a null QPointer or a
    // hidden sheet.
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    // After success the view model selects the request the provider created.
    EXPECT_EQ(viewModel.selectedRequest(), created);
}

TEST_F(CreateReviewViewTest, ReturnInTheTitleCreatesOnceAndNothingWithoutATitle)
{
    CreateReviewView &view = open({QStringLiteral("feature/x"), QStringLiteral("main")}, QStringLiteral("feature/x"));
    QApplication::setActiveWindow(&view);
    view.titleField()->setFocus();
    // Return with an empty title starts nothing and calls no provider.
    QTest::keyClick(view.titleField(), Qt::Key_Return);
    EXPECT_FALSE(view.isCreating());
    EXPECT_EQ(fake->callCount(), 0);

    QTest::keyClicks(view.titleField(), QStringLiteral("Add x"));
    QTest::keyClick(view.titleField(), Qt::Key_Return);
    // With a title, Return in the field creates just as the button does.
    EXPECT_TRUE(view.isCreating());
    ASSERT_TRUE(waitUntil([&] { return fake->callCount() == 1; }));
    EXPECT_EQ(fake->calls().at(0).input.title, "Add x");
    QTest::keyClick(view.titleField(), Qt::Key_Return); // while it runs: nothing more
    EXPECT_EQ(fake->callCount(), 1);
}

TEST_F(CreateReviewViewTest, ANameGhOrGlabWouldTakeForAnOptionRunsNothing)
{
    CreateReviewView &view = open({}, std::nullopt);
    QTest::keyClicks(view.titleField(), QStringLiteral("Add x"));
    // The sheet rejects a source branch that starts with '-' before any provider call, since gh or
    // glab could read it as an option. The error stays in the sheet.
    QTest::keyClicks(view.sourceField(), QStringLiteral("-x"));
    view.createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !view.isCreating(); }));
    EXPECT_EQ(view.errorText()->text(), "源分支不能以“-”开头：-x");
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(fake->callCount(), 0);
}

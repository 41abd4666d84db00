// The new issue sheet over the window's hosting context for github.com/acme/app, the real gh
// provider answering from a fake gh.
#include "Views/Issues/CreateTaskView.h"

#include "Services/Hosting/GitHubProviderFixture.h"
#include "Utilities/ColorPalette.h"
#include "Support/AwaitFuture.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "ViewModels/WorkItemViewModel.h"
#include "Views/Common/Spinner.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The issue URL that gh prints on create is built from this address plus /issues/9.
const QString kCreateTaskWeb = QStringLiteral("https://github.com/acme/app");

class CreateTaskViewTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    // Signs alice in before the load so the context has an identity, then registers answers for
    // label creation, for viewing issue 9 and for the issue list, which run after a create
    // succeeds. Showing the window lets the window-modal sheet become active.
    CreateTaskViewTest()
    {
        githubReady(QStringLiteral("github.com"), QStringLiteral("alice"));
        awaitFuture(model->load(repository(QStringLiteral("https://github.com/acme/app.git"))));
        gh.onPrefix({"label", "create"}, FakeCli::output(""));
        gh.onPrefix({"issue", "view", "9"},
                    FakeCli::output(issueJSON(9, kCreateTaskWeb, {"priority:p2", "status:todo"})));
        gh.onPrefix({"issue", "list"},
                    FakeCli::output("[" + issueJSON(9, kCreateTaskWeb, {"priority:p2", "status:todo"}) + "]"));
        window.show();
    }

    // The sheet deletes itself after a successful create; the QPointer is then null, and deleting
    // it does nothing.
    ~CreateTaskViewTest() override { delete sheet; }

    CreateTaskView &open()
    {
        // Held in a QPointer so tests can wait for !sheet when the sheet goes away.
        sheet = new CreateTaskView(viewModel, *model, &window);
        sheet->open();
        return *sheet;
    }

    // The recorded gh calls whose first two arguments are "issue create", in the order they were
    // made.
    QList<QStringList> creates() const
    {
        QList<QStringList> calls;
        for (const FakeCli::Invocation &call : gh.invocations()) {
            if (call.arguments.mid(0, 2) == QStringList({"issue", "create"}))
                calls.append(call.arguments);
        }
        return calls;
    }

    WorkItemViewModel viewModel;
    QWidget window;
    QPointer<CreateTaskView> sheet;
};

} // namespace

TEST(CreateTaskViewLists, CommaListsSplitAtTheAsciiCommaAndKeepOrderAndRepeats)
{
    struct Case
    {
        QString text;
        QList<QString> names;
    };
    // "a, ,b,,a" splits into a, " ", b, "" and a; trimming and dropping empty pieces leaves a, b,
    // a. The full-width comma in "a，b" does not split, and U+3000, tabs and newlines are trimmed.
    const Case cases[] = {
        {"a, ,b,,a", {"a", "b", "a"}},
        {"a，b", {"a，b"}},
        {"", {}},
        {" , ,\n,", {}},
        {"\u3000alice\u3000,\tbob\n", {"alice", "bob"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CreateTaskView::commaList(c.text), c.names);
    }
}

TEST(CreateTaskViewLists, LabelsGetStatusAndPriorityWithoutRepeatsInCodePointOrder)
{
    using S = WorkItemStatusCategory;
    using P = WorkItemPriorityCategory;
    struct Case
    {
        const char *name;
        QList<QString> typed;
        S status;
        P priority;
        QList<QString> labels;
    };
    // Typed names lose repeats, the chosen status label is always added, a priority label is added
    // unless priority is none, and the result is sorted by code point, so "B" (0x42) comes before
    // "a" (0x61).
    const Case cases[] = {
        {"the defaults", {}, S::todo, P::p2, {"priority:p2", "status:todo"}},
        {"repeats go, no priority adds none", {"ui", "docs", "ui"}, S::done, P::none, {"docs", "status:done", "ui"}},
        {"a typed status of another value stays",
         {"status:done"},
         S::todo,
         P::p2,
         {"priority:p2", "status:done", "status:todo"}},
        {"the chosen label typed too comes once",
         {"status:triage", "priority:p0"},
         S::triage,
         P::p0,
         {"priority:p0", "status:triage"}},
        {"upper case first",
         {"b", "B", "a"},
         S::inProgress,
         P::p3,
         {"B", "a", "b", "priority:p3", "status:in-progress"}},
        // U+FF5E sorts before U+1F41B by code point, after it by UTF-16 unit.
        {"past the BMP by code point",
         {"\U0001F41B", "\uFF5E"},
         S::todo,
         P::none,
         {"status:todo", "\uFF5E", "\U0001F41B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreateTaskView::labelNames(c.typed, c.status, c.priority), c.labels);
    }
}

TEST_F(CreateTaskViewTest, TheDefaultsSendTheirLabelsAndTheNewIssueIsSelected)
{
    // The 9 taken from the printed URL matches the issue that the view and list answers return,
    // which is what gets selected.
    gh.onPrefix({"issue", "create"}, FakeCli::output(kCreateTaskWeb.toUtf8() + "/issues/9\n"));
    CreateTaskView &view = open();
    EXPECT_EQ(view.headingLabel()->text(), "新建 Issue");
    EXPECT_EQ(view.detailLabel()->text(), "GitHub · acme/app");
    EXPECT_EQ(view.statusPicker()->currentText(), "待办");
    EXPECT_EQ(view.priorityPicker()->currentText(), "P2 中");
    EXPECT_EQ(view.size(), QSize(650, 650));
    EXPECT_FALSE(view.primaryButton()->isEnabled());
    // A title made only of whitespace still keeps the button disabled.
    view.titleField()->setText(QStringLiteral(" \n\t "));
    EXPECT_FALSE(view.primaryButton()->isEnabled());

    view.titleField()->setText(QStringLiteral("  Crash on start  "));
    view.bodyEditor()->setPlainText(QStringLiteral("\n\n"));
    view.milestoneField()->setText(QStringLiteral("   "));
    ASSERT_TRUE(view.primaryButton()->isEnabled());
    view.primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet; })); // closed on success
    ASSERT_EQ(creates().size(), 1);
    // The title is trimmed, a body of only newlines becomes "", and the blank milestone adds no
    // argument; the status and priority labels follow in sorted order.
    EXPECT_EQ(creates().at(0),
              QStringList({"issue", "create", "--repo", "acme/app", "--title", "Crash on start", "--body", "",
                           "--label", "priority:p2", "--label", "status:todo"}));
    ASSERT_TRUE(viewModel.selectedItem());
    EXPECT_EQ(viewModel.selectedItem()->id.number, 9);
}

TEST_F(CreateTaskViewTest, ARefusalShowsTheHostsTextInRedAndKeepsWhatWasTyped)
{
    // Assignees come before labels, and labels are sorted, so "x" follows the status label.
    const QStringList create{
        "issue",      "create", "--repo",     "acme/app", "--title", "Title",       "--body",  "Body <b>x</b>",
        "--assignee", "alice",  "--assignee", "bob",      "--label", "priority:p2", "--label", "status:in-progress",
        "--label",    "x"};
    // Refused once, then taken.
    gh.onEach(create,
              {FakeCli::failure("could not add label: 'x' not found\n"),
               FakeCli::output(kCreateTaskWeb.toUtf8() + "/issues/9\n")});
    CreateTaskView &view = open();
    view.titleField()->setText(QStringLiteral("Title"));
    view.bodyEditor()->setPlainText(QStringLiteral("Body <b>x</b>"));
    view.assigneesField()->setText(QStringLiteral("alice, bob"));
    view.labelsField()->setText(QStringLiteral("x"));
    // Index 2 sets status to in-progress, as the expected labels and the picker text below both
    // show.
    view.statusPicker()->setCurrentIndex(2);
    view.activateWindow();
    // The sheet itself, not only its window-modal parent.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &view; }));
    // Focus placed on the button by keyboard lets the test check that focus comes back to it after
    // the failure.
    view.primaryButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view.primaryButton()->hasFocus());
    view.primaryButton()->click();
    // While the request runs, the button is disabled and the spinner is visible.
    EXPECT_TRUE(view.isCreating());
    EXPECT_FALSE(view.primaryButton()->isEnabled());
    EXPECT_TRUE(view.spinner()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !view.isCreating(); }));

    // A refusal leaves the sheet open with everything that was typed.
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.errorRow()->isVisible());
    EXPECT_TRUE(view.errorText()->text().contains("could not add label: 'x' not found"));
    // Plain text keeps the host's message from being read as markup.
    EXPECT_EQ(view.errorText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.errorText()->palette().color(QPalette::WindowText),
              ColorPalette::systemRed().resolve(view.palette()));
    EXPECT_TRUE(view.primaryButton()->isEnabled());
    EXPECT_TRUE(view.primaryButton()->hasFocus()); // pressed from the keyboard, back on it
    EXPECT_FALSE(view.spinner()->isVisible());
    EXPECT_EQ(view.titleField()->text(), "Title");
    EXPECT_EQ(view.bodyEditor()->toPlainText(), "Body <b>x</b>");
    EXPECT_EQ(view.assigneesField()->text(), "alice, bob");
    EXPECT_EQ(view.statusPicker()->currentText(), "进行中");
    EXPECT_FALSE(viewModel.errorMessage()); // the sheet reports it, not the list

    // The next try clears the error first, and sends the same again.
    view.primaryButton()->click();
    // The error row is cleared at the click itself, before gh answers.
    EXPECT_FALSE(view.errorRow()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    ASSERT_EQ(creates().size(), 2);
    EXPECT_EQ(creates().at(0), create);
    EXPECT_EQ(creates().at(1), create);
}

TEST_F(CreateTaskViewTest, ClosedWhileTheHostWorksTheIssueIsStillCreatedAndSelected)
{
    // The create answer is made slow so the sheet can be closed while the request is still
    // running.
    gh.onPrefix({"issue", "create"}, slow(FakeCli::output(kCreateTaskWeb.toUtf8() + "/issues/9\n"), 1));
    CreateTaskView &view = open();
    view.titleField()->setText(QStringLiteral("Slow"));
    view.primaryButton()->click();
    // Waiting until gh has actually been called ensures the cancel happens in the middle of the
    // request.
    ASSERT_TRUE(waitUntil([&] { return creates().size() == 1; }));
    EXPECT_TRUE(view.cancelButton()->isEnabled());
    view.cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    // Closing the sheet does not stop the create: the result still reaches the view model, which
    // selects issue 9 and lists one item.
    ASSERT_TRUE(waitUntil([&] { return viewModel.selectedItem().has_value(); }));
    EXPECT_EQ(viewModel.selectedItem()->id.number, 9);
    EXPECT_EQ(viewModel.items().size(), 1);
}

TEST_F(CreateTaskViewTest, WithoutAnIdentityTheHeadingStandsAloneAndTheRefusalShows)
{
    // A model that never loaded a repository, so there is no identity and no project.
    const std::unique_ptr<HostingWorkspaceViewModel> none = makeModel(registry);
    sheet = new CreateTaskView(viewModel, *none, &window);
    sheet->open();
    EXPECT_EQ(sheet->headingLabel()->text(), "新建 Issue");
    EXPECT_FALSE(sheet->detailLabel()->isVisible());
    sheet->titleField()->setText(QStringLiteral("x"));
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->errorRow()->isVisible(); }));
    EXPECT_EQ(sheet->errorText()->text(), "当前仓库尚未识别为 GitHub 或 GitLab 仓库");
    // The refusal comes from the sheet itself; gh is never asked to create anything.
    EXPECT_TRUE(creates().isEmpty());
    // Deleted here because the sheet was built on none, which is destroyed at the end of this
    // body; the fixture's destructor then finds the QPointer null.
    delete sheet;
}

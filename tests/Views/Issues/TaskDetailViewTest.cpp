// The issue sheet over the window's hosting context for github.com/acme/app: what it shows of
// an issue, and its changes through the issue view model, to the real gh provider over a fake
// gh where the command line matters and to an in-memory host where the labels do.
#include "Views/Issues/TaskDetailView.h"

#include "Services/Hosting/GitHubProviderFixture.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeWorkItemProvider.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "ViewModels/WorkItemViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/FlowLayout.h"
#include "Views/Common/SymbolLabel.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lists the texts of the button's menu actions in menu order. The button must have a menu.
QStringList menuTexts(QToolButton *button)
{
    QStringList texts;
    for (QAction *action : button->menu()->actions())
        texts << action->text();
    return texts;
}

// Returns null when no entry matches. Callers trigger the result directly, so a missing entry
// fails loudly.
QAction *menuEntry(QToolButton *button, const QString &text)
{
    for (QAction *action : button->menu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The colour of the symbol's most opaque pixel.
QColor symbolColour(const SymbolLabel *symbol)
{
    // Converts to ARGB32 so every pixel's alpha can be compared. The strict > keeps the first
    // pixel on ties.
    const QImage image = symbol->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > best.alpha())
                best = colour;
        }
    }
    // Antialiased edges are translucent, so the most opaque pixel carries the fill colour. Forcing
    // alpha to 255 lets it equal a resolved palette colour.
    best.setAlpha(255);
    return best;
}

class TaskDetailViewTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    // Signs "alice" in to github.com and loads acme/app before each test. The parent window is
    // shown so the sheets opened over it become visible.
    TaskDetailViewTest()
    {
        githubReady(QStringLiteral("github.com"), QStringLiteral("alice"));
        awaitFuture(model->load(repository(QStringLiteral("https://github.com/acme/app.git"))));
        window.show();
    }

    // QPointer becomes null if the sheet is destroyed elsewhere, and deleting null does nothing.
    ~TaskDetailViewTest() override { delete sheet; }

    // Deletes the previous sheet first, so each case starts from a single fresh sheet whose
    // openings are recorded in `opened`.
    TaskDetailView &open(const WorkItem &item, WorkItemViewModel &viewModel)
    {
        delete sheet;
        sheet = new TaskDetailView(item, viewModel, *model, &window);
        sheet->setURLOpener([this](const QUrl &url) { opened.append(url); });
        sheet->open();
        return *sheet;
    }

    // True if any of the three controls is enabled. It is false only when a change has disabled
    // all of them.
    bool controlsEnabled() const
    {
        return sheet->statusMenuButton()->isEnabled() || sheet->priorityMenuButton()->isEnabled()
            || sheet->lifecycleButton()->isEnabled();
    }

    // The in-memory host is shared: the lambda below ignores the context and always returns it, so
    // tests can script and inspect it.
    std::shared_ptr<FakeWorkItemProvider> host = std::make_shared<FakeWorkItemProvider>();
    // Over the in-memory host.
    WorkItemViewModel remembering{{[host = host](const HostingRepositoryContext &) { return host; }}};
    // Over the real gh provider and the fake gh.
    WorkItemViewModel viewModel;
    QWidget window;
    QPointer<TaskDetailView> sheet;
    QList<QUrl> opened;
};

} // namespace

TEST_F(TaskDetailViewTest, ShowsTheIssueAsTheHostHasItInPlainText)
{
    WorkItem closed = acmeIssue(4, {"status:todo", "P1"}, WorkItemLifecycleState::closed);
    // Moving the id to a GitLab project makes the identity line read #1234, GitLab and group/proj.
    closed.id = {HostingPlatform::gitlab, "gitlab.example.com", "group/proj", 1234};
    closed.title = QStringLiteral("<b>Bold</b> title");
    closed.body = QStringLiteral("<img src=x>");
    // Only logins are shown, so "Ann" does not appear in the expected "@a、@b".
    closed.assignees = {PlatformUser{"a", QStringLiteral("Ann")}, PlatformUser{"b"}};
    closed.milestone = QStringLiteral("v1 <i>");
    closed.dueDate = QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC);

    WorkItem unknownPriority = acmeIssue(5, {"ui", "<b>ui</b>"});
    // A priority of unknown category is named generically, not by its own "P9".
    unknownPriority.priority = WorkItemPriorityValue{"p9", "P9", WorkItemPriorityCategory::unknown};
    // Three spaces are shown as they are; only the issue with nothing set gets the placeholder
    // text.
    unknownPriority.body = QStringLiteral("   ");

    struct Case
    {
        const char *name;
        WorkItem item;
        QString symbol;
        QColor symbolColour;
        QString lifecycle;
        QString identity;
        QString status;
        QString priority;
        QString assignees;
        QString milestone;
        bool due;
        QString body;
        QStringList chips;
    };
    // The expected colours are resolved against the parent window's palette, the same one the
    // sheet draws with.
    const QPalette palette = window.palette();
    const Case cases[] = {
        {"closed, and every field set", closed, "checkmark.circle.fill", ColorPalette::systemPurple().resolve(palette),
         "重新打开", "#1234 · GitLab · group/proj", "已完成", "P1 高", "@a、@b", "v1 <i>", true, "<img src=x>",
         QStringList{"status:todo", "P1"}},
        {"open, nothing set", acmeIssue(3), "circle", ColorPalette::systemGreen().resolve(palette), "关闭",
         "#3 · GitHub · acme/app", "待分类", "无优先级", "未分配", "无", false, "没有描述", QStringList{}},
        {"an unknown priority, a blank body", unknownPriority, "circle", ColorPalette::systemGreen().resolve(palette),
         "关闭", "#5 · GitHub · acme/app", "待分类", "未知", "未分配", "无", false, "   ",
         QStringList{"ui", "<b>ui</b>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskDetailView &view = open(c.item, remembering);
        EXPECT_EQ(view.stateSymbol()->symbolName(), c.symbol);
        EXPECT_EQ(symbolColour(view.stateSymbol()), c.symbolColour);
        EXPECT_EQ(view.lifecycleButton()->text(), c.lifecycle);
        EXPECT_EQ(view.titleLabel()->text(), c.item.title);
        EXPECT_EQ(view.titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(view.identityLabel()->text(), c.identity);
        EXPECT_EQ(view.statusMenuButton()->text(), c.status);
        EXPECT_EQ(view.priorityMenuButton()->text(), c.priority);
        EXPECT_EQ(view.assigneesLabel()->text(), c.assignees);
        EXPECT_EQ(view.milestoneLabel()->text(), c.milestone);
        EXPECT_EQ(view.milestoneLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(view.dueDateLabel() != nullptr, c.due);
        if (view.dueDateLabel()) {
            EXPECT_TRUE(view.dueDateLabel()->isVisible());
        }
        EXPECT_EQ(view.bodyLabel()->text(), c.body);
        EXPECT_EQ(view.bodyLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(view.bodyLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        const QColor bodyColour = view.bodyLabel()->palette().color(QPalette::WindowText);
        // The secondary text colour is used only when the placeholder stands in for an empty body.
        EXPECT_EQ(bodyColour == ViewPalette::secondaryText(palette), c.body == "没有描述");
        QStringList chips;
        for (const CapsuleLabel *chip : view.labelChips()) {
            chips << chip->text();
            EXPECT_EQ(chip->textFormat(), Qt::PlainText);
        }
        EXPECT_EQ(chips, c.chips);
        EXPECT_EQ(view.noLabelsLabel()->isVisible(), c.chips.isEmpty());
        EXPECT_EQ(view.noLabelsLabel()->text(), "没有标签");
        EXPECT_EQ(menuTexts(view.statusMenuButton()), QStringList({"待分类", "待办", "进行中", "已完成", "已取消"}));
        EXPECT_EQ(menuTexts(view.priorityMenuButton()),
                  QStringList({"P0 紧急", "P1 高", "P2 中", "P3 低", "无优先级"}));
        EXPECT_EQ(view.size(), QSize(760, 680));
    }
}

// Thirty long labels cannot fit on one line, so the flow layout must wrap them.
TEST_F(TaskDetailViewTest, ManyLabelsWrapIntoRowsSevenApart)
{
    QList<QString> names;
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("label-number-%1").arg(i);
    TaskDetailView &view = open(acmeIssue(6, names), remembering);
    // Waits until layout has run and the last chip has been pushed below the first row.
    ASSERT_TRUE(waitUntil([&] { return view.labelChips().constLast()->geometry().top() > 0; }));
    const QList<CapsuleLabel *> chips = view.labelChips();
    auto *layout = dynamic_cast<FlowLayout *>(chips.at(0)->parentWidget()->layout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->horizontalSpacing(), 7);
    EXPECT_EQ(layout->verticalSpacing(), 7);
    // QRect::right() is the last pixel column, so the next chip starts after right()+1 plus the
    // 7-pixel gap. A right edge at 99 puts the next left edge at 107.
    EXPECT_EQ(chips.at(1)->geometry().left(), chips.at(0)->geometry().right() + 1 + 7);
    EXPECT_GT(chips.constLast()->geometry().top(), chips.at(0)->geometry().bottom());
    for (const CapsuleLabel *chip : chips)
        EXPECT_LE(chip->geometry().right(), chip->parentWidget()->width());
}

TEST_F(TaskDetailViewTest, ShowsTheListsFreshCopyOfItsIssueAndFallsBackWithoutOne)
{
    host->setIssues({acmeIssue(7, {"status:todo"}), acmeIssue(8)});
    awaitFuture(remembering.loadItems(*model));
    TaskDetailView &view = open(acmeIssue(7), remembering);
    // The list's copy of #7 has not been selected yet, so the sheet still shows the copy it was
    // opened with.
    EXPECT_EQ(view.statusMenuButton()->text(), "待分类"); // not selected: the copy opened with

    remembering.setSelectedItem(remembering.items().at(0));
    EXPECT_EQ(view.statusMenuButton()->text(), "待办");
    remembering.setSelectedItem(remembering.items().at(1)); // another issue
    // When another issue is selected, the sheet falls back to the copy it opened with.
    EXPECT_EQ(view.currentItem(), acmeIssue(7));
    EXPECT_EQ(view.identityLabel()->text(), "#7 · GitHub · acme/app");
}

TEST_F(TaskDetailViewTest, ChangesWaitForEachOtherAndKeepEachOthersLabels)
{
    host->setIssues({acmeIssue(6, {"backend"})});
    awaitFuture(remembering.loadItems(*model));
    remembering.setSelectedItem(remembering.items().at(0));
    TaskDetailView &view = open(remembering.items().at(0), remembering);
    // Text in the editor would enable the send button, so the checks below show that a change
    // disables it.
    view.commentEditor()->setPlainText(QStringLiteral("ready"));
    ASSERT_TRUE(controlsEnabled());
    // The label updates are held for 300 ms so the second change starts while the first is still
    // running.
    host->setDelay("updateWorkItemLabels", 300);

    menuEntry(view.priorityMenuButton(), "P1 高")->trigger();
    EXPECT_FALSE(view.statusMenuButton()->isEnabled());
    EXPECT_FALSE(view.priorityMenuButton()->isEnabled());
    EXPECT_FALSE(view.lifecycleButton()->isEnabled());
    EXPECT_FALSE(view.sendButton()->isEnabled());
    // A menu left open meanwhile still picks.
    menuEntry(view.statusMenuButton(), "进行中")->trigger();
    EXPECT_EQ(view.operationsInFlight(), 2);
    ASSERT_TRUE(waitUntil([&] { return view.operationsInFlight() == 1; }));
    // The controls return only when the count of changes in flight reaches zero.
    EXPECT_FALSE(controlsEnabled()); // the first one's end does not free them
    EXPECT_FALSE(view.sendButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return view.operationsInFlight() == 0; }));
    EXPECT_TRUE(view.statusMenuButton()->isEnabled());
    EXPECT_TRUE(view.priorityMenuButton()->isEnabled());
    EXPECT_TRUE(view.lifecycleButton()->isEnabled());
    EXPECT_TRUE(view.sendButton()->isEnabled());

    // Neither label change overwrote the other's result: "backend" survives beside both new
    // labels.
    EXPECT_EQ(labelNamesOf(host->issue(6)), QStringList({"backend", "priority:p1", "status:in-progress"}));
    EXPECT_EQ(view.statusMenuButton()->text(), "进行中");
    EXPECT_EQ(view.priorityMenuButton()->text(), "P1 高");
    QStringList chips;
    for (const CapsuleLabel *chip : view.labelChips())
        chips << chip->text();
    EXPECT_EQ(chips, QStringList({"backend", "priority:p1", "status:in-progress"}));

    view.lifecycleButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view.operationsInFlight() == 0; }));
    EXPECT_EQ(host->issue(6).lifecycleState, WorkItemLifecycleState::closed);
    EXPECT_EQ(view.lifecycleButton()->text(), "重新打开");
    // Closing the issue also moves its status to the completed entry.
    EXPECT_EQ(view.statusMenuButton()->text(), "已完成");
}

TEST_F(TaskDetailViewTest, ACommentIsSentTrimmedAndEmptiesTheEditorOnlyWhenTaken)
{
    // The body is appended after these arguments already trimmed, so it must match an entry
    // scripted below exactly.
    const QStringList comment{"issue", "comment", "12", "--repo", "acme/app", "--body"};
    gh.on(comment + QStringList{"fix it"}, FakeCli::output(""));
    gh.on(comment + QStringList{"again"}, FakeCli::failure("GraphQL: Could not resolve to an issue\n"));
    TaskDetailView &view = open(acmeIssue(12), viewModel);
    EXPECT_FALSE(view.sendButton()->isEnabled());
    // Whitespace-only text leaves send disabled, and clicking it starts nothing.
    view.commentEditor()->setPlainText(QStringLiteral(" \n\t\n"));
    EXPECT_FALSE(view.sendButton()->isEnabled());
    view.sendButton()->click();
    EXPECT_EQ(view.operationsInFlight(), 0);

    // Surrounding newlines and spaces are trimmed to "fix it", which is the scripted call.
    view.commentEditor()->setPlainText(QStringLiteral("\n\n fix it \n"));
    ASSERT_TRUE(view.sendButton()->isEnabled());
    view.sendButton()->click();
    EXPECT_FALSE(view.sendButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return view.operationsInFlight() == 0; }));
    EXPECT_EQ(view.commentEditor()->toPlainText(), "");
    QList<QStringList> comments;
    for (const FakeCli::Invocation &call : gh.invocations()) {
        if (call.arguments.mid(0, 2) == QStringList({"issue", "comment"}))
            comments << call.arguments;
    }
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments.at(0), comment + QStringList{"fix it"});
    EXPECT_FALSE(view.errorRow()->isVisible());

    view.commentEditor()->setPlainText(QStringLiteral(" again \n"));
    view.sendButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view.operationsInFlight() == 0; }));
    // A failed comment keeps the editor's text as typed, shows the host's error and re-enables
    // sending.
    EXPECT_EQ(view.commentEditor()->toPlainText(), " again \n");
    EXPECT_TRUE(view.errorRow()->isVisible());
    EXPECT_TRUE(view.errorText()->text().contains("Could not resolve to an issue"));
    EXPECT_TRUE(view.sendButton()->isEnabled());
}

TEST_F(TaskDetailViewTest, OnlyWebAddressesAreOpened)
{
    struct Case
    {
        QString address;
        bool opens;
    };
    const Case cases[] = {
        {"https://github.com/acme/app/issues/3", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    // Each case opens a new sheet. An address that is refused shows the error row instead of
    // opening.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        WorkItem item = acmeIssue(3);
        item.webURL = QUrl(c.address);
        opened.clear();
        TaskDetailView &view = open(item, remembering);
        view.webButton()->click();
        EXPECT_EQ(opened, c.opens ? QList<QUrl>{item.webURL} : QList<QUrl>{});
        EXPECT_EQ(view.errorRow()->isVisible(), !c.opens);
        if (!c.opens) {
            EXPECT_EQ(view.errorText()->text(), "只能打开 http 或 https 链接");
        }
    }
}

TEST_F(TaskDetailViewTest, ShowsAnErrorTheListHadAndDoneClosesWithoutAChange)
{
    // This context never loaded a repository, so the list load fails and the sheet shows that
    // list's error.
    const std::unique_ptr<HostingWorkspaceViewModel> none = makeModel(registry);
    awaitFuture(remembering.loadItems(*none));
    TaskDetailView &view = open(acmeIssue(3), remembering);
    EXPECT_TRUE(view.errorRow()->isVisible());
    EXPECT_EQ(view.errorText()->text(), "当前仓库尚未识别为 GitHub 或 GitLab 仓库");
    view.doneButton()->click();
    EXPECT_FALSE(view.isVisible());
    // Done only closes the sheet: the host receives no call at all.
    EXPECT_TRUE(host->calls().isEmpty());
}

TEST_F(TaskDetailViewTest, TheKeysGoBackToTheControlAChangeStartedFromUnlessMovedMeanwhile)
{
    host->setIssues({acmeIssue(6, {"backend"})});
    awaitFuture(remembering.loadItems(*model));
    remembering.setSelectedItem(remembering.items().at(0));
    TaskDetailView &view = open(remembering.items().at(0), remembering);
    // The sheet must be the active window, or setFocus and hasFocus below would not reflect key
    // focus.
    view.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &view; }));
    view.commentEditor()->setPlainText(QStringLiteral("ready"));

    struct Case
    {
        const char *name;
        QWidget *start;
        std::function<void()> press;
        QString requirement;
        QWidget *focusAfter;
        // Where the user puts the keys while the host works; none: nowhere.
        QWidget *movedTo = nullptr;
    };
    const Case cases[] = {
        {"close", view.lifecycleButton(), [&] { QTest::keyClick(view.lifecycleButton(), Qt::Key_Space); },
         "closeWorkItem", view.lifecycleButton()},
        {"status menu", view.statusMenuButton(), [&] { menuEntry(view.statusMenuButton(), "进行中")->trigger(); },
         "updateWorkItemLabels", view.statusMenuButton()},
        // The comment taken leaves its button disabled: the editor gets the keys.
        {"comment", view.sendButton(), [&] { QTest::keyClick(view.sendButton(), Qt::Key_Space); }, "addWorkItemComment",
         view.commentEditor()},
        {"moved meanwhile", view.priorityMenuButton(),
         [&] { menuEntry(view.priorityMenuButton(), "P1 高")->trigger(); }, "updateWorkItemLabels", view.webButton(),
         view.webButton()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.start->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.start->hasFocus());
        // The held call stays pending until it is released, so the in-flight state and focus can
        // be observed in between.
        host->hold(c.requirement);
        c.press();
        // Both values are read before release, while the change is still running.
        const bool started = view.operationsInFlight() > 0;
        const bool keptFocus = c.start->hasFocus();
        // Moving the keys elsewhere before the change ends means the sheet must not pull them
        // back.
        if (c.movedTo)
            c.movedTo->setFocus(Qt::MouseFocusReason);
        host->release(c.requirement);
        ASSERT_TRUE(started);
        EXPECT_FALSE(keptFocus); // disabled while the host works
        ASSERT_TRUE(waitUntil([&] { return view.operationsInFlight() == 0; }));
        EXPECT_TRUE(c.focusAfter->hasFocus());
    }
    // Only the comment case sends a comment, even though "ready" stays in the editor through the
    // other cases.
    EXPECT_EQ(host->callsTo("addWorkItemComment").size(), 1);
}

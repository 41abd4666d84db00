// The branch graph view is the history screen: the same history, selection and header on
// the same repository.
#include "ViewModels/WorkspaceViewModelFixture.h"
#include "Views/History/CommitHistoryView.h"
#include "Views/History/GitHistoryTable.h"
#include "Views/References/BranchGraphView.h"

#include <gtest/gtest.h>

namespace {

class BranchGraphViewTest : public WorkspaceViewModelFixture
{
};

} // namespace

TEST_F(BranchGraphViewTest, BehavesAsTheHistoryScreenOnTheSameRepository)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "base").checkoutNew("topic").commitFile("t.txt", "t\n", "topic work");
    repo.checkout("main").commitFile("b.txt", "2\n", "main work").merge("topic", "Merge topic");
    auto model = open(repo);
    CommitHistoryView::Dependencies dependencies;
    dependencies.defaults = &defaults.defaults();
    BranchGraphView graph(model.get(), dependencies);
    CommitHistoryView history(model.get(), dependencies);
    graph.resize(1000, 700);
    history.resize(1000, 700);
    graph.show();
    history.show();
    ASSERT_TRUE(waitUntil([&] { return graph.history()->commitCount() == 4 && !graph.history()->isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return history.commitCount() == 4 && !history.isLoading(); }));
    EXPECT_EQ(graph.title(), history.title());
    EXPECT_EQ(graph.subtitle(), history.subtitle());
    EXPECT_EQ(graph.history()->selectedHash(), history.selectedHash());
    EXPECT_EQ(graph.history()->selectedHash(), repo.head());
    EXPECT_EQ(graph.toolbarActions().size(), 2);
    graph.setSearchText("topic");
    EXPECT_EQ(graph.history()->table()->historyModel()->searchText(), "topic");
    // A branch switch made by the window reloads it like the history screen; the selected
    // commit is still in the history, so it stays selected.
    const std::optional<QString> selected = graph.history()->selectedHash();
    ASSERT_TRUE(awaitFuture(model->switchBranch("topic")));
    ASSERT_TRUE(waitUntil(
        [&] { return !graph.history()->isLoading() && graph.history()->content().currentCommitHash == repo.head(); }));
    EXPECT_EQ(graph.history()->selectedHash(), selected);
}

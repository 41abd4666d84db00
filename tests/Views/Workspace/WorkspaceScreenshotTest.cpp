// Renders the workbench and the stash screen over a small real repository into PNG files,
// for looking at the layout. Runs only when RAVIDIV_SCREENSHOT_DIR names a folder.
#include "Views/Workspace/GitStashView.h"
#include "Views/Workspace/GitWorkspaceView.h"
#include "WorkspaceScreenFixture.h"

#include <QDir>
#include <QPlainTextEdit>

namespace {

class WorkspaceScreenshotTest : public WorkspaceScreenFixture
{
protected:
    QString folder = qEnvironmentVariable("RAVIDIV_SCREENSHOT_DIR");
    void SetUp() override
    {
        // Normal test runs leave the variable unset and write no files.
        if (folder.isEmpty())
            GTEST_SKIP() << "set RAVIDIV_SCREENSHOT_DIR to render screenshots";
        QDir().mkpath(folder);
    }
};

TEST_F(WorkspaceScreenshotTest, WorkbenchAndStashScreen)
{
    TestRepo repo;
    repo.write("README.md", "# Demo\n\nA small project.\n")
        .write("Sources/App/main.c", "#include <stdio.h>\n\nint main(void)\n{\n    return 0;\n}\n")
        .write("Sources/App/util.c", "int twice(int x) { return 2 * x; }\n")
        .write("docs/guide.md", "Guide\n")
        .commitAll("first");
    auto remote = TestRepo::bare();
    // Pushing main and then committing notes.txt leaves local main one commit ahead of origin.
    repo.addRemote("origin", remote->path()).pushUpstream("origin", "main");
    repo.write("notes.txt", "remember\n").commitAll("local");
    // The resulting state has main.c staged, util.c and guide.md modified but unstaged, and new.c
    // untracked.
    repo.write("Sources/App/main.c",
               "#include <stdio.h>\n\nint main(void)\n{\n    printf(\"hello\\n\");\n    return 0;\n}\n")
        .add("Sources/App/main.c");
    repo.write("Sources/App/util.c", "int twice(int x) { return x + x; }\nint thrice(int x) { return 3 * x; }\n")
        .write("docs/guide.md", "Guide\n\nMore words.\n")
        .write("Sources/Lib/new.c", "void f(void) {}\n");
    repo.write("README.md", "# Demo\n\nA small project, stashed.\n");
    // The pathspec limits each stash to one file, so the other edits stay in the working tree and
    // guide draft ends up as stash@{0}.
    repo.git({"stash", "push", "-m", "README wording", "--", "README.md"});
    repo.write("docs/guide.md", "Guide\n\nMore words.\nEven more.\n");
    repo.git({"stash", "push", "-m", "guide draft", "--", "docs/guide.md"});
    // Stashing reverted guide.md, so its unstaged edit is written back.
    repo.write("docs/guide.md", "Guide\n\nMore words.\n");

    auto model = open(repo);
    {
        GitWorkspaceView view(model.get());
        view.resize(1100, 680);
        view.show();
        model->setCommitMessage("Print a greeting");
        // main.c is the only staged file, so selecting the first staged change shows its diff.
        const WorkingTreeChange first = model->snapshot().stagedChanges.first();
        ASSERT_TRUE(awaitFuture(model->selectChange(first)));
        // The short wait lets layout and painting settle before the grab.
        QTest::qWait(200);
        EXPECT_TRUE(view.grab().save(folder + "/workbench.png"));
    }
    {
        // No stash reference is passed, yet the test still waits until some stash's diff has
        // loaded.
        GitStashView view(model.get(), std::nullopt);
        view.resize(1100, 680);
        view.show();
        ASSERT_TRUE(waitFor([&] { return model->selectedStashDiff().has_value() && !model->isLoadingStashDetails(); }));
        QTest::qWait(200);
        EXPECT_TRUE(view.grab().save(folder + "/stashes.png"));
    }
}

} // namespace

#include "Services/Git/GitReadTask.h"

#include "Support/TestRepo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A git command that runs a shell script (as a git alias), so a test can make one command
// depend on a file another writes.
QStringList readTaskScript(const QString &text)
{
    return {QStringLiteral("-c"), QStringLiteral("alias.t=!sh -c '%1'").arg(text), QStringLiteral("t")};
}

QString waitForMarker(const QString &marker)
{
    return QStringLiteral(
               "i=0; while [ ! -e %1 ]; do i=$((i+1)); [ $i -gt 500 ] && exit 1; sleep 0.02; done; printf waited")
        .arg(marker);
}

GitReadTask<QByteArray> one(QStringList arguments)
{
    const auto out = co_await git(arguments);
    co_return out.output;
}

GitReadTask<QByteArray> twoInTurn(QStringList first, QStringList second)
{
    const auto a = co_await git(first);
    const auto b = co_await git(second);
    co_return a.output + b.output;
}

GitReadTask<QByteArray> failsAtOnce()
{
    throw std::runtime_error("no command at all");
    co_return QByteArray();
}

} // namespace

// A reader's next command starts as soon as its own previous one ends, while a slow,
// unrelated command of another reader is still running.
TEST(GitReadDriverTest, NextCommandDoesNotWaitForOtherReaders)
{
    TestRepo repo;
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    auto slow = one(readTaskScript(waitForMarker(marker)));
    auto chained = twoInTurn({QStringLiteral("rev-parse"), QStringLiteral("--git-dir")},
                             readTaskScript(QStringLiteral("touch %1; printf touched").arg(marker)));
    GitReadDriver::runTogether({slow.control(), chained.control()}, repo.path(), true);
    EXPECT_EQ(slow.result(), QByteArray("waited"));
    EXPECT_EQ(chained.result(), QByteArray(".git\ntouched"));
}

// After a failed reader, the ones after it start nothing more and those before it run to
// their end.
TEST(GitReadDriverTest, ReadersAfterAFailureStartNothingMore)
{
    TestRepo repo;
    QTemporaryDir dir;
    const QString before = dir.filePath(QStringLiteral("before"));
    const QString after = dir.filePath(QStringLiteral("after"));
    auto first = twoInTurn({QStringLiteral("rev-parse"), QStringLiteral("--git-dir")},
                           readTaskScript(QStringLiteral("touch %1").arg(before)));
    auto failing = failsAtOnce();
    auto last = one(readTaskScript(QStringLiteral("touch %1").arg(after)));
    GitReadDriver::runTogether({first.control(), failing.control(), last.control()}, repo.path(), true);

    EXPECT_NO_THROW(first.result());
    EXPECT_TRUE(QFileInfo::exists(before));
    EXPECT_THROW(failing.result(), std::runtime_error);
    EXPECT_FALSE(last.control().done());
    EXPECT_FALSE(QFileInfo::exists(after));
}

// A repository folder deleted while open: git cannot even start there. The read fails with
// an error naming the folder instead of handing back a result it never got.
TEST(GitReadDriverTest, AFolderThatIsGoneFailsTheRead)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("gone"));
    const auto description = [](const auto &read) {
        try {
            read();
        } catch (const AppError &e) {
            return e.localizedDescription();
        }
        return QStringLiteral("no error");
    };
    const QString alone = description([&] {
        GitReadDriver::runAlone(one({QStringLiteral("rev-parse"), QStringLiteral("--git-dir")}), gone);
    });
    EXPECT_EQ(alone, QStringLiteral("文件夹已不存在：") + gone);

    auto first = one({QStringLiteral("rev-parse"), QStringLiteral("--git-dir")});
    auto second = one({QStringLiteral("status"), QStringLiteral("--porcelain")});
    GitReadDriver::runTogether({first.control(), second.control()}, gone, true);
    EXPECT_EQ(description([&] { first.result(); }), QStringLiteral("文件夹已不存在：") + gone);
}

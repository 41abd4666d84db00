#include "Services/Git/GitError.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(GitErrorTest, FailureTextKeepsGitsWordsAndTheCasesReadApart)
{
    // git's own words follow the prefix as they came: several lines, markup-like text and
    // trailing blanks included; an empty message leaves the prefix alone.
    const QString words = QStringLiteral("error: <b>refusing</b> to merge\nhint: see  ");
    EXPECT_EQ(GitError::gitCommandFailed(words).localizedDescription(), QStringLiteral("Git 命令执行失败: ") + words);
    EXPECT_EQ(GitError::gitCommandFailed(QString()).localizedDescription(), QStringLiteral("Git 命令执行失败: "));

    // Every case says something of its own, never an empty text.
    const GitError cases[] = {GitError::gitCommandFailed(words), GitError::noRepositoryOpen(), GitError::invalidPath(),
                              GitError::branchNotFound(), GitError::mergeConflict()};
    QSet<QString> texts;
    for (const GitError &error : cases) {
        EXPECT_FALSE(error.localizedDescription().trimmed().isEmpty());
        texts.insert(error.localizedDescription());
    }
    EXPECT_EQ(texts.size(), qsizetype(std::size(cases)));
}

TEST(GitErrorTest, CrossesFuturesAsItself)
{
    const std::exception_ptr p = std::make_exception_ptr(GitError::gitCommandFailed(QStringLiteral("x")));
    EXPECT_EQ(describeError(p), QStringLiteral("Git 命令执行失败: x"));
    EXPECT_FALSE(isCancellation(p));
    EXPECT_TRUE(isCancellation(std::make_exception_ptr(CancellationError())));
    EXPECT_TRUE(describeError(std::make_exception_ptr(CancellationError())).isEmpty());
}

/*
 * Table-checks FilePaths::abbreviatingTilde: a leading home folder becomes "~" only at a whole
 * path component boundary, a trailing slash on home is ignored, and the path stays untouched when
 * home is empty or the root.
 */
#include "Models/FilePaths.h"

#include <QList>

#include <gtest/gtest.h>

TEST(FilePathsTest, AbbreviatingTheHomeFolder)
{
    struct Case
    {
        const char *name;
        QString path, home, shown;
    };
    const QList<Case> cases{
        {"the home folder itself", "/home/al", "/home/al", "~"},
        {"inside it", "/home/al/src/app", "/home/al", "~/src/app"},
        {"a sibling sharing the name's start", "/home/alice/x", "/home/al", "/home/alice/x"},
        {"outside it", "/srv/repos/app", "/home/al", "/srv/repos/app"},
        {"home given with a trailing slash", "/home/al/app", "/home/al/", "~/app"},
        {"no home known", "/home/al/app", "", "/home/al/app"},
        {"home is the root", "/app", "/", "/app"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FilePaths::abbreviatingTilde(c.path, c.home), c.shown) << c.name;
}

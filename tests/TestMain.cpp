#include "Platform/Async.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need a QApplication; the offscreen platform comes from the test environment.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A test may end while a git read it started still runs: the process must not exit under it.
    Async::processPool()->waitForDone();
    return result;
}

/*
 * Installs a message handler that records each message as category|text, logs three messages and
 * checks what reached it. The test expects the debug message to be left out, and the default
 * message to fall under General.
 */
#include "Utilities/AppLogger.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList captured;

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // Category and text are joined in one string, so a single list comparison checks both.
    captured.append(QString::fromUtf8(context.category) + QLatin1Char('|') + message);
}

} // namespace

TEST(AppLoggerTest, LogsUnderTheNamedCategoryAndGeneralByDefault)
{
    captured.clear();
    QtMessageHandler previous = qInstallMessageHandler(capture);
    AppLogger::log(QStringLiteral("hello"));
    AppLogger::log(QStringLiteral("push done"), QStringLiteral("git"), AppLogger::Type::error);
    AppLogger::log(QStringLiteral("hidden"), QStringLiteral("git"), AppLogger::Type::debug);
    // Restored before the expectations, so later output goes to the previous handler even if a
    // check fails.
    qInstallMessageHandler(previous);

    EXPECT_EQ(captured,
              QStringList(
                  {QStringLiteral("com.ravidiv.app.General|hello"), QStringLiteral("com.ravidiv.app.git|push done")}));
    EXPECT_STREQ(AppLogger::ai().categoryName(), "com.ravidiv.app.AI");
    // Compares addresses: the git shortcut and a lookup by name must yield the same category
    // object.
    EXPECT_EQ(&AppLogger::git(), &AppLogger::category(QStringLiteral("git")));
}

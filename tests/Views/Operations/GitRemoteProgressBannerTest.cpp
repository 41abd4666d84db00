/*
 * Checks how the remote-progress banner turns an operation's title and optional detail line into
 * what it shows. A table test feeds detail strings to the static progressFraction and compares the
 * fraction it returns, or its absence. A widget test then drives one banner through showProgress
 * calls in order: title only, a detail with a percentage, a detail too wide for the row, and
 * nothing. After each call it checks visibility, both labels, the progress bar, and the accessible
 * name and value.
 */
#include "Views/Operations/GitRemoteProgressBanner.h"

#include <QString>

#include <gtest/gtest.h>

TEST(GitRemoteProgressBannerTest, PercentageRule)
{
    // Reading the rows: the first percentage wins ("first 10% then 90%" gives 0.10) and values
    // above 100 are clamped (250% gives 1.0). The number must touch the sign and use ASCII digits.
    // A point needs a digit after it ("12.%" gives none). A run holds at most one point and cannot
    // start with one ("1.2.5%" gives 0.025, "v.5%" gives 0.05). A value too large for 64 bits
    // gives none.
    const struct
    {
        // A null pointer becomes std::nullopt below, not an empty string, so the first row checks
        // the call with no detail at all.
        const char *detail; // null: no detail
        std::optional<double> fraction;
    } rows[] = {
        {nullptr, std::nullopt},
        {"Receiving objects:  45% (450/1000), 1.2 MiB | 3 MiB/s", 0.45},
        {"Counting objects: 100% (12/12), done.", 1.0},
        {"Resolving deltas:  12.5% (1/8)", 0.125},
        {"Compressing objects: 0% (0/5)", 0.0},
        {"Writing objects: 250%", 1.0},
        {"first 10% then 90%", 0.10},
        {"50 %", std::nullopt},
        {"% done", std::nullopt},
        {"Receiving objects: ４５% (full-width digits)", std::nullopt},
        {"Receiving objects: 4５%", std::nullopt},
        {"no percentage at all", std::nullopt},
        {"12.%", std::nullopt},
        {"1.2.5%", 0.025},
        {"v.5% (a point opening the run is not a decimal point)", 0.05},
        {"99999999999999999999999% beyond 64 bits", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.detail ? row.detail : "<none>");
        const std::optional<QString> detail =
            row.detail ? std::optional<QString>(QString::fromUtf8(row.detail)) : std::nullopt;
        const std::optional<double> fraction = GitRemoteProgressBanner::progressFraction(detail);
        // Presence is compared first and stops the row on a mismatch, so the dereferences below
        // run only when both sides hold a value.
        ASSERT_EQ(fraction.has_value(), row.fraction.has_value());
        if (fraction) {
            // Fractions are compared within 1e-9 rather than exactly.
            EXPECT_NEAR(*fraction, *row.fraction, 1e-9);
        }
    }
}

#include "ViewModels/WorkspaceViewModelFixture.h"

#include <QLabel>
#include <QCoreApplication>
#include <QProgressBar>

using GitRemoteProgressBannerShowTest = WorkspaceViewModelFixture;

TEST_F(GitRemoteProgressBannerShowTest, TitleDetailAndBarFollowTheProgress)
{
    auto model = makeModel();
    QWidget window;
    window.resize(720, 200);
    GitRemoteProgressBanner banner(model.get(), &window);
    banner.setGeometry(0, 0, 720, 48);
    window.show();
    // The banner stays hidden until showProgress receives a value.
    EXPECT_FALSE(banner.isVisibleTo(&window)) << "nothing runs: no banner";

    banner.showProgress(WorkspaceOperationProgress{QStringLiteral("正在提交"), std::nullopt});
    EXPECT_TRUE(banner.isVisibleTo(&window));
    EXPECT_GE(banner.minimumHeight(), 48);
    EXPECT_EQ(banner.titleLabel()->text(), "正在提交");
    EXPECT_FALSE(banner.detailLabel()->isVisibleTo(&banner));
    // With no detail the bar's maximum is 0, Qt's busy indicator, and the accessible value falls
    // back to 进行中 instead of a detail line.
    EXPECT_EQ(banner.progressBar()->maximum(), 0) << "busy bar";
    EXPECT_EQ(banner.accessibleValue(), "进行中");
    EXPECT_EQ(banner.accessibleName(), "正在提交");

    banner.showProgress(WorkspaceOperationProgress{QStringLiteral("正在拉取 origin/main"),
                                                   QStringLiteral("Receiving objects:  45% (450/1000)")});
    EXPECT_TRUE(banner.detailLabel()->isVisibleTo(&banner));
    EXPECT_GT(banner.progressBar()->maximum(), 0);
    // The bar's scale is not fixed: only value over maximum is checked, to 1e-3, so any positive
    // maximum passes; with a maximum of 1000 the value would be 450.
    EXPECT_NEAR(double(banner.progressBar()->value()) / banner.progressBar()->maximum(), 0.45, 1e-3);
    EXPECT_EQ(banner.accessibleValue(), "Receiving objects:  45% (450/1000)");

    // A line too wide for the row stays on one line, shortened in the middle; the bar keeps its width.
    const QString wide = QStringLiteral("Resolving deltas: ") + QString(80, u'x') + QStringLiteral(" tail");
    banner.showProgress(WorkspaceOperationProgress{QStringLiteral("正在抓取 origin"), wide});
    window.resize(420, 200);
    banner.setGeometry(0, 0, 420, 48);
    // processEvents lets the resize reach the banner's layout before the elided label text is
    // read.
    QCoreApplication::processEvents();
    const QString shown = banner.detailLabel()->text();
    EXPECT_TRUE(shown.startsWith("Resolving")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("tail")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // The bar keeps its 160-pixel width after the shrink, and since this detail has no percentage
    // it is busy again.
    EXPECT_EQ(banner.progressBar()->width(), 160);
    EXPECT_EQ(banner.progressBar()->maximum(), 0);
    // The accessible value keeps the whole line, not the elided text the label shows.
    EXPECT_EQ(banner.accessibleValue(), wide);

    // std::nullopt hides the banner again.
    banner.showProgress(std::nullopt);
    EXPECT_FALSE(banner.isVisibleTo(&window));
}

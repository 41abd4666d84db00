/*
 * Checks the pure helpers behind a repository row of the dashboard sidebar (its chips, branch line
 * and shortened path), the tone colours, how a status chip paints, the repository list's open
 * signal by click, Return and Tab focus, last-access text under an injected clock, and the source
 * row's count capsule and activation. Rows are built with DashboardRepositorySidebarRow::make from
 * a repository, an optional summary, an optional inbox count, a selected flag and a home folder,
 * then handed to the list with setRows.
 */
#include "Views/Dashboard/DashboardRepositorySidebarRow.h"
#include "Views/Dashboard/DashboardSourceRow.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/ViewPalette.h"

#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Tone = RepositoryDashboardTone;

// A summary with a fixed branch and a warning status, varying only the two counts that decide the
// second chip.
RepositoryDashboardSummary summaryWith(qint64 changeRequests, qint64 workItems)
{
    RepositoryDashboardSummary summary;
    summary.branch = QStringLiteral("feature/x");
    summary.status = QStringLiteral("3 个本地更改");
    summary.tone = Tone::warning;
    summary.changeRequestCount = changeRequests;
    summary.workItemCount = workItems;
    return summary;
}

// A repository with a fixed last access, so relative-time text can be checked against an injected
// clock.
Repository repository(const QString &name, const QString &path, std::optional<QString> branch = std::nullopt)
{
    Repository repository;
    repository.name = name;
    repository.path = path;
    repository.currentBranch = std::move(branch);
    repository.lastAccessed = QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC);
    return repository;
}

} // namespace

TEST(DashboardRepositorySidebarRowTest, ChipsFollowTheInboxCountElseTheSummary)
{
    const RepositoryDashboardSummary both = summaryWith(2, 5);
    const RepositoryDashboardSummary issuesOnly = summaryWith(0, 5);
    const RepositoryDashboardSummary none = summaryWith(0, 0);
    const DashboardStatusChip status{QStringLiteral("3 个本地更改"), Tone::warning};
    // Each case passes the optional summary and inbox count to chipsFor and lists the exact chips
    // expected, text and tone.
    struct Case
    {
        const char *name;
        const RepositoryDashboardSummary *summary;
        std::optional<qint64> actionCount;
        QList<DashboardStatusChip> chips;
    };
    // An inbox count, when present, replaces everything with one chip: 0 reads as no actions in
    // success tone, any other count as an accent chip with the number, with or without a summary.
    // With neither input the row shows a neutral loading chip. With a summary alone its status
    // chip comes first, followed by the change-request count if non-zero, else the work-item count
    // if non-zero, else nothing.
    const QList<Case> cases{
        {"inbox count 0: one success chip", &both, 0, {{"无行动项", Tone::success}}},
        {"inbox count 12: one accent chip", &both, 12, {{"行动项 12", Tone::accent}}},
        {"inbox count without a summary", nullptr, 3, {{"行动项 3", Tone::accent}}},
        {"no summary, no count", nullptr, std::nullopt, {{"正在读取", Tone::neutral}}},
        {"requests beat issues", &both, std::nullopt, {status, {"待审查 2", Tone::accent}}},
        {"issues when no request", &issuesOnly, std::nullopt, {status, {"Issue 5", Tone::accent}}},
        {"neither: no second chip", &none, std::nullopt, {status}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DashboardRepositorySidebarRow::chipsFor(c.summary, c.actionCount), c.chips);
    }
}

TEST(DashboardRepositorySidebarRowTest, BranchLineFallsBackToTheRepositoryThenToUnknown)
{
    const RepositoryDashboardSummary summary = summaryWith(0, 0);
    // The summary's branch wins over the repository's own; the repository's is used without a
    // summary; with neither, the text for an unrecognised branch.
    EXPECT_EQ(DashboardRepositorySidebarRow::branchFor(repository("a", "/r/a", "main"), &summary), "feature/x");
    EXPECT_EQ(DashboardRepositorySidebarRow::branchFor(repository("a", "/r/a", "main"), nullptr), "main");
    EXPECT_EQ(DashboardRepositorySidebarRow::branchFor(repository("a", "/r/a"), nullptr), "未识别分支");
}

TEST(DashboardRepositorySidebarRowTest, HoverPathIsShortenedOnlyInsideTheHomeFolder)
{
    // Only displayPath of the made row is read; the home folder is passed in, so the result does
    // not depend on the machine running the test.
    const auto shown = [](const QString &path) {
        return DashboardRepositorySidebarRow::make(repository("x", path), nullptr, std::nullopt, false, "/home/al")
            .displayPath;
    };
    EXPECT_EQ(shown("/home/al"), "~");
    EXPECT_EQ(shown("/home/al/code/x"), "~/code/x");
    // Shortening needs the home folder followed by a separator or the end of the path:
    // "/home/alice/x" starts with "/home/al" but is left whole.
    EXPECT_EQ(shown("/home/alice/x"), "/home/alice/x");
    EXPECT_EQ(shown("/srv/x"), "/srv/x");
}

TEST(DashboardRepositorySidebarRowTest, ToneColoursFollowTheAppearance)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The default palette is the light case; the dark case overrides the window, base and
        // their text roles with dark colours.
        QPalette palette;
        if (dark) {
            palette.setColor(QPalette::Window, QColor(30, 30, 30));
            palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
            palette.setColor(QPalette::Base, QColor(20, 20, 20));
            palette.setColor(QPalette::Text, QColor(235, 235, 235));
        }
        // Each tone must equal its palette entry resolved against the same palette, so both
        // appearances follow.
        EXPECT_EQ(toneColor(Tone::accent, palette), ViewPalette::accent(palette));
        EXPECT_EQ(toneColor(Tone::warning, palette), ColorPalette::themeAmber().resolve(palette));
        EXPECT_EQ(toneColor(Tone::danger, palette), ColorPalette::systemRed().resolve(palette));
        EXPECT_EQ(toneColor(Tone::success, palette), ColorPalette::themeGreen().resolve(palette));
        EXPECT_EQ(toneColor(Tone::neutral, palette), ViewPalette::secondaryText(palette));
    }
    // Keeps the dark case meaningful: if green resolved to one colour in both appearances, the
    // loop would prove nothing for it.
    EXPECT_NE(ColorPalette::themeGreen().dark(), ColorPalette::themeGreen().light());
}

TEST(DashboardRepositorySidebarRowTest, AnEmptyChipKeepsItsPaddedTint)
{
    // A chip with empty text keeps its horizontal padding: 14 pixels wide.
    const DashboardStatusChip chip{QString(), Tone::success};
    EXPECT_EQ(chip.size().width(), 14);
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // paint() returns the width it used, the same 14, although 40 are available.
    EXPECT_EQ(chip.paint(&painter, QPoint(0, 0), 40, QPalette()), 14);
    painter.end();
    // Sampled at the chip's vertical middle: x 7 lies inside the 14-pixel tint, x 20 lies beyond
    // it and is still the white fill.
    EXPECT_NE(image.pixelColor(7, chip.size().height() / 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, chip.size().height() / 2), QColor(Qt::white));
}

TEST(DashboardRepositorySidebarRowTest, ClickOrReturnOpensTheRowsRepository)
{
    DashboardRepositoryList list;
    list.resize(240, 400);
    // The path holds markup, so the tooltip check can show it is not interpreted.
    const Repository first = repository("first", "/srv/<b>first</b>");
    const Repository second = repository("second", "/srv/second");
    // The second row is made with its selected flag set; clicking it still emits openRequested.
    list.setRows({DashboardRepositorySidebarRow::make(first, nullptr, std::nullopt, false, "/home/al"),
                  DashboardRepositorySidebarRow::make(second, nullptr, std::nullopt, true, "/home/al")});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy opened(&list, &DashboardRepositoryList::openRequested);

    const QModelIndex secondIndex = list.listModel()->index(1);
    // A click emits openRequested with the row's repository id.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(secondIndex).center());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUuid(), second.id);

    // Return opens the current row, here the first, which was never clicked.
    list.setCurrentIndex(list.listModel()->index(0));
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(1).at(0).toUuid(), first.id);

    // Outside text in the tip is shown as written, and the row says what a click does.
    const QString tip = list.listModel()->index(0).data(Qt::ToolTipRole).toString();
    // The tooltip is the path passed through PlainToolTip::text, which differs from the raw
    // string, so the markup is not rendered.
    EXPECT_EQ(tip, PlainToolTip::text("/srv/<b>first</b>"));
    EXPECT_NE(tip, "/srv/<b>first</b>");
    EXPECT_EQ(list.listModel()->index(1).data(Qt::AccessibleDescriptionRole).toString(), "打开此仓库");
}

TEST(DashboardRepositorySidebarRowTest, AListReachedWithTabMarksTheRowReturnOpens)
{
    // On the dashboard no row is chosen: the row Return would open must still show.
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *list = new DashboardRepositoryList(&window);
    list->setGeometry(0, 30, 240, 400);
    const Repository first = repository("first", "/srv/first");
    list->setRows({DashboardRepositorySidebarRow::make(first, nullptr, std::nullopt, false, "/home/al"),
                   DashboardRepositorySidebarRow::make(repository("second", "/srv/second"), nullptr, std::nullopt,
                                                       false, "/home/al")});
    window.resize(240, 430);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // Grabs the first row before focus arrives, to prove a focus mark appears once Tab brings
    // focus in with no row chosen.
    const QRect row = list->visualRect(list->listModel()->index(0));
    const QImage unfocused = list->viewport()->grab(row).toImage();

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_NE(list->viewport()->grab(row).toImage(), unfocused);

    QSignalSpy opened(list, &DashboardRepositoryList::openRequested);
    // Return with no row chosen opens the first row, the one the mark is on.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUuid(), first.id);
}

TEST(DashboardRepositorySidebarRowTest, LastOpenedIsToldRelativeToTheClock)
{
    DashboardRepositoryListModel model;
    // The delegate takes the model and an injectable clock; the clock here reads three hours after
    // the repository's last access.
    DashboardRepositorySidebarRowDelegate delegate(&model);
    delegate.setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC); });
    const auto row = DashboardRepositorySidebarRow::make(repository("a", "/r/a"), nullptr, std::nullopt, false, {});
    // The last-access text is computed from the injected clock, not from the system time.
    EXPECT_EQ(delegate.lastAccessedText(row), "3小时前");
}

TEST(DashboardRepositorySidebarRowTest, SourceRowAlwaysShowsItsCountAndChoosesOnClickOrSpace)
{
    // A zero count and a non-zero count must both draw the capsule.
    for (const qint64 count : {qint64(0), qint64(14)}) {
        SCOPED_TRACE(count);
        DashboardSourceRow row(RepositoryDashboardSource::localChanges, count, false);
        row.resize(240, 34);
        // The image is filled with the row's window colour, so any pixel that differs was painted
        // by the row.
        const QColor window = row.palette().color(QPalette::Window);
        QImage image(row.size(), QImage::Format_ARGB32);
        image.fill(window);
        row.render(&image, {}, {}, QWidget::RenderFlags());
        // The capsule ends inside the 8 + 14 padding; its left padding (6 before the digits) is
        // filled, not the window.
        const int right = 240 - 8 - 14;
        bool capsule = false;
        for (int x = right - 17; x <= right - 13; ++x)
            capsule = capsule || image.pixelColor(x, 17) != window;
        EXPECT_TRUE(capsule);
        // The row asks for 34 pixels of height whatever its count.
        EXPECT_EQ(row.sizeHint().height(), 34);
    }

    DashboardSourceRow row(RepositoryDashboardSource::notifications, 4, false);
    row.resize(240, 34);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    // The row is a QAbstractButton, so clicked reports both the mouse click and the Space key: two
    // emissions.
    QSignalSpy chosen(&row, &QAbstractButton::clicked);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(120, 17));
    row.setFocus();
    QTest::keyClick(&row, Qt::Key_Space);
    EXPECT_EQ(chosen.size(), 2);
    // The button text is the source's label, not its count.
    EXPECT_EQ(row.text(), "通知");
}

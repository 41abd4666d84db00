#include "ViewModels/HomeInbox.h"

#include "Support/AwaitFuture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(EmptyHomeInboxTest, TogglingARepositoryNarrowsThenWidensAndAnotherReplacesIt)
{
    EmptyHomeInbox inbox;
    QSignalSpy changed(&inbox, &HomeInbox::selectedRepositoryIDChanged);
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const struct
    {
        QUuid toggled;
        std::optional<QUuid> selected;
    } steps[] = {{a, a}, {b, b}, {b, std::nullopt}, {a, a}, {a, std::nullopt}};
    int step = 0;
    for (const auto &[toggled, selected] : steps) {
        SCOPED_TRACE(step);
        inbox.toggleRepository(toggled);
        EXPECT_EQ(inbox.selectedRepositoryID(), selected);
        EXPECT_EQ(changed.count(), ++step);
    }
}

TEST(EmptyHomeInboxTest, HasNothingToShowAndARefreshEndsAtOnce)
{
    EmptyHomeInbox inbox;
    inbox.setSelectedPlatform(HostingPlatform::gitlab);
    inbox.setSelectedFilter(RepositoryDashboardFilter::blocked);
    EXPECT_EQ(inbox.selectedPlatform(), HostingPlatform::gitlab);
    EXPECT_EQ(inbox.selectedFilter(), RepositoryDashboardFilter::blocked);
    const Repository repository{.path = "/work/a", .name = "a"};
    QFuture<void> refresh = inbox.refresh({repository});
    EXPECT_TRUE(refresh.isFinished());
    EXPECT_FALSE(inbox.isRefreshing());
    EXPECT_EQ(inbox.actionCount(), 0);
    EXPECT_EQ(inbox.visibleActionCount(), 0);
    EXPECT_EQ(inbox.actionCount(repository.id, QString()), 0);
    EXPECT_EQ(inbox.refreshedAt(), std::nullopt);
    // No widget comes from the view model itself; the window gives the factory.
    EXPECT_EQ(inbox.createBoard({repository}, "x", {}, nullptr), nullptr);
    QList<Repository> handed;
    inbox.setBoardFactory([&](const QList<Repository> &repositories, const QString &searchText,
                              HomeInbox::OpenAction open, QWidget *) -> QWidget * {
        handed = repositories;
        EXPECT_EQ(searchText, "x");
        open(repositories.first().id, RepositoryDashboardDestination::reviews);
        return nullptr;
    });
    std::optional<std::pair<QUuid, RepositoryDashboardDestination>> opened;
    inbox.createBoard(
        {repository}, "x",
        [&](const QUuid &id, RepositoryDashboardDestination destination) { opened = std::pair(id, destination); },
        nullptr);
    EXPECT_EQ(handed.size(), 1);
    EXPECT_EQ(opened, std::pair(repository.id, RepositoryDashboardDestination::reviews));
}

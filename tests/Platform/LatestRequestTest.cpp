#include "Platform/LatestRequest.h"

#include "Platform/AppError.h"
#include "Support/AwaitFuture.h"

#include <QSemaphore>

#include <memory>
#include <stdexcept>

namespace {

class Failure : public std::runtime_error
{
public:
    Failure()
        : std::runtime_error("failed")
    {
    }
};

} // namespace

// Two loads of one purpose: the older one finishing last must not overwrite the newer one.
TEST(LatestRequestTest, AnOlderRequestThatFinishesLastIsDropped)
{
    QObject context;
    Async::Generation loads;
    auto releaseFirst = std::make_shared<QSemaphore>(0);
    QStringList applied;

    QFuture<void> first = Async::runLatest(
        &context, RequestTicket::next(loads),
        [releaseFirst] {
            releaseFirst->acquire();
            return QStringLiteral("first");
        },
        [&applied](const Outcome<QString> &outcome) { applied << *outcome.value; });
    QFuture<void> second = Async::runLatest(
        &context, RequestTicket::next(loads), [] { return QStringLiteral("second"); },
        [&applied](const Outcome<QString> &outcome) { applied << *outcome.value; });
    ASSERT_TRUE(awaitFuture(second));
    releaseFirst->release();
    ASSERT_TRUE(awaitFuture(first));

    EXPECT_EQ(applied, QStringList{QStringLiteral("second")});
}

// The caught outcome carries a failure of any type, and the extra check (the repository
// asked for is still the open one) drops a result even when its purpose has no newer request.
TEST(LatestRequestTest, FailuresArriveAsOutcomesAndAFailedCheckDropsTheResult)
{
    QObject context;
    Async::Generation loads;
    QString openRepository = QStringLiteral("/a");
    const auto sameRepository = [&openRepository, asked = openRepository] { return openRepository == asked; };

    bool sawFailure = false;
    ASSERT_TRUE(awaitFuture(Async::runLatest(
        &context, RequestTicket::next(loads) & RequestTicket(sameRepository), []() -> int { throw Failure(); },
        [&sawFailure](const Outcome<int> &outcome) { sawFailure = !outcome.succeeded() && !outcome.value; })));
    EXPECT_TRUE(sawFailure);

    auto release = std::make_shared<QSemaphore>(0);
    bool applied = false;
    QFuture<void> late = Async::runLatest(
        &context, RequestTicket::next(loads) & RequestTicket(sameRepository), [release] { release->acquire(); },
        [&applied](const Outcome<void> &) { applied = true; });
    openRepository = QStringLiteral("/b");
    release->release();
    ASSERT_TRUE(awaitFuture(late));
    EXPECT_FALSE(applied);

    // invalidate() stales what is out without starting anything.
    bool appliedAfterInvalidate = false;
    auto releaseAgain = std::make_shared<QSemaphore>(0);
    openRepository = QStringLiteral("/a");
    QFuture<void> invalidated = Async::runLatest(
        &context, RequestTicket::next(loads), [releaseAgain] { releaseAgain->acquire(); },
        [&appliedAfterInvalidate](const Outcome<void> &) { appliedAfterInvalidate = true; });
    loads.invalidate();
    releaseAgain->release();
    ASSERT_TRUE(awaitFuture(invalidated));
    EXPECT_FALSE(appliedAfterInvalidate);
}

// A result for a context that is gone never runs; a future from elsewhere is handled alike.
TEST(LatestRequestTest, AGoneContextReceivesNothingAndForeignFuturesAreCaught)
{
    auto context = std::make_unique<QObject>();
    Async::Generation loads;
    auto release = std::make_shared<QSemaphore>(0);
    bool applied = false;
    QFuture<void> orphan = Async::runLatest(
        context.get(), RequestTicket::next(loads), [release] { release->acquire(); },
        [&applied](const Outcome<void> &) { applied = true; });
    context.reset();
    release->release();
    QTest::qWait(100);
    EXPECT_FALSE(applied);

    QObject owner;
    QString failure;
    QFuture<int> failing = Async::run([]() -> int { throw CancellationError(); });
    ASSERT_TRUE(
        awaitFuture(Async::whenLatest(&owner, RequestTicket(), failing, [&failure](const Outcome<int> &outcome) {
            failure = isCancellation(outcome.error) ? QStringLiteral("cancelled") : QStringLiteral("other");
        })));
    EXPECT_EQ(failure, QStringLiteral("cancelled"));
}

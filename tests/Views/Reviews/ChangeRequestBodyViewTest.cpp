/*
 * Checks how the change-request body view sizes itself to its rendered page. The height is the
 * document height plus two, kept between 48 and 720, and it starts at 96 until a page has been
 * measured. A new height is applied after the load, not during it. Setting the same document again
 * is skipped, and content taller than the limit scrolls inside the page.
 */
#include "Views/Reviews/ChangeRequestBodyView.h"

#include "Platform/Gui/SandboxedPageView.h"
#include "Support/AwaitFuture.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtMath>
#include <gtest/gtest.h>

namespace {

const QUrl pageURL(QStringLiteral("https://github.com/o/r/pull/7"));

// Builds count numbered lines joined by newlines, with no trailing newline.
QString lines(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("第 %1 行").arg(i + 1);
    return list.join(QLatin1Char('\n'));
}

// True once the height has settled: the content height matches the clamped document height and the
// widget height is that value rounded up.
bool measured(const ChangeRequestBodyView &view)
{
    return view.contentHeight() == ChangeRequestBodyView::clampedHeight(view.page()->documentHeight())
        && view.height() == qCeil(view.contentHeight());
}

} // namespace

TEST(ChangeRequestBodyViewTest, HeightIsTheDocumentsPlusTwoWithinBounds)
{
    // Traced: 10 + 2 = 12 rises to the floor of 48, 46 + 2 = 48, 100 + 2 = 102, 718 + 2 = 720, and
    // 5000 is capped at 720.
    const std::pair<qreal, qreal> cases[] = {{10, 48}, {46, 48}, {100, 102}, {718, 720}, {5000, 720}};
    for (const auto &[documentHeight, height] : cases)
        EXPECT_EQ(ChangeRequestBodyView::clampedHeight(documentHeight), height) << documentHeight;
}

TEST(ChangeRequestBodyViewTest, StartsAt96ThenFollowsItsDocument)
{
    ChangeRequestBodyView view;
    view.resize(500, view.height());
    view.show();
    EXPECT_EQ(view.contentHeight(), 96);
    EXPECT_EQ(view.height(), 96);

    view.setContent(std::nullopt, lines(3), pageURL);
    // Right after setContent the old height of 96 still holds, because measuring happens later.
    EXPECT_EQ(view.contentHeight(), 96); // applied later, not inside the load
    ASSERT_TRUE(waitUntil([&] { return measured(view); }));
    const qreal short_ = view.contentHeight();
    EXPECT_GT(short_, 48);
    EXPECT_LT(short_, 96);

    // The rendering arrives: a new page, which keeps the old height until it is measured.
    view.setContent(QStringLiteral("<p>%1</p>").arg(lines(20).replace(QLatin1Char('\n'), QLatin1String("<br>"))),
                    lines(3), pageURL);
    EXPECT_EQ(view.contentHeight(), short_);
    ASSERT_TRUE(waitUntil([&] { return measured(view) && view.contentHeight() > short_; }));
    EXPECT_LT(view.contentHeight(), 720);
}

TEST(ChangeRequestBodyViewTest, TheSameDocumentIsNotSetAgain)
{
    ChangeRequestBodyView view;
    view.setContent(QStringLiteral("<p>rendered</p>"), QStringLiteral("rendered"), pageURL);
    QSignalSpy reloads(view.page()->document(), &QTextDocument::contentsChanged);
    view.setContent(QStringLiteral("<p>rendered</p>"), QStringLiteral("rendered"), pageURL);
    // HTML that differs only in surrounding whitespace counts as the same document, and the plain
    // text is not compared while HTML is given.
    view.setContent(QStringLiteral("  <p>rendered</p>\n"), QStringLiteral("other body"), pageURL); // same document
    EXPECT_EQ(reloads.count(), 0);
    // Dropping the HTML switches to the plain text, a different document, so it loads again.
    view.setContent(std::nullopt, QStringLiteral("rendered"), pageURL);
    EXPECT_GT(reloads.count(), 0);
}

TEST(ChangeRequestBodyViewTest, TallContentScrollsInsideThePage)
{
    ChangeRequestBodyView view;
    view.setContent(std::nullopt, lines(200), pageURL);
    view.resize(500, view.height());
    view.show();
    // Two hundred lines pass the limit, so the view stops at 720 and the page scrolls.
    ASSERT_TRUE(waitUntil([&] { return view.height() == 720; }));
    EXPECT_GT(view.page()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.page()->verticalScrollBar()->value(), 0); // it opens at its top
}

// A request's diff as its rows: where lines break, which rows are tinted, and that every row
// can be reached and copied.
#include "Views/Reviews/ReviewDiffView.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

// Each case runs one string through ReviewDiffView::lines and expects its rows. For example,
// "a\n\rb" gives three rows: the LF ends "a", then the CR ends an empty row. An empty QString
// still yields one empty row, never an empty list.
TEST(ReviewDiffViewTest, LinesBreakAtEveryNewlineAndACarriageReturnWithALineFeedIsOne)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"line feeds", QStringLiteral("a\nb"), {"a", "b"}},
        {"CR LF is one break", QStringLiteral("a\r\nb\r\nc"), {"a", "b", "c"}},
        {"a trailing break leaves an empty last row", QStringLiteral("a\n"), {"a", ""}},
        {"a trailing CR LF too", QStringLiteral("a\r\n"), {"a", ""}},
        {"LF CR is two breaks", QStringLiteral("a\n\rb"), {"a", "", "b"}},
        {"a lone CR", QStringLiteral("a\rb"), {"a", "b"}},
        {"vertical tab and form feed", QStringLiteral("a\vb\fc"), {"a", "b", "c"}},
        {"next line, line and paragraph separators", QStringLiteral("a\u0085b\u2028c\u2029d"), {"a", "b", "c", "d"}},
        {"an empty line between", QStringLiteral("a\n\nb"), {"a", "", "b"}},
        {"nothing", QString(), {""}},
    };
    // SCOPED_TRACE tags each failure with the case name, so the loop runs every case and reports
    // which input broke.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReviewDiffView::lines(c.text), c.lines);
    }
}

// Only the first character decides added or removed, so "++x" and "--x" are still tinted. The
// three-sign "+++ " and "--- " file headers stay untinted. A hunk needs "@@", so a lone "@" is
// plain.
TEST(ReviewDiffViewTest, AddedRemovedAndHunkRowsAreTintedButNotFileHeaders)
{
    using Tint = ReviewDiffView::Tint;
    struct Case
    {
        const char *line;
        Tint tint;
    };
    const Case cases[] = {
        {"+added", Tint::added},
        {"+", Tint::added},
        {"+++ b/src/x.cpp", Tint::none},
        {"++x", Tint::added},
        {"-removed", Tint::removed},
        {"-", Tint::removed},
        {"--- a/src/x.cpp", Tint::none},
        {"--x", Tint::removed},
        {"@@ -1,3 +1,4 @@", Tint::hunk},
        {"@", Tint::none},
        {" context", Tint::none},
        {"", Tint::none},
        {"diff --git a/x b/x", Tint::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The case lines are UTF-8 literals, so they are converted explicitly before tint sees
        // them.
        EXPECT_EQ(ReviewDiffView::tint(QString::fromUtf8(c.line)), c.tint);
    }
}

TEST(ReviewDiffViewTest, RowsBelowTheHeightLimitAndRightOfTheWidthCanBeReached)
{
    ReviewDiffView view;
    // The view sizes its height to its rows, up to maximumViewHeight, so 300 rows into a 100-pixel
    // request must end at the limit with a vertical scroll range.
    view.resize(500, 100);
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("+line %1").arg(i);
    // A 400-character row is wider than the 500-pixel view, which forces a horizontal scroll
    // range.
    lines << QString(400, u'x');
    // The trailing break adds an empty row, giving 300 numbered rows, the long row and the empty
    // one: 302 in all.
    view.setText(lines.join(u'\n') + u'\n');
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    EXPECT_EQ(view.lineCount(), 302);
    EXPECT_EQ(view.lineText(301), " "); // the empty last row keeps its height with a blank
    EXPECT_EQ(view.height(), ReviewDiffView::maximumViewHeight);
    // The full content is the padding above and below plus 302 rows. The scroll maximum plus the
    // viewport height must equal it, so scrolling to the end shows the last row whole.
    const int pastTheLastRow = 2 * ReviewDiffView::verticalPadding + 302 * view.rowHeight();
    EXPECT_EQ(view.verticalScrollBar()->maximum() + view.viewport()->height(), pastTheLastRow);
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);

    // A short diff is as high as its rows, with nothing to scroll.
    view.setText(QStringLiteral("@@ -1 +1 @@\n-a\n+b"));
    // The 40-pixel slack leaves room for anything outside three rows and their padding, without
    // pinning an exact height.
    EXPECT_LT(view.height(), 3 * view.rowHeight() + 2 * ReviewDiffView::verticalPadding + 40);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
}

TEST(ReviewDiffViewTest, SelectedTextIsCopiedWithItsBreaksAndWithoutThePlaceholderBlank)
{
    ReviewDiffView view;
    view.resize(700, 300);
    // CR LF breaks, a CJK row and a trailing break that leaves an empty last row, which is drawn
    // with a placeholder blank.
    view.setText(QStringLiteral("@@ -1,2 +1,2 @@\r\n\r\n+中文 b\r\n"));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects every row. The selection joins rows with a plain LF, so the CR LF breaks do
    // not come back, and the empty last row adds only its break, not its blank.
    EXPECT_EQ(view.selectedText(), "@@ -1,2 +1,2 @@\n\n+中文 b\n");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "@@ -1,2 +1,2 @@\n\n+中文 b\n");

    // A double click takes its row.
    const int third = ReviewDiffView::verticalPadding + 2 * view.rowHeight() + view.rowHeight() / 2;
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(200, third));
    EXPECT_EQ(view.selectedText(), "+中文 b");
}

#include "Views/History/DiffContentView.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/EmptyStateView.h"

#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

DiffLine line(DiffLineType type, std::optional<qint64> oldNumber, std::optional<qint64> newNumber, const QString &content)
{
    DiffLine value;
    value.type = type;
    value.oldLineNumber = oldNumber;
    value.newLineNumber = newNumber;
    value.content = content;
    return value;
}

} // namespace

TEST(DiffContentViewTest, RowsShowNumbersSignsAndStoredText)
{
    FileDiff diff;
    diff.path = "README.md";
    diff.lines = {line(DiffLineType::context, {}, {}, "@@ -1,2 +1,2 @@"),
                  line(DiffLineType::unchanged, 1, 1, "# Ravidiv"),
                  line(DiffLineType::removed, 2, {}, "old\tlast line"),
                  line(DiffLineType::context, {}, {}, "\\ No newline at end of file"),
                  line(DiffLineType::added, {}, 2, "新的最后一行"),
                  line(DiffLineType::added, {}, 3, "")};
    DiffContentView view(diff);
    view.resize(500, 300);
    view.show();

    struct Expected {
        QString oldNumber, newNumber, prefix, text;
    };
    const QString minus(QChar(0x2212));
    const Expected expected[] = {
        {"", "", " ", "@@ -1,2 +1,2 @@"},
        {"1", "1", " ", "# Ravidiv"},
        {"2", "", minus, "old\tlast line"},
        {"", "", " ", "\\ No newline at end of file"},
        {"", "2", "+", "新的最后一行"},
        {"", "3", "+", " "}, // an empty line keeps its height with one blank
    };
    ASSERT_EQ(view.rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(view.oldNumberText(row), expected[row].oldNumber);
        EXPECT_EQ(view.newNumberText(row), expected[row].newNumber);
        EXPECT_EQ(view.prefixText(row), expected[row].prefix);
        EXPECT_EQ(view.rowText(row), expected[row].text);
    }
    EXPECT_FALSE(view.emptyMessage()->isVisible());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0); // short diff: starts at the top-left, no scrolling
    view.grab(); // paints without trouble
}

TEST(DiffContentViewTest, WideLinesScrollSidewaysAndEmptyDiffShowsMessage)
{
    FileDiff wide;
    wide.lines = {line(DiffLineType::added, {}, 1, QString(2000, u'x')), line(DiffLineType::unchanged, 1, 2, "y")};
    DiffContentView view(wide);
    view.resize(400, 200);
    view.show();
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 2000 * 5);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.grab();

    view.setDiff(FileDiff{"image.png", FileStatus::modified, {}});
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_TRUE(view.emptyMessage()->isVisible());
    EXPECT_EQ(view.emptyMessage()->title(), "没有可显示的文本差异");
    EXPECT_EQ(view.emptyMessage()->detail(), "文件可能只发生了权限、路径或二进制内容变化。");
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);

    view.setEmptyMessage("没有可显示的文本差异", "文件可能是二进制、只修改了权限，或差异内容为空。", "doc.text.magnifyingglass");
    EXPECT_EQ(view.emptyMessage()->detail(), "文件可能是二进制、只修改了权限，或差异内容为空。");
}

TEST(DiffContentViewTest, RowBackgroundsFollowLineTypeInLightAndDark)
{
    FileDiff diff;
    diff.lines = {line(DiffLineType::context, {}, {}, "@@ -1 +1 @@"), line(DiffLineType::unchanged, 1, 1, "a"),
                  line(DiffLineType::removed, 2, {}, "b"), line(DiffLineType::added, {}, 2, "c")};
    DiffContentView view(diff);
    view.resize(600, 200);
    view.show();

    QPalette dark = view.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    for (const bool isDark : {false, true}) {
        SCOPED_TRACE(isDark ? "dark" : "light");
        if (isDark)
            view.setPalette(dark);
        const QPalette palette = view.palette();
        const QImage image = view.viewport()->grab().toImage();
        // Right of the text, inside each row.
        auto pixel = [&](int row) { return image.pixelColor(500, row * DiffContentView::rowHeight + 10).rgb(); };
        EXPECT_EQ(pixel(0), ColorPalette::surfaceNeutral().resolve(palette).rgb());
        EXPECT_EQ(pixel(1), palette.color(QPalette::Base).rgb());
        EXPECT_EQ(pixel(2), ColorPalette::surfaceWarm().resolve(palette).rgb());
        EXPECT_EQ(pixel(3), ColorPalette::surfaceCool().resolve(palette).rgb());
        EXPECT_EQ(image.pixelColor(500, 4 * DiffContentView::rowHeight + 10).rgb(), palette.color(QPalette::Base).rgb());
    }
}

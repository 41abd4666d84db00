#include "Views/Common/DiffPane.h"

#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Spinner.h"
#include "Views/History/DiffContentView.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

DiffLine line(DiffLineType type, const QString &content)
{
    DiffLine l;
    l.type = type;
    l.content = content;
    return l;
}

FileDiff diffOf(const QList<DiffLine> &lines)
{
    FileDiff diff;
    diff.path = "a.txt";
    diff.status = FileStatus::modified;
    diff.lines = lines;
    return diff;
}

} // namespace

TEST(DiffPaneTest, BodyShowsTheFirstStateThatApplies)
{
    const FileDiff text = diffOf({line(DiffLineType::context, "@@ -1 +1 @@"), line(DiffLineType::added, "new")});
    const FileDiff binary = diffOf({line(DiffLineType::context, "Binary files a/x and b/x differ")});
    const struct {
        const char *name;
        std::optional<FileDiff> diff;
        bool loading;
        DiffPane::Page page;
        int rows;          // rows of the diff view
        bool emptyShown;   // the "no text" state of the diff view
        bool spinner;
    } cases[] = {
        {"text", text, false, DiffPane::Page::diff, 2, false, false},
        {"text while another loads", text, true, DiffPane::Page::diff, 2, false, true},
        {"loading", std::nullopt, true, DiffPane::Page::loading, 0, true, true},
        {"binary", binary, false, DiffPane::Page::diff, 0, true, false},
        {"binary still loading", binary, true, DiffPane::Page::loading, 0, true, true},
        {"failed load", std::nullopt, false, DiffPane::Page::diff, 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DiffPane pane(38, "正在读取…");
        pane.setEmptyMessage("没有可显示的文本差异", "二进制", "doc.text.magnifyingglass");
        pane.resize(600, 400);
        pane.show();
        pane.showDiff(c.diff, c.loading, "a.txt", FileStatus::modified);
        EXPECT_EQ(pane.page(), c.page);
        EXPECT_EQ(pane.spinner()->isVisible(), c.spinner);
        if (c.page == DiffPane::Page::diff) {
            EXPECT_EQ(pane.contentView()->rowCount(), c.rows);
            EXPECT_EQ(pane.contentView()->emptyMessage()->isVisible(), c.emptyShown);
            EXPECT_EQ(pane.contentView()->emptyMessage()->title(), "没有可显示的文本差异");
        }
    }
}

TEST(DiffPaneTest, MessageAndHeader)
{
    DiffPane pane(36, "正在读取…");
    pane.show();
    pane.setPath("src/<b>x</b>.c");
    EXPECT_EQ(pane.pathLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(pane.pathLabel()->text(), "src/<b>x</b>.c");

    pane.setLineCounts(3, std::nullopt);
    EXPECT_FALSE(pane.additionsLabel()->isVisible());
    pane.setLineCounts(3, 12);
    EXPECT_TRUE(pane.additionsLabel()->isVisible());
    EXPECT_EQ(pane.additionsLabel()->text(), "+3");
    EXPECT_EQ(pane.deletionsLabel()->text(), QString(QChar(0x2212)) + "12");

    pane.showDiff(std::nullopt, true, "a", FileStatus::added);
    pane.showMessage("读取失败", "git 出错", "exclamationmark.triangle");
    EXPECT_EQ(pane.page(), DiffPane::Page::message);
    EXPECT_FALSE(pane.spinner()->isVisible());
    EXPECT_EQ(pane.messageView()->title(), "读取失败");
}
